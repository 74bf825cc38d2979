#include "common/FileWriteError.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

QString SystemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The nearest folder above path that exists, and whether it is a folder.
bool FolderOfPathExists(const QString& path) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir();
}

} // namespace

WriteFailure ClassifyWriteFailure(const QString& path, int savedErrno, const QString& systemText) {
    switch (savedErrno) {
    case ENOSPC:
    case EDQUOT:
        return WriteFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return WriteFailure::FolderMissing;
    default:
        break;
    }
    // errno may have been overwritten after the failing call; the system's
    // text of the device still names the cause.
    if (systemText.contains(SystemText(ENOSPC)) || systemText.contains(SystemText(EDQUOT)))
        return WriteFailure::DiskFull;
    if (!FolderOfPathExists(path))
        return WriteFailure::FolderMissing;
    if (systemText.contains(SystemText(EACCES)) || systemText.contains(SystemText(EPERM)) ||
        systemText.contains(SystemText(EROFS)))
        return WriteFailure::NoPermission;
    return WriteFailure::Other;
}

QString WriteFailureReason(WriteFailure failure, const QString& path, const QString& systemText) {
    switch (failure) {
    case WriteFailure::DiskFull:
        return QStringLiteral("The disk is full.");
    case WriteFailure::NoPermission:
        return QStringLiteral("There is no permission to write \"%1\".")
            .arg(QDir::toNativeSeparators(path));
    case WriteFailure::FolderMissing:
        return QStringLiteral("The folder \"%1\" does not exist.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case WriteFailure::Other:
        break;
    }
    return systemText.isEmpty() ? QStringLiteral("The file could not be written.") : systemText;
}

FileWriteError::FileWriteError(const QString& text, WriteFailure failure, const QString& reason)
    : UserError(text), m_failure(failure), m_reason(reason) {}

FileWriteError FileWriteError::From(const QString& path, const QFileDevice& device,
                                    int savedErrno) {
    const QString system = device.errorString();
    const WriteFailure failure = ClassifyWriteFailure(path, savedErrno, system);
    // The device's own text can be "Unknown error" after a failed flush; the
    // saved error number still names the cause.
    const QString cause = savedErrno ? SystemText(savedErrno) : system;
    return FileWriteError(QStringLiteral("Cannot write %1: %2").arg(path, system), failure,
                          WriteFailureReason(failure, path, cause));
}

FileWriteError FileWriteError::Folder(const QString& folder, int savedErrno) {
    const QString system = savedErrno ? SystemText(savedErrno) : QString();
    // The folder to make is the "file" written into its parent.
    const QString path = QDir::cleanPath(folder);
    const WriteFailure failure = ClassifyWriteFailure(path, savedErrno, system);
    return FileWriteError(
        QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(path)),
        failure, WriteFailureReason(failure, path, system));
}
