/*
 * Helpers used across the program: attribute reads and writes on XmlElement with '' and 0 as
 * defaults, colour and name encodings, path and file-name text helpers, and file input and output.
 * Reads go through OpenRegularFile, which refuses anything but a regular file without blocking,
 * and ReadRegularFile caps the size. Writes go through QSaveFile, so a failed write leaves the old
 * file whole, and RemoveLinkAt runs first so a symbolic link is replaced rather than written
 * through. GenerateName and TickName keep process-wide state: a replaceable seed source and the
 * last tick handed out.
 */
#include "common/gwCommonFunc.h"

#include "common/FileWriteError.h"
#include "common/gwMessages.h"
#include "common/StreamedFile.h"
#include "common/UserError.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// ------------------------------------------------------------ attributes

QString GetAttr(const XmlElement& e, QAnyStringView name) {
    const char* bytes = e.attributeBytes(name);
    // A missing attribute reads as an empty, non-null string, so callers compare with '' rather
    // than testing isNull.
    return bytes ? QString::fromUtf8(bytes) : QString("");
}

void SetAttr(XmlElement e, const QString& name, const QString& value) {
    // A null value is stored as '', keeping the attribute present.
    if (!e.isNull())
        e.setAttribute(name, value.isNull() ? QString("") : value);
}

void RemoveAttr(XmlElement e, const QString& name) {
    if (!e.isNull())
        e.removeAttribute(name);
}

int ParseWholeNumber(const QString& text, bool* ok) {
    bool good = false;
    // Overflow also makes toInt fail, so "99999999999" reads as 0 with ok false.
    const int v = text.toInt(&good, 10);
    // toInt accepts surrounding blanks; a stored number never has them.
    if (good && !text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        good = false;
    if (ok)
        *ok = good;
    // Example: " 5" parses with toInt, but the leading blank clears good, so 0 is returned.
    return good ? v : 0;
}

int StrToIntDef0(const QString& text) { return ParseWholeNumber(text, nullptr); }

int GetIntAttr(const XmlElement& e, QAnyStringView name) {
    const char* bytes = e.attributeBytes(name);
    if (!bytes)
        return 0;
    // A plain number of up to nine digits, the common case, is read here; it
    // cannot overflow. Anything else takes the strict read.
    const char* p = bytes;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int value = 0, digits = 0;
    // Nine digits at most: 999999999 is below INT_MAX, so value cannot overflow here.
    for (; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits)
        value = value * 10 + (*p - '0');
    // Example: "-42" returns -42 here. "1234567890" stops after nine digits with *p still '5', so
    // it falls to the strict read. A bare "-" has no digits and also falls through.
    if (*p == '\0' && digits > 0)
        return negative ? -value : value;
    return StrToIntDef0(QString::fromUtf8(bytes));
}

void SetIntAttr(XmlElement e, const QString& name, int value) {
    SetAttr(e, name, QString::number(value));
}

// Any nonzero number is true ("2" too); text that is not a number reads 0 and so false.
bool GetBoolAttr(const XmlElement& e, QAnyStringView name) { return GetIntAttr(e, name) != 0; }

void SetBoolAttr(XmlElement e, const QString& name, bool value) {
    SetIntAttr(e, name, value ? 1 : 0);
}

// --------------------------------------------------------------- colours

QString ColorToHtml(TColor color) {
    if (color == clNone)
        return QString("");
    // Example: RGBColor(255, 128, 0) is 0x0080FF and becomes "#ff8000".
    return QString::asprintf("#%.2x%.2x%.2x", RedOf(color), GreenOf(color), BlueOf(color));
}

TColor HtmlToColor(const QString& text) {
    // Text shorter than "#rrggbb" has no full colour and reads as clNone, like "transparent".
    if (text == QLatin1String("transparent") || text.size() < 7)
        return clNone;
    const QString s = text.toLower();
    auto digit = [](QChar c) -> std::uint32_t {
        const int u = c.unicode();
        return u >= 'a' ? std::uint32_t(u - 'a' + 10) : std::uint32_t(u - '0');
    };
    // Blue pair, green pair, red pair, then any further characters.
    std::uint32_t v = 0;
    const int order[6] = {5, 6, 3, 4, 1, 2};
    // Example: "#ff8000" takes "00", "80", then "ff", giving 0x0080FF, the same colour ColorToHtml
    // wrote.
    for (int i : order)
        v = v * 16u + digit(s[i]);
    for (int i = 7; i < s.size(); ++i)
        v = v * 16u + digit(s[i]);
    return v;
}

// ----------------------------------------------------------------- names

QString Base32Code(std::uint32_t n) {
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // Five characters of five bits each cover 25 bits, exactly GenerateName's range up to
    // 0x1FFFFFF, so each value there has its own code. Example: 33 gives "00011".
    QString out(5, QLatin1Char('0'));
    for (int i = 4; i >= 0; --i) {
        out[i] = QLatin1Char(alphabet[n & 31]);
        n >>= 5;
    }
    return out;
}

namespace {
std::function<std::uint32_t()>& seedSource() {
    static std::function<std::uint32_t()> source;
    return source;
}
} // namespace

void SetGenerateNameSeed(std::function<std::uint32_t()> source) { seedSource() = std::move(source); }

QString GenerateName(const QString& folder, const QString& prefix, const QString& suffix) {
    constexpr std::uint32_t kMax = 0x1FFFFFF;
    const std::uint32_t start =
        (seedSource() ? seedSource()() : QRandomGenerator::global()->generate()) & kMax;
    const QString base = IncludeTrailingSlash(folder) + prefix;
    std::uint32_t i = start;
    while (true) {
        // Steps forward from the start, wrapping from kMax to 0, and gives up once it comes back
        // round to start.
        i = (i == kMax) ? 0 : i + 1;
        if (i == start)
            throw UserError("GenerateName Error!");
        const QString path = base + Base32Code(i) + suffix;
        // Only a free path is returned, but nothing reserves it, so another writer may still take
        // it before the caller does.
        if (!PathExists(path))
            return path;
    }
}

QString TickName(const QString& prefix, const QString& suffix) {
    // Milliseconds of a monotonic clock. Two names asked for in the same
    // millisecond would collide, so a repeated tick is moved on by one.
    static std::mutex lock;
    static long long last = -1;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long tick = (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Example: last is 500 and the clock reads 500 again, so this call returns 501 and later
        // ticks continue from there.
        if (tick <= last)
            tick = last + 1;
        last = tick;
    }
    return prefix + QString::number(tick) + suffix;
}

QString IncrementName(const QString& name) {
    // The first dot splits the name, so for "a1.tar.gz" the number is looked for in "a1".
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString head = dot < 0 ? name : name.left(dot);
    const QString tail = dot < 0 ? QString() : name.mid(dot);
    int digitsStart = int(head.size());
    // Only ASCII digits count, so other Unicode digits end the number.
    while (digitsStart > 0 && head[digitsStart - 1].isDigit() &&
           head[digitsStart - 1].unicode() < 128)
        --digitsStart;
    QString digits = head.mid(digitsStart);
    // Decimal increment on the text itself, so very long numbers never overflow.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    int i = int(digits.size()) - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // All nines carried over: "99" becomes "00" and then "100". Leading zeros are dropped first,
    // so "page09.htm" becomes "page10.htm".
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return head.left(digitsStart) + digits + tail;
}

// ----------------------------------------------------------------- paths

QString IncludeTrailingSlash(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path.isEmpty() ? QStringLiteral("/") : path;
    return path + QLatin1Char('/');
}

QString ExcludeTrailingSlash(const QString& path) {
    QString p = path;
    // A lone "/" is kept, so the root stays a path.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool IsSpecialFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return (fi.exists() || fi.isSymLink()) && !fi.isFile() && !fi.isDir();
}

bool DirExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool PathExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool ForceDirectories(const QString& path) { return !path.isEmpty() && QDir().mkpath(path); }

bool DeleteTree(const QString& path) {
    if (path.isEmpty())
        return true;
    QFileInfo fi(path);
    // A link to a folder is removed as a link; the folder it points to is left alone.
    if (fi.isDir() && !fi.isSymLink())
        return QDir(path).removeRecursively();
    if (fi.exists() || fi.isSymLink())
        return QFile::remove(path);
    // Nothing at path counts as success, since nothing is left.
    return true;
}

QString ExtractFileName(const QString& path) {
    int cut = -1;
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            cut = i;
            break;
        }
    }
    // With no separator, cut stays -1 and the whole text is returned.
    return path.mid(cut + 1);
}

QString ExtractUrlFileName(const QString& url) { return ExtractFileName(url); }

QString ExtractNameWithoutExt(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a dot gives '', not the name itself.
    return dot < 0 ? QString("") : fileName.left(dot);
}

QString ExtractFileExt(const QString& path) {
    // Only the name part is searched, so a dot in a folder name such as "a.b/c" gives ''.
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString("") : name.mid(dot);
}

QString ExtractFilePath(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Only "/" separates here; the result keeps the trailing slash ("a/b.htm" gives "a/").
    return slash < 0 ? QString("") : path.left(slash + 1);
}

namespace {
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
} // namespace

bool HasControlChars(const QString& text) {
    for (QChar c : text)
        if (IsControl(c.unicode()))
            return true;
    return false;
}

QString EscapeControlChars(const QString& text, bool keepLineBreaks) {
    QString source = text;
    if (keepLineBreaks)
        source.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString out;
    out.reserve(source.size());
    for (QChar c : source) {
        const char16_t u = c.unicode();
        if (!IsControl(u) || (keepLineBreaks && u == u'\n')) {
            out += c;
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else {
            // Example: ESC (0x1b) becomes "\x1b" and 0x85 becomes "\x85". A tab is escaped even
            // with keepLineBreaks.
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

bool IsSafeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            IsControl(c.unicode()))
            return false;
    return true;
}

QString SafeFileName(const QString& name) {
    QString bare = ExtractFileName(name);
    // The path part is cut off first, so "../x" becomes "x"; NUL characters are removed before the
    // check.
    bare.remove(QChar(0));
    return IsSafeFileName(bare) ? bare : QString("");
}

qint64 FileSizeOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // An unopenable file is reported through ShowInfo and gives size 0, the same as an empty
        // file.
        ShowInfo(QStringLiteral("Fatal Error: Cannot open ") + path + QStringLiteral(" (binary)"));
        return 0;
    }
    return f.size();
}

QStringList SubFolderNames(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    return names;
}

QStringList ListFiles(const QString& folder, const QString& extension, bool recursive) {
    QStringList files;
    // The extension is matched as the pattern "*" + extension, so ".htm" lists files ending in
    // ".htm".
    QDirIterator it(folder, QStringList{QStringLiteral("*") + extension}, QDir::Files,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString TempFolder() {
    for (const char* var : {"TMP", "TEMP"}) {
        const QString v = qEnvironmentVariable(var);
        // TMP is tried before TEMP, each only when it names an existing folder; otherwise Qt's
        // temporary path is used.
        if (!v.isEmpty() && DirExists(v))
            return IncludeTrailingSlash(QFileInfo(v).absoluteFilePath());
    }
    return IncludeTrailingSlash(QDir::tempPath());
}

QString DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ReadTextFile(const QString& path) {
    try {
        // Any read failure, including a file over the site-file cap, gives '', so an unreadable
        // file looks empty.
        return QString::fromUtf8(ReadRegularFile(path, kMaxSiteFileBytes));
    } catch (const UserError&) {
        return QString("");
    }
}

namespace {

QString CannotReadText(const QString& path) {
    return QStringLiteral("The file \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path));
}

QString MegaBytes(qint64 bytes) {
    // Whole megabytes, rounded down: 256 << 20 reads "256 MB".
    return QString::number(bytes >> 20) + QStringLiteral(" MB");
}

} // namespace

void OpenRegularFile(QFile& file, const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw UserError(CannotReadText(path), QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw UserError(CannotReadText(path), QStringLiteral("It is not a regular file."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle gives the descriptor to file, which closes it. Only when open fails is it
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw UserError(CannotReadText(path), file.errorString());
    }
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes) {
    QFile f;
    OpenRegularFile(f, path);
    if (f.size() > maxBytes)
        throw UserError(CannotReadText(path),
                        QStringLiteral("It is larger than %1.").arg(MegaBytes(maxBytes)));
    // Read in pieces up to one byte beyond the cap: a file that grows while
    // it is read is still refused instead of read without end, and no buffer
    // of the cap's size is taken for a small file.
    QByteArray bytes;
    // The reserve is bounded by maxBytes because of the size check above.
    bytes.reserve(f.size());
    while (true) {
        // Example with maxBytes 16 MiB: sixteen 1 MiB reads fill the cap, then one byte more is
        // asked for. If that byte arrives the file has grown and is refused.
        const QByteArray chunk = f.read(qMin<qint64>(qint64(1) << 20, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > maxBytes)
            throw UserError(CannotReadText(path),
                            QStringLiteral("It is larger than %1.").arg(MegaBytes(maxBytes)));
    }
    // An empty chunk ends the loop both at end of file and on a read error, so the error is told
    // apart here.
    if (f.error() != QFileDevice::NoError)
        throw UserError(CannotReadText(path), f.errorString());
    return bytes;
}

bool RemoveLinkAt(const QString& path) {
    const QFileInfo fi(path);
    // True when no link stands at path or the link was removed.
    return !fi.isSymLink() || QFile::remove(path);
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    WriteFileInPieces(path, [&bytes](const FileBytesSink& sink) { sink(bytes); });
}

void WriteFileInPieces(const QString& path,
                       const std::function<void(const FileBytesSink&)>& produce) {
    if (!RemoveLinkAt(path)) {
        const QString reason = QStringLiteral("The link standing there could not be replaced.");
        throw FileWriteError(QStringLiteral("Cannot write %1: %2").arg(path, reason),
                             WriteFailure::Other, reason);
    }
    QSaveFile f(path);
    errno = 0;
    bool written = f.open(QIODevice::WriteOnly);
    // errno is saved right after each step so FileWriteError gets the system reason of the step
    // that failed.
    int error = errno;
    if (written) {
        // After the first failed piece the rest are not written; the file is
        // dropped below.
        produce([&](const QByteArray& piece) {
            if (!written)
                return;
            errno = 0;
            if (f.write(piece) != piece.size()) {
                written = false;
                error = errno;
            }
        });
    }
    // A failed flush must stop the commit, which would not notice it.
    if (written) {
        errno = 0;
        written = f.flush();
        error = errno;
    }
    if (!written) {
        // cancelWriting drops the temporary file, leaving any existing file at path as it was.
        f.cancelWriting();
        throw FileWriteError::From(path, f, error);
    }
    errno = 0;
    if (!f.commit())
        throw FileWriteError::From(path, f, errno);
}

void CopyFileReplacing(const QString& source, const QString& target) {
    const QString cannot =
        QStringLiteral("The file \"%1\" could not be copied to \"%2\".")
            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
    QFile in;
    try {
        OpenRegularFile(in, source);
    } catch (const UserError& e) {
        // The open failure is reported as a failed copy, keeping the original reason as detail.
        throw UserError(cannot, e.Detail());
    }
    if (!RemoveLinkAt(target))
        throw UserError(cannot, QStringLiteral("The link standing there could not be replaced."));
    if (QFileInfo(target).isFile() &&
        QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw UserError(cannot, out.errorString());
    // Never wider than the source: a file readable by its owner alone stays so.
    const QFileDevice::Permissions narrowed = out.permissions() & in.permissions();
    if (!out.setPermissions(narrowed)) {
        out.cancelWriting();
        throw UserError(cannot, out.errorString());
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(256 * 1024);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            throw UserError(cannot, in.errorString());
        }
        if (out.write(chunk) != chunk.size()) {
            const QString reason = out.errorString();
            out.cancelWriting();
            throw UserError(cannot, reason);
        }
    }
    // commit() would not notice a failed flush of the last buffer.
    if (!out.flush()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throw UserError(cannot, reason);
    }
    if (!out.commit())
        throw UserError(cannot, out.errorString());
}

// -------------------------------------------------------------- pictures

bool GetImageSize(const QString& path, int& width, int& height) {
    QImageReader reader(path);
    // size() reads only the header; formats without a size there fall back to decoding the whole
    // picture.
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        size = image.size();
    }
    if (!size.isValid() || size.isEmpty()) {
        ShowInfo(QStringLiteral("Invalid image file type or with wrong extension."));
        width = 100;
        height = 100;
        return false;
    }
    width = size.width();
    height = size.height();
    return true;
}

// ------------------------------------------------------ platform look-ups

int IEMajorVersion() { return 11; }

bool OpenInBrowser(const QString& target) {
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target)
                                               : QUrl::fromUserInput(target);
    // An existing path opens as a file URL; any other text is read as a typed address by
    // fromUserInput.
    return url.isValid() && QDesktopServices::openUrl(url);
}

QString LocalFileUrl(const QString& path) {
    // Relative paths are made absolute, and FullyEncoded escapes characters such as spaces as %20.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}
