// The design pictures of components: shapes, navigation bar buttons and the
// pictures of script effects, regenerated into the work folder for a page that
// was loaded but not shown yet, and by the design surface for what it shows.
#include "graphics/PagePreviews.h"

#include "common/FileWriteError.h"
#include "common/gwBase64.h"
#include "common/gwMessages.h"
#include "graphics/cwNavBar.h"
#include "graphics/cwWebShape.h"
#include "graphics/PictureCache.h"
#include "model/dwWebPage.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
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

// A picture that is named now and drawn later, possibly on another thread,
// while the document changes: the drawing reads only what was loaded from
// the component when it was planned.
using TDrawing = std::function<void()>;

// Raised whenever the drawing of shapes or buttons, or the GIF writer, gives
// other bytes for the same component: older cache entries are then never
// found again.
constexpr int kShapePictureVersion = 2; // 2: gradients per pixel, stable median cut
constexpr int kButtonPictureVersion = 2; // 2: median cut with a stable sort

} // namespace

// The pictures planned by one run. A drawn picture is named after its key in
// the work folder, so the same picture drawn again lands on the file already
// there instead of leaving one more scratch file behind, and two components
// drawing the same picture share it.
class TPictureNames {
public:
    explicit TPictureNames(TPictureCache* cache = nullptr) : m_cache(cache) {}
    TPictureCache* Cache() const { return m_cache; }

    // Whether path still needs to be drawn: not planned earlier in the run
    // and not drawn before by this session (the work folder is private and
    // its files are only ever replaced whole).
    bool Claim(const QString& path) {
        if (m_taken.contains(path))
            return false;
        m_taken.insert(path);
        return !FileExists(path);
    }

    // The family the font of a bar resolves to: another installed font
    // draws other pixels.
    QString FontFamily(const QFont& font) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QString();
        const QString key = font.key();
        const auto it = m_families.constFind(key);
        if (it != m_families.cend())
            return it.value();
        const QFontInfo info(font);
        const QString family = info.family() + QLatin1Char('/') + info.styleName();
        m_families.insert(key, family);
        return family;
    }

private:
    TPictureCache* m_cache;
    QSet<QString> m_taken;
    QHash<QString, QString> m_families;
};

namespace {

QByteArray ShapeKey(const TWebShape& shape) {
    TPictureKey key("shape", kShapePictureVersion);
    key.Add(shape.Width)
        .Add(shape.Height)
        .Add(shape.Radius)
        .Add(shape.FillStyle)
        .Add(qint64(shape.FromColor))
        .Add(qint64(shape.ToColor))
        .Add(shape.HasBorder ? 1 : 0)
        .Add(shape.BorderWidth)
        .Add(qint64(shape.BorderColor))
        .Add(shape.ShapeType);
    if (shape.FillStyle < 0) {
        const QString& fill = shape.FillImage;
        key.AddBytes(FileExists(fill) ? FileContentKey(fill) : QByteArrayLiteral("none"))
            .Add(shape.FillMode);
    }
    return key.Result();
}

// The bytes of a picture: from the cache when it holds them, else drawn by
// draw and kept there.
QByteArray CachedPicture(TPictureCache* cache, const QByteArray& key,
                         const std::function<QByteArray()>& draw) {
    if (cache)
        if (std::optional<QByteArray> bytes = cache->Find(key))
            return *bytes;
    const QByteArray bytes = draw();
    if (cache)
        cache->Store(key, bytes);
    return bytes;
}

// Plans a shape's picture: the name is stored in the component now, the
// drawing returned (none for a rectangle that shows its fill picture itself,
// or a picture that is there already).
TDrawing PlanShapePreview(TXMLWebComponent& c, const QString& workFolder, TPictureNames& names) {
    TWebShape shape;
    shape.LoadFromComponent(c);
    if (shape.ShapeType == skRectangle && shape.FillStyle < 0) {
        c.SetAttr("previewfile", c.GetAttr("fillimage"));
        return {};
    }
    const QByteArray key = ShapeKey(shape);
    const QString path =
        IncludeTrailingSlash(workFolder) + "Drawn" + TPictureCache::KeyText(key) + ".gif";
    c.SetAttr("previewfile", path);
    if (!names.Claim(path))
        return {};
    const TColor keyColor = shape.KeyColor();
    TPictureCache* cache = names.Cache();
    return [shape, path, key, keyColor, cache] {
        const QByteArray bytes = CachedPicture(cache, key, [&] {
            bool transparent = false;
            const QImage image = shape.RenderImage(&transparent);
            const QByteArray gif = GifWriter::encode(
                image, transparent ? std::optional<QRgb>(qRgb(RedOf(keyColor), GreenOf(keyColor),
                                                              BlueOf(keyColor)))
                                   : std::nullopt);
            if (gif.isEmpty())
                throw UserError(QStringLiteral("Cannot make a GIF picture of %1 x %2 pixels for %3.")
                                    .arg(image.width())
                                    .arg(image.height())
                                    .arg(path));
            return gif;
        });
        GifWriter::saveBytes(bytes, path, GifWriter::Mode::Scratch);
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
    // What every button of the bar is drawn with; each picture adds its
    // caption and state.
    TPictureKey shared("navbutton", kButtonPictureVersion);
    const QString normal = bar->NormalPicturePath(), over = bar->MouseOverPicturePath();
    shared.Add(bar->ButtonWidth())
        .Add(bar->ButtonHeight())
        .Add(bar->FontName())
        .Add(bar->FontSize())
        .Add(qint64(bar->FontColor()))
        .Add(bar->FontStyle())
        .Add(qint64(bar->ActiveColor()))
        .Add(names.FontFamily(bar->Font()))
        .AddBytes(FileContentKey(normal))
        .AddBytes(FileContentKey(FileExists(over) || !FileExists(normal) ? over : normal));
    const QByteArray common = shared.Result();
    std::vector<QByteArray> keys;
    TPictureKey whole("navbar", kButtonPictureVersion);
    whole.AddBytes(common).Add(bar->Count());
    for (int i = 0; i < bar->Count(); ++i) {
        for (int state = 0; state <= 1; ++state) {
            TPictureKey one("navbutton-picture", kButtonPictureVersion);
            keys.push_back(one.AddBytes(common).Add(bar->Item(i).Caption).Add(state).Result());
            whole.AddBytes(keys.back());
        }
    }
    const QString base =
        IncludeTrailingSlash(workFolder) + "Nav" + TPictureCache::KeyText(whole.Result()) + "_";
    c.SetAttr("preview", base);
    bool needed = false;
    for (int i = 0; i < bar->Count(); ++i)
        for (int state = 0; state <= 1; ++state)
            needed = names.Claim(base + TNavBar::ButtonFileName(i, state)) || needed;
    if (!needed)
        return {};
    TPictureCache* cache = names.Cache();
    return [bar, base, keys, cache] {
        bar->CheckDrawable();
        for (int i = 0; i < bar->Count(); ++i)
            for (int state = 0; state <= 1; ++state) {
                const QByteArray bytes = CachedPicture(cache, keys[size_t(2 * i + state)],
                                                       [&] { return bar->ButtonGif(i, state); });
                GifWriter::saveBytes(bytes, base + TNavBar::ButtonFileName(i, state),
                                     GifWriter::Mode::Scratch);
            }
    };
}

void BuildShapePreview(TXMLWebComponent& c, const QString& workFolder) {
    TPictureNames names;
    if (const TDrawing draw = PlanShapePreview(c, workFolder, names))
        draw();
}

void BuildNavBarPreview(TXMLWebComponent& c, const QString& workFolder) {
    TPictureNames names;
    if (const TDrawing draw = PlanNavBarPreview(c, workFolder, names))
        draw();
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

bool IsDrawnPicture(const QString& path, const QString& workFolder) {
    // "Drawn<key>.gif" of a shape, "Nav<key>_<n>i.gif" / "_<n>a.gif" of a
    // button: the names planned above, in the work folder itself.
    static const QRegularExpression drawn(
        QStringLiteral("^(Drawn[0-9a-f]{64}\\.gif|Nav[0-9a-f]{64}_[0-9]+[ia]\\.gif)$"));
    const QString folder = IncludeTrailingSlash(workFolder);
    return !workFolder.isEmpty() && path.startsWith(folder) &&
           drawn.match(QStringView(path).mid(folder.size())).hasMatch();
}

struct TPagePicturesDrawing::Job {
    int page = 0;
    TDrawing draw;
    bool failed = false;
    QString error;
};

std::shared_ptr<TPictureNames> TPagePicturesDrawing::NewNames(TPictureCache* cache) {
    return std::make_shared<TPictureNames>(cache);
}

TPagePicturesDrawing::TPagePicturesDrawing(std::vector<TXMLWebPage*> pages, TPictureCache* cache)
    : TPagePicturesDrawing(std::move(pages), NewNames(cache)) {}

TPagePicturesDrawing::TPagePicturesDrawing(std::vector<TXMLWebPage*> pages,
                                           std::shared_ptr<TPictureNames> names)
    : m_pages(std::move(pages)), m_names(std::move(names)) {
    // Names and paths are settled here, on this thread, page by page; only
    // the drawing and writing of the pictures runs in parallel.
    for (int p = 0; p < int(m_pages.size()); ++p) {
        TXMLWebPage& page = *m_pages[size_t(p)];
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
                        draw = PlanShapePreview(c, workFolder, *m_names);
                    break;
                case ctRoundRect:
                case ctEllipse:
                    draw = PlanShapePreview(c, workFolder, *m_names);
                    break;
                case ctNav:
                    draw = PlanNavBarPreview(c, workFolder, *m_names);
                    break;
                case ctJs:
                    BuildScriptPreview(c, workFolder);
                    break;
                default:
                    break;
                }
                if (draw)
                    m_jobs.push_back({p, std::move(draw), false, {}});
            }
        } catch (const UserError& e) {
            throw PagePicturesError(p, e.Message());
        }
    }
    // A single picture is drawn by Finish on the calling thread, without
    // waking the thread pool.
    if (m_jobs.size() > 1)
        m_running = QtConcurrent::map(m_jobs, &TPagePicturesDrawing::Run);
}

TPagePicturesDrawing::~TPagePicturesDrawing() {
    m_running.waitForFinished();
}

void TPagePicturesDrawing::Run(Job& job) {
    try {
        job.draw();
    } catch (const UserError& e) {
        job.failed = true;
        job.error = e.Message();
    } catch (const std::exception& e) {
        job.failed = true;
        job.error = QString::fromUtf8(e.what());
    }
}

void TPagePicturesDrawing::Finish() {
    if (m_jobs.size() > 1)
        m_running.waitForFinished();
    else
        std::for_each(m_jobs.begin(), m_jobs.end(), &TPagePicturesDrawing::Run);
    // The first failure in page order is reported, as drawing the pages one
    // after another would have met it.
    for (const Job& job : m_jobs)
        if (job.failed)
            throw PagePicturesError(job.page, job.error);
    for (TXMLWebPage* page : m_pages)
        page->NeedsPictures = false;
}

void DrawPagePictures(const std::vector<TXMLWebPage*>& pages, TPictureCache* cache) {
    TPagePicturesDrawing(pages, cache).Finish();
}
