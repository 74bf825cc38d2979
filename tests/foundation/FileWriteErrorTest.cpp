// The reason a write failed, in the user's terms, from errno or, when errno
// was lost, from the system's text and the state of the folder.
#include "common/FileWriteError.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QString SystemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

TEST(FileWriteError, ReasonFromErrnoOrTheSystemsText) {
    TestEnvironment env;
    const QString inRoot = env.tempPath("x.wss");       // its folder exists
    const QString missing = env.tempPath("gone/x.wss"); // its folder does not
    const struct {
        int error;
        QString text;
        QString path;
        WriteFailure failure;
    } cases[] = {
        {ENOSPC, SystemText(ENOSPC), inRoot, WriteFailure::DiskFull},
        {EDQUOT, SystemText(EDQUOT), inRoot, WriteFailure::DiskFull},
        {EACCES, SystemText(EACCES), inRoot, WriteFailure::NoPermission},
        {EPERM, SystemText(EPERM), inRoot, WriteFailure::NoPermission},
        {EROFS, SystemText(EROFS), inRoot, WriteFailure::NoPermission},
        {ENOENT, SystemText(ENOENT), missing, WriteFailure::FolderMissing},
        {ENOTDIR, SystemText(ENOTDIR), missing, WriteFailure::FolderMissing},
        {EIO, SystemText(EIO), inRoot, WriteFailure::Other},
        // errno overwritten before it was read: the text and the folder tell.
        {0, "Cannot write: " + SystemText(ENOSPC), inRoot, WriteFailure::DiskFull},
        {0, SystemText(EACCES), inRoot, WriteFailure::NoPermission},
        {0, "Unknown error", missing, WriteFailure::FolderMissing},
        {0, "Unknown error", inRoot, WriteFailure::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyWriteFailure(c.path, c.error, c.text), c.failure)
            << c.error << " " << c.text;

    EXPECT_EQ(WriteFailureReason(WriteFailure::DiskFull, inRoot, ""), "The disk is full.");
    EXPECT_EQ(WriteFailureReason(WriteFailure::NoPermission, "/srv/x.wss", ""),
              "There is no permission to write \"/srv/x.wss\".");
    EXPECT_EQ(WriteFailureReason(WriteFailure::FolderMissing, "/srv/a/x.wss", ""),
              "The folder \"/srv/a\" does not exist.");
    EXPECT_EQ(WriteFailureReason(WriteFailure::Other, inRoot, "Input/output error"),
              "Input/output error");
}

TEST(FileWriteError, FromAFailedDeviceKeepsTheOldTextAndAddsTheReason) {
    TestEnvironment env;
    const QString path = env.tempPath("gone/x.txt");
    QFile f(path);
    errno = 0;
    ASSERT_FALSE(f.open(QIODevice::WriteOnly));
    const FileWriteError e = FileWriteError::From(path, f, errno);
    EXPECT_EQ(e.Text(), "Cannot write " + path + ": " + f.errorString());
    EXPECT_EQ(e.Message(), e.Text()); // the reason is the caller's to show
    EXPECT_EQ(e.Failure(), WriteFailure::FolderMissing);
    EXPECT_EQ(e.Reason(), "The folder \"" + env.tempPath("gone") + "\" does not exist.");
}

} // namespace
