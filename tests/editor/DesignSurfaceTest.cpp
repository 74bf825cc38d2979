// Page rendering into the surface document, without a browser.
#include "editor/cwDesignSurface.h"
#include "common/gwBase64.h"
#include "html/cwComponentPaser.h"
#include "model/dwWebCssStyle.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

// Records what the surface tells the rest of the window, in order.
class ListenerLog : public TSurfaceListener {
public:
    // The surface pointer lets a notice record Loading() at the moment it arrives, which shows
    // whether it came during loading or after.
    explicit ListenerLog(const TDesignSurface* surface) : m_surface(surface) {}
    void SurfaceClearSelection() override { log << "clear-selection"; }
    void ComponentListReset(const QString& pageName) override { log << "list-root " + pageName; }
    void ComponentListAdd(TXMLWebComponent* c) override { log << "list-add " + c->Id(); }
    void ComponentListRemove(const QString& id) override { log << "list-remove " + id; }
    void ComponentListSort() override { log << "list-sort"; }
    void SurfacePageShown(TXMLWebPage* page) override {
        log << QString("shown %1 loading=%2").arg(page->Name()).arg(m_surface->Loading());
    }
    void SurfaceHistoryChanged(TXMLWebPage* page) override {
        log << QString("history %1 loading=%2")
                   .arg(page->History().Count())
                   .arg(m_surface->Loading());
    }
    void SurfaceToolStatesChanged() override { log << "tools"; }
    QStringList log;

private:
    const TDesignSurface* m_surface;
};

// Makes a red w by h image, saves it as PNG and returns its base64 lines. Tests later read the
// decoded file's size to see which data a preview was made from.
QString GifBase64(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return EncodeBase64Lines(bytes);
}

// Declaration order matters: surface needs doc and env, and listener needs surface. The
// constructor gives the site one page named "index" and connects the listener before any test
// renders.
class DesignSurfaceTest : public ::testing::Test {
protected:
    DesignSurfaceTest() : site(env.context()), surface(doc, env.context()), listener(&surface) {
        site.NewSite();
        auto p = site.NewPage();
        p->SetName("index");
        page = p.get();
        site.AddPage(std::move(p));
        surface.SetListener(&listener);
        doc.setMetrics({800, 600, 0, 0, 817, 617});
    }

    // Sets the geometry and attributes, hands ownership to the page and returns a raw pointer. The
    // pointer stays valid only until the page rebuilds its wrappers, as a load does.
    TXMLWebComponent* Add(int type, int l, int t, int w, int h,
                          std::initializer_list<std::pair<const char*, QString>> attrs = {}) {
        auto c = page->NewComponent(type);
        c->SetLeft(l);
        c->SetTop(t);
        c->SetWidth(w);
        c->SetHeight(h);
        for (const auto& a : attrs)
            c->SetAttr(a.first, a.second);
        TXMLWebComponent* raw = c.get();
        page->AddComponent(std::move(c));
        return raw;
    }

    AppSettings& settings() { return env.context().settings; }

    TestEnvironment env;
    MessageRecorder messages;
    TXMLWebSite site;
    TXMLWebPage* page = nullptr;
    TSurfaceDocument doc;
    TDesignSurface surface;
    ListenerLog listener;
};

} // namespace

TEST_F(DesignSurfaceTest, EveryComponentGetsABoxAndAPartnerAbove) {
    TXMLWebComponent* text = Add(ctText, 10, 20, 150, 90,
                                 {{"html", "<p>Hi</p>"},
                                  {"bgcolor", "#ff0000"},
                                  {"borderstyle", "2"},
                                  {"borderwidth", "3"},
                                  {"bordercolor", "#00ff00"},
                                  {"lock", "1"}});
    TXMLWebComponent* plain = Add(ctText, 5, 6, 7, 8, {{"borderwidth", "4"}});
    text->SetZOrder(5);
    // Clearing first leaves only the page extender in the body, so the children below are the
    // extender and one box and partner per component, five in all.
    surface.ClearSurface();
    // RenderComponent returns the partner element, whose id is "CMP-" followed by the component's
    // id.
    const TSurfaceElement partner = surface.RenderComponent(*text, false);
    surface.RenderComponent(*plain, false);

    const TSurfaceElement box = doc.item(text->Id());
    ASSERT_TRUE(box);
    EXPECT_EQ(partner, doc.item("CMP-" + text->Id()));
    EXPECT_EQ(box.className(), "SBCOMPONENT");
    EXPECT_EQ(partner.className(), "COMPARTNER");
    for (const TSurfaceElement& e : {box, partner}) {
        EXPECT_EQ(e.style("position"), "absolute");
        EXPECT_EQ(e.posLeft(), 10);
        EXPECT_EQ(e.posTop(), 20);
        EXPECT_EQ(e.posWidth(), 150);
        EXPECT_EQ(e.posHeight(), 90);
        EXPECT_EQ(e.zIndex(), 5);
        EXPECT_EQ(e.cursor(), "default");
        EXPECT_EQ(e.overflow(), "hidden");
    }
    EXPECT_EQ(box.innerHTML(), DesignHtml(*text, env.folders().componentFolder));
    EXPECT_EQ(box.backgroundColor(), "#ff0000");
    // Border style 2 is shown as "double", the name at index 2 in SurfaceBorderStyleName.
    EXPECT_EQ(box.borderStyle(), "double");
    EXPECT_EQ(box.borderWidth(), 3);
    EXPECT_EQ(box.borderColor(), "#00ff00");
    EXPECT_EQ(partner.innerHTML(), "");
    EXPECT_EQ(partner.borderStyle(), "solid");
    EXPECT_EQ(partner.style("border-width"), "0px");
    EXPECT_EQ(partner.borderColor(), "#DDA0DD");
    // The partner's "leader" attribute names its box. A lock value of "1" becomes locked="true",
    // and no lock leaves the attribute absent.
    EXPECT_EQ(partner.getAttribute("leader"), text->Id());
    EXPECT_EQ(partner.getAttribute("locked"), "true");
    EXPECT_EQ(partner.offsetWidth(), 150);
    // The partner comes after its box, so it lies above it at the same z-order.
    std::vector<TSurfaceElement> children = doc.body().children();
    ASSERT_EQ(children.size(), 5u); // extender and two pairs
    EXPECT_EQ(children[1], box);
    EXPECT_EQ(children[2], partner);

    // Border style 0: no border even with a width; no colour: transparent.
    const TSurfaceElement plainBox = doc.item(plain->Id());
    // On the first render, border style 0 writes no border properties at all, even though a width
    // is set.
    EXPECT_EQ(plainBox.style("border-width"), "");
    EXPECT_EQ(plainBox.borderStyle(), "");
    EXPECT_EQ(plainBox.backgroundColor(), "");
    EXPECT_TRUE(doc.item("CMP-" + plain->Id()).getAttribute("locked").isNull());

    // After a property change the width is written, the style is "none".
    TSelectObject entry;
    plain->SetLeft(50);
    plain->SetAttr("bgcolor", "");
    surface.UpdateComponentBoxes(&entry, *plain);
    EXPECT_EQ(plainBox.borderWidth(), 4);
    EXPECT_EQ(plainBox.borderStyle(), "none");
    // The width stays 7 because a "none" border takes no space, even though width 4 is now
    // written.
    EXPECT_EQ(plainBox.offsetWidth(), 7);
    EXPECT_EQ(plainBox.backgroundColor(), "");
    EXPECT_EQ(plainBox.posLeft(), 50);
    EXPECT_EQ(doc.item("CMP-" + plain->Id()).posLeft(), 50);
    EXPECT_EQ(entry.left, 50);
    EXPECT_EQ(entry.height, 8);

    text->SetAttr("bgcolor", "");
    text->SetAttr("html", "changed");
    // A null entry is accepted; the boxes are still updated.
    surface.UpdateComponentBoxes(nullptr, *text);
    EXPECT_EQ(box.backgroundColor(), "");
    EXPECT_EQ(box.innerHTML(), "changed");

    // Removing deletes both the box and the partner, and the listener is told to drop the
    // component from the list.
    surface.RemoveComponentBoxes(text->Id());
    EXPECT_TRUE(doc.item(text->Id()).isNull());
    EXPECT_TRUE(doc.item("CMP-" + text->Id()).isNull());
    EXPECT_EQ(listener.log.last(), "list-remove " + text->Id());
}

TEST(DesignSurfaceNames, BorderStyles) {
    const char* const names[] = {"none",  "solid",        "double", "groove", "ridge",
                                 "inset", "window-inset", "outset", "none"};
    // Indexes 0 to 7 each have their own name. Index 8 and -1 both give "none".
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SurfaceBorderStyleName(i), names[i]) << i;
    EXPECT_EQ(SurfaceBorderStyleName(-1), "none");
}

TEST_F(DesignSurfaceTest, ClearingKeepsTheExtenderAndTheGuide) {
    settings().ShowGuide = true;
    settings().GuideWidth = 5;
    settings().GuideHeight = 400;
    // Clearing places a 1 by 1 extender span at (1, 3000), so an empty page still scrolls to 3001.
    surface.ClearSurface();
    const TSurfaceElement extender = surface.PageExtender();
    EXPECT_EQ(extender.tagName(), "SPAN");
    EXPECT_EQ(extender.posLeft(), 1);
    EXPECT_EQ(extender.posTop(), 3000);
    EXPECT_EQ(extender.posWidth(), 1);
    EXPECT_EQ(extender.posHeight(), 1);
    EXPECT_EQ(doc.scrollHeight(), 3001); // a page with no components scrolls to 3000
    TSurfaceElement guide = doc.item("Guide");
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide.tagName(), "SPAN");
    // A guide width of 5 is shown as 10. The guide has z-index 0 without writing an inline z-index
    // style.
    EXPECT_EQ(guide.posWidth(), 10);
    EXPECT_EQ(guide.posHeight(), 400);
    EXPECT_EQ(guide.borderStyle(), "dashed");
    EXPECT_EQ(guide.borderColor(), "#A0DDDD");
    EXPECT_EQ(guide.zIndex(), 0);
    EXPECT_EQ(guide.style("z-index"), "");

    settings().GuideWidth = 640;
    // ShowGuideBorder updates the existing guide in place, so there are still two spans, the
    // extender and the guide.
    surface.ShowGuideBorder();
    EXPECT_EQ(guide.posWidth(), 640);
    EXPECT_EQ(doc.tags("SPAN").size(), 2u);
    settings().ShowGuide = false;
    surface.ShowGuideBorder();
    EXPECT_TRUE(doc.item("Guide").isNull());
    surface.ShowGuideBorder(); // nothing to remove: no failure
    settings().ShowGuide = true;
    surface.ShowGuideBorder();
    EXPECT_TRUE(doc.item("Guide"));

    // Components far down make the page scroll further.
    TXMLWebComponent* low = Add(ctText, 0, 3500, 100, 60);
    surface.RenderComponent(*low, false);
    EXPECT_EQ(doc.scrollHeight(), 3560);

    // Clearing also resets body properties and replaces the extender with a new element, which
    // leaves the old one detached.
    doc.setBodyProperty(BodyProperty::BgColor, "#123456");
    surface.ClearSurface();
    EXPECT_TRUE(doc.bodyProperty(BodyProperty::BgColor).isEmpty());
    EXPECT_TRUE(doc.item(low->Id()).isNull());
    EXPECT_FALSE(extender.isAttached());
    EXPECT_TRUE(surface.PageExtender().isAttached());
}

// Sheet 0 is the host sheet, and sheets 1 to 31 take the ClassCss of the first 31 styles; any
// later styles get no sheet.
TEST_F(DesignSurfaceTest, LinkStylesFillAtMost31SheetsAndEmptyTheRest) {
    TXMLWebCssStyle& css = site.CssStyle();
    auto addStyles = [&](int count) {
        while (css.Count() > 0)
            css.RemoveStyle(css.Item(0));
        for (int i = 0; i < count; ++i) {
            auto s = css.NewStyle();
            s->SetName(QString("s%1").arg(i));
            TCssFontInfo info;
            info.color = RGBColor(i, 0, 0);
            s->WriteState(csLink, info);
            css.AddStyle(std::move(s));
        }
        auto empty = css.NewStyle(); // sets nothing: no CSS text
        empty->SetName("plain");
        css.AddStyle(std::move(empty));
    };
    addStyles(40);
    surface.ApplyLinkStyles(css);
    ASSERT_EQ(doc.styleSheetCount(), 32);
    EXPECT_EQ(doc.styleSheetText(0), TSurfaceDocument::HostSheetText());
    EXPECT_EQ(doc.styleSheetText(1), css.Item(0)->ClassCss());
    EXPECT_EQ(doc.styleSheetText(31), css.Item(30)->ClassCss());

    // Fewer styles later: the sheets left over are emptied, the used ones kept.
    addStyles(5);
    surface.ApplyLinkStyles(css);
    EXPECT_EQ(doc.styleSheetCount(), 32);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(doc.styleSheetText(i), css.Item(i - 1)->ClassCss()) << i;
    for (int i = 6; i < 32; ++i)
        EXPECT_EQ(doc.styleSheetText(i), "") << i;
    EXPECT_EQ(messages.count(), 0);
}

// The name "bro{ken" yields CSS that cannot be imported. One message is shown, that style's sheet
// is emptied, and the styles after it are still applied.
TEST_F(DesignSurfaceTest, AStyleThatCannotBeImportedIsToldAndTheOthersStillCome) {
    TXMLWebCssStyle& css = site.CssStyle();
    const char* const names[] = {"first", "bro{ken", "third"};
    for (const char* name : names) {
        auto s = css.NewStyle();
        s->SetName(name);
        TCssFontInfo info;
        info.color = RGBColor(200, 0, 0);
        s->WriteState(csLink, info);
        css.AddStyle(std::move(s));
    }
    // Sheet 2 held a style of the site shown before.
    for (int i = 0; i < 3; ++i)
        doc.setStyleSheetText(doc.createStyleSheet(), "a.before:link{color:#000000;}");
    surface.ApplyLinkStyles(css);
    EXPECT_EQ(messages.texts(), QStringList{"Error Importing Css Code"});
    EXPECT_EQ(messages.messages().front().caption, "Quillon V2");
    ASSERT_EQ(doc.styleSheetCount(), 4);
    EXPECT_EQ(doc.styleSheetText(1), css.Item(0)->ClassCss());
    EXPECT_EQ(doc.styleSheetText(2), "");
    EXPECT_EQ(doc.styleSheetText(3), css.Item(2)->ClassCss());
}

TEST_F(DesignSurfaceTest, ZOrderIsReappliedFromTheComponents) {
    const QString ids[] = {Add(ctText, 0, 0, 10, 10)->Id(), Add(ctText, 0, 0, 10, 10)->Id(),
                           Add(ctText, 0, 0, 10, 10)->Id()};
    // Loading rebuilds the page's wrappers: look the components up afresh.
    surface.LoadPageIntoSurface(*page);
    TXMLWebComponent* a = page->FindComponent(ids[0]);
    TXMLWebComponent* b = page->FindComponent(ids[1]);
    TXMLWebComponent* c = page->FindComponent(ids[2]);
    // Components are loaded with z-orders 0, 1 and 2 in the order they were added.
    EXPECT_EQ(doc.item(a->Id()).zIndex(), 0);
    EXPECT_EQ(doc.item(c->Id()).zIndex(), 2);
    // Bringing a to the front gives a 2, b 0 and c 1. ApplyZOrder writes each value to both the
    // box and the partner, then asks for the list to be sorted.
    page->BringToFront(a);
    surface.ApplyZOrder(*page);
    for (TXMLWebComponent* x : {a, b, c}) {
        EXPECT_EQ(doc.item(x->Id()).zIndex(), x->ZOrder()) << x->Id().toStdString();
        EXPECT_EQ(doc.item("CMP-" + x->Id()).zIndex(), x->ZOrder());
    }
    EXPECT_EQ(doc.item(a->Id()).zIndex(), 2);
    EXPECT_EQ(doc.item(b->Id()).zIndex(), 0);
    EXPECT_EQ(doc.item("CMP-" + c->Id()).zIndex(), 1);
    EXPECT_EQ(listener.log.last(), "list-sort");
}

// Loading clears the selection, rebuilds the component list under the page name, shows the page
// while Loading() is true, records history after loading ends, and finally updates the tools. A
// first show records "Load Page" and clears both flags.
TEST_F(DesignSurfaceTest, LoadingAPageRunsItsStepsInOrder) {
    page->SetBodyAttr("textcolor", "#000001");
    page->SetBodyAttr("backgroundcolor", "#000002");
    page->SetBodyAttr("hyperlinkcolor", "#000003");
    page->SetBodyAttr("visitlinkcolor", "#000004");
    page->SetBodyAttr("activelinkcolor", "#000005");
    const QString bg = env.tempPath("bg.png");
    QImage(4, 4, QImage::Format_RGB32).save(bg);
    page->SetBodyAttr("bgpreview", bg);
    TXMLWebComponent* t = Add(ctText, 0, 0, 10, 10);
    TXMLWebComponent* r = Add(ctShape, 0, 0, 40, 30, {{"fillstyle", "0"}});
    const QString textId = t->Id(), shapeId = r->Id();
    page->NeedsFirstShow = page->NeedsPictures = true;
    settings().ShowGrid = true;

    surface.LoadPageIntoSurface(*page);
    EXPECT_EQ(listener.log, (QStringList{"clear-selection", "list-root index", "list-add " + textId,
                                         "list-add " + shapeId, "list-sort",
                                         "shown index loading=1", "history 1 loading=0", "tools"}));
    EXPECT_FALSE(surface.Loading());
    ASSERT_EQ(page->History().Count(), 1);
    EXPECT_EQ(page->History().Entry(0).Caption, "Load Page");
    EXPECT_FALSE(page->NeedsFirstShow);
    EXPECT_FALSE(page->NeedsPictures); // the surface drew them
    EXPECT_EQ(doc.bodyProperty(BodyProperty::Text), "#000001");
    EXPECT_EQ(doc.bodyProperty(BodyProperty::BgColor), "#000002");
    EXPECT_EQ(doc.bodyProperty(BodyProperty::Link), "#000003");
    EXPECT_EQ(doc.bodyProperty(BodyProperty::VLink), "#000004");
    EXPECT_EQ(doc.bodyProperty(BodyProperty::ALink), "#000005");
    // Only the start of the background URL is checked, because a "?v=" query follows the file URL.
    EXPECT_TRUE(doc.bodyProperty(BodyProperty::Background).startsWith(LocalFileUrl(bg) + "?v="));

    // The grid layer is the body's first child, as large as the page.
    TSurfaceElement grid = doc.item("GRIDDIV");
    ASSERT_TRUE(grid);
    EXPECT_EQ(doc.body().children().front(), grid);
    EXPECT_EQ(grid.posWidth(), 800);
    EXPECT_EQ(grid.posHeight(), 3001);
    EXPECT_EQ(grid.zIndex(), -999);
    EXPECT_EQ(grid.innerHTML(), " ");
    EXPECT_EQ(grid.style("background-attachment"), "fixed");
    EXPECT_TRUE(grid.backgroundImage().contains("qlvbg.gif"));
    EXPECT_TRUE(FileExists(env.folders().gridImagePath));
    // The grid picture is one cell of the default size, 20 by 20.
    EXPECT_EQ(QImageReader(env.folders().gridImagePath).size(), QSize(20, 20));

    // Shown again: nothing more is recorded.
    surface.LoadPageIntoSurface(*page);
    EXPECT_EQ(page->History().Count(), 1);
    EXPECT_EQ(doc.tags("DIV").size(), 5u);
    EXPECT_FALSE(grid.isAttached());
    grid = doc.item("GRIDDIV");
    ASSERT_TRUE(grid);

    // The grid grows with the page and goes when hidden.
    TXMLWebComponent* far = Add(ctText, 900, 3900, 100, 100);
    surface.RenderComponent(*far, false);
    surface.GrowGridLayer();
    EXPECT_EQ(grid.posWidth(), 1000);
    EXPECT_EQ(grid.posHeight(), 4000);
    surface.HideGridLayer(page);
    EXPECT_TRUE(doc.item("GRIDDIV").isNull());
    surface.GrowGridLayer();
    EXPECT_TRUE(doc.item("GRIDDIV").isNull());
}

TEST_F(DesignSurfaceTest, AMissingGridPictureIsDrawnAgainWhenTheGridIsShown) {
    settings().ShowGrid = true;
    settings().GridSize = 16;
    settings().GridColor = RGBColor(0, 0, 255);
    const QString path = env.folders().gridImagePath;
    ASSERT_FALSE(FileExists(path));
    surface.LoadPageIntoSurface(*page);
    ASSERT_TRUE(FileExists(path));
    // The picture is deleted while the grid is shown. ShowGridLayer draws it again from the
    // current GridSize of 16 and the blue colour, with lines along row 0 and column 0.
    QFile::remove(path);
    surface.HideGridLayer(page);
    surface.ShowGridLayer(page);
    ASSERT_TRUE(FileExists(path));
    const QImage cell(path);
    EXPECT_EQ(cell.size(), QSize(16, 16));
    EXPECT_EQ(QColor(cell.pixel(0, 5)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(cell.pixel(5, 0)), QColor(0, 0, 255));
    // The page has no components, so the single DIV is the grid layer, and a second show does not
    // add another.
    EXPECT_EQ(doc.tags("DIV").size(), 1u); // one grid layer, however often shown
    surface.ShowGridLayer(page);
    EXPECT_EQ(doc.tags("DIV").size(), 1u);
}

// The surface work of the single-change rows of the refresh table: only
// what the change touches is written.
TEST_F(DesignSurfaceTest, SingleChangesPatchOnlyWhatTheyTouch) {
    TXMLWebComponent* text = Add(ctText, 10, 10, 100, 50,
                                 {{"bgcolor", "#ff0000"},
                                  {"borderstyle", "1"},
                                  {"borderwidth", "2"},
                                  {"bordercolor", "#00ff00"}});
    TXMLWebComponent* ellipse = Add(ctEllipse, 200, 10, 40, 30, {{"fromcolor", "#ff0000"}});
    TXMLWebComponent* flat = Add(ctShape, 300, 10, 40, 30, {{"fillstyle", "0"}});
    TXMLWebComponent* filled =
        Add(ctShape, 400, 10, 40, 30, {{"fillstyle", "1"}, {"fromcolor", "#00ff00"}});
    TXMLWebComponent* round = Add(ctRoundRect, 500, 10, 40, 30);
    const QString ids[] = {text->Id(), ellipse->Id(), flat->Id(), filled->Id(), round->Id()};
    page->SetBodyAttr("backgroundcolor", "#ffffff");
    page->SetBodyAttr("textcolor", "#000000");
    doc.setComplete(true); // so that flush() sends what is queued
    surface.LoadPageIntoSurface(*page);
    // Flushing empties the queue, so pendingOperations then counts only what the next call queues.
    doc.flush();
    auto comp = [&](int i) { return page->FindComponent(ids[i]); };

    // Component background colour: the box's colour and nothing else, even
    // when the XML has other changes not yet shown.
    comp(0)->SetAttr("bgcolor", "#0000ff");
    // The left edge changes only in the XML. ApplyComponentBackground queues one operation, for
    // the colour, so the box stays at 10.
    comp(0)->SetLeft(99);
    surface.ApplyComponentBackground(*comp(0));
    EXPECT_EQ(doc.pendingOperations(), 1);
    EXPECT_EQ(doc.item(ids[0]).backgroundColor(), "#0000ff");
    EXPECT_EQ(doc.item(ids[0]).posLeft(), 10);
    // An empty colour clears the background and leaves the solid border as it was.
    comp(0)->SetAttr("bgcolor", "");
    surface.ApplyComponentBackground(*comp(0));
    EXPECT_EQ(doc.item(ids[0]).backgroundColor(), "");
    EXPECT_EQ(doc.item(ids[0]).borderStyle(), "solid");

    // Page background colour: the body's bgColor only.
    doc.flush();
    // The text colour changes too, but only the body's background colour is written.
    page->SetBodyAttr("backgroundcolor", "#ffffe0");
    page->SetBodyAttr("textcolor", "#ff0000");
    surface.ApplyBodyBackgroundColor(*page);
    EXPECT_EQ(doc.pendingOperations(), 1);
    EXPECT_EQ(doc.bodyProperty(BodyProperty::BgColor), "#ffffe0");
    EXPECT_EQ(doc.bodyProperty(BodyProperty::Text), "#000000");

    // A committed resize draws the shape pictures again at the new size.
    struct Row {
        int index;
        bool redrawn;
    } rows[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(ids[r.index].toStdString());
        TXMLWebComponent* c = comp(r.index);
        const QString before = c->GetAttr("previewfile");
        c->SetWidth(70);
        c->SetHeight(20);
        EXPECT_EQ(surface.RedrawShapePreview(*c), r.redrawn);
        const QString after = c->GetAttr("previewfile");
        // A redraw writes a file under a new name at 70 by 20 and rebuilds the box HTML so that it
        // names that file.
        if (r.redrawn) {
            EXPECT_NE(after, before);
            EXPECT_EQ(QImageReader(after).size(), QSize(70, 20));
            EXPECT_EQ(doc.item(c->Id()).innerHTML(), DesignHtml(*c, env.folders().componentFolder));
            EXPECT_TRUE(doc.item(c->Id()).innerHTML().contains(ExtractFileName(after)));
        } else {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(DesignSurfaceTest, UndoWithoutAStepLeavesTheSurfaceAlone) {
    doc.setComplete(true);
    surface.LoadPageIntoSurface(*page);
    listener.log.clear();
    doc.flush();
    ASSERT_FALSE(page->History().CanUndo());
    // With no history step, undo and redo both return false. The listener gets no notices and
    // nothing is queued.
    EXPECT_FALSE(surface.UndoPage(*page));
    EXPECT_FALSE(surface.RedoPage(*page));
    EXPECT_TRUE(listener.log.isEmpty());
    EXPECT_EQ(doc.pendingOperations(), 0);
}

TEST_F(DesignSurfaceTest, WithTheOldEngineTheGridIsTheBodyBackground) {
    // With IEVersion 5 there is no GRIDDIV element; the grid picture becomes the body background.
    // Hiding it restores the page's stored bgpreview value, even though that file does not exist.
    settings().IEVersion = 5;
    settings().ShowGrid = true;
    page->SetBodyAttr("bgpreview", "/no/such/bg.gif");
    surface.LoadPageIntoSurface(*page);
    EXPECT_TRUE(doc.item("GRIDDIV").isNull());
    EXPECT_TRUE(doc.bodyProperty(BodyProperty::Background)
                    .startsWith(LocalFileUrl(env.folders().gridImagePath) + "?v="));
    surface.HideGridLayer(page);
    EXPECT_EQ(doc.bodyProperty(BodyProperty::Background), "/no/such/bg.gif");
}

TEST_F(DesignSurfaceTest, PreviewsAreMadeOnLoadAndReusedByUndo) {
    const QString work = env.folders().workFolder;
    // The ellipse gets a drawn picture, and the shape with fillstyle 0 gets none. The flash
    // component's still and movie are decoded from previewdata and flashdata, replacing src. Each
    // script writes its paramdata picture under its "filename".
    TXMLWebComponent* ellipse =
        Add(ctEllipse, 0, 0, 40, 30, {{"fromcolor", "#ff0000"}, {"fillstyle", "0"}});
    TXMLWebComponent* plainRect = Add(ctShape, 0, 0, 40, 30, {{"fillstyle", "0"}});
    TXMLWebComponent* flash = Add(ctFlash, 0, 0, 40, 30,
                                  {{"previewdata", GifBase64(3, 3)},
                                   {"flashdata", EncodeBase64Lines("FWS movie")},
                                   {"src", "/gone/movie.swf"}});
    TXMLWebComponent* script4 =
        Add(ctJs, 0, 0, 0, 0,
            {{"jspaser", "4"}, {"paramdata", GifBase64(7, 5)}, {"filename", "js123"}});
    TXMLWebComponent* script2 = Add(ctJs, 0, 0, 40, 30,
                                    {{"jspaser", "2"},
                                     {"previewdata", GifBase64(2, 2)},
                                     {"paramdata", GifBase64(4, 4)},
                                     {"jsimagesrc", "/gone/pic.png"},
                                     {"filename", "js9"}});
    const QString ids[] = {ellipse->Id(), plainRect->Id(), flash->Id(), script4->Id(),
                           script2->Id()};
    // "Load Page" is recorded after the previews were made, so undo comes
    // back to a page that names them.
    page->NeedsFirstShow = true;
    surface.LoadPageIntoSurface(*page);
    ASSERT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();

    auto comp = [&](int i) { return page->FindComponent(ids[i]); };
    const QString shapeFile = comp(0)->GetAttr("previewfile");
    EXPECT_TRUE(shapeFile.startsWith(work + "Drawn"));
    EXPECT_TRUE(shapeFile.endsWith(".gif"));
    EXPECT_EQ(QImageReader(shapeFile).size(), QSize(40, 30));
    EXPECT_TRUE(doc.item(ids[0]).innerHTML().contains(ExtractFileName(shapeFile)));
    EXPECT_EQ(comp(1)->GetAttr("previewfile"), "");

    const QString still = comp(2)->GetAttr("previewfile");
    EXPECT_TRUE(still.startsWith(work + "swf"));
    EXPECT_EQ(QImageReader(still).size(), QSize(3, 3));
    const QString movie = comp(2)->GetAttr("src");
    EXPECT_TRUE(movie.startsWith(work + "swf"));
    EXPECT_TRUE(movie.endsWith(".swf"));
    EXPECT_EQ(ReadAll(movie), "FWS movie");

    // A script of kind 4 takes its size from its picture when it has none.
    EXPECT_EQ(comp(3)->GetAttr("jspreview"), work + "js123.gif");
    EXPECT_EQ(comp(3)->Width(), 7);
    EXPECT_EQ(comp(3)->Height(), 5);
    EXPECT_EQ(doc.item(ids[3]).posWidth(), 7);
    // The kind-2 picture is saved as "js9.png" from the 4 by 4 paramdata, while previewdata goes
    // to a separate "js" file.
    EXPECT_EQ(comp(4)->GetAttr("jspreview"), work + "js9.png");
    EXPECT_EQ(QImageReader(work + "js9.png").size(), QSize(4, 4));
    EXPECT_TRUE(comp(4)->GetAttr("previewfile").startsWith(work + "js"));

    // A move, then undo: the page comes back with the same preview files.
    comp(0)->SetLeft(77);
    page->RecordChange("Move");
    ASSERT_TRUE(surface.UndoPage(*page));
    EXPECT_EQ(page->FindComponent(ids[0])->Left(), 0);
    EXPECT_EQ(page->FindComponent(ids[0])->GetAttr("previewfile"), shapeFile);
    EXPECT_EQ(doc.item(ids[0]).posLeft(), 0);
    EXPECT_EQ(page->History().Count(), 2); // undo records nothing
    ASSERT_TRUE(surface.RedoPage(*page));
    EXPECT_EQ(doc.item(ids[0]).posLeft(), 77);
    EXPECT_EQ(page->FindComponent(ids[0])->GetAttr("previewfile"), shapeFile);
    EXPECT_FALSE(surface.RedoPage(*page));
    // There are three loads of five components each: the first load, the undo and the redo.
    EXPECT_EQ(listener.log.filter("list-add").size(), 15); // load and two repaints
}

// A script picture named after the component's "filename" lands in the work
// folder whatever the document holds there, as the export's page pictures do.
TEST_F(DesignSurfaceTest, ScriptPicturesNamedByTheDocumentStayInTheWorkFolder) {
    const QString work = env.folders().workFolder;
    // The folder above the work folder, checked below to show that nothing escaped into it.
    const QString parent = QFileInfo(work + "x").dir().absolutePath() + "/../";
    const char* names[] = {"../escaped", "sub/dir", "..", "", "js7"};
    std::vector<QString> ids;
    // Each name is used for both a kind-4 and a kind-2 script, so ids[8] and ids[9] are the two
    // "js7" scripts.
    for (const char* name : names) {
        ids.push_back(Add(ctJs, 0, 0, 20, 10,
                          {{"jspaser", "4"}, {"paramdata", GifBase64(3, 2)}, {"filename", name}})
                          ->Id());
        ids.push_back(Add(ctJs, 0, 0, 20, 10,
                          {{"jspaser", "2"},
                           {"paramdata", GifBase64(4, 4)},
                           {"jsimagesrc", "/gone/pic.png"},
                           {"filename", name}})
                          ->Id());
    }
    surface.LoadPageIntoSurface(*page);
    ASSERT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const QString preview = page->FindComponent(id)->GetAttr("jspreview");
        // Every preview must lie directly in the work folder and be a readable image.
        EXPECT_EQ(QFileInfo(preview).absolutePath(), QFileInfo(work + "x").absolutePath());
        EXPECT_TRUE(QImageReader(preview).size().isValid()) << preview.toStdString();
    }
    // A plain name is kept; the others get a name of the folder's own.
    EXPECT_EQ(page->FindComponent(ids[8])->GetAttr("jspreview"), work + "js7.gif");
    EXPECT_EQ(page->FindComponent(ids[9])->GetAttr("jspreview"), work + "js7.png");
    EXPECT_FALSE(QFileInfo::exists(parent + "escaped.gif"));
    EXPECT_FALSE(QFileInfo::exists(work + "dir.gif"));
}

TEST_F(DesignSurfaceTest, APreviewThatCannotBeWrittenIsToldOnceAndTheBoxesStillCome) {
    Add(ctRoundRect, 0, 0, 40, 30);
    Add(ctEllipse, 0, 0, 40, 30);
    Add(ctText, 0, 0, 10, 10);
    // A scratch "folder" that is a file: no picture can be written in it.
    const QString work = env.folders().workFolder;
    // workFolder is pointed at a path that is a file, so no picture can be written. It is restored
    // right after the load, so only the load sees the blocked folder.
    const QString blocked = env.tempPath("blocked");
    WriteAll(blocked, "x");
    env.context().folders.workFolder = blocked + "/";
    surface.LoadPageIntoSurface(*page);
    env.context().folders.workFolder = work;
    // All three components still get a box and a partner, six DIVs. Only one message is shown for
    // the two failed shapes, and loading has ended.
    EXPECT_EQ(doc.tags("DIV").size(), 6u);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_FALSE(surface.Loading());
}
