// quillon-cli check: the site check that runs before publishing, on its own.
#include "cli/CliCommands.h"

#include "model/dwWebSite.h"
#include "publish/cwSiteCheck.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

int RunCheck(const QStringList& args) {
    QStringList names;
    // False means the command's help was printed, which counts as success.
    if (!ParseCommandArgs(*FindCliCommand(QStringLiteral("check")), args, 1, names))
        return kExitOk;
    CliEnvironment env;
    const auto site = LoadCliSite(env.context(), names[0]);
    // The check options are derived from the site's absolute, cleaned path.
    const QString sitePath = QDir::cleanPath(QFileInfo(names[0]).absoluteFilePath());
    const std::vector<TSiteFinding> findings =
        CheckSite(*site, SiteCheckOptionsFor(env.context(), sitePath));
    // Findings go to standard output, one per line; the summary goes to standard error through
    // CliMessage.
    for (const TSiteFinding& f : findings)
        std::fputs((f.Describe() + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    if (findings.empty()) {
        CliMessage(QStringLiteral("%1: nothing to report").arg(QDir::toNativeSeparators(names[0])));
        return kExitOk;
    }
    CliMessage(QStringLiteral("%1 finding(s)").arg(findings.size()));
    // Any finding at all gives the failure status.
    return kExitFailed;
}
