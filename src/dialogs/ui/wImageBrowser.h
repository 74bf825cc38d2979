// The "Image Library" window: a floating tool window beside the editor that
// shows the pictures of the library folder as thumbnails, folder by folder.
// A double-click hands the picture to the editor (inserted, or made the page
// background when it comes from a background folder); a thumbnail can also
// be dragged onto the page. Thumbnails are drawn on worker threads and kept
// in a cache folder, so a large folder never holds the window up.
#pragma once

#include "dialogs/ImageLibrary.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QThreadPool;
class QTreeWidget;
class QTreeWidgetItem;
class TThumbnailView;

class TfrmBrowseImage : public QWidget {
    Q_OBJECT
public:
    // libraryFolder: the pictures; cacheFolder: where thumbnails are kept.
    TfrmBrowseImage(const QString& libraryFolder, const QString& cacheFolder,
                    QWidget* parent = nullptr);
    ~TfrmBrowseImage() override;

    // Shows the window above the others (it stays there while shown).
    void ShowLibrary();

    // ---- the view, as the user works it
    // Selects the folder at path (relative to the library, "/" between
    // names); false when there is no such folder.
    bool SelectFolder(const QString& relativePath);
    QString CurrentFolder() const { return m_currentFolder; }
    QString CurrentFolderPath() const;
    bool BackgroundFolder() const { return IsBackgroundFolder(m_currentFolder); }
    QSize ThumbnailSize() const { return LibraryThumbnailSize(m_currentFolder); }
    // The pictures the view shows, in order.
    QStringList Pictures() const;
    // Double-click on the thumbnail at index.
    void ActivatePicture(int index);
    const TLibraryPicture& PickedPicture() const { return m_picked; }
    // Starting a drag of the thumbnail at index: picks the picture and gives
    // what the drag carries (the file and the library's drag data); null for
    // no thumbnail. The caller owns the result.
    QMimeData* DragData(int index);
    // Waits until every thumbnail of the current folder is drawn (tests,
    // screenshots).
    void WaitForThumbnails();
    // Rolls the window up to its title bar or back (a double-click on the
    // title bar where the window system reports it).
    void ToggleRolledUp();
    bool RolledUp() const { return m_rolledUp; }

    struct Controls {
        QTreeWidget* tree = nullptr;
        QLabel* hint = nullptr;
        QListWidget* thumbnails = nullptr;
    };
    const Controls& controls() const { return m_c; }

Q_SIGNALS:
    // A double-click: insert the picture, or with background set make it the
    // page background. size is the picture's size (100 x 100 after the
    // message when it cannot be read).
    void pictureActivated(const QString& path, const QSize& size, bool background);

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TThumbnailView;
    void fillTree();
    void folderSelected(QTreeWidgetItem* item);
    void loadThumbnails();
    void thumbnailReady(int generation, int row, const QImage& image);
    // Picks the picture of the item: its path and size (the message and
    // 100 x 100 when it cannot be read).
    void pick(QListWidgetItem* item);

    QString m_libraryFolder;
    TThumbnailCache m_cache;
    Controls m_c;
    QString m_currentFolder;
    TLibraryPicture m_picked;
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<std::atomic<int>> m_generation;
    bool m_rolledUp = false;
    bool m_placed = false;
    int m_unrolledHeight = 0;
};
