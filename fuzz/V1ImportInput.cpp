/*
 * Writes one fuzz input to a fixed ".qlv" path, imports it into a new empty site and checks the
 * result. A failed import must add no page. A successful one must add exactly one page, pass
 * CheckSiteTree, and after saving load again with one page and the same component count.
 * QuietHandler replaces the message handler for the run, and the folders come from a context built
 * once per process.
 */
#include "V1ImportInput.h"

#include "common/gwMessages.h"
#include "import/cwV1Import.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFile>

namespace {

// Takes any message instead of printing it; a question is answered No.
class QuietHandler : public MessageHandler {
public:
    void showInfo(const QString&, const QString&) override {}
    MsgAnswer askUser(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::No;
    }
};

const AppContext& fuzzContext() {
    static const AppContext context = [] {
        AppContext c;
        const QString root = QDir::tempPath() + "/quillon-fuzz-v1";
        c.folders = AppFolders::ForRoots(root + "/user", root + "/data");
        c.folders.workFolder = root + "/work/";
        QDir().mkpath(c.folders.workFolder);
        return c;
    }();
    return context;
}

} // namespace

QString RunV1ImportInput(const std::uint8_t* data, std::size_t size) {
    QuietHandler quiet;
    MessageHandler* previous = SetMessageHandler(&quiet);
    struct Restore {
        MessageHandler* h;
        ~Restore() { SetMessageHandler(h); }
    } restore{previous};

    const AppContext& context = fuzzContext();
    const QString folder = QDir::tempPath() + "/quillon-fuzz-v1/in";
    QDir().mkpath(folder);
    const QString path = folder + "/input.qlv";
    {
        // The inner scope closes the file, flushing it, before the importer opens the same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return "the input file could not be written";
    }
    // The files an import writes go into a folder emptied each time, so a
    // long run does not fill the disk.
    QDir(V1ResourceFolder(context.folders.importFolder, path)).removeRecursively();

    TXMLWebSite site(context);
    site.NewSite();
    const V1ImportResult result = ImportV1File(site, path);
    // No page means the importer refused the file, which is accepted only while the site is still
    // empty.
    if (!result.page)
        return site.PageCount() == 0 ? QString() : "a failed import added a page";
    if (site.PageCount() != 1)
        return "an import into an empty site did not give one page";

    // Whatever an import made must be a site the loader reads back.
    try {
        CheckSiteTree(site.SiteNode());
    } catch (const std::exception& e) {
        return QStringLiteral("an imported site breaks the loader's rules: ") +
               QString::fromUtf8(e.what());
    }
    const QByteArray saved = site.Document().toBytes();
    TXMLWebSite again(context);
    try {
        // The reload uses a ".wss" name in the same folder, so the saved bytes are read as a site
        // file rather than as an old-version file.
        if (again.LoadFromData(saved, folder + "/site.wss") != kLoadedSite)
            return "an imported site did not load as a site";
    } catch (const std::exception&) {
        return "an imported site did not load again";
    }
    if (again.PageCount() != 1 ||
        again.PageAt(0)->ComponentCount() != site.PageAt(0)->ComponentCount())
        return "an imported site lost its page or components when loaded again";
    return QString();
}
