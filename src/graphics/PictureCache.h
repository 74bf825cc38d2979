// Pictures the program drew before, kept in the user's folder between runs:
// each is stored under a key that hashes everything its drawing depends on,
// so a picture whose key is known is copied instead of drawn again.
//
// The cache is a folder of packs. A run that draws new pictures adds one
// pack holding all of them, written under a temporary name and renamed, and
// never changed after: a reader (this process or another) sees a whole pack or
// none. Every entry carries its length and a checksum that is verified before
// its bytes are used, so a damaged or cut-off pack only costs a redraw. The
// packs used least recently are removed while the folder holds more than its
// bound, and many small packs are merged into the next one. A cache that
// cannot be read or written makes the pictures be drawn, nothing more.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The key of a drawn picture: a hash of the kind of drawing, the version of
// its code (raised whenever the pixels it gives change), the Qt version that
// rasterises it and every value added.
class TPictureKey {
public:
    TPictureKey(const char* kind, int version);
    ~TPictureKey();
    TPictureKey(const TPictureKey&) = delete;
    TPictureKey& operator=(const TPictureKey&) = delete;
    TPictureKey& Add(qint64 value);
    TPictureKey& Add(const QString& text);
    TPictureKey& AddBytes(const QByteArray& bytes);
    // 32 bytes.
    QByteArray Result() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// The hash of a file's bytes for a picture key, remembered by path, size and
// time of change, so a picture file that many drawings read is read once.
// "none" when the file is not there or cannot be read. Thread-safe.
QByteArray FileContentKey(const QString& path);

class TPictureCache {
public:
    // The bound of the folder when none is given.
    static constexpr qint64 kDefaultMaxBytes = 256LL * 1024 * 1024;
    // More packs than this are merged by the next run that writes one.
    static constexpr int kMaxPacks = 24;

    // The cache kept in folder (made when missing). The packs' indexes are
    // read when the first picture is asked for or stored. Nothing is thrown:
    // a folder that cannot be read leaves the cache empty.
    explicit TPictureCache(const QString& folder, qint64 maxBytes = kDefaultMaxBytes);
    // Finish() when it was not called.
    ~TPictureCache();
    TPictureCache(const TPictureCache&) = delete;
    TPictureCache& operator=(const TPictureCache&) = delete;

    // The bytes stored under key, when an entry is there and its checksum
    // holds. Safe to call from several threads.
    std::optional<QByteArray> Find(const QByteArray& key);
    // Keeps bytes under key for later runs. Safe to call from several
    // threads; a failure to write only drops the entry.
    void Store(const QByteArray& key, const QByteArray& bytes);
    // Ends the run: the entries stored become one new pack, the packs read
    // from are marked as used now, small packs are merged when there are too
    // many, and the least recently used packs are removed while the folder
    // holds more than its bound. Nothing is thrown.
    void Finish();

    int Hits() const { return m_hits; }
    int Misses() const { return m_misses; }

    // Hex form of a key, for file names.
    static QString KeyText(const QByteArray& key);

private:
    struct Pack;
    struct Entry {
        Pack* pack = nullptr;
        qint64 offset = 0;
        quint32 length = 0;
        quint32 checksum = 0;
    };

    void LoadPacks();
    bool LoadPack(const QString& name);
    std::optional<QByteArray> Read(const Entry& entry) const;
    // Writes entries as a new pack; its name, '' when it could not be written.
    QString WritePack(const QHash<QByteArray, QByteArray>& entries);
    // Adds the entries of the smallest packs to into when there are too many
    // packs; returns the names of the packs merged.
    QStringList MergeSmallPacks(QHash<QByteArray, QByteArray>& into);
    void Trim();

    QString m_folder;
    qint64 m_maxBytes;
    QMutex m_lock;
    std::vector<std::unique_ptr<Pack>> m_packs;
    QHash<QByteArray, std::vector<Entry>> m_index; // oldest pack first
    QHash<QByteArray, QByteArray> m_new;
    qint64 m_newBytes = 0;
    QSet<Pack*> m_used;
    int m_hits = 0;
    int m_misses = 0;
    bool m_finished = false;
    bool m_loaded = false;
};
