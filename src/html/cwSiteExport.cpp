#include "html/cwSiteExport.h"

#include "common/FileBatch.h"
#include "common/FileWriteError.h"
#include "common/StreamedFile.h"
#include "common/UserError.h"
#include "graphics/cwNavBar.h"
#include "graphics/PagePreviews.h"
#include "graphics/PictureCache.h"
#include "html/gwHtmlText.h"
#include "html/PageHtml.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One page's naming run: the address prefix and the shared copy list.
class ExportNamer {
public:
    ExportNamer(const QString& subDir, QStringList& pairs)
        : m_prefix(subDir.isEmpty() ? QString("") : subDir + QLatin1Char('/')), m_pairs(pairs) {
        for (int i = 0; i + 1 < m_pairs.size(); i += 2)
            index(i);
    }

    const QString& prefix() const { return m_prefix; }

    // Index of the target name in pairs (ignoring case), -1 when absent.
    int findTarget(const QString& name) const { return m_targets.value(name.toCaseFolded(), -1); }
    bool hasSource(const QString& source) const {
        return m_sources.contains(source.toCaseFolded());
    }
    void append(const QString& source, const QString& target) {
        m_pairs << source << target;
        index(m_pairs.size() - 2);
    }

    // A file that is not there gets an address but no copy; a web address
    // stays as it is. False when the file exists.
    bool missing(TXMLWebComponent& c, const QString& src, const QString& dest) const {
        if (FileExists(src))
            return false;
        c.SetExportFileName(MissingAddress(src, dest));
        return true;
    }
    QString MissingAddress(const QString& src, const QString& dest) const {
        if (src.isEmpty())
            return dest;
        if (IsWebAddress(src))
            return src;
        return m_prefix + dest;
    }

    // Whether src is already queued under dest or a name derived from it;
    // dest becomes the name src travels under.
    bool queued(const QString& src, QString& dest) const {
        int at = findTarget(dest);
        if (at < 0)
            return false;
        if (m_pairs[at - 1].compare(src, Qt::CaseInsensitive) == 0)
            return true;
        if (!FileExists(src))
            return true;
        while (true) {
            // The same name with the same bytes is the same file, copied once;
            // a different picture under the same name gets a name of its own.
            if (m_pairs[at] == dest && SameFileContent(m_pairs[at - 1], src))
                return true;
            dest = IncrementName(dest);
            at = findTarget(dest);
            if (at < 0)
                return false;
            if (m_pairs[at - 1].compare(src, Qt::CaseInsensitive) == 0)
                return true;
        }
    }

    // Queues src under dest (or its free variant); returns the address.
    QString enqueue(const QString& src, QString dest) {
        if (!queued(src, dest))
            append(src, dest);
        return m_prefix + dest;
    }

    // The component's own file: its "previewfile", named after itself or, with
    // "changefilename", after the component's "filename" (when it has one).
    void picture(TXMLWebComponent& c) { ownFile(c, c.GetAttr("previewfile")); }
    // A picture drawn from the component (a shape), named after its "filename".
    void drawnPicture(TXMLWebComponent& c) {
        c.SetExportFileName(
            enqueue(c.GetAttr("previewfile"), TargetName(c.FileName() + QStringLiteral(".gif"))));
    }
    void ownFile(TXMLWebComponent& c, const QString& src) {
        QString dest = c.GetIntAttr("changefilename") != 0 && !c.FileName().isEmpty()
                           ? TargetName(c.FileName() + ExtractFileExt(src))
                           : TargetName(src);
        if (!missing(c, src, dest))
            c.SetExportFileName(enqueue(src, dest));
    }

    static bool IsWebAddress(const QString& src) {
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
        const QRegularExpressionMatch m = scheme.match(src);
        return m.hasMatch() &&
               !m.captured().startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    }

    // A bare name for a copied file: whatever a document holds, the copy
    // lands inside the sub-folder.
    static QString TargetName(const QString& name) {
        const QString bare = ExtractFileName(name);
        return IsSafeFileName(bare) ? bare : TickName(QStringLiteral("file"), QString(""));
    }

private:
    // Look-ups ignore case; the first pair holding a name wins, as a scan
    // from the start would find it.
    void index(int i) {
        m_sources.insert(m_pairs[i].toCaseFolded());
        const QString target = m_pairs[i + 1].toCaseFolded();
        if (!m_targets.contains(target))
            m_targets.insert(target, i + 1);
    }

    QString m_prefix;
    QStringList& m_pairs;
    QSet<QString> m_sources;
    QHash<QString, int> m_targets;
};

bool NeedsGeneratedName(const TXMLWebComponent& c) {
    switch (c.Type()) {
    case ctShape:
        return c.GetIntAttr("fillstyle") != 0;
    case ctNav:
    case ctRoundRect:
    case ctEllipse:
        return true;
    case ctJs: {
        const int kind = c.GetIntAttr("jspaser");
        return kind == 2 || kind == 4;
    }
    default:
        return false;
    }
}

// The sub-folder name must stay inside the export folder.
void CheckSubDir(const QString& subDir) {
    if (subDir.isEmpty())
        return;
    bool ok = !QDir::isAbsolutePath(subDir) && !subDir.contains(QLatin1Char(':'));
    for (const QString& part : subDir.split(QRegularExpression(QStringLiteral("[\\\\/]"))))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            ok = false;
    if (!ok)
        throw ExportError(QStringLiteral("The picture folder name \"%1\" cannot be used: it must "
                                         "be a folder inside the export folder.")
                              .arg(subDir));
}

// A page file name must name a file directly inside the folder written to.
void CheckPageFileName(const TXMLWebPage& page) {
    const QString name = page.PageFileName();
    if (page.Name().trimmed().isEmpty())
        throw ExportError("A page without a name cannot be exported. Give every page a name "
                          "and try again.");
    if (HasControlChars(page.Name()) || HasControlChars(name))
        throw ExportError(QStringLiteral("The page \"%1\" cannot be exported: its name holds "
                                         "control characters. Rename the page and try again.")
                              .arg(EscapeControlChars(page.Name())));
    if (!IsSafeFileName(name))
        throw ExportError(QStringLiteral("The page \"%1\" cannot be exported: its file name "
                                         "\"%2\" would not lie in the export folder. Rename the "
                                         "page (no \"/\", \"\\\", \":\" or \"..\") and try again.")
                              .arg(page.Name(), name));
}

QString Folder(const QString& folder) {
    return IncludeTrailingSlash(QDir::fromNativeSeparators(folder));
}

// The folder written to, made when missing; with a trailing slash.
QString MadeFolder(const QString& folder) {
    const QString out = Folder(folder);
    if (!DirExists(out) && !ForceDirectories(out))
        throw ExportError(QStringLiteral("The folder \"%1\" could not be created.").arg(out));
    return out;
}

// What every page of one run is written with, the site's style sheet text
// among it.
THtmlContext RunHtmlContext(const TXMLWebSite& site) {
    return SiteHtmlContext(site, BuildSiteCss(site.Context().folders.componentFolder, site));
}

// The names written so far, for the message of a run that failed half-way.
[[noreturn]] void CannotDraw(const TXMLWebPage& page, const QString& reason) {
    throw ExportError(QStringLiteral("The pictures of page \"%1\" could not be drawn: %2")
                          .arg(page.Name(), reason));
}

// Pages drawn at a time: the drawing of a group runs on every core, and a
// stop asked for by the progress is seen at the latest one group later.
constexpr int kPagesDrawnTogether = 16;

// Starts drawing the pictures of the group of pages from first on that are
// loaded but not drawn since (none past the last page), every core at work,
// taking those drawn in earlier runs from the cache.
std::unique_ptr<TPagePicturesDrawing> StartDrawing(TXMLWebSite& site, int first,
                                                   const std::shared_ptr<TPictureNames>& names) {
    const int last = std::min(site.PageCount(), first + kPagesDrawnTogether);
    std::vector<TXMLWebPage*> pages;
    for (int i = first; i < last; ++i)
        pages.push_back(site.PageAt(i));
    try {
        return std::make_unique<TPagePicturesDrawing>(pages, names);
    } catch (const PagePicturesError& e) {
        CannotDraw(*pages[size_t(e.Page())], e.Message());
    }
}

// Waits for the pictures of the group from first on.
void FinishDrawing(TPagePicturesDrawing& drawing, TXMLWebSite& site, int first) {
    try {
        drawing.Finish();
    } catch (const PagePicturesError& e) {
        CannotDraw(*site.PageAt(first + e.Page()), e.Message());
    }
}

// Draws the pictures of the pages loaded but not drawn since, every core at
// work, taking those drawn in earlier runs from the cache.
void DrawPicturesIfNeeded(const std::vector<TXMLWebPage*>& pages, TPictureCache& cache) {
    try {
        DrawPagePictures(pages, &cache);
    } catch (const PagePicturesError& e) {
        CannotDraw(*pages[size_t(e.Page())], e.Message());
    }
}

void BuildPreviewsIfNeeded(TXMLWebPage& page) {
    if (!page.NeedsPictures)
        return;
    try {
        BuildPreviews(page);
    } catch (const ExportError&) {
        throw;
    } catch (const UserError& e) {
        CannotDraw(page, e.Message());
    }
}

// The text of one exported page, made whole in memory on the thread pool
// beside the other pages of its group. A page whose text passes kLimit is
// left to the calling thread, which writes it a piece at a time: a page
// holding a huge text is never held whole.
class PageTextJob : public QRunnable {
public:
    static constexpr qsizetype kLimit = 2 * 1024 * 1024;

    PageTextJob(const TXMLWebPage& page, const THtmlContext& ctx) : m_page(page), m_ctx(ctx) {
        setAutoDelete(false);
    }

    void run() override {
        struct TooLarge {};
        try {
            PageTextEncoder encoder(m_page.GetBodyAttr("charsetcode"),
                                    [this](const QByteArray& piece) {
                                        if (m_bytes.size() + piece.size() > kLimit)
                                            throw TooLarge{};
                                        m_bytes += piece;
                                    });
            WritePageHtml(m_page, true, m_ctx,
                          [&encoder](const QString& piece) { encoder.feed(piece); });
            encoder.finish();
        } catch (const TooLarge&) {
            m_tooLarge = true;
            m_bytes = QByteArray();
        } catch (...) {
            m_failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_done = true;
        }
        m_finished.notify_all();
    }

    void waitForFinished() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_finished.wait(hold, [this] { return m_done; });
    }

    // After the run: the text made whole, or null when the page is too large
    // to be held (a failure met making it is thrown here).
    const QByteArray* text() const {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_tooLarge ? nullptr : &m_bytes;
    }

private:
    const TXMLWebPage& m_page;
    const THtmlContext& m_ctx;
    QByteArray m_bytes;
    bool m_tooLarge = false;
    std::exception_ptr m_failure;
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
};

// The page texts of a group of pages, all made when it is built: on the
// pool (ahead of the pictures it draws) and on the calling thread, which
// makes every text the pool has not begun, so it never waits on a busy pool.
// Nothing else runs meanwhile: the makers read the pages.
class PageTexts {
public:
    PageTexts(TXMLWebSite& site, int first, int last, const THtmlContext& ctx) {
        for (int i = first; i < last; ++i)
            m_jobs.push_back(std::make_unique<PageTextJob>(*site.PageAt(i), ctx));
        // The calling thread begins with the first page at once: only the
        // others go to the pool.
        for (size_t i = 1; i < m_jobs.size(); ++i)
            QThreadPool::globalInstance()->start(m_jobs[i].get(), 1);
        for (size_t i = 0; i < m_jobs.size(); ++i) {
            if (i == 0 || QThreadPool::globalInstance()->tryTake(m_jobs[i].get()))
                m_jobs[i]->run();
            else
                m_jobs[i]->waitForFinished();
        }
    }
    PageTexts(const PageTexts&) = delete;
    PageTexts& operator=(const PageTexts&) = delete;

    // The text of the group's page at index.
    const PageTextJob& at(size_t index) const { return *m_jobs[index]; }

private:
    std::vector<std::unique_ptr<PageTextJob>> m_jobs;
};

// made: the page's text made before (export mode), or null to make it here.
QString WritePage(const TXMLWebPage& page, bool exportMode, const THtmlContext& ctx,
                  const QString& folder, TFileBatch* batch = nullptr,
                  const PageTextJob* made = nullptr) {
    const QString path = folder + page.PageFileName();
    const QString charset = exportMode ? page.GetBodyAttr("charsetcode") : QString("");
    // Each piece of the page is encoded and written as it is made: a page
    // holding a huge text is never held whole, let alone twice. A failure
    // part-way leaves the old file as it was.
    const auto produce = [&](const FileBytesSink& bytes) {
        if (const QByteArray* text = made ? made->text() : nullptr) {
            bytes(*text);
            return;
        }
        PageTextEncoder encoder(charset, bytes);
        WritePageHtml(page, exportMode, ctx,
                      [&encoder](const QString& piece) { encoder.feed(piece); });
        encoder.finish();
    };
    try {
        if (batch)
            batch->WriteInPieces(path, produce);
        else
            WriteFileInPieces(path, produce);
    } catch (const HtmlWriteError& e) {
        throw ExportError(e.Text(), e.Detail());
    } catch (const FileWriteError& e) {
        throw ExportError(QStringLiteral("The page file \"%1\" could not be written.").arg(path),
                          e.Reason());
    } catch (const ExportError&) {
        throw;
    } catch (const UserError& e) {
        throw ExportError(QStringLiteral("The page file \"%1\" could not be written.").arg(path),
                          e.Detail());
    }
    return path;
}

} // namespace

void CheckFolderStaysInside(const QString& folder, const QString& target) {
    const QString inner = ExcludeTrailingSlash(target);
    if (!QFileInfo(inner).isSymLink())
        return;
    const QString base = IncludeTrailingSlash(QFileInfo(folder).canonicalFilePath());
    const QString resolved = QFileInfo(inner).canonicalFilePath();
    if (resolved.isEmpty() || !IncludeTrailingSlash(resolved).startsWith(base))
        throw ExportError(QStringLiteral("The picture folder \"%1\" is a link to a place outside "
                                         "the export folder; nothing is copied into it.")
                              .arg(QDir::toNativeSeparators(inner)));
}

QString WrittenText(const QStringList& written) {
    if (written.isEmpty())
        return QStringLiteral("Nothing was written.");
    return QStringLiteral("Written before the failure: ") + written.join(QStringLiteral(", "));
}

void SavePageText(const QString& html, const QString& charset, const QString& path,
                  bool exportMode) {
    // Text and attributes are ASCII with references whatever the page's set,
    // so a host that names another set cannot garble them; scripts and style
    // sheets are in the page's set (a previewed page names none, ISO-8859-1).
    const QString set = exportMode ? charset : QString("");
    try {
        // Written as it is encoded: a page of a huge text is not held twice.
        WriteFileInPieces(path,
                          [&](const FileBytesSink& sink) { EncodePageLines(html, set, sink); });
    } catch (const FileWriteError& e) {
        throw ExportError(QStringLiteral("The page file \"%1\" could not be written.").arg(path),
                          e.Reason());
    }
}

QString BuildSiteCss(const QString& componentFolder, const TXMLWebSite& site) {
    const QString path = IncludeTrailingSlash(componentFolder) + QStringLiteral("default.css");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ExportError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll()) + kCrLf + site.CssText();
}

namespace {

// Names the page's files with the namer of the run, whose index of pairs
// stays with it from page to page.
void PrepareFilesWith(ExportNamer& namer, TXMLWebPage& page, QStringList& pairs) {
    const QString& prefix = namer.prefix();
    for (int i = 0; i < page.ComponentCount(); ++i) {
        TXMLWebComponent& c = *page.ComponentAt(i);
        if (NeedsGeneratedName(c) && c.FileName().isEmpty())
            c.SetFileName(TickName(ComponentTypeName(c.Type()), QString("")));
        switch (c.Type()) {
        case ctImage:
            namer.picture(c);
            break;
        case ctShape:
            if (c.GetIntAttr("fillstyle") != 0)
                namer.drawnPicture(c);
            break;
        case ctNav: {
            const QString base = c.GetAttr("preview");
            const int count = NavButtonCount(c);
            QStringList tails;
            for (int b = 0; b < count; ++b)
                for (const char* state : {"i.gif", "a.gif"})
                    tails << QString::number(b) + QString::fromLatin1(state);
            // A copied page keeps its bar's file name; when that bar now draws
            // other pictures, it gets a name of its own instead of replacing
            // the first bar's pictures.
            QString name = ExportNamer::TargetName(c.FileName());
            for (int tries = 0; tries < 1000; ++tries) {
                bool usable = true;
                for (const QString& tail : tails) {
                    const int at = namer.findTarget(ExportNamer::TargetName(name + tail));
                    if (at >= 0 && pairs[at - 1].compare(base + tail, Qt::CaseInsensitive) != 0 &&
                        !SameFileContent(pairs[at - 1], base + tail)) {
                        usable = false;
                        break;
                    }
                }
                if (usable)
                    break;
                name = IncrementName(name);
            }
            for (const QString& tail : tails) {
                const QString dest = ExportNamer::TargetName(name + tail);
                if (!namer.hasSource(base + tail) && namer.findTarget(dest) < 0)
                    namer.append(base + tail, dest);
            }
            c.SetExportFileName(prefix + name);
            // The mouse-over sound travels with the site, like a rollover's.
            const QString sound = c.GetAttr("mouseoversound");
            if (sound.isEmpty()) {
                c.SetAttr("exportsound", QString(""));
            } else if (!FileExists(sound)) {
                c.SetAttr("exportsound",
                          namer.MissingAddress(sound, ExportNamer::TargetName(sound)));
            } else {
                c.SetAttr("exportsound", namer.enqueue(sound, ExportNamer::TargetName(sound)));
            }
            break;
        }
        case ctFlash:
        case ctEmbed:
            namer.ownFile(c, c.GetAttr("src"));
            break;
        case ctJs: {
            const int kind = c.GetIntAttr("jspaser");
            if (kind == 2 || kind == 4) {
                const QString src = c.GetAttr("jspreview");
                const QString named = c.GetAttr("jsimagesrc");
                const QString dest = ExportNamer::TargetName(
                    named.isEmpty() ? c.FileName() + QStringLiteral(".gif") : named);
                if (!namer.missing(c, src, dest))
                    c.SetExportFileName(namer.enqueue(src, dest));
            }
            break;
        }
        case ctHr:
            if (c.GetIntAttr("usimage") == 1)
                namer.picture(c);
            break;
        case ctRoundRect:
        case ctEllipse:
            namer.drawnPicture(c);
            break;
        case ctRollImg: {
            const QString src = c.GetAttr("previewfile");
            const QString dest = ExportNamer::TargetName(c.GetAttr("src"));
            if (!namer.missing(c, src, dest))
                c.SetExportFileName(namer.enqueue(src, dest));
            // The mouse-over picture and sound; none chosen, nothing queued.
            const QString over = c.GetAttr("preloadpreviewfile");
            c.SetAttr(
                "exportfilename2",
                over.isEmpty() ? QString("")
                : ExportNamer::IsWebAddress(over)
                    ? over
                    : namer.enqueue(over, ExportNamer::TargetName(c.GetAttr("preloadimg").isEmpty()
                                                                      ? over
                                                                      : c.GetAttr("preloadimg"))));
            const QString sound = c.GetAttr("mouseoversound");
            c.SetAttr("exportsound", sound.isEmpty() ? QString("")
                                     : ExportNamer::IsWebAddress(sound)
                                         ? sound
                                         : namer.enqueue(sound, ExportNamer::TargetName(sound)));
            break;
        }
        case ctForm:
            if (c.FormType() == fiImage)
                namer.picture(c);
            break;
        case ctIFrame:
            if (c.GetIntAttr("frametype") == 1)
                namer.ownFile(c, c.GetAttr("src"));
            break;
        default:
            break;
        }
    }

    // The page's background picture and sound.
    const struct {
        const char* preview;
        const char* chosen;
        const char* output;
    } background[] = {{"bgpreview", "bgimage", "bgoutput"}, {"bgspreview", "bgsound", "bgsoutput"}};
    for (const auto& b : background) {
        const QString src = page.GetBodyAttr(QString::fromLatin1(b.preview));
        if (src.isEmpty())
            continue;
        const QString chosen = page.GetBodyAttr(QString::fromLatin1(b.chosen));
        const QString dest = ExportNamer::TargetName(chosen.isEmpty() ? src : chosen);
        // A background whose file is gone keeps an address, like a picture.
        const QString address =
            FileExists(src) ? namer.enqueue(src, dest) : namer.MissingAddress(src, dest);
        page.SetBodyAttr(QString::fromLatin1(b.output), address);
    }
}

} // namespace

void PrepareExportFiles(TXMLWebPage& page, const QString& folder, const QString& subDir,
                        QStringList& pairs) {
    Q_UNUSED(folder);
    ExportNamer namer(subDir, pairs);
    PrepareFilesWith(namer, page, pairs);
}

namespace {

// workFolder: where the pictures drawn by this session lie; those are given
// a second name where they can be instead of being copied.
void CopyFilesWith(TFileBatch& batch, const QString& folder, const QString& subDir,
                   const QStringList& pairs, QStringList* written,
                   const QString& workFolder = QString()) {
    CheckSubDir(subDir);
    if (pairs.isEmpty())
        return;
    const QString prefix = subDir.isEmpty() ? QString("") : Folder(subDir);
    CheckFolderStaysInside(folder, Folder(folder) + prefix);
    const QString target = MadeFolder(Folder(folder) + prefix);
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        const QString name = pairs[i + 1];
        // A name that would leave the folder is never written; a file that
        // is gone or no regular file (a FIFO, a device) has no copy.
        if (!IsSafeFileName(name) || !FileExists(pairs[i]))
            continue;
        try {
            if (IsDrawnPicture(pairs[i], workFolder))
                batch.Share(pairs[i], target + name);
            else
                batch.Copy(pairs[i], target + name);
        } catch (const UserError& e) {
            throw ExportError((QStringLiteral("The file \"%1\" could not be written: %2\r\n")
                                   .arg(prefix + name, e.Detail()) +
                               WrittenText(written ? *written : QStringList())));
        }
        if (written)
            *written << prefix + name;
    }
}

// Ends a run: everything written reaches the disk.
void FinishRun(TFileBatch& batch, const QStringList& written) {
    try {
        batch.Finish();
    } catch (const UserError& e) {
        throw ExportError(e.Text(), e.Detail() + kCrLf + WrittenText(written));
    }
}

std::vector<TXMLWebPage*> PagesOf(TXMLWebSite& site, int first, int last) {
    std::vector<TXMLWebPage*> pages;
    for (int i = first; i < last; ++i)
        pages.push_back(site.PageAt(i));
    return pages;
}

} // namespace

void CopyExportFiles(const QString& folder, const QString& subDir, const QStringList& pairs,
                     QStringList* written) {
    TFileBatch batch(Folder(folder));
    CopyFilesWith(batch, folder, subDir, pairs, written);
    FinishRun(batch, written ? *written : QStringList());
}

void CheckPageFileNames(const TXMLWebSite& site) {
    for (int i = 0; i < site.PageCount(); ++i)
        CheckPageFileName(*site.PageAt(i));
}

bool ExportSite(TXMLWebSite& site, const QString& folder, const QString& subDir, QStringList& pairs,
                bool copyFiles, const ExportProgress& progress) {
    CheckSubDir(subDir);
    CheckPageFileNames(site);
    const QString out = MadeFolder(folder);
    const THtmlContext ctx = RunHtmlContext(site);
    // Every file goes through a temporary name and a rename; the disk is
    // synced once at the end of the run, not once per file.
    TFileBatch batch(out);
    TPictureCache cache(site.Context().folders.pictureCacheFolder);
    ExportNamer namer(subDir, pairs);
    const QString workFolder = site.Context().folders.workFolder;
    QStringList written;
    qsizetype copied = 0; // entries of pairs whose files are written
    const int count = site.PageCount();
    // The pages go in groups: while the pictures of the next groups are
    // drawn on the thread pool, this thread writes the pages of a group
    // drawn before and copies their files.
    // Two groups are drawn ahead, so that the pool has the next one to
    // draw while this thread writes: with one, each side waited for the
    // other at every group.
    const std::shared_ptr<TPictureNames> names = TPagePicturesDrawing::NewNames(&cache);
    std::deque<std::unique_ptr<TPagePicturesDrawing>> drawings;
    int planned = 0; // the first page of the next group to start drawing
    const auto drawAhead = [&](int upTo) {
        for (; planned < std::min(count, upTo); planned += kPagesDrawnTogether)
            drawings.push_back(StartDrawing(site, planned, names));
    };
    drawAhead(2 * kPagesDrawnTogether);
    for (int first = 0; first < count; first += kPagesDrawnTogether) {
        const int last = std::min(count, first + kPagesDrawnTogether);
        if (progress && !progress(first, count, site.PageAt(first)->Name())) {
            drawings.clear();
            FinishRun(batch, written);
            return false;
        }
        FinishDrawing(*drawings.front(), site, first);
        drawings.pop_front();
        drawAhead(first + 3 * kPagesDrawnTogether);
        // The group's file names are given first (that changes the pages),
        // then its page texts are made side by side, then written in order.
        // No progress is shown while the texts are made: the window, free
        // to act meanwhile, could change a page being read.
        for (int i = first; i < last; ++i)
            PrepareFilesWith(namer, *site.PageAt(i), pairs);
        const PageTexts texts(site, first, last, ctx);
        for (int i = first; i < last; ++i) {
            TXMLWebPage& page = *site.PageAt(i);
            if (i > first && progress && !progress(i, count, page.Name())) {
                drawings.clear();
                FinishRun(batch, written);
                return false;
            }
            try {
                WritePage(page, true, ctx, out, &batch, &texts.at(size_t(i - first)));
            } catch (const ExportError& e) {
                const QString detail = e.Detail().isEmpty() ? QString() : e.Detail() + kCrLf;
                throw ExportError(e.Text(), detail + WrittenText(written));
            }
            written << page.PageFileName();
        }
        if (copyFiles) {
            CopyFilesWith(batch, out, subDir, pairs.mid(copied), &written, workFolder);
            copied = pairs.size();
        }
    }
    FinishRun(batch, written);
    return true;
}

QString ExportPage(TXMLWebPage& page, const QString& folder, const QString& subDir,
                   QStringList& pairs) {
    CheckSubDir(subDir);
    CheckPageFileName(page);
    if (!page.Site())
        throw ExportError("The page belongs to no site.");
    const QString out = MadeFolder(folder);
    const THtmlContext ctx = RunHtmlContext(*page.Site());
    BuildPreviewsIfNeeded(page);
    PrepareExportFiles(page, out, subDir, pairs);
    return WritePage(page, true, ctx, out);
}

QString WritePreview(TXMLWebSite& site, const QString& previewFolder) {
    CheckPageFileNames(site);
    const QString out = MadeFolder(previewFolder);
    const THtmlContext ctx = RunHtmlContext(site);
    TPictureCache cache(site.Context().folders.pictureCacheFolder);
    DrawPicturesIfNeeded(PagesOf(site, 0, site.PageCount()), cache);
    cache.Finish();
    // Preview pages are scratch files: written whole, never synced.
    TFileBatch batch(out);
    QString current;
    for (int i = 0; i < site.PageCount(); ++i) {
        TXMLWebPage& page = *site.PageAt(i);
        const QString path = WritePage(page, false, ctx, out, &batch);
        if (i == site.CurrentPageIndex || current.isEmpty())
            current = path;
    }
    return current;
}
