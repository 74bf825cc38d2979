// quillon-cli import: V1 page files (.qlv) become pages of a site file.
#include "cli/CliCommands.h"

#include "import/cwV1Import.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// The parsed import command line: site is the first positional argument, files holds every later
// one, and output is the -o target, which stays empty when none was given.
struct ImportArgs {
    QString site;
    QStringList files;
    QString output;
};

// SITE.wss FILE.qlv... [-o OUT.wss]; "--" ends the options.
ImportArgs ParseImportArgs(const QStringList& args) {
    ImportArgs out;
    // This flips once, at the first "--"; after it "-o" and words starting with "-" are taken as
    // file names, and a second "--" is a name too.
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && (a == QLatin1String("-o") || a == QLatin1String("--output"))) {
            // The value must exist and be non-empty, so a trailing "-o" or "-o ''" is a usage
            // error rather than an empty output that would mean "save over the site".
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                throw CliUsageError(QStringLiteral("%1 needs a file name").arg(a));
            if (!out.output.isEmpty())
                throw CliUsageError("only one output file can be given");
            out.output = args[++i];
            continue;
        }
        // A lone "-" passes as a positional name; any other dash word before "--" is refused here.
        if (!optionsEnd && a.startsWith(QLatin1Char('-')) && a != QLatin1String("-"))
            throw CliUsageError(QStringLiteral("unknown option '%1' for import").arg(a));
        if (a.isEmpty())
            throw CliUsageError("an empty argument was given to import");
        // Example: "a.wss x.qlv -o b.wss y.qlv" gives site a.wss, files x.qlv and y.qlv, and
        // output b.wss.
        if (out.site.isEmpty())
            out.site = a;
        else
            out.files << a;
    }
    if (out.site.isEmpty() || out.files.isEmpty())
        throw CliUsageError("import takes a site file and at least one V1 file");
    return out;
}

QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The site to import into: loaded, or a new site with its first page "index"
// when the file does not exist yet.
std::unique_ptr<TXMLWebSite> OpenOrCreateSite(const AppContext& context, const QString& path) {
    // The folder test comes first, so a folder is reported as such instead of reaching the load or
    // create paths.
    if (DirExists(path))
        throw CliFailure(QStringLiteral("\"%1\" is a folder, not a site file.").arg(path));
    // A FIFO or device is neither loaded nor replaced by a new site.
    if (FileExists(path) || IsSpecialFile(path))
        return LoadCliSite(context, path);
    // The new site gets its first page before any import, and that page is only written if every
    // file imports.
    auto site = std::make_unique<TXMLWebSite>(context);
    site->NewSite();
    auto page = site->NewPage();
    page->SetName(site->NewPageName());
    site->AddPage(std::move(page));
    return site;
}

} // namespace

int RunImport(const QStringList& args) {
    // Help is looked for before parsing, so it wins over an otherwise wrong line; passing just
    // "--help" makes the shared parser print the table's help, and its false result is ignored.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QStringList none;
        ParseCommandArgs(*FindCliCommand(QStringLiteral("import")), {QStringLiteral("--help")}, 0,
                         none);
        return kExitOk;
    }
    const ImportArgs parsed = ParseImportArgs(args);
    const QString& written = parsed.output.isEmpty() ? parsed.site : parsed.output;
    const QString target = Absolute(written);
    // The save target is checked before the site is loaded or the environment created, so a bad -o
    // fails early.
    if (DirExists(target))
        throw CliFailure(QStringLiteral("\"%1\" is a folder, not a site file.").arg(written));
    CliEnvironment env;
    auto site = OpenOrCreateSite(env.context(), parsed.site);

    int failed = 0;
    // A bad file is reported and counted, and the loop goes on, so one run lists every file that
    // cannot be imported.
    for (const QString& file : parsed.files) {
        if (!FileExists(file)) {
            CliMessage((IsSpecialFile(file) ? QStringLiteral("\"%1\" is not a regular file.")
                                            : QStringLiteral("\"%1\" does not exist."))
                           .arg(file));
            ++failed;
            continue;
        }
        const V1ImportResult r = ImportV1File(*site, Absolute(file));
        if (!r.page) {
            CliMessage(QStringLiteral("\"%1\" is not a V1 page file.").arg(file));
            ++failed;
            continue;
        }
        std::printf("%s -> page %s%s\n", qPrintable(file), qPrintable(r.page->Name()),
                    r.reused ? " (the empty index page)" : "");
    }
    // All or nothing: one failure throws before saving, so the file on disk is untouched; e.g. 3
    // files with 1 missing gives "1 of 3 file(s)…".
    if (failed)
        throw CliFailure(
            QStringLiteral("%1 of %2 file(s) could not be imported; nothing was saved.")
                .arg(failed)
                .arg(parsed.files.size()));

    // Like pack, a site file may be written into a folder that is not there yet.
    const QString parent = QFileInfo(target).absolutePath();
    if (!DirExists(parent) && !ForceDirectories(parent))
        throw CliFailure(QStringLiteral("The folder \"%1\" could not be created.").arg(parent));
    // The site is always read from parsed.site but written to the target, which is -o when given
    // and the site file itself otherwise.
    site->SaveToFile(target);
    std::printf("Saved %s: %d page(s).\n", qPrintable(written), site->PageCount());
    return kExitOk;
}
