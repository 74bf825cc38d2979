/*
 * Drives one fuzz input through the site loader under two file names and checks what a loaded site
 * promises. runOne puts CountingHandler in place for the run and loads the bytes. On success it
 * walks the site, checks one undo and redo on the first page, saves, reloads, compares the bytes
 * and checks that a copy is independent of its source. fuzzContext gives every run the same
 * folders, made once per process. Each check returns a text at its first failure, and
 * RunSiteLoaderInput prefixes that text with the file name.
 */
#include "SiteLoaderInput.h"

#include "model/dwWebSite.h"
#include "common/gwMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Counts the load message instead of printing it.
class CountingHandler : public MessageHandler {
public:
    void showInfo(const QString&, const QString& text) override {
        ++count;
        last = text;
    }
    MsgAnswer askUser(const QString&, const QString&, MsgIcon, MsgButtons) override {
        ++count;
        return MsgAnswer::Cancel;
    }
    // Counts showInfo and askUser calls together; runOne expects 0 after a successful load and
    // exactly 1 after a SiteFileError.
    int count = 0;
    QString last;
};

const AppContext& fuzzContext() {
    // The function-local static builds the context on the first call only, so the work folder is
    // made once and shared by every later run.
    static const AppContext context = [] {
        AppContext c;
        const QString root = QDir::tempPath() + "/quillon-fuzz";
        c.folders = AppFolders::ForRoots(root + "/user", root + "/data");
        c.folders.workFolder = root + "/work/";
        QDir().mkpath(c.folders.workFolder);
        return c;
    }();
    return context;
}

// Everything the program does right after a load: read every page, component
// and style, and build the style sheet text.
QString walk(TXMLWebSite& site, const QString& siteFolder) {
    // Results are discarded here and below; only the explicit lookups further on are checked.
    site.SiteName();
    site.CssText();
    for (int i = 0; i < site.CssStyle().Count(); ++i) {
        TXMLWebCssObject* style = site.CssStyle().Item(i);
        TCssFontInfo info;
        style->ReadState(csHover, info);
        style->ClassCss();
        if (!site.CssStyle().FindStyle(style->Name()))
            return "a style is not found by its own name";
    }
    for (int i = 0; i < site.PageCount(); ++i) {
        TXMLWebPage* page = site.PageAt(i);
        if (!page->NeedsFirstShow)
            return "a loaded page is not marked for its first showing";
        page->PageFileName();
        if (site.FindPageById(page->Id()) == nullptr)
            return "a page is not found by its own id";
        QStringList forms, bookmarks;
        page->ListForms(forms);
        page->ListBookmarks(bookmarks);
        for (int c = 0; c < page->ComponentCount(); ++c) {
            TXMLWebComponent* component = page->ComponentAt(c);
            component->BoundsRect();
            component->Locked();
            page->FindComponent(component->Id());
        }
        // A resolved packed address stays inside the site's folder.
        const QString folder = QDir(siteFolder).absolutePath() + "/";
        for (const TResourceRef& ref : page->ResourceRefs()) {
            const QString value = GetAttr(ref.element, ref.attr);
            // Only values that already start with the folder are checked. For example, folder +
            // "../x" cleans to the parent's "x", which no longer starts with the folder, so it is
            // reported.
            if (value.startsWith(folder) && !QDir::cleanPath(value).startsWith(folder))
                return "a packed address leads out of the site's folder";
        }
        page->UniqueComponentId(ctText);
    }
    site.NewPageName();
    return QString();
}

// The editor's first showing of a loaded page, one change, undo and redo:
// the page comes back as it was (line ends in element text as LF, as after
// any save), and the change comes back with redo.
QString undoRoundTrip(TXMLWebSite& site) {
    if (site.PageCount() == 0)
        return QString();
    TXMLWebPage* page = site.PageAt(0);
    QString before = page->PageNode().xml();
    // CR LF is replaced first, so a CR LF pair becomes one LF rather than two.
    before.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QString problem;
    try {
        page->RecordChange("Load Page");
        page->AddComponent(page->NewComponent(ctText));
        page->SetBodyAttr("title", "changed");
        page->RecordChange("Insert Component");
        if (page->History().Undo(*page))
            problem = "undo past the first entry is possible";
        else if (page->PageNode().xml() != before)
            problem = "undo did not restore the page";
        else if (page->History().Redo(*page) || page->GetBodyAttr("title") != "changed" ||
                 page->ComponentCount() == 0)
            problem = "redo did not bring the change back";
    } catch (const std::exception& e) {
        problem = QStringLiteral("undo or redo failed: ") + QString::fromUtf8(e.what());
    }
    // This runs after any failure or exception too, so the snapshot files of every history entry
    // are always removed.
    for (int i = 0; i < page->History().Count(); ++i)
        QFile::remove(page->History().Entry(i).SnapshotFile);
    return problem;
}

QString runOne(const QByteArray& bytes, const QString& path) {
    CountingHandler messages;
    // Restore puts the previous handler back on every return path, including the early returns
    // below.
    MessageHandler* previous = SetMessageHandler(&messages);
    struct Restore {
        MessageHandler* h;
        ~Restore() { SetMessageHandler(h); }
    } restore{previous};

    const AppContext& context = fuzzContext();
    TXMLWebSite site(context);
    int result = 0;
    try {
        result = site.LoadFromData(bytes, path);
    } catch (const SiteFileError&) {
        // A thrown SiteFileError is an accepted outcome, but only when exactly one message was
        // shown and it carried the load-failed text.
        if (messages.count != 1 || messages.last != QLatin1String(kLoadFailedText))
            return "a failed load did not show the load message exactly once";
        return QString();
    }
    if (messages.count != 0)
        return "a successful load showed a message";
    // An old-version result ends the checks; it is accepted only for the ".qlv" name.
    if (result == kOldVersionFile)
        return path.endsWith(".qlv") ? QString() : "an old-version result for a \".wss\" name";
    if (result != kLoadedSite)
        return "an unknown load result";

    QString problem = walk(site, QFileInfo(path).absolutePath());
    if (!problem.isEmpty())
        return problem;

    problem = undoRoundTrip(site);
    if (!problem.isEmpty())
        return problem;

    // What the program writes must load again, with the same pages.
    const QByteArray saved = site.Document().toBytes();
    TXMLWebSite again(context);
    try {
        if (again.LoadFromData(saved, path) != kLoadedSite)
            return "a written site did not load as a site";
    } catch (const SiteFileError&) {
        return "a written site did not load again";
    }
    if (again.PageCount() != site.PageCount() ||
        again.CssStyle().Count() != site.CssStyle().Count())
        return "a written site lost pages or styles";
    // Attribute values come back byte for byte (CR and LF are written as
    // character references); line ends inside element text follow the XML
    // rule and read back as LF.
    QByteArray expected = saved;
    // For example, element text "a\r\nb\rc" is expected back as "a\nb\nc".
    expected.replace("\r\n", "\n").replace('\r', '\n');
    const QByteArray resaved = again.Document().toBytes();
    if (resaved != expected) {
        // The index of the first differing byte; the message then shows up to 60 bytes of each
        // side, starting 20 bytes before it.
        qsizetype at = 0;
        while (at < expected.size() && at < resaved.size() && expected[at] == resaved[at])
            ++at;
        return QStringLiteral(
                   "a written site changed when loaded again, at byte %1: [%2] became [%3]")
            .arg(at)
            .arg(QString::fromUtf8(expected.mid(std::max<qsizetype>(0, at - 20), 60)))
            .arg(QString::fromUtf8(resaved.mid(std::max<qsizetype>(0, at - 20), 60)));
    }

    // A copy for a packed save is independent of its source.
    TXMLWebSite copy(context);
    copy.Assign(site);
    if (copy.Document().toBytes() != saved)
        return "a site copy differs from its source";
    if (copy.PageCount() > 0) {
        // Removing a page from the copy must leave the source's bytes as saved; a site without
        // pages is checked for equality only.
        copy.RemovePage(copy.PageAt(0));
        if (site.Document().toBytes() != saved)
            return "changing a copy changed its source";
    }
    return QString();
}

} // namespace

QString RunSiteLoaderInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = QDir::tempPath() + "/quillon-fuzz/site";
    // The same bytes run once per name, and the first failure stops the loop; name + 1 skips the
    // leading "/", so messages start "input.wss: ".
    for (const char* name : {"/input.wss", "/input.qlv"}) {
        const QString problem = runOne(bytes, folder + QLatin1String(name));
        if (!problem.isEmpty())
            return QLatin1String(name + 1) + QStringLiteral(": ") + problem;
    }
    return QString();
}
