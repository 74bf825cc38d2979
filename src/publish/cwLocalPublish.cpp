/*
 * Publishes a site into a local folder. LocalPublish checks the destination, asking the user
 * before creating it, and works out the image folder and backup path. Without a manifest file it
 * exports pages straight into the destination, then copies image files and saves a packed backup
 * there. With one, PublishChanged builds everything in a staging folder, and ChangedFileWriter
 * copies only files whose hash differs from the manifest's record, updating and finally saving the
 * manifest.
 */
#include "publish/cwLocalPublish.h"

#include "publish/cwPublishManifest.h"

#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "html/cwSiteExport.h"
#include "model/dwWebSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// The %s is replaced by the folder with QString::replace in LocalPublish, not by a printf-style
// call.
const char* const kCreateFolderQuestion =
    "The following directory does not exist:\r\n%s\r\n\r\nWould you like to create it now?";

namespace {
// Writes the files of a publish that changed since the manifest's run.
class ChangedFileWriter {
public:
    ChangedFileWriter(const TLocalPublishOptions& o, TLocalPublishResult& result)
        : m_o(o), m_result(result), m_manifest(TPublishManifest::Load(o.manifestFile)),
          m_scratch(IncludeTrailingSlash(o.stagingFolder)) {}

    void write(const QString& source, const QString& target, const QString& remote,
               bool siteFile = false) {
        TManifestEntry e;
        // A missing source is skipped, as always; so is one that is no regular
        // file (a FIFO would block the hash).
        if (!FileExists(source) || !(siteFile ? HashSiteFile(source, m_scratch, e)
                                             : HashFile(source, e)))
            return;
        const QFileInfo there(target);
        // The copy is skipped only when sendAll is off, the manifest holds the same entry, and the
        // target exists as a file. For anything but the site file, its size must also equal the
        // hashed size, so a target shrunk or replaced since the last run is sent again.
        if (!m_o.sendAll && m_manifest.IsUnchanged(remote, e) && there.isFile() &&
            (siteFile || there.size() == e.size)) {
            ++m_result.unchanged;
            return;
        }
        try {
            CopyFileReplacing(source, target);
        } catch (const UserError& failure) {
            // What was sent before stays known, so the next run skips it.
            m_manifest.Remove(remote);
            save();
            // The message ends with the list of files this run already wrote, taken from
            // m_written.
            throw ExportError(QStringLiteral("The file \"%1\" could not be written: %2\r\n")
                                  .arg(remote, failure.Detail()) +
                              WrittenText(m_written));
        }
        // The manifest entry is recorded only after the copy succeeded, so a failed file is sent
        // again next time.
        m_manifest.Set(remote, e);
        m_written << remote;
        ++m_result.sent;
    }
    void save() const { m_manifest.Save(m_o.manifestFile); }

private:
    const TLocalPublishOptions& m_o;
    TLocalPublishResult& m_result;
    TPublishManifest m_manifest;
    QString m_scratch;
    QStringList m_written;
};

// Builds the manifest key of a file relative to the destination, e.g. Remote("img", "a.png") gives
// "img/a.png" and Remote("", "a.png") gives "a.png".
QString Remote(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// The publish with a manifest: everything is made in the staging folder and
// only what changed is copied into the destination.
void PublishChanged(TXMLWebSite& site, const TLocalPublishOptions& o,
                    const TPublishExport& exporter, const QString& folder,
                    const QString& imageFolder, const QString& backupPath,
                    TLocalPublishResult& result) {
    if (o.stagingFolder.isEmpty())
        throw std::runtime_error("No work folder was given to publish from.");
    const QString staging = IncludeTrailingSlash(o.stagingFolder) + QStringLiteral("publish/");
    // The staging folder is emptied first, so files left from an earlier run cannot be published
    // again.
    QDir(staging).removeRecursively();
    if (!ForceDirectories(staging))
        throw std::runtime_error(
            QStringLiteral("The folder %1 could not be created.").arg(staging).toStdString());
    ChangedFileWriter writer(o, result);
    // Filled by ExportPagesForPublish with alternating source path and target file name; the loops
    // below read it two at a time, and "i + 1 < size" ignores an unpaired last entry.
    QStringList pairs;
    for (const QString& page :
         ExportPagesForPublish(exporter, site, o.allPages, staging, imageFolder, pairs))
        writer.write(page, folder + ExtractFileName(page), ExtractFileName(page));

    const QString images =
        imageFolder.isEmpty() ? folder : IncludeTrailingSlash(folder + imageFolder);
    if (o.allFiles && !pairs.isEmpty()) {
        // The image folder is checked to stay inside the destination before it is created or
        // written to.
        CheckFolderStaysInside(folder, images);
        ForceDirectories(images);
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            if (IsSafeFileName(pairs[i + 1]))
                writer.write(pairs[i], images + pairs[i + 1], Remote(imageFolder, pairs[i + 1]));
    }
    if (o.backup) {
        // The backup refers to its files in a folder of its own: the image
        // folder, or "images" when the pictures stand beside the pages. Those
        // the pages did not bring there are copied as well.
        const QString backupFolder = imageFolder.isEmpty() ? QStringLiteral("images") : imageFolder;
        // Only when the backup's folder is the one the pages' files went to are their pairs passed
        // on, so SavePackedCopy knows what is already there.
        const bool shared = o.allFiles && backupFolder == imageFolder;
        QStringList newPairs;
        const QString staged = staging + ExtractFileName(backupPath);
        site.SavePackedCopy(staged, backupFolder, false, newPairs, shared ? pairs : QStringList());
        writer.write(staged, backupPath, ExtractFileName(backupPath), true);
        const QString backupImages = IncludeTrailingSlash(folder + backupFolder);
        if (!newPairs.isEmpty()) {
            CheckFolderStaysInside(folder, backupImages);
            ForceDirectories(backupImages);
        }
        for (int i = 0; i + 1 < newPairs.size(); i += 2)
            if (IsSafeFileName(newPairs[i + 1]))
                writer.write(newPairs[i], backupImages + newPairs[i + 1],
                             Remote(backupFolder, newPairs[i + 1]));
    }
    // The manifest is also saved by write when a copy fails, so both ends of the run keep it
    // current.
    writer.save();
}
} // namespace

QString PublishBackupPath(const QString& folder, const QString& siteFilePath) {
    const QString name = ExtractFileName(siteFilePath);
    // An empty file name, as for a site never saved, gives "untitled.wss" in the destination.
    return IncludeTrailingSlash(folder) + (name.isEmpty() ? QStringLiteral("untitled.wss") : name);
}

bool LocalPublish(TXMLWebSite& site, const TLocalPublishOptions& options,
                  const TPublishExport& exporter, TLocalPublishResult* result) {
    QString folder = options.folder;
    // A folder of only spaces is refused, but a valid one is used untrimmed.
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

    // A manifest file switches to the staged, changed-only publish; its counts reach the caller
    // only when result is not null.
    if (!options.manifestFile.isEmpty()) {
        TLocalPublishResult counts;
        PublishChanged(site, options, exporter, folder, imageFolder, backupPath, counts);
        if (result)
            *result = counts;
        return true;
    }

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
