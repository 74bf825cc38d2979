#include "publish/cwLocalPublish.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "html/cwSiteExport.h"
#include "model/dwWebSite.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

const char* const kCreateFolderQuestion =
    "The following directory does not exist:\r\n%s\r\n\r\nWould you like to create it now?";

QString PublishBackupPath(const QString& folder, const QString& siteFilePath) {
    const QString name = ExtractFileName(siteFilePath);
    return IncludeTrailingSlash(folder) + (name.isEmpty() ? QStringLiteral("untitled.wss") : name);
}

bool LocalPublish(TXMLWebSite& site, const TLocalPublishOptions& options,
                  const TPublishExport& exporter) {
    QString folder = options.folder;
    if (folder.trimmed().isEmpty())
        throw std::runtime_error("No folder to publish to was given.");
    if (!DirExists(folder)) {
        QString question = QString::fromLatin1(kCreateFolderQuestion);
        question.replace(QLatin1String("%s"), folder);
        if (AskUser(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
            return false;
        if (!ForceDirectories(folder))
            throw std::runtime_error(
                QStringLiteral("The folder %1 could not be created.").arg(folder).toStdString());
    }
    folder = IncludeTrailingSlash(folder);
    const QString imageFolder = PublishImageFolder(options.imageFolder);
    const QString backupPath = PublishBackupPath(folder, options.siteFilePath);

    QStringList pairs;
    ExportPagesForPublish(exporter, site, options.allPages, folder, imageFolder, pairs);

    // A copy that fails fails the run (ExportError naming the file).
    if (options.allFiles)
        CopyExportFiles(folder, imageFolder, pairs);

    if (options.backup) {
        QStringList newPairs;
        site.SavePackedCopy(backupPath, imageFolder, true, newPairs, QStringList());
    }
    return true;
}
