#include "publish/cwLocalPublish.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "model/dwWebSite.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

const char* const kCreateFolderQuestion =
    "The following directory does not exist:\r\n%s\r\n\r\nWould you like to create it now?";

namespace {
// Copies source over target; false when it could not be done.
bool CopyReplacing(const QString& source, const QString& target) {
    if (!FileExists(source))
        return false;
    if (FileExists(target)) {
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            return true;
        if (!QFile::remove(target))
            return false;
    }
    return QFile::copy(source, target);
}
} // namespace

QString PublishBackupPath(const QString& folder, const QString& siteFilePath) {
    const QString name = ExtractFileName(siteFilePath);
    return IncludeTrailingSlash(folder) + (name.isEmpty() ? QStringLiteral("untitled.wss") : name);
}

bool LocalPublish(TXMLWebSite& site, const TLocalPublishOptions& options,
                  const TPublishExport& exporter) {
    QString folder = options.folder;
    if (folder.trimmed().isEmpty())
        throw UserError("No folder to publish to was given.");
    if (!DirExists(folder)) {
        QString question = QString::fromLatin1(kCreateFolderQuestion);
        question.replace(QLatin1String("%s"), folder);
        if (AskUser(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
            return false;
        if (!ForceDirectories(folder))
            throw UserError(QStringLiteral("The folder %1 could not be created.").arg(folder));
    }
    folder = IncludeTrailingSlash(folder);
    const QString imageFolder = PublishImageFolder(options.imageFolder);
    const QString backupPath = PublishBackupPath(folder, options.siteFilePath);

    QStringList pairs;
    ExportPagesForPublish(exporter, site, options.allPages, folder, imageFolder, pairs);

    if (options.allFiles && !pairs.isEmpty()) {
        const QString target =
            imageFolder.isEmpty() ? folder : IncludeTrailingSlash(folder + imageFolder);
        ForceDirectories(target);
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            // A name that would leave the image folder is never written.
            if (!IsSafeFileName(pairs[i + 1]))
                continue;
            CopyReplacing(pairs[i], target + pairs[i + 1]);
        }
    }

    if (options.backup) {
        QStringList newPairs;
        site.SavePackedCopy(backupPath, imageFolder, true, newPairs, QStringList());
    }
    return true;
}
