// quillon-cli publish: a site sent to a server profile of Publish.dat by the
// publish run, or published into a local folder.
#include "cli/CliPublish.h"

#include "cli/CliCommands.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "model/SiteFiles.h"
#include "publish/cwLocalPublish.h"
#include "publish/cwPublishManifest.h"
#include "publish/cwPublishRun.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>

// The usage text after "Usage: quillon-cli publish"; its second line is indented to sit under the
// first.
const char* const kPublishArguments =
    "SITE.wss (--profile NAME | --to FOLDER) [--page N] [--html-only] [--no-backup] [--all]\n"
    "       [--allow-outside-files]";

const char* const kPublishHelp =
    "Publishes SITE.wss as the editor's Publish command does.\n"
    "\n"
    "  --profile NAME       send the site to the server profile NAME of Publish.dat (in\n"
    "                       the user folder) by FTP, FTPS, implicit TLS or SFTP as the\n"
    "                       profile says; the conversation is printed on standard output\n"
    "  --to FOLDER          write the site into FOLDER on this computer (created when\n"
    "                       missing)\n"
    "  --page N             only page N (counting from 1) or the page named N\n"
    "  --html-only          pages only, no pictures or media\n"
    "  --no-backup          no packed copy of the site file (.wss) alongside\n"
    "  --image-folder NAME  the sub-folder for pictures and media (default: the [Export]\n"
    "                       SubDir setting, \"images\"); an empty NAME puts them beside\n"
    "                       the pages\n"
    "  --timeout SECONDS    how long to wait for each answer of the server (default 60)\n"
    "  --ca-file FILE       also trust the certificates in FILE (PEM) for FTPS\n"
    "  --all                send every file, even those an earlier publish to the same\n"
    "                       place already sent unchanged\n"
    "  --accept-new-host-key\n"
    "                       SFTP: trust a server seen for the first time and store its\n"
    "                       key in known_hosts (in the user folder); without it such a\n"
    "                       server is refused. A changed key is always refused.\n"
    "  --allow-outside-files  copy files the site uses from hidden folders or from outside\n"
    "                       the user's home, the site's folder and the folders pictures\n"
    "                       were picked from (refused with their list otherwise)\n"
    "\n"
    "A key file with a passphrase (SFTP) reads it from QUILLON_KEY_PASSPHRASE.\n"
    "The run ends with \"N files sent, M unchanged\" before its outcome.\n"
    "The exit status is 0 only when publishing completed.\n";

namespace {

// profile and folder must not both be set. imageFolderGiven tells "--image-folder ''" (pictures
// beside the pages) apart from no option (the settings' sub-folder). The 60000 ms default is the
// 60 seconds the help states.
struct PublishArgs {
    QString site;
    QString profile;
    QString folder;
    QString page;
    bool htmlOnly = false;
    bool noBackup = false;
    bool allowOutside = false;
    bool imageFolderGiven = false;
    QString imageFolder;
    int timeoutMs = 60000;
    QString caFile;
    bool sendAll = false;
    bool acceptNewHostKey = false;
};

PublishArgs ParsePublishArgs(const QStringList& args) {
    PublishArgs out;
    bool optionsEnd = false;
    // Steps i past the value so the loop never sees it as an argument; the value may start with
    // "-", e.g. "--to -out" takes "-out" as the folder.
    auto value = [&](int& i, const QString& option) {
        if (i + 1 >= args.size())
            throw CliUsageError(QStringLiteral("%1 needs a value").arg(option));
        return args[++i];
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (optionsEnd || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            if (a.isEmpty())
                throw CliUsageError("an empty argument was given to publish");
            if (!out.site.isEmpty())
                throw CliUsageError("publish takes one site file");
            out.site = a;
        } else if (a == QLatin1String("--profile")) {
            // A repeated --profile, --to or --page overwrites the earlier value; only the last one
            // counts.
            out.profile = value(i, a);
            if (out.profile.isEmpty())
                throw CliUsageError("--profile needs a profile name");
        } else if (a == QLatin1String("--to")) {
            out.folder = value(i, a);
            if (out.folder.isEmpty())
                throw CliUsageError("--to needs a folder");
        } else if (a == QLatin1String("--page")) {
            out.page = value(i, a);
            if (out.page.isEmpty())
                throw CliUsageError("--page needs a page number or name");
        } else if (a == QLatin1String("--html-only")) {
            out.htmlOnly = true;
        } else if (a == QLatin1String("--no-backup")) {
            out.noBackup = true;
        } else if (a == QLatin1String("--allow-outside-files")) {
            out.allowOutside = true;
        } else if (a == QLatin1String("--image-folder")) {
            out.imageFolder = value(i, a);
            out.imageFolderGiven = true;
        } else if (a == QLatin1String("--timeout")) {
            bool ok = false;
            // Fractions are accepted: 0.5 becomes 500 ms, and qMax keeps a tiny positive value
            // such as 0.0001 from rounding down to 0 ms.
            const double seconds = value(i, a).toDouble(&ok);
            if (!ok || seconds <= 0 || seconds > 3600)
                throw CliUsageError("--timeout needs a number of seconds from 0 to 3600");
            out.timeoutMs = qMax(1, int(seconds * 1000));
        } else if (a == QLatin1String("--ca-file")) {
            out.caFile = value(i, a);
        } else if (a == QLatin1String("--all")) {
            out.sendAll = true;
        } else if (a == QLatin1String("--accept-new-host-key")) {
            out.acceptNewHostKey = true;
        } else {
            throw CliUsageError(QStringLiteral("unknown option '%1' for publish").arg(a));
        }
    }
    if (out.site.isEmpty())
        throw CliUsageError("publish needs a site file");
    // Exactly one destination: this comparison is true both when neither option is given and when
    // both are.
    if (out.profile.isEmpty() == out.folder.isEmpty())
        throw CliUsageError("publish needs either --profile NAME or --to FOLDER");
    // The certificate file is checked while parsing, so a wrong path fails as a usage error before
    // anything is loaded.
    if (!out.caFile.isEmpty() && !QFileInfo(out.caFile).isFile())
        throw CliUsageError(
            QStringLiteral("the certificate file \"%1\" does not exist").arg(out.caFile));
    return out;
}

// Makes the page named by --page the site's current page.
void SelectPage(TXMLWebSite& site, const QString& page) {
    // A numeric string is always taken as a position, so a page named "2" is reached only through
    // its number; "--page 3" on a 5-page site sets index 2.
    bool isNumber = false;
    const int number = page.toInt(&isNumber);
    if (isNumber) {
        // An out-of-range number throws; there is no fallback to a name lookup.
        if (number < 1 || number > site.PageCount())
            throw CliFailure(QStringLiteral("The site has no page %1 (it has %2).")
                                 .arg(number)
                                 .arg(site.PageCount()));
        site.CurrentPageIndex = number - 1;
        return;
    }
    // The name lookup runs only when the text is not an integer; its index becomes the current
    // page.
    const TXMLWebPage* found = site.FindPageByName(page);
    if (!found)
        throw CliFailure(QStringLiteral("The site has no page named \"%1\".").arg(page));
    site.CurrentPageIndex = site.IndexOfPage(found);
}

void PrintLine(const QString& line) {
    // Flushed after every line so the server conversation appears while the run goes on and keeps
    // its order with the messages on standard error.
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

int PublishToServer(CliEnvironment& env, TXMLWebSite& site, const PublishArgs& a,
                    const QString& sitePath, const QString& imageFolder) {
    // Profiles are read from the user folder's publish file, and an unknown name fails before
    // anything is sent.
    const TPublishProfiles profiles = TPublishProfiles::Load(env.context().folders.publishFile());
    const int index = profiles.IndexOf(a.profile);
    if (index < 0)
        throw CliFailure(
            QStringLiteral("No server profile named \"%1\" in %2.")
                .arg(a.profile, QDir::toNativeSeparators(env.context().folders.publishFile())));
    TPublishRunOptions o;
    o.profile = profiles.At(index);
    if (o.profile.Host.isEmpty())
        throw CliFailure(QStringLiteral("The profile \"%1\" names no host.").arg(a.profile));
    o.backup = !a.noBackup;
    // Only the current page chosen by SelectPage is sent when --page was given.
    o.allPages = a.page.isEmpty();
    o.allFiles = !a.htmlOnly;
    o.imageFolder = imageFolder;
    o.siteFilePath = sitePath;
    o.workFolder = env.context().folders.workFolder;
    o.timeoutMs = a.timeoutMs;
    o.caFile = a.caFile;
    const QString userFolder = env.context().folders.userFolder;
    o.knownHostsFile = KnownHostsPath(userFolder);
    o.hostKeyPolicy = a.acceptNewHostKey ? HostKeyPolicy::AcceptNew : HostKeyPolicy::Refuse;
    o.keyPassphrase = qEnvironmentVariable("QUILLON_KEY_PASSPHRASE");
    // An encrypted SFTP key without QUILLON_KEY_PASSPHRASE fails here, before any connection is
    // tried.
    if (o.profile.Security == FtpSecurity::Sftp && !o.profile.KeyFile.isEmpty() &&
        PrivateKeyIsEncrypted(o.profile.KeyFile) && o.keyPassphrase.isEmpty())
        throw CliFailure(QStringLiteral("The key file %1 is protected by a passphrase; give it "
                                        "in QUILLON_KEY_PASSPHRASE.")
                             .arg(o.profile.KeyFile));
    // The manifest belongs to the profile, so unchanged files are skipped only against earlier
    // runs to the same server; --all ignores it.
    o.manifestFile = ServerManifestPath(userFolder, o.profile);
    o.sendAll = a.sendAll;

    // The run sends each logLine to PrintLine and ends the loop on finished.
    TPublishRun run(site, o);
    QEventLoop loop;
    QObject::connect(&run, &TPublishRun::logLine, &run, &PrintLine);
    QObject::connect(&run, &TPublishRun::finished, &loop, &QEventLoop::quit);
    run.start();
    // If start() already ended the run, finished was emitted before exec, and the lost quit would
    // leave exec blocked, so the loop is skipped.
    if (!run.hasEnded())
        loop.exec();
    // When a run fails on a host key it has not seen, the fingerprint is printed so the user can
    // check it before passing --accept-new-host-key.
    if (!run.succeeded() && run.session().hostKeyUnknown())
        CliMessage(QStringLiteral("the server's host key is not trusted yet: check that %1 is its "
                                  "key and publish again with --accept-new-host-key")
                       .arg(run.session().hostKeyFingerprint()));
    return run.succeeded() ? kExitOk : kExitFailed;
}

int PublishToFolder(CliEnvironment& env, TXMLWebSite& site, const PublishArgs& a,
                    const QString& sitePath, const QString& imageFolder) {
    const QString folder = QDir::cleanPath(QFileInfo(a.folder).absoluteFilePath());
    // An existing file is refused; a folder that does not exist yet is accepted.
    if (QFileInfo(folder).isFile())
        throw CliFailure(QStringLiteral("\"%1\" is a file, not a folder.").arg(a.folder));
    TLocalPublishOptions o;
    o.folder = folder;
    o.allPages = a.page.isEmpty();
    o.allFiles = !a.htmlOnly;
    o.backup = !a.noBackup;
    o.imageFolder = imageFolder;
    o.siteFilePath = sitePath;
    // The manifest is kept per destination folder, so "unchanged" compares only with earlier
    // publishes into this same folder.
    o.manifestFile = FolderManifestPath(env.context().folders.userFolder, folder);
    o.stagingFolder = env.context().folders.workFolder;
    o.sendAll = a.sendAll;
    TLocalPublishResult result;
    // A failed local publish ends with status 1 and prints no further message here.
    if (!LocalPublish(site, o, TPublishExport::Standard(), &result))
        return kExitFailed;
    PrintLine(SentSummaryLine(result.sent, result.unchanged));
    // The count is every page, or 1 when --page picked a single page.
    CliMessage(QStringLiteral("published %1 page(s) into %2")
                   .arg(o.allPages ? site.PageCount() : 1)
                   .arg(QDir::toNativeSeparators(folder)));
    return kExitOk;
}

} // namespace

int RunPublish(const QStringList& args) {
    // Help is printed from this file's own strings, not through ParseCommandArgs, even when other
    // arguments are wrong.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(
            QStringLiteral("Usage: quillon-cli publish %1\n\n%2")
                .arg(QString::fromLatin1(kPublishArguments), QString::fromLatin1(kPublishHelp))
                .toLocal8Bit()
                .constData(),
            stdout);
        return kExitOk;
    }
    // Parsing comes before the environment, so a usage error creates no scratch folder; the site
    // is loaded and the page chosen before the outside-files check, and all of this precedes any
    // publishing.
    const PublishArgs a = ParsePublishArgs(args);
    CliEnvironment env;
    auto site = LoadCliSite(env.context(), a.site);
    const QString sitePath = QDir::cleanPath(QFileInfo(a.site).absoluteFilePath());
    if (!a.page.isEmpty())
        SelectPage(*site, a.page);
    RequireOutsideFilesAllowed(*site, QFileInfo(sitePath).absolutePath(), a.allowOutside);
    const QString imageFolder =
        a.imageFolderGiven ? a.imageFolder : env.context().settings.ImagesSubDir;
    // Parsing guarantees exactly one destination, so a non-empty profile means a server and
    // anything else means the local folder.
    if (!a.profile.isEmpty())
        return PublishToServer(env, *site, a, sitePath, imageFolder);
    return PublishToFolder(env, *site, a, sitePath, imageFolder);
}
