/*
 * Runs the command-line tool. RunCli installs a standard-error message handler, answers help and
 * version requests, looks the first word up in kCommands and calls that command's run function
 * with the remaining arguments. A site command parses its arguments with ParseCommandArgs and
 * loads its site inside a SiteRun. The SiteRun's CliEnvironment locates the program folders,
 * starts a work folder, loads the user's settings, and ends the work folder when it is destroyed.
 * Commands report failures by throwing: RunCli turns usage errors into status 2 with a hint, and
 * other UserErrors into status 1 with the reason.
 */
#include "cli/CliCommands.h"
#include "cli/CliPublish.h"

#include "common/gwMessages.h"
#include "html/cwSiteExport.h"
#include "model/dwWebSite.h"
#include "model/SiteFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <map>

namespace {

// Declared ahead because kCommands names them before their definitions.
int RunExport(const QStringList& args);
int RunPreview(const QStringList& args);
int RunPack(const QStringList& args);
int RunInfo(const QStringList& args);

// The commands, in the order --help lists them. A command kept in a file of
// its own adds one line here with its run function (declared in
// CliCommands.h).
const CliCommand kCommands[] = {
    {"export", "SITE.wss OUTDIR [--allow-outside-files]",
     "write the site's pages and copy its files into OUTDIR",
     "Writes every page of SITE.wss into OUTDIR as the editor's \"Export to Html\" does: the\n"
     "pages under their file names (page name + extension), and the pictures, sounds, movies\n"
     "and drawn shape and button pictures copied into the sub-folder named by the [Export]\n"
     "SubDir setting (default \"images\"; empty puts them beside the pages). OUTDIR is\n"
     "created when missing; files of the same names are replaced. The site file itself is\n"
     "not changed.\n"
     "\n"
     "A site that uses files from hidden folders or from outside the user's home, the\n"
     "site's folder and the folders pictures were picked from is refused with the list of\n"
     "those files unless --allow-outside-files is given. Named files that are no regular\n"
     "file (a FIFO, a device) are skipped with a message. When a page or a file cannot be\n"
     "written the command fails, naming it and listing what was written.\n",
     RunExport},
    {"preview", "SITE.wss OUTDIR", "write the preview pages (referring to the local files)",
     "Writes every page of SITE.wss into OUTDIR in preview mode, as \"Preview in Browser\"\n"
     "does: the pages refer to the pictures and media where they are on this computer, so\n"
     "nothing is copied; the shape and navigation button pictures are drawn into\n"
     "OUTDIR/drawn. No browser is opened; the path of the first page is printed on\n"
     "standard output.\n",
     RunPreview},
    {"pack", "SITE.wss OUT.wss [--allow-outside-files]",
     "save a packed copy with its files beside it",
     "Saves the \"Save as Backup\" form of SITE.wss as OUT.wss: every file the site uses is\n"
     "copied into a folder beside OUT.wss, named by the [Export] SubDir setting (default\n"
     "\"images\"), and the copy refers to it as \"DOV://\" addresses, so the pair can be moved\n"
     "anywhere. SITE.wss is not changed. Files from outside the site's usual places are\n"
     "refused as by export unless --allow-outside-files is given.\n",
     RunPack},
    {"info", "SITE.wss", "show the site name, its pages and their components",
     "Prints the site name, each page with its file name and id, and how many components\n"
     "of each type every page and the whole site hold, on standard output.\n",
     RunInfo},
    {"import", "SITE.wss FILE.qlv... [-o OUT.wss]", "import V1 page files as pages of a site",
     "Imports each V1 page file (.qlv) as a page of SITE.wss, named after the file (about,\n"
     "or about2 when about is taken; index.qlv fills an empty index page), and saves the\n"
     "site, to OUT.wss when given. SITE.wss is created as a new site with one page \"index\"\n"
     "when it does not exist. Pictures embedded in a file are written into the Import\n"
     "folder of the user folder. When a file cannot be imported nothing is saved.\n",
     RunImport},
    {"publish", kPublishArguments, "publish the site to a server profile or a folder", kPublishHelp,
     RunPublish},
    {"check", "SITE.wss", "look for faults before publishing",
     "Checks SITE.wss as the Publish command does before it sends anything: links to pages\n"
     "or bookmarks that do not exist; pictures, sounds, media, backgrounds and fills whose\n"
     "files are missing or unreadable; files from outside the site's folder and your\n"
     "picture folders (listed, since they are published too); pictures without alternative\n"
     "text; pages without a title; page and file names that differ only in letter case or\n"
     "hold characters unsafe on web servers; pictures much larger than they are shown.\n"
     "Each finding is printed on standard output with its page and component. The exit\n"
     "status is 0 when nothing was found, 1 when something was.\n",
     RunCheck},
};

// GeneralHelp places the command list between this text and kEnvironmentHelp.
const char* const kGeneralHelp =
    "Usage: quillon-cli COMMAND [ARGUMENTS]\n"
    "       quillon-cli COMMAND --help\n"
    "\n"
    "Works on Quillon site files (.wss) without a window or a display.\n"
    "\n"
    "Commands:\n";

const char* const kEnvironmentHelp =
    "\n"
    "Options:\n"
    "  -h, --help     show this text, or with a command, that command's help\n"
    "  -v, --version  show the program version\n"
    "\n"
    "Environment:\n"
    "  QUILLON_HOME   the user folder holding Config.Dat (default\n"
    "                 $XDG_DATA_HOME/quillon, that is ~/.local/share/quillon)\n"
    "  QUILLON_DATA   the program's data folder (default: found beside the program)\n"
    "\n"
    "Messages go to standard error. The exit status is 0 on success, 1 when the command\n"
    "failed and 2 for a wrong command line.\n";

// Each command takes two lines, its name with its arguments and then its summary indented six
// spaces, as "  info SITE.wss" followed by "      show the site name, ...".
QString GeneralHelp() {
    QString s = QString::fromLatin1(kGeneralHelp);
    for (const CliCommand& c : kCommands)
        s += QStringLiteral("  %1 %2\n      %3\n")
                 .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.arguments),
                      QString::fromLatin1(c.summary));
    return s + QString::fromLatin1(kEnvironmentHelp);
}

QString CommandHelp(const CliCommand& c) {
    // Used both for "COMMAND --help" and for "help COMMAND".
    return QStringLiteral("Usage: quillon-cli %1 %2\n\n%3")
               .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.arguments),
                    QString::fromLatin1(c.details)) +
           QString::fromLatin1(kEnvironmentHelp);
}

void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Resolves a relative path against the current directory and removes its "." and ".." parts.
QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Makes folder when it is missing; the message names it as shown.
void MakeFolder(const QString& folder, const QString& shown) {
    // Nothing is done when the folder exists; a failed creation is a CliFailure that names the
    // path as the user typed it.
    if (!DirExists(folder) && !ForceDirectories(folder))
        throw CliFailure(QStringLiteral("The folder \"%1\" could not be created.").arg(shown));
}

// The output folder of export and preview: created when missing; an existing
// file of that name is refused.
QString OutputFolder(const QString& path) {
    const QString folder = Absolute(path);
    // A file of that name is refused before anything is created.
    if (FileExists(folder))
        throw CliFailure(QStringLiteral("\"%1\" is a file, not a folder.").arg(path));
    MakeFolder(folder, path);
    // The trailing slash lets callers append names directly, as RunPreview does with "drawn".
    return IncludeTrailingSlash(folder);
}

const CliCommand& Command(const char* name) {
    // The name must be in kCommands, because the result is dereferenced without a check.
    return *FindCliCommand(QString::fromLatin1(name));
}

// What a command working on one site holds while it runs: its positional
// arguments, the user's settings and folders, and the site named first.
struct SiteRun {
    QStringList names;
    CliEnvironment env;
    // Declared after env, so the site is destroyed before the environment ends its work folder.
    std::unique_ptr<TXMLWebSite> site;
};

// Parses the arguments of such a command and loads its site; null when the
// command's help was asked for (and printed).
std::unique_ptr<SiteRun> StartSiteRun(const char* command, const QStringList& args,
                                      int positional) {
    QStringList names;
    // Usage errors thrown here reach RunCli before any site is loaded.
    if (!ParseCommandArgs(Command(command), args, positional, names))
        return nullptr;
    auto run = std::make_unique<SiteRun>();
    run->names = names;
    // The site is loaded with the environment's context, so env has already been built inside
    // make_unique.
    run->site = LoadCliSite(run->env.context(), names[0]);
    return run;
}

// Removes "--allow-outside-files" (before a "--") from args; true when it was there.
bool TakeAllowOutsideFiles(QStringList& args) {
    bool found = false;
    // The scan stops at "--", so an argument spelled "--allow-outside-files" after it stays
    // positional. i is not advanced after a removal: ["a", "--allow-outside-files", "b"] becomes
    // ["a", "b"] and the result is true.
    for (int i = 0; i < args.size() && args[i] != QLatin1String("--");) {
        if (args[i] == QLatin1String("--allow-outside-files")) {
            args.removeAt(i);
            found = true;
        } else {
            ++i;
        }
    }
    return found;
}

QString SiteFolderOf(const QString& sitePath) {
    return QFileInfo(Absolute(sitePath)).absolutePath();
}

int RunExport(const QStringList& arguments) {
    QStringList args = arguments;
    // Taken out before parsing, because ParseCommandArgs would refuse it as an unknown option.
    const bool allowOutside = TakeAllowOutsideFiles(args);
    const auto run = StartSiteRun("export", args, 2);
    if (!run)
        return kExitOk;
    const QStringList& names = run->names;
    TXMLWebSite& site = *run->site;
    // RequireOutsideFilesAllowed runs before OutputFolder, so a site refused for its outside files
    // creates no output folder.
    CheckPageFileNames(site);
    RequireOutsideFilesAllowed(site, SiteFolderOf(names[0]), allowOutside);
    const QString folder = OutputFolder(names[1]);
    // The setting is passed on as it is; the help text says an empty value puts the files beside
    // the pages.
    const QString subDir = run->env.context().settings.ImagesSubDir;
    QStringList pairs;
    ExportSite(site, folder, subDir, pairs, true);
    // The file count is half the length of pairs, two entries to each file.
    CliMessage(QStringLiteral("exported %1 page(s) and %2 file(s) into %3")
                   .arg(site.PageCount())
                   .arg(pairs.size() / 2)
                   .arg(QDir::toNativeSeparators(folder)));
    return kExitOk;
}

int RunPreview(const QStringList& args) {
    const auto run = StartSiteRun("preview", args, 2);
    if (!run)
        return kExitOk;
    const QStringList& names = run->names;
    TXMLWebSite& site = *run->site;
    CheckPageFileNames(site);
    const QString folder = OutputFolder(names[1]);
    // Preview pages refer to the drawn shape and button pictures where they
    // are; they must outlive this run.
    run->env.KeepDrawnFilesIn(folder + QStringLiteral("drawn"));
    site.CurrentPageIndex = 0;
    const QString first = WritePreview(site, folder);
    CliMessage(QStringLiteral("wrote %1 preview page(s) into %2")
                   .arg(site.PageCount())
                   .arg(QDir::toNativeSeparators(folder)));
    // Nothing is printed on standard output when no first page path comes back.
    if (!first.isEmpty())
        Print(stdout, QDir::toNativeSeparators(first) + QLatin1Char('\n'));
    return kExitOk;
}

int RunPack(const QStringList& arguments) {
    QStringList args = arguments;
    const bool allowOutside = TakeAllowOutsideFiles(args);
    const auto run = StartSiteRun("pack", args, 2);
    if (!run)
        return kExitOk;
    const QStringList& names = run->names;
    TXMLWebSite& site = *run->site;
    RequireOutsideFilesAllowed(site, SiteFolderOf(names[0]), allowOutside);
    const QString out = Absolute(names[1]);
    // An existing folder at the output path is refused; the file's parent folder is created when
    // missing.
    if (DirExists(out))
        throw CliFailure(QStringLiteral("\"%1\" is a folder, not a site file.").arg(names[1]));
    const QString parent = QFileInfo(out).absolutePath();
    MakeFolder(parent, parent);
    QString folderName = run->env.context().settings.ImagesSubDir;
    // Unlike export, an empty setting is replaced by "images" here.
    if (folderName.isEmpty())
        folderName = QStringLiteral("images");
    QStringList newPairs;
    // newPairs is counted as in export, two entries to each copied file.
    site.SavePackedCopy(out, folderName, true, newPairs, QStringList());
    CliMessage(QStringLiteral("saved %1 with %2 file(s) in its folder \"%3\"")
                   .arg(QDir::toNativeSeparators(out))
                   .arg(newPairs.size() / 2)
                   .arg(folderName));
    return kExitOk;
}

// std::map keeps the types in ascending order, so they are listed by number; an empty map reads
// "none".
QString CountsText(const std::map<int, int>& counts) {
    QStringList parts;
    for (const auto& [type, n] : counts)
        parts << QStringLiteral("%1 %2").arg(ComponentTypeName(type)).arg(n);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

int RunInfo(const QStringList& args) {
    const auto run = StartSiteRun("info", args, 1);
    if (!run)
        return kExitOk;
    TXMLWebSite& site = *run->site;
    // Names come from the site file: printed with their control characters
    // escaped, so they cannot drive the terminal.
    const auto shown = [](const QString& text) { return EscapeControlChars(text); };
    QString s =
        QStringLiteral("Site: %1\nPages: %2\n").arg(shown(site.SiteName())).arg(site.PageCount());
    // total gathers counts over all pages, while counts starts afresh for each page.
    std::map<int, int> total;
    int totalCount = 0;
    for (int i = 0; i < site.PageCount(); ++i) {
        const TXMLWebPage& page = *site.PageAt(i);
        std::map<int, int> counts;
        for (int k = 0; k < page.ComponentCount(); ++k) {
            const int type = page.ComponentAt(k)->Type();
            ++counts[type];
            ++total[type];
        }
        totalCount += page.ComponentCount();
        s += QStringLiteral("  %1. %2  file %3  id %4\n     %5 component(s): %6\n")
                 .arg(i + 1)
                 .arg(shown(page.Name()), shown(page.PageFileName()), shown(page.Id()))
                 .arg(page.ComponentCount())
                 .arg(CountsText(counts));
    }
    s += QStringLiteral("Components: %1 (%2)\n").arg(totalCount).arg(CountsText(total));
    // The whole report is built first and printed to standard output in one call.
    Print(stdout, s);
    return kExitOk;
}

} // namespace

// ------------------------------------------------------------ shared parts

const CliCommand* FindCliCommand(const QString& name) {
    // Names match exactly, case included; an unknown name gives null.
    for (const CliCommand& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

bool ParseCommandArgs(const CliCommand& command, const QStringList& args, int positional,
                      QStringList& names) {
    names.clear();
    bool optionsEnd = false;
    // Help is looked for in a pass of its own, so --help anywhere wins over bad options or a wrong
    // argument count, and the function returns false.
    for (const QString& a : args) {
        if (!optionsEnd && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            Print(stdout, CommandHelp(command));
            return false;
        }
    }
    for (const QString& a : args) {
        // The first "--" is consumed and ends option handling; later arguments beginning with '-'
        // are taken as names.
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // A lone "-" counts as a name.
        if (!optionsEnd && a.startsWith(QLatin1Char('-')) && a != QLatin1String("-"))
            throw CliUsageError(QStringLiteral("unknown option '%1' for %2")
                                    .arg(a, QString::fromLatin1(command.name)));
        if (a.isEmpty())
            throw CliUsageError(QStringLiteral("an empty argument was given to %1")
                                    .arg(QString::fromLatin1(command.name)));
        names << a;
    }
    // The count must match exactly: export given only SITE.wss fails with "export takes 2
    // argument(s): ... (1 given)".
    if (names.size() != positional)
        throw CliUsageError(QStringLiteral("%1 takes %2 argument(s): %3 (%4 given)")
                                .arg(QString::fromLatin1(command.name))
                                .arg(positional)
                                .arg(QString::fromLatin1(command.arguments))
                                .arg(names.size()));
    return true;
}

CliEnvironment::CliEnvironment() {
    m_context.folders = AppFolders::Locate();
    // Checked before BeginWork, so a missing data folder fails with no work folder started.
    if (!DirExists(m_context.folders.componentFolder))
        throw CliFailure(QStringLiteral("The program's data folder was not found (looked for "
                                        "\"%1\"); set QUILLON_DATA to the folder holding "
                                        "\"Component\".")
                             .arg(QDir::toNativeSeparators(m_context.folders.componentFolder)));
    m_context.folders.BeginWork();
    // The editor makes a default export folder among the user's documents; a
    // headless run leaves the user's folders alone and keeps the paths unset.
    const QString scratch = m_context.folders.workFolder;
    m_context.settings = LoadSettings(m_context.folders.configFile(), m_context.folders, scratch);
    // The match is on the start of the string, so only paths whose text begins with the work
    // folder's text are cleared.
    for (QString* path : {&m_context.settings.ExportPath, &m_context.settings.ImagePath})
        if (path->startsWith(scratch))
            path->clear();
}

void CliEnvironment::KeepDrawnFilesIn(const QString& folder) {
    // The folder is made first, so a failure throws before the current work folder is ended.
    MakeFolder(folder, folder);
    m_context.folders.EndWork();
    m_context.folders.workFolder = IncludeTrailingSlash(folder);
}

CliEnvironment::~CliEnvironment() {
    m_context.folders.EndWork();
}

std::unique_ptr<TXMLWebSite> LoadCliSite(const AppContext& context, const QString& path) {
    // A folder, a special file and a missing file are each tested before loading, so each gets its
    // own message.
    if (DirExists(path))
        throw CliFailure(QStringLiteral("\"%1\" is a folder, not a site file.").arg(path));
    if (IsSpecialFile(path))
        throw CliFailure(QStringLiteral("\"%1\" is not a regular file, not a site file.").arg(path));
    if (!FileExists(path))
        throw CliFailure(QStringLiteral("The site file \"%1\" does not exist.").arg(path));
    auto site = std::make_unique<TXMLWebSite>(context);
    int kind = 0;
    try {
        kind = site->LoadFromFile(Absolute(path));
    } catch (const SiteFileError&) {
        // A SiteFileError becomes a CliFailure that names the path as given.
        throw CliFailure(QStringLiteral("\"%1\" could not be loaded as a site file.").arg(path));
    }
    // Any load result other than kLoadedSite is refused.
    if (kind != kLoadedSite)
        throw CliFailure(QStringLiteral("\"%1\" is an old single-page file; import it into a site "
                                        "first.")
                             .arg(path));
    return site;
}

void CliMessage(const QString& text) {
    // Every message gets the tool prefix and has its control characters escaped before it reaches
    // standard error.
    Print(stderr,
          QStringLiteral("quillon-cli: ") + EscapeControlChars(text, true) + QLatin1Char('\n'));
}

int RunCli(const QStringList& arguments) {
    StderrMessageHandler messages;
    MessageHandler* previous = SetMessageHandler(&messages);
    struct Restore {
        MessageHandler* previous;
        // Puts the previous handler back on every return, and when an exception leaves RunCli.
        ~Restore() { SetMessageHandler(previous); }
    } restore{previous};

    // arguments[0] is the program name.
    const QStringList args = arguments.mid(1);
    if (args.isEmpty()) {
        // With no command, the general help goes to standard error and the status is the usage
        // status.
        Print(stderr, GeneralHelp());
        return kExitUsage;
    }
    const QString first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        // "help export" or "--help export" prints that command's help; an unknown name is a usage
        // error.
        if (args.size() > 1) {
            if (const CliCommand* c = FindCliCommand(args[1])) {
                Print(stdout, CommandHelp(*c));
                return kExitOk;
            }
            CliMessage(QStringLiteral("unknown command '%1'").arg(args[1]));
            return kExitUsage;
        }
        Print(stdout, GeneralHelp());
        return kExitOk;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        if (args.size() > 1) {
            CliMessage(QStringLiteral("--version takes no arguments"));
            return kExitUsage;
        }
        Print(stdout, QStringLiteral("quillon-cli 2.0\n"));
        return kExitOk;
    }
    const CliCommand* command = FindCliCommand(first);
    if (!command) {
        CliMessage(QStringLiteral("unknown command '%1'; run 'quillon-cli --help' for the list")
                       .arg(first));
        return kExitUsage;
    }
    try {
        // CliUsageError is caught first, so it gets the usage status and the hint naming the
        // command's --help; other UserErrors give the failure status.
        return command->run(args.mid(1));
    } catch (const CliUsageError& e) {
        CliMessage(e.Text());
        Print(stderr, QStringLiteral("Run 'quillon-cli %1 --help' for its usage.\n")
                          .arg(QString::fromLatin1(command->name)));
        return kExitUsage;
    } catch (const UserError& e) {
        // The reason, when there is one, goes on a line of its own.
        QString text = e.Text();
        if (!e.Detail().isEmpty())
            text += QLatin1Char('\n') + e.Detail();
        // For a failed export whose error has a detail, this prints "export failed: " and the text
        // after the tool prefix, with the detail on the next line.
        CliMessage(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(command->name), text));
        return kExitFailed;
    }
}
