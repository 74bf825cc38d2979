#include "common/FileBatch.h"

#include "common/FdIo.h"
#include "common/FileWriteError.h"
#include "common/gwCommonFunc.h"
#include "common/UserError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunk = 256 * 1024;

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why writing path failed, in the user's terms where they apply (a full disk,
// no permission).
QString WriteReason(const QString& path, int error) {
    const QString system = ErrnoText(error);
    return WriteFailureReason(ClassifyWriteFailure(path, error, system), path, system);
}

QString CannotWrite(const QString& path) {
    return QStringLiteral("The file \"%1\" could not be written.")
        .arg(QDir::toNativeSeparators(path));
}

QString CannotCopy(const QString& source, const QString& target) {
    return QStringLiteral("The file \"%1\" could not be copied to \"%2\".")
        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
}

// An open file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now; the errno of a failed close, 0 when it went well.
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The regular file at path (never a link to one), opened for reading; -1 when
// there is none or it cannot be read.
int OpenExistingRegular(const QString& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat again {};
    if (::fstat(fd, &again) != 0 || !S_ISREG(again.st_mode) || again.st_ino != st.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the regular file at target holds exactly bytes.
bool HoldsBytes(const QString& target, const struct stat& st, const QByteArray& bytes) {
    if (!S_ISREG(st.st_mode) || st.st_size != bytes.size())
        return false;
    Fd fd(OpenExistingRegular(target, st));
    if (fd.get() < 0)
        return false;
    std::vector<char> buffer(std::min<size_t>(kChunk, size_t(bytes.size()) + 1));
    off_t offset = 0;
    while (true) {
        const ssize_t n = ReadAt(fd.get(), buffer.data(), buffer.size(), offset);
        if (n < 0)
            return false;
        if (n == 0)
            return offset == bytes.size();
        if (offset + n > bytes.size() ||
            std::memcmp(buffer.data(), bytes.constData() + offset, size_t(n)) != 0)
            return false;
        offset += n;
    }
}

// Whether the regular file at target holds the same bytes as the open source.
bool HoldsSameAs(const QString& target, const struct stat& st, int source, off_t sourceSize) {
    if (!S_ISREG(st.st_mode) || st.st_size != sourceSize)
        return false;
    Fd fd(OpenExistingRegular(target, st));
    if (fd.get() < 0)
        return false;
    std::vector<char> a(kChunk), b(kChunk);
    off_t offset = 0;
    while (true) {
        const ssize_t n = ReadAt(source, a.data(), a.size(), offset);
        const ssize_t m = ReadAt(fd.get(), b.data(), b.size(), offset);
        if (n < 0 || m != n || std::memcmp(a.data(), b.data(), size_t(n)) != 0)
            return false;
        if (n == 0)
            return true;
        offset += n;
    }
}

} // namespace

TFileBatch::TFileBatch(const QString& root) : m_root(ExcludeTrailingSlash(root)) {
    m_staging = m_root + QStringLiteral("/.quillon-writing");
}

TFileBatch::~TFileBatch() {
    if (m_staged)
        QDir(m_staging).removeRecursively();
}

QString TFileBatch::TemporaryPath() {
    if (!m_staged) {
        const QByteArray native = Native(m_staging);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0) {
            // What a killed run left (or anything planted under the name):
            // a link or a file is removed itself, a folder with its contents.
            if (S_ISDIR(st.st_mode))
                QDir(m_staging).removeRecursively();
            else
                ::unlink(native.constData());
        }
        if (::mkdir(native.constData(), 0700) != 0)
            throw UserError(QStringLiteral("The folder \"%1\" could not be created.")
                                .arg(QDir::toNativeSeparators(m_staging)),
                            WriteReason(m_staging, errno));
        m_staged = true;
    }
    return m_staging + QLatin1Char('/') + QString::number(++m_counter);
}

bool TFileBatch::Place(const QString& target, const QString& cannot,
                       const std::function<bool(int fd)>& fill, unsigned mode, bool keepExisting) {
    struct stat st {};
    const bool exists = ::lstat(Native(target).constData(), &st) == 0 && S_ISREG(st.st_mode);
    // A new file takes mode less the umask; a replaced one keeps its own bits
    // (within mode), as a save over it would.
    const auto make = [&](const QString& temp) {
        const QByteArray native = Native(temp);
        ::unlink(native.constData());
        Fd fd(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     exists && keepExisting ? 0600 : mode));
        if (fd.get() < 0)
            throw UserError(cannot, WriteReason(target, errno));
        try {
            if (exists && keepExisting && ::fchmod(fd.get(), (st.st_mode & 0777) & mode) != 0)
                throw UserError(cannot, WriteReason(target, errno));
            const bool keep = fill(fd.get());
            if (const int error = fd.close())
                throw UserError(cannot, WriteReason(target, error));
            if (!keep)
                ::unlink(native.constData());
            return keep;
        } catch (...) {
            fd.close();
            ::unlink(native.constData());
            throw;
        }
    };
    const QString temp = TemporaryPath();
    if (!make(temp))
        return false;
    // rename() replaces whatever stands at target in one step, a link
    // included (the link itself, never what it leads to).
    if (std::rename(Native(temp).constData(), Native(target).constData()) == 0)
        return true;
    int error = errno;
    ::unlink(Native(temp).constData());
    if (error == EXDEV) {
        // The target's folder lies on another file system (a mount inside
        // the tree): the temporary file goes beside the target instead.
        const QString beside = target + QStringLiteral(".part");
        make(beside);
        if (std::rename(Native(beside).constData(), Native(target).constData()) == 0)
            return true;
        error = errno;
        ::unlink(Native(beside).constData());
    }
    throw UserError(cannot, WriteReason(target, error));
}

bool TFileBatch::Write(const QString& path, const QByteArray& bytes) {
    const QString cannot = CannotWrite(path);
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) == 0 && HoldsBytes(path, st, bytes)) {
        ++m_unchanged;
        return false;
    }
    Place(
        path, cannot,
        [&](int fd) {
            if (const int error = WriteAll(fd, bytes.constData(), size_t(bytes.size())))
                throw UserError(cannot, WriteReason(path, error));
            return true;
        },
        0666, true);
    m_folders.insert(ExtractFilePath(path));
    ++m_written;
    return true;
}

bool TFileBatch::WriteInPieces(
    const QString& path,
    const std::function<void(const std::function<void(const QByteArray&)>&)>& produce) {
    const QString cannot = CannotWrite(path);
    struct stat st {};
    Fd old(::lstat(Native(path).constData(), &st) == 0 ? OpenExistingRegular(path, st) : -1);
    bool same = old.get() >= 0;
    const bool kept = Place(
        path, cannot,
        [&](int fd) {
            off_t offset = 0;
            std::vector<char> theirs;
            produce([&](const QByteArray& piece) {
                if (const int error = WriteAll(fd, piece.constData(), size_t(piece.size())))
                    throw UserError(cannot, WriteReason(path, error));
                if (same) {
                    theirs.resize(size_t(piece.size()));
                    same = ReadAt(old.get(), theirs.data(), theirs.size(), offset) ==
                               ssize_t(piece.size()) &&
                           std::memcmp(theirs.data(), piece.constData(), theirs.size()) == 0;
                }
                offset += piece.size();
            });
            return !(same && offset == st.st_size);
        },
        0666, true);
    if (!kept) {
        ++m_unchanged;
        return false;
    }
    m_folders.insert(ExtractFilePath(path));
    ++m_written;
    return true;
}

bool TFileBatch::Copy(const QString& source, const QString& target) {
    const QString cannot = CannotCopy(source, target);
    QFile in;
    try {
        OpenRegularFile(in, source);
    } catch (const UserError& e) {
        throw UserError(cannot, e.Detail());
    }
    const int src = in.handle();
    struct stat sourceStat {};
    if (::fstat(src, &sourceStat) != 0)
        throw UserError(cannot, ErrnoText(errno));
    struct stat st {};
    if (::lstat(Native(target).constData(), &st) == 0 &&
        ((S_ISREG(st.st_mode) && st.st_dev == sourceStat.st_dev &&
          st.st_ino == sourceStat.st_ino) ||
         HoldsSameAs(target, st, src, sourceStat.st_size))) {
        ++m_unchanged;
        return false;
    }
    Place(
        target, cannot,
        [&](int fd) {
            std::vector<char> buffer(kChunk);
            off_t offset = 0;
            while (true) {
                const ssize_t n = ReadAt(src, buffer.data(), buffer.size(), offset);
                if (n < 0)
                    throw UserError(cannot, ErrnoText(errno));
                if (n == 0)
                    break;
                if (const int error = WriteAll(fd, buffer.data(), size_t(n)))
                    throw UserError(cannot, WriteReason(target, error));
                offset += n;
            }
            return true;
        },
        // Never wider than the source: a file readable by its owner alone
        // stays so.
        0666 & unsigned(sourceStat.st_mode), true);
    m_folders.insert(ExtractFilePath(target));
    ++m_written;
    return true;
}

bool TFileBatch::Share(const QString& source, const QString& target) {
    struct stat sourceStat {}, st {};
    const QByteArray nativeTarget = Native(target);
    // Only a new name is linked: an existing target keeps its permission
    // bits, or is left alone when it holds these bytes, as Copy does.
    if (::lstat(Native(source).constData(), &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode))
        return Copy(source, target);
    if (::lstat(nativeTarget.constData(), &st) == 0) {
        // Shared by an earlier run: nothing to do, and nothing to read.
        if (S_ISREG(st.st_mode) && st.st_dev == sourceStat.st_dev && st.st_ino == sourceStat.st_ino) {
            ++m_unchanged;
            return false;
        }
        return Copy(source, target);
    }
    if (errno != ENOENT)
        return Copy(source, target);
    const QString temp = TemporaryPath();
    const QByteArray nativeTemp = Native(temp);
    if (::link(Native(source).constData(), nativeTemp.constData()) != 0)
        return Copy(source, target); // another file system, or one without links
    if (std::rename(nativeTemp.constData(), nativeTarget.constData()) != 0) {
        ::unlink(nativeTemp.constData());
        return Copy(source, target);
    }
    m_folders.insert(ExtractFilePath(target));
    ++m_written;
    return true;
}

void TFileBatch::Finish() {
    if (m_staged) {
        QDir(m_staging).removeRecursively();
        m_staged = false;
    }
    // One sync per file system: the folders written into are usually all on
    // the one of root.
    QSet<dev_t> synced;
    for (const QString& folder : std::as_const(m_folders)) {
        const QString path = folder.isEmpty() ? m_root : folder;
        Fd fd(::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
            throw UserError(QStringLiteral("The folder \"%1\" could not be written to disk.")
                                .arg(QDir::toNativeSeparators(path)),
                            ErrnoText(errno));
        if (synced.contains(st.st_dev))
            continue;
        if (::syncfs(fd.get()) != 0)
            throw UserError(QStringLiteral("The folder \"%1\" could not be written to disk.")
                                .arg(QDir::toNativeSeparators(path)),
                            ErrnoText(errno));
        synced.insert(st.st_dev);
    }
    m_folders.clear();
}
