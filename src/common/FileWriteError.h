// A file or folder that could not be written, with the reason in the user's
// terms: the disk is full, there is no permission, the folder is missing, or
// else the system's own words.
#pragma once

#include "common/UserError.h"

#include <QString>

class QFileDevice;

enum class WriteFailure { DiskFull, NoPermission, FolderMissing, Other };

// Why writing path failed. savedErrno is errno taken right after the failing
// call (0 when unknown); systemText is the device's error text. The folder of
// path is looked at too, as errno may have been overwritten since.
WriteFailure ClassifyWriteFailure(const QString& path, int savedErrno, const QString& systemText);
// The reason line shown under a failure message.
QString WriteFailureReason(WriteFailure failure, const QString& path, const QString& systemText);

// Text() is the message ("Cannot write PATH: system text"); Reason() is the
// reason line for a message of the caller's own, such as "Save Failed! ".
class FileWriteError : public UserError {
public:
    FileWriteError(const QString& text, WriteFailure failure, const QString& reason);
    // The failure of device, which was to write path.
    static FileWriteError From(const QString& path, const QFileDevice& device, int savedErrno);
    // A folder that could not be made.
    static FileWriteError Folder(const QString& folder, int savedErrno);

    WriteFailure Failure() const { return m_failure; }
    const QString& Reason() const { return m_reason; }

private:
    WriteFailure m_failure;
    QString m_reason;
};
