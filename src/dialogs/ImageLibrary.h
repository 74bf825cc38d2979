// The picture library beside the program: its folder tree, the pictures a
// folder shows, the size of their thumbnails, and the thumbnails themselves,
// kept in a cache folder by file and modification time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// One folder of the library; path is relative to the library folder, with
// "/" between the names of the folders above it.
struct TLibraryFolder {
    QString name;
    QString path;
    std::vector<TLibraryFolder> children;
};

// Every folder below root at any depth, every level sorted by name (letter
// case ignored); root itself is not part of the tree. Links to folders are
// not followed, so a link back up the tree cannot make the walk endless.
std::vector<TLibraryFolder> LibraryFolderTree(const QString& root);

// The pictures of folder and of every folder below it, by full path: files
// that can be read as a picture, judged by their contents.
QStringList LibraryPictures(const QString& folder);

// Thumbnails of the folder at relativePath (relative to the library folder):
// 320 x 72 when its path, in lower case, contains "banner" or "bar", else
// 100 x 100. Only the part inside the library counts, so a library installed
// under a folder with such a word in its name still shows square thumbnails.
QSize LibraryThumbnailSize(const QString& relativePath);
// Pictures of the folder become page backgrounds: its path inside the
// library, in lower case, contains "background".
bool IsBackgroundFolder(const QString& relativePath);

// A picture taken from the library: its path and size, and whether it came
// from a background folder.
struct TLibraryPicture {
    QString path;
    QSize size;
    bool background = false;
};

// The private drag format that marks a picture dragged from the library, and
// its three bytes: 1, the background flag, 0.
inline constexpr char kLibraryDragFormat[] = "application/x-quillon-zori";
QByteArray LibraryDragData(bool background);
// Reads LibraryDragData; false when data is not three bytes starting with 1.
bool ParseLibraryDragData(const QByteArray& data, bool* background);

// The thumbnail of a picture, drawn to fit box: scaled down to fit (never
// up) and centred on a transparent ground. A background picture is tiled
// over the box instead, as a page would show it, after being scaled down to
// the box height when it is taller. A picture that cannot be read gives a
// null image.
QImage MakeLibraryThumbnail(const QString& picturePath, QSize box, bool background);

// Thumbnails kept as PNG files in a folder, named by the picture's path, its
// size, its modification time and the box; a changed picture gets a new
// thumbnail. Safe to use from several threads at once.
class TThumbnailCache {
public:
    explicit TThumbnailCache(QString folder) : m_folder(std::move(folder)) {}
    const QString& Folder() const { return m_folder; }
    // The cache file of a picture at its present state.
    QString CacheFile(const QString& picturePath, QSize box, bool background) const;
    // The cached thumbnail, or a new one made and stored. A cache folder that
    // cannot be written only costs the storing.
    QImage Thumbnail(const QString& picturePath, QSize box, bool background) const;

private:
    QString m_folder;
};
