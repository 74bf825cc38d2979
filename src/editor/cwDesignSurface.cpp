/*
 * Renders a page model onto an HTML design surface and keeps the two in step. Each component
 * becomes a pair of absolutely positioned DIVs: a content box carrying the component's id, and a
 * "CMP-" partner that points back to it through its leader attribute. Later calls find both by id
 * to move, redraw, reorder or remove them. Whole-page loads and repaints clear the body, apply the
 * body colours and background, render every component and add the grid layer, telling the listener
 * (or m_quiet when none is set) about selection, list and history changes. The grid is shown as
 * the body background picture below IEVersion 6 and as a separate DIV layer otherwise.
 */
#include "editor/cwDesignSurface.h"
#include "graphics/GridImage.h"

#include "common/gwMessages.h"
#include "graphics/PagePreviews.h"
#include "html/cwComponentPaser.h"
#include "model/dwWebCssStyle.h"
#include "model/dwWebPage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <stdexcept>

namespace {

// The guide and grid ids are looked up again with item(); the partner prefix joined to a component
// id names that component's partner box.
const char* const kGuideId = "Guide";
const char* const kGridId = "GRIDDIV";
const char* const kPartnerPrefix = "CMP-";
const char* const kPartnerColor = "#DDA0DD";
// At most this many link styles reach the surface (sheets 1 .. 31).
constexpr int kMaxLinkSheetIndex = 30;

// The address of a local picture on the surface. Pictures drawn again under
// the same name (the grid cell after new grid settings, a page background)
// would be taken from the engine's cache: the address carries the file's
// time of change and size.
QString FreshFileUrl(const QString& path, bool mustExist) {
    // Only file: addresses of files that exist get the query, e.g. ?v=t-2048 for a 2048-byte file
    // last changed at t milliseconds; a missing file keeps the plain address.
    QString url = LocalFileUrl(path, mustExist);
    if (url.startsWith("file:")) {
        const QFileInfo info(path);
        if (info.exists())
            url +=
                QString("?v=%1-%2").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
    }
    return url;
}

// The body's background attribute: local pictures as file addresses.
QString BackgroundAddress(const QString& path) {
    if (path.isEmpty())
        return QString();
    return FreshFileUrl(path, true);
}

QString CssUrl(const QString& path) {
    QString url = FreshFileUrl(path, false);
    // Double quotes are percent-encoded so that a path containing one cannot end the quoted
    // url("...") early.
    url.replace('"', "%22");
    return "url(\"" + url + "\")";
}

} // namespace

QString SurfaceBorderStyleName(int borderStyle) {
    static const char* const names[] = {"none",  "solid", "double",       "groove",
                                        "ridge", "inset", "window-inset", "outset"};
    // Indexes outside 0 .. 7 fall back to "none"; e.g. 2 gives "double", while 8 or -1 give
    // "none".
    if (borderStyle < 0 || borderStyle > 7)
        return "none";
    return names[borderStyle];
}

namespace {

// A Flash movie's still and, when its file is gone, the movie it carries. The
// surface shows these; a page built for the export leaves them alone. No still
// is drawn for a movie that came without one.
void RebuildFlashFiles(TXMLWebComponent& c, const QString& workFolder) {
    const QString still = c.GetAttr("previewdata");
    if (!still.isEmpty()) {
        // The still is written out from previewdata, and previewfile then points at the written
        // copy.
        const QString path = GenerateName(workFolder, "swf", ".gif");
        WritePreviewData(still, path);
        c.SetAttr("previewfile", path);
    }
    const QString src = c.GetAttr("src");
    const QString movie = c.GetAttr("flashdata");
    // The movie is rewritten only when the src file is missing and flashdata is present; the new
    // file keeps src's extension and src is redirected to it.
    if (!FileExists(src) && !movie.isEmpty()) {
        const QString path = GenerateName(workFolder, "swf", "") + ExtractFileExt(src);
        WritePreviewData(movie, path);
        c.SetAttr("src", path);
    }
}

// A link-image script (kind 4) without a width takes the size of its
// picture; a picture that cannot be read leaves it as it is.
void SizeScriptFromPicture(TXMLWebComponent& c) {
    if (c.Width() != 0)
        return;
    // QImageReader::size reads the size without decoding the whole picture; an invalid size leaves
    // width and height at 0.
    QImageReader reader(c.GetAttr("jspreview"));
    const QSize size = reader.size();
    if (size.isValid()) {
        c.SetWidth(size.width());
        c.SetHeight(size.height());
    }
}

} // namespace

void RefreshComponentPreviews(TXMLWebComponent& c, const QString& workFolder) {
    // The general preview is rebuilt for every type; Flash movies and kind-4 scripts then get
    // their extra step.
    RebuildComponentPreview(c, workFolder);
    if (c.Type() == ctFlash)
        RebuildFlashFiles(c, workFolder);
    else if (c.Type() == ctJs && c.GetIntAttr("jspaser") == 4)
        SizeScriptFromPicture(c);
}

TDesignSurface::TDesignSurface(TSurfaceDocument& document, const AppContext& context)
    : m_doc(&document), m_context(&context) {}

QString TDesignSurface::GridImagePath() const {
    const AppSettings& s = m_context->settings;
    const QString path = m_context->folders.gridImagePath;
    // The grid picture is written only when its file is missing, using the current GridSize and
    // GridColor; an existing file is reused as it stands.
    if (!FileExists(path))
        WriteGridImage(path, s.GridSize, s.GridColor);
    return path;
}

void TDesignSurface::ClearSurface() {
    TSurfaceElement body = m_doc->body();
    body.setInnerHTML("");
    m_doc->setBodyProperty(BodyProperty::Background, "");
    m_doc->setBodyProperty(BodyProperty::BgColor, "");
    // The extender is a 1 x 1 absolute span at top 3000, kept in m_extender, so the body reaches
    // at least that depth; the previous one went with the body's inner HTML above.
    m_extender = m_doc->createElement("SPAN");
    m_extender.setPosition("absolute");
    m_extender.setPosLeft(1);
    m_extender.setPosTop(3000);
    m_extender.setPosWidth(1);
    m_extender.setPosHeight(1);
    body.insertAdjacentElement(InsertWhere::BeforeEnd, m_extender);
    // Body background and colour were emptied above; ApplyPageBody sets them again during page
    // loads and repaints.
    if (m_context->settings.ShowGuide)
        makeGuide();
}

void TDesignSurface::makeGuide() {
    const AppSettings& s = m_context->settings;
    TSurfaceElement guide = m_doc->createElement("SPAN");
    guide.setId(kGuideId);
    guide.setPosition("absolute");
    guide.setPosLeft(1);
    guide.setPosTop(1);
    // Sizes below 10 are raised to 10, so a GuideWidth of 0 still gives a 10-pixel-wide dashed
    // frame.
    guide.setPosWidth(std::max(10, s.GuideWidth));
    guide.setPosHeight(std::max(10, s.GuideHeight));
    guide.setBorderStyle("dashed");
    guide.setBorderWidth(1);
    guide.setBorderColor("#A0DDDD");
    m_doc->body().insertAdjacentElement(InsertWhere::BeforeEnd, guide);
}

void TDesignSurface::ShowGuideBorder() {
    const AppSettings& s = m_context->settings;
    TSurfaceElement guide = m_doc->item(kGuideId);
    // When ShowGuide is on, the guide is resized in place or created if missing; when it is off,
    // the guide is removed, and nothing happens if it is absent.
    if (s.ShowGuide) {
        if (guide) {
            guide.setPosWidth(std::max(10, s.GuideWidth));
            guide.setPosHeight(std::max(10, s.GuideHeight));
        } else {
            makeGuide();
        }
    } else if (guide) {
        guide.removeNode();
    }
}

void TDesignSurface::ApplyPageBody(const TXMLWebPage& page) {
    m_doc->setBodyProperty(BodyProperty::Text, page.GetBodyAttr("textcolor"));
    m_doc->setBodyProperty(BodyProperty::BgColor, page.GetBodyAttr("backgroundcolor"));
    m_doc->setBodyProperty(BodyProperty::Link, page.GetBodyAttr("hyperlinkcolor"));
    m_doc->setBodyProperty(BodyProperty::VLink, page.GetBodyAttr("visitlinkcolor"));
    m_doc->setBodyProperty(BodyProperty::ALink, page.GetBodyAttr("activelinkcolor"));
    const AppSettings& s = m_context->settings;
    // With the grid shown below IEVersion 6, the grid picture takes the body background, so the
    // page's bgpreview stays hidden until HideGridLayer puts it back.
    if (s.ShowGrid && s.IEVersion < 6)
        m_doc->setBodyProperty(BodyProperty::Background, BackgroundAddress(GridImagePath()));
    else
        m_doc->setBodyProperty(BodyProperty::Background,
                               BackgroundAddress(page.GetBodyAttr("bgpreview")));
}

TSurfaceElement TDesignSurface::RenderComponent(TXMLWebComponent& c, bool refreshPreviews) {
    if (refreshPreviews) {
        try {
            RefreshComponentPreviews(c, m_context->folders.workFolder);
        } catch (const std::exception& e) {
            // The box is still made: it shows what files there are. While a
            // whole page is drawn, the first failure is told once at the end.
            const QString text = QString::fromStdString(e.what());
            if (m_renderingPage) {
                if (m_previewError.isEmpty())
                    m_previewError = text;
            } else {
                ShowInfo(text);
            }
        }
    }
    const QString id = c.Id();
    TSurfaceElement box = m_doc->createElement("DIV");
    TSurfaceElement partner = m_doc->createElement("DIV");
    box.setId(id);
    box.setClassName("SBCOMPONENT");
    partner.setId(kPartnerPrefix + id);
    partner.setClassName("COMPARTNER");
    // Box and partner get the same position, size and z-index; the partner is appended after the
    // box, so at equal z-index it lies above the box in the stacking order.
    for (TSurfaceElement e : {box, partner}) {
        e.setPosition("absolute");
        e.setPosLeft(c.Left());
        e.setPosTop(c.Top());
        e.setPosWidth(c.Width());
        e.setPosHeight(c.Height());
        e.setZIndex(c.ZOrder());
        e.setCursor("default");
        e.setOverflow("hidden");
    }
    box.setInnerHTML(DesignHtml(c, m_context->folders.componentFolder));
    const QString bg = c.GetAttr("bgcolor");
    if (!bg.isEmpty())
        box.setBackgroundColor(bg);
    const int borderStyle = c.GetIntAttr("borderstyle");
    if (borderStyle != 0) {
        box.setBorderWidth(c.GetIntAttr("borderwidth"));
        box.setBorderStyle(SurfaceBorderStyleName(borderStyle));
        box.setBorderColor(c.GetAttr("bordercolor"));
    }
    // The partner's border is solid but zero wide, so it draws nothing while that width is 0;
    // locked is set only for a nonzero lock attribute.
    partner.setBorderStyle("solid");
    partner.setBorderWidth(0);
    partner.setBorderColor(kPartnerColor);
    partner.setAttribute("leader", id);
    if (c.GetIntAttr("lock") != 0)
        partner.setAttribute("locked", "true");
    TSurfaceElement body = m_doc->body();
    body.insertAdjacentElement(InsertWhere::BeforeEnd, box);
    body.insertAdjacentElement(InsertWhere::BeforeEnd, partner);
    // The list is told only during a preview-refreshing render; RepaintPage renders without
    // refreshing and adds each component to the list itself after resetting it.
    if (refreshPreviews && m_listener)
        m_listener->ComponentListAdd(&c);
    return partner;
}

void TDesignSurface::UpdateComponentBoxes(TSelectObject* entry, TXMLWebComponent& c) {
    const QString id = c.Id();
    TSurfaceElement box = m_doc->item(id);
    TSurfaceElement partner = m_doc->item(kPartnerPrefix + id);
    for (TSurfaceElement e : {box, partner}) {
        if (!e)
            continue;
        e.setPosLeft(c.Left());
        e.setPosTop(c.Top());
        e.setPosWidth(c.Width());
        e.setPosHeight(c.Height());
        e.setZIndex(c.ZOrder());
    }
    // Unlike RenderComponent, the border and background are always set, so a style of 0 gives
    // "none" and an empty bgcolor clears the colour.
    if (box) {
        box.setInnerHTML(DesignHtml(c, m_context->folders.componentFolder));
        box.setBorderWidth(c.GetIntAttr("borderwidth"));
        box.setBorderStyle(SurfaceBorderStyleName(c.GetIntAttr("borderstyle")));
        box.setBorderColor(c.GetAttr("bordercolor"));
        box.setBackgroundColor(c.GetAttr("bgcolor"));
    }
    // entry, when given, takes the same geometry as the component.
    if (entry) {
        entry->left = c.Left();
        entry->top = c.Top();
        entry->width = c.Width();
        entry->height = c.Height();
    }
}

void TDesignSurface::ApplyComponentBackground(const TXMLWebComponent& c) {
    if (TSurfaceElement box = m_doc->item(c.Id()))
        box.setBackgroundColor(c.GetAttr("bgcolor"));
}

void TDesignSurface::ApplyBodyBackgroundColor(const TXMLWebPage& page) {
    m_doc->setBodyProperty(BodyProperty::BgColor, page.GetBodyAttr("backgroundcolor"));
}

bool TDesignSurface::RedrawShapePreview(TXMLWebComponent& c) {
    const int type = c.Type();
    // Only round rects, ellipses and shapes with fillstyle 1 or more have drawn previews; any
    // other type returns false without touching the surface.
    const bool drawn = type == ctRoundRect || type == ctEllipse ||
                       (type == ctShape && c.GetIntAttr("fillstyle") >= 1);
    if (!drawn)
        return false;
    // Unlike RenderComponent, an exception from the preview rebuild is not caught here, and it
    // leaves the box as it was.
    RefreshComponentPreviews(c, m_context->folders.workFolder);
    if (TSurfaceElement box = m_doc->item(c.Id()))
        box.setInnerHTML(DesignHtml(c, m_context->folders.componentFolder));
    return true;
}

void TDesignSurface::RemoveComponentBoxes(const QString& id) {
    if (TSurfaceElement box = m_doc->item(id))
        box.removeNode();
    if (TSurfaceElement partner = m_doc->item(kPartnerPrefix + id))
        partner.removeNode();
    if (m_listener)
        m_listener->ComponentListRemove(id);
}

void TDesignSurface::ApplyZOrder(const TXMLWebPage& page) {
    // Only partner DIVs are walked; each finds its box through leader and its component through
    // the box's id, and any missing link skips that pair.
    for (TSurfaceElement partner : m_doc->tags("DIV")) {
        if (partner.className().toUpper() != "COMPARTNER")
            continue;
        TSurfaceElement box = m_doc->item(partner.getAttribute("leader"));
        if (!box)
            continue;
        const TXMLWebComponent* c = page.FindComponent(box.id());
        if (!c)
            continue;
        box.setZIndex(c->ZOrder());
        partner.setZIndex(c->ZOrder());
    }
    if (m_listener)
        m_listener->ComponentListSort();
}

void TDesignSurface::ShowGridLayer(const TXMLWebPage* page) {
    Q_UNUSED(page);
    const AppSettings& s = m_context->settings;
    if (s.IEVersion < 6) {
        m_doc->setBodyProperty(BodyProperty::Background, BackgroundAddress(GridImagePath()));
        return;
    }
    // Any existing grid layer is removed first, so repeated calls leave only one.
    if (TSurfaceElement old = m_doc->item(kGridId))
        old.removeNode();
    TSurfaceElement grid = m_doc->createElement("DIV");
    grid.setId(kGridId);
    grid.setPosition("absolute");
    grid.setPosLeft(0);
    grid.setPosTop(0);
    // The layer covers the larger of the client and scroll extents, e.g. client 800 x 600 with
    // scroll 800 x 2400 gives 800 x 2400; z-index -999 and AfterBegin keep it behind the
    // components.
    grid.setPosWidth(std::max(m_doc->clientWidth(), m_doc->scrollWidth()));
    grid.setPosHeight(std::max(m_doc->clientHeight(), m_doc->scrollHeight()));
    grid.setInnerHTML(" ");
    grid.setZIndex(-999);
    grid.setBackgroundImage(CssUrl(GridImagePath()));
    grid.setBackgroundAttachment("fixed");
    m_doc->body().insertAdjacentElement(InsertWhere::AfterBegin, grid);
}

void TDesignSurface::HideGridLayer(const TXMLWebPage* page) {
    if (m_context->settings.IEVersion < 6) {
        m_doc->setBodyProperty(BodyProperty::Background,
                               page ? BackgroundAddress(page->GetBodyAttr("bgpreview"))
                                    : QString());
        return;
    }
    if (TSurfaceElement grid = m_doc->item(kGridId))
        grid.removeNode();
}

void TDesignSurface::GrowGridLayer() {
    const AppSettings& s = m_context->settings;
    if (!s.ShowGrid || s.IEVersion < 6)
        return;
    TSurfaceElement grid = m_doc->item(kGridId);
    if (!grid)
        return;
    // Both dimensions are reset when either one falls short; the layer never shrinks here.
    const int h = std::max(m_doc->clientHeight(), m_doc->scrollHeight());
    const int w = std::max(m_doc->clientWidth(), m_doc->scrollWidth());
    if (grid.posHeight() < h || grid.posWidth() < w) {
        grid.setPosHeight(h);
        grid.setPosWidth(w);
    }
}

void TDesignSurface::ApplyLinkStyles(const TXMLWebCssStyle& styles) {
    const int n = m_doc->styleSheetCount();
    // i is raised before use, so sheet indexes start at 1; indexes below n rewrite existing
    // sheets, later ones create new sheets. Styles with empty css take no sheet.
    int i = 0;
    for (int k = 0; k < styles.Count(); ++k) {
        const QString css = styles.Item(k)->ClassCss();
        if (css.isEmpty())
            continue;
        // The check comes before the increment, so indexes 1 .. 31 are written and a 32nd
        // non-empty style stops the loop.
        if (i > kMaxLinkSheetIndex)
            break;
        ++i;
        const int target = i < n ? i : m_doc->createStyleSheet();
        try {
            m_doc->setStyleSheetText(target, css);
        } catch (const std::exception&) {
            ShowInfo("Error Importing Css Code");
            // The sheet must not go on showing a style of before.
            try {
                m_doc->setStyleSheetText(target, "");
            } catch (const std::exception&) {
            }
        }
    }
    // Sheets that held styles before and are not used now are emptied; the
    // last one written is kept.
    try {
        // Emptying starts after the last written index; e.g. with n = 6 and three styles written
        // (i = 3), sheets 4 and 5 are emptied.
        for (int j = i + 1; j < n; ++j) {
            while (m_doc->ruleCount(j) > 0)
                m_doc->removeRule(j);
            m_doc->setStyleSheetText(j, "");
        }
    } catch (const std::exception&) {
        // Emptying stops at the first sheet that refuses.
    }
}

void TDesignSurface::renderAll(TXMLWebPage& page, bool refreshPreviews) {
    // The flag and the stored error are reset around the loop, and the collected message is shown
    // only after m_renderingPage is false again.
    m_renderingPage = true;
    m_previewError.clear();
    for (int i = 0; i < page.ComponentCount(); ++i)
        RenderComponent(*page.ComponentAt(i), refreshPreviews);
    m_renderingPage = false;
    if (!m_previewError.isEmpty())
        ShowInfo(m_previewError);
}

bool TDesignSurface::UndoPage(TXMLWebPage& page) {
    if (!page.History().CanUndo())
        return false;
    // The selection is cleared before the history changes the model, and then the whole surface is
    // rebuilt from the restored page.
    if (m_listener)
        m_listener->SurfaceClearSelection();
    page.History().Undo(page);
    RepaintPage(page);
    return true;
}

bool TDesignSurface::RedoPage(TXMLWebPage& page) {
    if (!page.History().CanRedo())
        return false;
    if (m_listener)
        m_listener->SurfaceClearSelection();
    page.History().Redo(page);
    RepaintPage(page);
    return true;
}

void TDesignSurface::LoadPageIntoSurface(TXMLWebPage& page) {
    // Without a listener, m_quiet receives the notifications, so the steps run the same either
    // way.
    TSurfaceListener& l = m_listener ? *m_listener : m_quiet;
    m_loading = true;
    // If any step throws, m_loading is reset and the exception is passed on; the history and
    // tool-state notifications are sent only after a complete load.
    try {
        l.SurfaceClearSelection();
        ClearSurface();
        page.RefreshComponents();
        l.ComponentListReset(page.Name());
        ApplyPageBody(page);
        renderAll(page, true);
        page.NeedsPictures = false;
        l.ComponentListSort();
        // "Load Page" is recorded only on a page's first showing, and NeedsFirstShow is cleared so
        // later loads add no step; NeedsPictures is cleared once the previews have been refreshed.
        if (page.NeedsFirstShow) {
            page.RecordChange("Load Page");
            page.NeedsFirstShow = false;
        }
        if (m_context->settings.ShowGrid)
            ShowGridLayer(&page);
        l.SurfacePageShown(&page);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    l.SurfaceHistoryChanged(&page);
    l.SurfaceToolStatesChanged();
}

void TDesignSurface::RepaintPage(TXMLWebPage& page) {
    TSurfaceListener& l = m_listener ? *m_listener : m_quiet;
    // Unlike loading, components are refreshed before the surface is cleared, renderAll keeps the
    // existing preview files, and the list is rebuilt here once all boxes are drawn.
    l.SurfaceClearSelection();
    page.RefreshComponents();
    ClearSurface();
    ApplyPageBody(page);
    renderAll(page, false);
    if (m_context->settings.ShowGrid)
        ShowGridLayer(&page);
    l.ComponentListReset(page.Name());
    for (int i = 0; i < page.ComponentCount(); ++i)
        l.ComponentListAdd(page.ComponentAt(i));
    l.ComponentListSort();
    l.SurfaceHistoryChanged(&page);
    l.SurfaceToolStatesChanged();
}
