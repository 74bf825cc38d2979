// The design pictures of components: shapes, navigation bar buttons and the
// pictures of script effects, regenerated into the work folder for a page that
// was loaded but not shown yet, and by the design surface for what it shows.
#include "graphics/PagePreviews.h"

#include "common/FileWriteError.h"
#include "common/gwBase64.h"
#include "common/gwMessages.h"
#include "graphics/cwNavBar.h"
#include "graphics/cwWebShape.h"
#include "model/dwWebPage.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The pictures go into the work folder: scratch files, not synced to disk.
void WritePreviewData(const QString& base64, const QString& path) {
    try {
        GifWriter::saveBytes(DecodeBase64Loose(base64), path, GifWriter::Mode::Scratch);
    } catch (const FileWriteError& e) {
        throw UserError(QStringLiteral("The preview file %1 could not be written.").arg(path),
                        e.Reason());
    }
}

namespace {

// Decodes base64 into path; there is nothing to write for an empty text.
void WriteDecodedIfAny(const QString& base64, const QString& path) {
    if (!base64.isEmpty())
        WritePreviewData(base64, path);
}

// workFolder + the component's "filename" + ext. The name comes from the
// document, so it is cut to a bare file name; when nothing usable is left a
// generated name takes its place, and nothing is written outside the folder.
QString NamedWorkFile(const TXMLWebComponent& c, const QString& workFolder, const QString& ext) {
    const QString name = c.FileName();
    if (name.isEmpty() || !IsSafeFileName(name + ext))
        return GenerateName(workFolder, "js", ext);
    return IncludeTrailingSlash(workFolder) + name + ext;
}

// An extension taken from a document, usable in a file name of ours.
QString SafeExt(const QString& path) {
    const QString ext = ExtractFileExt(path);
    return IsSafeFileName("x" + ext) ? ext : QString();
}

// A picture that is named now and drawn later, possibly on another thread.
// The drawing reads only what was loaded from the component when it was
// planned and what the document holds unchanged while the jobs run.
using TDrawing = std::function<void()>;

// Names drawn pictures of one run: two pictures planned before either is
// written must not get the same free name.
class TPictureNames {
public:
    QString New(const QString& folder, const char* prefix, const QString& suffix) {
        while (true) {
            const QString path = GenerateName(folder, prefix, suffix);
            if (!m_taken.contains(path)) {
                m_taken.insert(path);
                return path;
            }
        }
    }

private:
    QSet<QString> m_taken;
};

// Plans a shape's picture: the name is stored in the component now, the
// drawing returned (none for a rectangle that shows its fill picture itself).
TDrawing PlanShapePreview(TXMLWebComponent& c, const QString& workFolder, TPictureNames& names) {
    const QString path = names.New(workFolder, "shape", ".gif");
    c.SetAttr("previewfile", path);
    TWebShape shape;
    shape.LoadFromComponent(c);
    if (shape.ShapeType == skRectangle && shape.FillStyle < 0) {
        c.SetAttr("previewfile", c.GetAttr("fillimage"));
        return {};
    }
    const TColor key = shape.KeyColor();
    return [shape, path, key] {
        bool transparent = false;
        const QImage image = shape.RenderImage(&transparent);
        GifWriter::save(image, path,
                        transparent
                            ? std::optional<QRgb>(qRgb(RedOf(key), GreenOf(key), BlueOf(key)))
                            : std::nullopt,
                        GifWriter::Mode::Scratch);
    };
}

TDrawing PlanNavBarPreview(TXMLWebComponent& c, const QString& workFolder, TPictureNames& names) {
    if (const int stored = c.GetIntAttr("navcount"); stored > MaxNavButtons())
        ShowInfo(QStringLiteral("The navigation bar \"%1\" names %2 buttons; only the first %3 "
                                "are drawn and published.")
                     .arg(c.FileName().isEmpty() ? c.Id() : c.FileName())
                     .arg(stored)
                     .arg(MaxNavButtons()));
    auto bar = std::make_shared<TNavBar>();
    bar->LoadFromComponent(c);
    const QString base = names.New(workFolder, "Nav", QString());
    c.SetAttr("preview", base);
    return [bar, base] { bar->RenderButtonsAt(base, GifWriter::Mode::Scratch); };
}

void BuildShapePreview(TXMLWebComponent& c, const QString& workFolder) {
    TPictureNames names;
    if (const TDrawing draw = PlanShapePreview(c, workFolder, names))
        draw();
}

void BuildNavBarPreview(TXMLWebComponent& c, const QString& workFolder) {
    TPictureNames names;
    PlanNavBarPreview(c, workFolder, names)();
}

void BuildScriptPreview(TXMLWebComponent& c, const QString& workFolder) {
    const int kind = c.GetIntAttr("jspaser");
    const QString imageSrc = c.GetAttr("jsimagesrc");
    const QString param = c.GetAttr("paramdata");
    if (kind == 4) {
        if (imageSrc.isEmpty()) {
            const QString path = NamedWorkFile(c, workFolder, ".gif");
            c.SetAttr("jspreview", path);
            WriteDecodedIfAny(param, path);
            return;
        }
        c.SetAttr("jspreview", imageSrc);
        if (!FileExists(imageSrc) && !param.isEmpty()) {
            const QString path = GenerateName(workFolder, "js", "") + SafeExt(imageSrc);
            c.SetAttr("jspreview", path);
            WritePreviewData(param, path);
        }
        return;
    }
    const QString still = GenerateName(workFolder, "js", ".gif");
    c.SetAttr("previewfile", still);
    WriteDecodedIfAny(c.GetAttr("previewdata"), still);
    if (kind == 2) {
        if (FileExists(imageSrc)) {
            c.SetAttr("jspreview", imageSrc);
        } else {
            const QString ext = imageSrc.isEmpty() ? QString(".gif") : SafeExt(imageSrc);
            const QString path = NamedWorkFile(c, workFolder, ext);
            c.SetAttr("jspreview", path);
            WriteDecodedIfAny(param, path);
        }
    }
}

} // namespace

void RebuildComponentPreview(TXMLWebComponent& c, const QString& workFolder) {
    switch (c.Type()) {
    case ctShape:
        if (c.GetIntAttr("fillstyle") != 0)
            BuildShapePreview(c, workFolder);
        break;
    case ctRoundRect:
    case ctEllipse:
        BuildShapePreview(c, workFolder);
        break;
    case ctNav:
        BuildNavBarPreview(c, workFolder);
        break;
    case ctJs:
        BuildScriptPreview(c, workFolder);
        break;
    default:
        break;
    }
}

void BuildPreviews(TXMLWebPage& page) {
    page.RefreshComponents();
    const QString workFolder = page.Context().folders.workFolder;
    ForceDirectories(workFolder);
    for (int i = 0; i < page.ComponentCount(); ++i)
        RebuildComponentPreview(*page.ComponentAt(i), workFolder);
    page.NeedsPictures = false;
}

void DrawPagePictures(const std::vector<TXMLWebPage*>& pages) {
    struct Job {
        int page = 0;
        TDrawing draw;
        bool failed = false;
        QString error;
    };
    std::vector<Job> jobs;
    TPictureNames names;
    // Names and paths are settled here, on this thread, page by page; only
    // the drawing and writing of the pictures runs in parallel.
    for (int p = 0; p < int(pages.size()); ++p) {
        TXMLWebPage& page = *pages[size_t(p)];
        if (!page.NeedsPictures)
            continue;
        try {
            page.RefreshComponents();
            const QString workFolder = page.Context().folders.workFolder;
            ForceDirectories(workFolder);
            for (int i = 0; i < page.ComponentCount(); ++i) {
                TXMLWebComponent& c = *page.ComponentAt(i);
                TDrawing draw;
                switch (c.Type()) {
                case ctShape:
                    if (c.GetIntAttr("fillstyle") != 0)
                        draw = PlanShapePreview(c, workFolder, names);
                    break;
                case ctRoundRect:
                case ctEllipse:
                    draw = PlanShapePreview(c, workFolder, names);
                    break;
                case ctNav:
                    draw = PlanNavBarPreview(c, workFolder, names);
                    break;
                case ctJs:
                    BuildScriptPreview(c, workFolder);
                    break;
                default:
                    break;
                }
                if (draw)
                    jobs.push_back({p, std::move(draw), false, {}});
            }
        } catch (const UserError& e) {
            throw PagePicturesError(p, e.Message());
        }
    }
    const auto run = [](Job& job) {
        try {
            job.draw();
        } catch (const UserError& e) {
            job.failed = true;
            job.error = e.Message();
        } catch (const std::exception& e) {
            job.failed = true;
            job.error = QString::fromUtf8(e.what());
        }
    };
    // Nothing to share out is done here, without waking the thread pool.
    if (jobs.size() > 1)
        QtConcurrent::blockingMap(jobs, run);
    else
        std::for_each(jobs.begin(), jobs.end(), run);
    // The first failure in page order is reported, as drawing the pages one
    // after another would have met it.
    for (const Job& job : jobs)
        if (job.failed)
            throw PagePicturesError(job.page, job.error);
    for (TXMLWebPage* page : pages)
        page->NeedsPictures = false;
}
