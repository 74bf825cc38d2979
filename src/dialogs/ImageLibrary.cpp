/*
 * Reads the picture library on disk. It builds the sorted folder tree, lists the readable pictures
 * under a folder, picks the thumbnail size and background handling from a folder's path inside the
 * library, and draws thumbnails. TThumbnailCache builds a key from each picture's absolute path,
 * file size, modification time, box and background flag, and hashes it with SHA-1 to name a PNG
 * file in its folder. Thumbnail reads that file first and only otherwise draws with
 * MakeLibraryThumbnail and stores the result. The drag helpers pack and unpack the three bytes
 * that mark a picture dragged from the library.
 */
#include "dialogs/ImageLibrary.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>

namespace {

// Compares ignoring case, and falls back to the exact comparison for names equal but for case, so
// the order is total; "Bar" comes before "bar", and both come before "baz".
bool NameLess(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Recurses depth first, so each child's subtree is complete before the child is added, then sorts
// this level; relative is empty at the top, so top-level paths carry no leading "/".
void Walk(const QString& root, const QString& relative, std::vector<TLibraryFolder>& level) {
    const QDir dir(relative.isEmpty() ? root : root + "/" + relative);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        TLibraryFolder folder;
        folder.name = entry.fileName();
        folder.path = relative.isEmpty() ? folder.name : relative + "/" + folder.name;
        Walk(root, folder.path, folder.children);
        level.push_back(std::move(folder));
    }
    std::sort(level.begin(), level.end(), [](const TLibraryFolder& a, const TLibraryFolder& b) {
        return NameLess(a.name, b.name);
    });
}

// The path inside the library, without its leading or trailing separators.
QString Inside(const QString& relativePath) {
    QString p = QDir::fromNativeSeparators(relativePath);
    while (p.startsWith('/'))
        p.remove(0, 1);
    // Lower-cased so that callers' word tests ignore case; "/Banners/Top" becomes "banners/top".
    return p.toLower();
}

} // namespace

std::vector<TLibraryFolder> LibraryFolderTree(const QString& root) {
    std::vector<TLibraryFolder> tree;
    // A missing root, or a root that is a plain file, gives an empty tree.
    if (QFileInfo(root).isDir())
        Walk(QDir::cleanPath(root), QString(), tree);
    return tree;
}

QStringList LibraryPictures(const QString& folder) {
    QStringList files;
    // Collects files of every depth, hidden ones included, then sorts them by full path.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir::cleanPath(it.next());
    std::sort(files.begin(), files.end(), NameLess);
    QStringList pictures;
    for (const QString& file : files) {
        QImageReader reader(file);
        // The format is judged from the content, so a picture with a wrong extension is still
        // listed; a file counts only when the reader can also report a valid size.
        reader.setDecideFormatFromContent(true);
        if (reader.canRead() && reader.size().isValid())
            pictures << file;
    }
    return pictures;
}

QSize LibraryThumbnailSize(const QString& relativePath) {
    const QString p = Inside(relativePath);
    // A plain substring test: a folder "Toolbars" matches "bar" and gets 320 x 72.
    return p.contains("banner") || p.contains("bar") ? QSize(320, 72) : QSize(100, 100);
}

bool IsBackgroundFolder(const QString& relativePath) {
    return Inside(relativePath).contains("background");
}

QByteArray LibraryDragData(bool background) {
    // Three zero bytes, then the marker 1 and the flag are set; the last byte stays 0.
    QByteArray data(3, '\0');
    data[0] = 1;
    data[1] = background ? 1 : 0;
    return data;
}

// background may be null, which only checks the format.
bool ParseLibraryDragData(const QByteArray& data, bool* background) {
    if (data.size() != 3 || data[0] != 1)
        return false;
    if (background)
        *background = data[1] != 0;
    return true;
}

QImage MakeLibraryThumbnail(const QString& picturePath, QSize box, bool background) {
    QImageReader reader(picturePath);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    // An empty box would leave nothing to paint on, so it gives a null image, just as an
    // unreadable picture does.
    if (picture.isNull() || box.isEmpty())
        return QImage();
    QImage thumb(box, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (background) {
        QImage tile = picture;
        // The tile is only shrunk, keeping its aspect ratio; a shorter tile repeats at full size
        // from the box's top-left corner.
        if (tile.height() > box.height())
            tile = tile.scaledToHeight(box.height(), Qt::SmoothTransformation);
        if (tile.width() > 0 && tile.height() > 0)
            p.fillRect(thumb.rect(), QBrush(tile));
    } else {
        QImage shown = picture;
        // Scaling only goes down: a 50 x 40 picture in a 100 x 100 box is drawn unscaled at (25,
        // 30).
        if (picture.width() > box.width() || picture.height() > box.height())
            shown = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown);
    }
    return thumb;
}

QString TThumbnailCache::CacheFile(const QString& picturePath, QSize box, bool background) const {
    const QFileInfo info(picturePath);
    // Any change of file size or modification time, or a different box or flag, gives a new key
    // and so a new file; older files are not removed here.
    const QString key = QStringLiteral("%1|%2|%3|%4x%5|%6")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(box.width())
                            .arg(box.height())
                            .arg(background ? 1 : 0);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return QDir(m_folder).filePath(QString::fromLatin1(hash.toHex()) + ".png");
}

QImage TThumbnailCache::Thumbnail(const QString& picturePath, QSize box, bool background) const {
    const QString file = CacheFile(picturePath, box, background);
    QImage cached(file, "PNG");
    // A file that does not load, or whose size differs from box, counts as missing and is redrawn.
    if (!cached.isNull() && cached.size() == box)
        return cached;
    const QImage thumb = MakeLibraryThumbnail(picturePath, box, background);
    // If the folder cannot be made or the save fails, the thumbnail is still returned, just not
    // stored.
    if (!thumb.isNull() && QDir().mkpath(m_folder)) {
        QSaveFile out(file);
        // QSaveFile writes to a temporary file and replaces the cache file only on commit, so a
        // failed save leaves no partial PNG.
        if (out.open(QIODevice::WriteOnly) && thumb.save(&out, "PNG"))
            out.commit();
    }
    return thumb;
}
