/*
 * Shows an image library as a tool window: a folder tree on the left and thumbnails of the chosen
 * folder on the right. Choosing a folder fills the list with placeholders and queues one thumbnail
 * task per picture on a private thread pool. Each task posts its image back to the interface
 * thread. A shared generation counter, bumped on each reload and on destruction, lets stale tasks
 * and results be dropped. Double-clicking or dragging a thumbnail records the picture in m_picked;
 * a double click also emits pictureActivated.
 */
#include "dialogs/ui/wImageBrowser.h"

#include "common/gwCommonFunc.h"

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QThreadPool>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Tree items keep the folder path relative to the library under this role, list items the
// picture's full path.
constexpr int kPathRole = Qt::UserRole;

// Top-level folders go into the tree and children are added under their parent item; the tree
// argument is only used when parent is null.
void AddFolders(const std::vector<TLibraryFolder>& folders, QTreeWidgetItem* parent,
                QTreeWidget* tree) {
    for (const TLibraryFolder& folder : folders) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, folder.name);
        item->setData(0, kPathRole, folder.path);
        AddFolders(folder.children, item, nullptr);
    }
}

// The picture an empty thumbnail shows until its own is drawn.
QIcon Placeholder(QSize size) {
    // The dashed grey frame on a transparent image is the exact thumbnail size, so empty items
    // keep the grid's shape.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1, Qt::DashLine));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return QIcon(QPixmap::fromImage(img));
}

} // namespace

// The thumbnails: a list in icon mode whose items can be dragged out as the
// picture file plus the library's own drag data.
class TThumbnailView : public QListWidget {
public:
    explicit TThumbnailView(TfrmBrowseImage* owner) : QListWidget(owner), m_owner(owner) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setUniformItemSizes(true);
        setSpacing(4);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
        setWordWrap(false);
        setTextElideMode(Qt::ElideMiddle);
    }

    // The grid adds room for the frame and the name below, e.g. a 96x96 icon with a 13-pixel font
    // gives cells of 112x123.
    void SetThumbnailSize(QSize size) {
        setIconSize(size);
        setGridSize(size + QSize(16, fontMetrics().height() + 14));
    }

protected:
    QStringList mimeTypes() const override {
        return {QStringLiteral("text/uri-list"), QString::fromLatin1(kLibraryDragFormat)};
    }
    // Only the first item is dragged, as a local file URL plus library data saying whether the
    // current folder is a background folder.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(items.first()->data(kPathRole).toString())});
        data->setData(QString::fromLatin1(kLibraryDragFormat),
                      LibraryDragData(m_owner->BackgroundFolder()));
        return data;
    }
    // The picture is recorded in m_picked before the drag starts. The pointer carries the
    // thumbnail with its centre under it, e.g. (48,48) for 96x96, and only copying is offered.
    void startDrag(Qt::DropActions) override {
        QListWidgetItem* item = currentItem();
        if (!item)
            return;
        m_owner->pick(item);
        // the thumbnail itself is what the pointer carries
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData({item}));
        const QPixmap thumb = item->icon().pixmap(iconSize());
        drag->setPixmap(thumb);
        drag->setHotSpot(QPoint(thumb.width() / 2, thumb.height() / 2));
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }

private:
    TfrmBrowseImage* m_owner;
};

TfrmBrowseImage::TfrmBrowseImage(const QString& libraryFolder, const QString& cacheFolder,
                                 QWidget* parent)
    : QWidget(parent, Qt::Tool), m_libraryFolder(QDir::cleanPath(libraryFolder)),
      m_cache(cacheFolder), m_pool(std::make_unique<QThreadPool>()),
      m_generation(std::make_shared<std::atomic<int>>(0)) {
    setWindowTitle("Image Library");
    // One core is left for the interface thread but at least one worker is kept, e.g. 8 ideal
    // threads give 7 and 1 gives 1.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(this);
    m_c.tree = new QTreeWidget(splitter);
    m_c.tree->setHeaderHidden(true);
    m_c.tree->setMinimumWidth(140);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_c.hint =
        new QLabel("Double click an image to insert it or drag and drop it on web page: ", right);
    rightLayout->addWidget(m_c.hint);
    // Created with the window as owner because the view needs it for picking and drag data, then
    // moved into the right pane for layout.
    m_c.thumbnails = new TThumbnailView(this);
    m_c.thumbnails->setParent(right);
    rightLayout->addWidget(m_c.thumbnails, 1);
    splitter->addWidget(m_c.tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 760});
    layout->addWidget(splitter);

    connect(m_c.tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { folderSelected(item); });
    connect(m_c.thumbnails, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ActivatePicture(m_c.thumbnails->row(item)); });

    // Making the first folder current fires currentItemChanged, which loads its thumbnails.
    fillTree();
    if (QTreeWidgetItem* first = m_c.tree->topLevelItem(0))
        m_c.tree->setCurrentItem(first);
    resize(940, 500);
}

// Tasks capture this, so the generation is bumped to make pending tasks return at once, queued
// ones are removed and running ones are waited for before the members go.
TfrmBrowseImage::~TfrmBrowseImage() {
    ++*m_generation;
    m_pool->clear();
    m_pool->waitForDone();
}

void TfrmBrowseImage::ShowLibrary() {
    if (!m_placed && parentWidget()) {
        // the first time beside the right edge of the editor, below its bars
        const QRect editor = parentWidget()->frameGeometry();
        // On first display the window sits 40 pixels left of the editor's right edge and 90 below
        // its top, but never left of the editor, e.g. editor 0–1279 and width 940 give x 299.
        move(std::max(editor.left(), editor.right() - width() - 40), editor.top() + 90);
        m_placed = true;
    }
    // Set before show() because changing window flags on a shown window hides it; hideEvent takes
    // the flag off again.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
    activateWindow();
}

void TfrmBrowseImage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

bool TfrmBrowseImage::event(QEvent* event) {
    // A double click on the title bar rolls the window up or down instead of the default handling.
    if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
        ToggleRolledUp();
        return true;
    }
    return QWidget::event(event);
}

void TfrmBrowseImage::ToggleRolledUp() {
    QWidget* contents = m_c.tree->parentWidget(); // the splitter
    // Hiding the contents and shrinking to height 0 leaves only the title bar; the saved height is
    // restored on the next toggle.
    if (!m_rolledUp) {
        m_unrolledHeight = height();
        contents->hide();
        setMinimumHeight(0);
        resize(width(), 0);
        m_rolledUp = true;
    } else {
        contents->show();
        resize(width(), m_unrolledHeight);
        m_rolledUp = false;
    }
}

void TfrmBrowseImage::fillTree() {
    m_c.tree->clear();
    AddFolders(LibraryFolderTree(m_libraryFolder), nullptr, m_c.tree);
}

bool TfrmBrowseImage::SelectFolder(const QString& relativePath) {
    QTreeWidgetItem* found = nullptr;
    // A linear search over every tree item by relative path; false when no folder matches.
    for (QTreeWidgetItemIterator it(m_c.tree); *it && !found; ++it)
        if ((*it)->data(0, kPathRole).toString() == relativePath)
            found = *it;
    if (!found)
        return false;
    // When the folder is already current, no currentItemChanged signal fires, so it is reloaded
    // directly.
    if (m_c.tree->currentItem() == found)
        folderSelected(found);
    else
        m_c.tree->setCurrentItem(found);
    return true;
}

QString TfrmBrowseImage::CurrentFolderPath() const {
    // An empty relative path means the library root, otherwise it is joined on, e.g. "lib" and
    // "Arrows" give "lib/Arrows".
    return m_currentFolder.isEmpty() ? m_libraryFolder : m_libraryFolder + "/" + m_currentFolder;
}

void TfrmBrowseImage::folderSelected(QTreeWidgetItem* item) {
    if (!item)
        return;
    m_currentFolder = item->data(0, kPathRole).toString();
    loadThumbnails();
}

void TfrmBrowseImage::loadThumbnails() {
    // The new generation makes tasks for the previous folder skip their work, and pending ones are
    // removed from the queue.
    const int generation = ++*m_generation;
    m_pool->clear();
    auto* view = static_cast<TThumbnailView*>(m_c.thumbnails);
    view->clear();
    const QSize box = ThumbnailSize();
    const bool background = BackgroundFolder();
    view->SetThumbnailSize(box);
    const QIcon placeholder = Placeholder(box);
    const QStringList pictures = LibraryPictures(CurrentFolderPath());
    for (int row = 0; row < pictures.size(); ++row) {
        const QString& path = pictures.at(row);
        auto* item = new QListWidgetItem(placeholder, QFileInfo(path).completeBaseName(), view);
        item->setData(kPathRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setSizeHint(view->gridSize());
        // Each task gets its own copy of the cache and of the counter's shared pointer, so it
        // reads the live generation without touching the window until it posts back.
        const TThumbnailCache cache = m_cache;
        const std::shared_ptr<std::atomic<int>> current = m_generation;
        m_pool->start([this, cache, current, generation, row, path, box, background] {
            if (*current != generation)
                return; // another folder was chosen meanwhile
            const QImage image = cache.Thumbnail(path, box, background);
            // The result is posted through a queued call so the list item is only changed on the
            // interface thread.
            QMetaObject::invokeMethod(
                this, [this, generation, row, image] { thumbnailReady(generation, row, image); },
                Qt::QueuedConnection);
        });
    }
    if (view->count() > 0) {
        view->setCurrentRow(0);
        view->setFocus();
    }
}

void TfrmBrowseImage::thumbnailReady(int generation, int row, const QImage& image) {
    // Results from an older load are dropped, since their rows belong to another folder; a null
    // image leaves the placeholder.
    if (generation != *m_generation || image.isNull())
        return;
    if (QListWidgetItem* item = m_c.thumbnails->item(row)) {
        // the selected thumbnail shows the picture as it is, not tinted
        QPixmap pixmap = QPixmap::fromImage(image);
        {
            // a faint frame shows the box of pictures with clear edges
            QPainter p(&pixmap);
            p.setPen(QColor(0xdd, 0xdd, 0xdd));
            p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
        }
        QIcon icon(pixmap);
        // The same pixmap is used for the selected state so selection does not tint the thumbnail.
        icon.addPixmap(pixmap, QIcon::Selected);
        item->setIcon(icon);
    }
}

// After the pool finishes, processing events delivers the queued thumbnailReady calls so every
// thumbnail is set on return.
void TfrmBrowseImage::WaitForThumbnails() {
    m_pool->waitForDone();
    QCoreApplication::processEvents();
}

QStringList TfrmBrowseImage::Pictures() const {
    QStringList paths;
    for (int i = 0; i < m_c.thumbnails->count(); ++i)
        paths << m_c.thumbnails->item(i)->data(kPathRole).toString();
    return paths;
}

void TfrmBrowseImage::pick(QListWidgetItem* item) {
    m_picked.path = item->data(kPathRole).toString();
    m_picked.background = BackgroundFolder();
    // w and h start at 100 by 100 before GetImageSize reads the picture's size into them.
    int w = 100, h = 100;
    GetImageSize(m_picked.path, w, h);
    m_picked.size = QSize(w, h);
}

// Goes through the model, which calls the view's mimeData override, so this gives the same data a
// drag would; an index outside the list gives null.
QMimeData* TfrmBrowseImage::DragData(int index) {
    QListWidgetItem* item = m_c.thumbnails->item(index);
    if (!item)
        return nullptr;
    pick(item);
    return m_c.thumbnails->model()->mimeData({m_c.thumbnails->model()->index(index, 0)});
}

// An index outside the list does nothing; otherwise the picked path, size and background flag are
// emitted.
void TfrmBrowseImage::ActivatePicture(int index) {
    QListWidgetItem* item = m_c.thumbnails->item(index);
    if (!item)
        return;
    pick(item);
    Q_EMIT pictureActivated(m_picked.path, m_picked.size, m_picked.background);
}
