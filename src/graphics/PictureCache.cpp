/*
 * Keeps drawn pictures in pack files under a folder and finds them again by a 32-byte SHA-256 key.
 * TPictureKey hashes values that carry their length or have a fixed width, and FileContentKey
 * remembers file hashes by stamp. TPictureCache reads every pack's index lazily, under m_lock, on
 * the first Find or Store. Find serves from m_index, Store buffers pictures in m_new, and Finish
 * runs once to write them as one pack, merge small packs, touch the packs used and trim the
 * folder. A Store after Finish is ignored.
 */
#include "graphics/PictureCache.h"

#include "common/FdIo.h"
#include "common/gwCommonFunc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pack: its magic, the pictures one after another, their index and a
// trailer that says where the index starts.
constexpr char kMagic[8] = {'Q', 'P', 'I', 'C', 'P', 'A', 'K', '1'};
// Every number in a pack is little-endian: PutU32 and PutU64 write the low byte first, and GetU
// reads them back in the same order.
constexpr char kEndMagic[8] = {'Q', 'P', 'I', 'C', 'E', 'N', 'D', '1'};
// The size of a SHA-256 result; Store ignores keys of any other size.
constexpr int kKeySize = 32;
// key, offset (8), length (4), checksum (4)
constexpr int kIndexEntrySize = kKeySize + 16;
// index offset (8), entry count (4), index checksum (4), end magic (8)
constexpr int kTrailerSize = 24;
// Temporary packs start with '.', so listing with kPackPrefix never returns a half-written one;
// Trim lists them separately by kTempPrefix.
const QString kPackPrefix = QStringLiteral("pack-");
const QString kTempPrefix = QStringLiteral(".writing-");
const QString kPackSuffix = QStringLiteral(".qpc");
// A temporary pack older than this was left by a run that was killed.
constexpr qint64 kStaleSeconds = 3600;

// zlib's crc32 takes a uInt length, so data is fed at most 1 GiB per call; a 3 GiB buffer takes
// three calls, and size 0 gives the CRC of nothing.
quint32 Checksum(const char* data, qint64 size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = uInt(std::min<qint64>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}

void PutU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void PutU64(QByteArray& out, quint64 v) {
    for (int i = 0; i < 8; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Example: p = {0x01, 0x02} with bytes 2 gives 0x0201, which is 513.
quint64 GetU(const char* p, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Reads exactly size bytes at offset; false when the file holds fewer.
bool ReadExactly(int fd, char* data, qint64 size, qint64 offset) {
    // An error (a negative result) and a short read both fail the size comparison.
    return ReadAt(fd, data, size_t(size), off_t(offset)) == ssize_t(size);
}

// Up to 16 hex digits of 64 random bits, so concurrent runs pick different temporary and pack
// names; O_EXCL still refuses a clash on the temporary name.
QString RandomText() {
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

struct PackFile {
    QString name;
    qint64 size = 0;
    // Nanoseconds let packs written within the same second still be ordered.
    qint64 mtime = 0; // nanoseconds
};

// The packs and temporary packs of folder with their sizes and times.
std::vector<PackFile> ListFiles(const QString& folder, const QString& prefix) {
    std::vector<PackFile> out;
    const QStringList names = QDir(folder).entryList({prefix + QStringLiteral("*") + kPackSuffix},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        struct stat st {};
        // lstat, not stat, so a symbolic link named like a pack is skipped rather than followed.
        if (::lstat(Native(folder + name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.push_back(PackFile{name, qint64(st.st_size),
                               qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec});
    }
    return out;
}

} // namespace

struct TPictureKey::Data {
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

// Kind, version and Qt version go in first, so a change to any of them gives every picture a new
// key.
TPictureKey::TPictureKey(const char* kind, int version) : m_data(std::make_unique<Data>()) {
    Add(QString::fromLatin1(kind)).Add(version).Add(QString::fromLatin1(qVersion()));
}

TPictureKey::~TPictureKey() = default;

TPictureKey& TPictureKey::Add(qint64 value) {
    QByteArray bytes;
    // A fixed 8 bytes per number, so consecutive numbers need no separator.
    PutU64(bytes, quint64(value));
    m_data->hash.addData(bytes);
    return *this;
}

TPictureKey& TPictureKey::Add(const QString& text) {
    return AddBytes(text.toUtf8());
}

TPictureKey& TPictureKey::AddBytes(const QByteArray& bytes) {
    // The length first: ("ab", "c") and ("a", "bc") differ.
    Add(bytes.size());
    m_data->hash.addData(bytes);
    return *this;
}

QByteArray TPictureKey::Result() const {
    return m_data->hash.result();
}

// A cached hash is reused only when size, change time in seconds and nanoseconds, and inode all
// match; otherwise the file is read again. "none" results are never cached. The lock is not held
// while hashing, so two threads may hash the same file and the last insert wins.
QByteArray FileContentKey(const QString& path) {
    static QMutex lock;
    static QHash<QString, std::pair<QByteArray, QByteArray>> known; // stamp, hash
    struct stat st {};
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArrayLiteral("none");
    QByteArray stamp;
    PutU64(stamp, quint64(st.st_size));
    PutU64(stamp, quint64(st.st_mtim.tv_sec));
    PutU64(stamp, quint64(st.st_mtim.tv_nsec));
    PutU64(stamp, quint64(st.st_ino));
    {
        QMutexLocker locker(&lock);
        const auto it = known.constFind(path);
        if (it != known.cend() && it->first == stamp)
            return it->second;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("none");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArrayLiteral("none");
    const QByteArray result = hash.result();
    QMutexLocker locker(&lock);
    known.insert(path, {stamp, result});
    return result;
}

// Owns the pack's descriptor for the cache's lifetime. Entries point at their Pack by raw pointer,
// so m_packs must outlive every m_index entry.
struct TPictureCache::Pack {
    QString name;
    int fd = -1;
    qint64 size = 0;
    ~Pack() {
        if (fd >= 0)
            ::close(fd);
    }
};

QString TPictureCache::KeyText(const QByteArray& key) {
    return QString::fromLatin1(key.toHex());
}

TPictureCache::TPictureCache(const QString& folder, qint64 maxBytes)
    : m_folder(folder.isEmpty() ? QString() : IncludeTrailingSlash(folder)), m_maxBytes(maxBytes) {}

TPictureCache::~TPictureCache() {
    Finish();
}

// Called under m_lock from Find and Store. m_loaded is set before the work, so a folder that fails
// is not tried again.
void TPictureCache::LoadPacks() {
    if (m_loaded)
        return;
    m_loaded = true;
    // No folder, no cache: every picture is drawn.
    if (m_folder.isEmpty() || (!DirExists(m_folder) && !QDir().mkpath(m_folder)))
        return;
    std::vector<PackFile> files = ListFiles(m_folder, kPackPrefix);
    // Older packs first: a key stored again later is found in the newer one.
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) {
        return a.mtime != b.mtime ? a.mtime < b.mtime : a.name < b.name;
    });
    for (const PackFile& f : files)
        LoadPack(f.name);
}

// Worked layout: one 100-byte picture at offset 8 ends at 108, which is the index offset. Then 48
// index bytes and a 24-byte trailer give size 180, and 108 + 1*48 + 24 = 180 passes the check. Any
// early return drops the unique_ptr, which closes the descriptor.
bool TPictureCache::LoadPack(const QString& name) {
    auto pack = std::make_unique<Pack>();
    pack->name = name;
    pack->fd = ::open(Native(m_folder + name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (pack->fd < 0)
        return false;
    struct stat st {};
    if (::fstat(pack->fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    pack->size = st.st_size;
    const qint64 least = qint64(sizeof kMagic) + kTrailerSize;
    char head[sizeof kMagic];
    char trailer[kTrailerSize];
    if (pack->size < least || !ReadExactly(pack->fd, head, sizeof head, 0) ||
        std::memcmp(head, kMagic, sizeof kMagic) != 0 ||
        !ReadExactly(pack->fd, trailer, kTrailerSize, pack->size - kTrailerSize) ||
        std::memcmp(trailer + 16, kEndMagic, sizeof kEndMagic) != 0)
        return false;
    const qint64 indexOffset = qint64(GetU(trailer, 8));
    const qint64 count = qint64(GetU(trailer + 8, 4));
    const quint32 indexChecksum = quint32(GetU(trailer + 12, 4));
    // The exact equality refuses both a cut-off pack and one with extra bytes after its trailer.
    if (indexOffset < qint64(sizeof kMagic) ||
        indexOffset + count * kIndexEntrySize + kTrailerSize != pack->size)
        return false;
    QByteArray index(count * kIndexEntrySize, Qt::Uninitialized);
    if (!ReadExactly(pack->fd, index.data(), index.size(), indexOffset) ||
        Checksum(index.constData(), index.size()) != indexChecksum)
        return false;
    Pack* p = pack.get();
    for (qint64 i = 0; i < count; ++i) {
        const char* e = index.constData() + i * kIndexEntrySize;
        Entry entry;
        entry.pack = p;
        entry.offset = qint64(GetU(e + kKeySize, 8));
        entry.length = quint32(GetU(e + kKeySize + 8, 4));
        entry.checksum = quint32(GetU(e + kKeySize + 12, 4));
        // A single entry that points outside the picture area is skipped; the rest of the pack is
        // still used.
        if (entry.offset < qint64(sizeof kMagic) || entry.offset + entry.length > indexOffset)
            continue;
        // Packs load oldest first, so push_back leaves the newest pack's entry last, where Find
        // takes it with back().
        m_index[QByteArray(e, kKeySize)].push_back(entry);
    }
    m_packs.push_back(std::move(pack));
    return true;
}

// Reads only the entry and its pack's descriptor, never m_index, which lets Find call it with
// m_lock released.
std::optional<QByteArray> TPictureCache::Read(const Entry& entry) const {
    QByteArray bytes(qsizetype(entry.length), Qt::Uninitialized);
    if (!ReadExactly(entry.pack->fd, bytes.data(), bytes.size(), entry.offset) ||
        Checksum(bytes.constData(), bytes.size()) != entry.checksum)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> TPictureCache::Find(const QByteArray& key) {
    QMutexLocker lock(&m_lock);
    LoadPacks();
    // The newest pack's entry first; one that fails its checksum is
    // forgotten and an older one tried, and with none left the picture is
    // drawn (and stored anew).
    while (true) {
        const auto it = m_index.find(key);
        if (it == m_index.end() || it->empty()) {
            if (it != m_index.end())
                m_index.erase(it);
            ++m_misses;
            return std::nullopt;
        }
        const Entry entry = it->back();
        // The lock is dropped during the file read so other threads can look up keys meanwhile.
        lock.unlock();
        std::optional<QByteArray> bytes = Read(entry);
        lock.relock();
        if (bytes) {
            // Recorded so Finish refreshes this pack's time and Trim removes it last.
            m_used.insert(entry.pack);
            ++m_hits;
            return bytes;
        }
        // The key is looked up again because m_index may have changed while unlocked. Only the
        // entry that failed is removed, matched by pack and offset, and the loop then tries the
        // next newest.
        const auto again = m_index.find(key);
        if (again != m_index.end()) {
            auto& entries = again.value();
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&](const Entry& e) {
                                             return e.pack == entry.pack &&
                                                    e.offset == entry.offset;
                                         }),
                          entries.end());
        }
    }
}

// Ignored when the key is not 32 bytes, bytes are empty, the cache is finished, the key is already
// in a pack or pending, or the run's new bytes would pass half the bound. Example: with the 256
// MiB default and 127.5 MiB pending, a 1 MiB picture is dropped, but a smaller one later may still
// fit.
void TPictureCache::Store(const QByteArray& key, const QByteArray& bytes) {
    if (key.size() != kKeySize || bytes.isEmpty())
        return;
    QMutexLocker lock(&m_lock);
    LoadPacks();
    if (m_finished || m_index.contains(key))
        return;
    // One run never fills more than half the folder's bound.
    if (m_newBytes + bytes.size() > m_maxBytes / 2 || m_new.contains(key))
        return;
    m_new.insert(key, bytes);
    m_newBytes += bytes.size();
}

QString TPictureCache::WritePack(const QHash<QByteArray, QByteArray>& entries) {
    // The pack is written under a temporary name and only renamed into place once complete. On any
    // failure the temporary file is unlinked and '' is returned.
    const QString temp = m_folder + kTempPrefix + RandomText() + kPackSuffix;
    const QByteArray nativeTemp = Native(temp);
    const int fd = ::open(nativeTemp.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString();
    // Keys in a fixed order: the same entries give the same pack.
    QList<QByteArray> keys = entries.keys();
    std::sort(keys.begin(), keys.end());
    QByteArray index;
    index.reserve(keys.size() * kIndexEntrySize);
    bool ok = WriteAll(fd, kMagic, size_t(sizeof kMagic)) == 0;
    // Tracks where the next picture starts; after the loop it is the index offset written into the
    // trailer.
    qint64 offset = sizeof kMagic;
    QByteArray block;
    for (const QByteArray& key : std::as_const(keys)) {
        const QByteArray& bytes = entries[key];
        index.append(key);
        PutU64(index, quint64(offset));
        PutU32(index, quint32(bytes.size()));
        PutU32(index, Checksum(bytes.constData(), bytes.size()));
        block.append(bytes);
        offset += bytes.size();
        // Pictures are flushed in blocks of about 1 MiB, so the whole pack is never held a second
        // time in memory.
        if (block.size() >= (1 << 20)) {
            ok = ok && WriteAll(fd, block.constData(), size_t(block.size())) == 0;
            block.clear();
        }
    }
    ok = ok && WriteAll(fd, block.constData(), size_t(block.size())) == 0;
    QByteArray trailer;
    PutU64(trailer, quint64(offset));
    PutU32(trailer, quint32(keys.size()));
    PutU32(trailer, Checksum(index.constData(), index.size()));
    trailer.append(kEndMagic, sizeof kEndMagic);
    ok = ok && WriteAll(fd, index.constData(), size_t(index.size())) == 0 &&
         WriteAll(fd, trailer.constData(), size_t(trailer.size())) == 0;
    // close runs even after an earlier failure, so the descriptor is always released; a failed
    // close also fails the pack.
    ok = (::close(fd) == 0) && ok;
    const QString name = kPackPrefix + RandomText() + kPackSuffix;
    ok = ok && std::rename(nativeTemp.constData(), Native(m_folder + name).constData()) == 0;
    if (!ok) {
        ::unlink(nativeTemp.constData());
        return QString();
    }
    return name;
}

// Runs only at kMaxPacks (24) or more packs. All but the kMaxPacks/2 largest are merged; with 30
// packs, the 18 smallest are merged and 12 kept. A key already in into keeps its bytes. An entry
// that fails its read or checksum is left out.
QStringList TPictureCache::MergeSmallPacks(QHash<QByteArray, QByteArray>& into) {
    if (int(m_packs.size()) < kMaxPacks)
        return {};
    std::vector<Pack*> bySize;
    for (const auto& p : m_packs)
        bySize.push_back(p.get());
    std::sort(bySize.begin(), bySize.end(),
              [](const Pack* a, const Pack* b) { return a->size < b->size; });
    // Sorted ascending, so shrinking the vector drops the largest packs from the merge list.
    bySize.resize(bySize.size() - size_t(kMaxPacks / 2));
    const QSet<Pack*> merged(bySize.begin(), bySize.end());
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        for (const Entry& entry : it.value())
            if (merged.contains(entry.pack) && !into.contains(it.key()))
                if (const std::optional<QByteArray> bytes = Read(entry))
                    into.insert(it.key(), *bytes);
    QStringList names;
    for (Pack* p : bySize)
        names << p->name;
    return names;
}

void TPictureCache::Finish() {
    QMutexLocker lock(&m_lock);
    if (m_finished)
        return;
    // Set before the work so Finish runs once; the destructor's call after an explicit Finish
    // returns at once.
    m_finished = true;
    // A run that never asked for a picture leaves the folder alone.
    if (!m_loaded || m_folder.isEmpty() || !DirExists(m_folder))
        return;
    // The packs this run read from count as used now, and the new pack as
    // newer still, so they are the last to be removed. Their times are set
    // past every pack's time, since the clock of the file system may not
    // tell apart packs written within a few milliseconds.
    qint64 stamp = qint64(std::time(nullptr)) * 1000000000LL;
    {
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME, &now) == 0)
            stamp = qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }
    // Each pack's time plus 1000 ns is a floor for stamp, so the packs touched below become newer
    // than every existing pack.
    for (const PackFile& f : ListFiles(m_folder, kPackPrefix))
        stamp = std::max(stamp, f.mtime + 1000);
    // Sets access and change time alike; a failure is ignored and only affects removal order.
    const auto setTime = [](int fd, qint64 ns) {
        const timespec times[2] = {{time_t(ns / 1000000000LL), long(ns % 1000000000LL)},
                                   {time_t(ns / 1000000000LL), long(ns % 1000000000LL)}};
        ::futimens(fd, times);
    };
    for (Pack* p : std::as_const(m_used))
        setTime(p->fd, stamp);
    if (!m_new.isEmpty()) {
        // When there are many packs, the small ones are merged into the new
        // one; their files go once it is written (a reader that has one open
        // still reads it whole).
        QHash<QByteArray, QByteArray> entries = m_new;
        const QStringList merged = MergeSmallPacks(entries);
        const QString name = WritePack(entries);
        // The merged packs are unlinked only after the new pack is written. If writing fails they
        // stay, along with their entries.
        if (!name.isEmpty()) {
            for (const QString& old : merged)
                ::unlink(Native(m_folder + old).constData());
            const int fd =
                ::open(Native(m_folder + name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                // stamp + 1000 makes the new pack newer than the packs read from, so Trim keeps it
                // longest.
                setTime(fd, stamp + 1000);
                ::close(fd);
            }
        }
        // Cleared even when the pack could not be written; those entries are simply dropped.
        m_new.clear();
        m_newBytes = 0;
    }
    Trim();
}

// Temporary packs whose time is more than kStaleSeconds old are removed first. Then, while the
// packs total more than the bound, the oldest are unlinked. Example: 100 MiB packs A, B and C,
// oldest first, under a 256 MiB bound: removing A leaves 200 MiB and stops.
void TPictureCache::Trim() {
    const qint64 now = qint64(std::time(nullptr));
    for (const PackFile& f : ListFiles(m_folder, kTempPrefix))
        if (now - f.mtime / 1000000000LL > kStaleSeconds)
            ::unlink(Native(m_folder + f.name).constData());
    std::vector<PackFile> files = ListFiles(m_folder, kPackPrefix);
    qint64 total = 0;
    for (const PackFile& f : files)
        total += f.size;
    if (total <= m_maxBytes)
        return;
    // The least recently written or used first; the newest pack stays.
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) {
        return a.mtime != b.mtime ? a.mtime < b.mtime : a.name < b.name;
    });
    // i + 1 < size keeps the newest pack even when it alone exceeds the bound. A pack whose unlink
    // fails does not lower the total, so the next one is tried.
    for (size_t i = 0; i + 1 < files.size() && total > m_maxBytes; ++i)
        if (::unlink(Native(m_folder + files[i].name).constData()) == 0)
            total -= files[i].size;
}
