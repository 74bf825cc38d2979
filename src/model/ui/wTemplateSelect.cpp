/*
 * Shows a modal template chooser. The left side is a category tree under a fixed, unselectable
 * "Templates" root, and the right side is an icon list painted by ThumbnailDelegate. The
 * categories are read lazily: the first show or SelectCategory calls fillCategories, and
 * SetRootFolder marks them stale again. Changing the category refills the thumbnails through
 * onCategoryChanged and fillThumbnails. Each list item carries its template path and picture in
 * custom roles. OK stores the chosen item's path. Remove, from the context menu or RemoveSelected,
 * works only while the my-templates category is shown.
 */
#include "model/ui/wTemplateSelect.h"

#include "app/ui/DialogButtons.h"
#include "common/gwCommonFunc.h"
#include "common/gwMessages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// kPathRole and kPictureRole are set on list items. kCategoryRole shares a value with kPathRole
// but is set only on tree items, so the two never meet.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kCategoryRole = Qt::UserRole;
// The picture sits this far below the top of its item, the caption this far
// below the picture, and the frame of a selected item this far outside it.
constexpr int kPictureTop = 8;
constexpr int kCaptionGap = 4;
constexpr int kFrameGap = 4;

// Draws a thumbnail as the chooser shows it: the picture centred across the
// item on the button-face colour, a thin blue frame around the picture of the
// selected one, the caption (without extension, cut when too wide) below it.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The painter state is saved and restored, so pen and brush changes do not carry into the
        // view's own painting.
        painter->save();
        const QRect cell = option.rect;
        painter->fillRect(cell, option.palette.color(QPalette::Button));
        const QImage picture = index.data(kPictureRole).value<QImage>();
        // The picture is centred across the cell. For example, a cell 32 pixels wider than the
        // picture puts the picture 16 pixels in from the left.
        const QRect pictureRect(cell.left() + (cell.width() - kThumbCellWidth) / 2,
                                cell.top() + kPictureTop, kThumbCellWidth, kThumbCellHeight);
        painter->drawImage(pictureRect.topLeft(), picture);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QColor(0x31, 0x6A, 0xC5));
            painter->setBrush(Qt::NoBrush);
            // The frame sits kFrameGap pixels outside the picture on every side.
            painter->drawRect(
                pictureRect.adjusted(-kFrameGap, -kFrameGap, kFrameGap - 1, kFrameGap - 1));
        }
        const QString caption = ThumbnailCaption(index.data(Qt::DisplayRole).toString(),
                                                 option.fontMetrics, kThumbCellWidth);
        // bottom() is the picture's last row, so + 1 is the first row below it, and the caption
        // starts kCaptionGap pixels lower.
        const QRect textRect(cell.left(), pictureRect.bottom() + 1 + kCaptionGap, cell.width(),
                             option.fontMetrics.height());
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // These are the same width and height the constructor gives setGridSize. Changing one
        // without the other misaligns the items.
        return {kThumbCellWidth + 20 + 12, option.fontMetrics.height() + kThumbCellHeight + 8 + 6};
    }
};

} // namespace

TfrmTemplateSelect::TfrmTemplateSelect(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select a Template");
    setModal(true);

    m_c.prompt = new QLabel("Select a template from the list and click the OK button.", this);
    m_c.categories = new QTreeWidget(this);
    m_c.categories->setHeaderHidden(true);
    m_c.categories->setColumnCount(1);
    // The root stays open; only the categories below it can be chosen.
    m_c.categories->setItemsExpandable(false);
    m_c.categories->setRootIsDecorated(false);
    m_c.categories->setFixedWidth(160);

    m_c.thumbnails = new QListWidget(this);
    m_c.thumbnails->setViewMode(QListView::IconMode);
    m_c.thumbnails->setMovement(QListView::Static);
    m_c.thumbnails->setResizeMode(QListView::Adjust);
    m_c.thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    m_c.thumbnails->setUniformItemSizes(true);
    m_c.thumbnails->setItemDelegate(new ThumbnailDelegate(m_c.thumbnails));
    const int textHeight = fontMetrics().height();
    m_c.thumbnails->setGridSize(
        QSize(kThumbCellWidth + 20 + 12, textHeight + kThumbCellHeight + 8 + 6));
    m_c.thumbnails->setContextMenuPolicy(Qt::CustomContextMenu);
    // The minimum size makes room for three cells across and two down, using the same cell sizes
    // as the grid (32 = 20 + 12, 14 = 8 + 6), plus a margin.
    m_c.thumbnails->setMinimumSize(3 * (kThumbCellWidth + 32) + 24,
                                   2 * (textHeight + kThumbCellHeight + 14) + 8);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_c.categories);
    lists->addWidget(m_c.thumbnails, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_c.prompt);
    layout->addLayout(lists, 1);
    layout->addWidget(NewOkCancelButtons(this, m_c.ok, m_c.cancel));
    // OK decides itself whether the dialog closes.
    disconnect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmTemplateSelect::btnOkClick);

    connect(m_c.categories, &QTreeWidget::currentItemChanged, this,
            &TfrmTemplateSelect::onCategoryChanged);
    connect(m_c.thumbnails, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { btnOkClick(); });
    connect(m_c.thumbnails, &QWidget::customContextMenuRequested, this,
            &TfrmTemplateSelect::showThumbnailMenu);
}

void TfrmTemplateSelect::SetRootFolder(const QString& shippedFolder,
                                       const QString& myTemplatesFolder) {
    m_shipped = shippedFolder;
    m_mine = myTemplatesFolder;
    // The next show or SelectCategory reads the categories again from the new folders.
    m_filled = false;
}

void TfrmTemplateSelect::showEvent(QShowEvent* event) {
    // The list is filled before the base class shows the dialog, so it never appears empty first.
    if (!m_filled)
        fillCategories();
    QDialog::showEvent(event);
}

void TfrmTemplateSelect::fillCategories() {
    // The flag is set first, so a later showEvent or SelectCategory does not fill the list a
    // second time.
    m_filled = true;
    m_categories = TemplateCategories(m_shipped, m_mine);
    // Signals are blocked while the tree is rebuilt, so onCategoryChanged does not run. That is
    // why the first category's thumbnails are filled explicitly below.
    const QSignalBlocker quiet(m_c.categories);
    m_c.categories->clear();
    auto* root = new QTreeWidgetItem(m_c.categories, QStringList{"Templates"});
    root->setFlags(Qt::ItemIsEnabled);
    for (int i = 0; i < int(m_categories.size()); ++i) {
        auto* line = new QTreeWidgetItem(root, QStringList{m_categories[size_t(i)].name});
        // Each tree item stores its index into m_categories, which fillThumbnails uses later.
        line->setData(0, kCategoryRole, i);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    m_c.categories->expandAll();
    // With no categories, this leaves no category current and the thumbnail list empty.
    m_category = -1;
    m_c.thumbnails->clear();
    if (root->childCount() > 0) {
        m_c.categories->setCurrentItem(root->child(0));
        fillThumbnails(0);
    }
}

bool TfrmTemplateSelect::SelectCategory(const QString& name) {
    if (!m_filled)
        fillCategories();
    QTreeWidgetItem* root = m_c.categories->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == name) {
            // Signals are not blocked here, so currentItemChanged runs onCategoryChanged, which
            // fills the thumbnails. The name is matched exactly, including case. If nothing
            // matches, the previous choice is kept.
            m_c.categories->setCurrentItem(root->child(i));
            return true;
        }
    }
    return false;
}

void TfrmTemplateSelect::onCategoryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (!current || !current->parent()) {
        // The root is not a category: the choice stays where it was.
        if (previous) {
            // The signal is blocked while the selection is restored, so this handler does not run
            // again.
            const QSignalBlocker quiet(m_c.categories);
            m_c.categories->setCurrentItem(previous);
        }
        return;
    }
    fillThumbnails(current->data(0, kCategoryRole).toInt());
}

void TfrmTemplateSelect::fillThumbnails(int category) {
    m_category = category;
    m_c.thumbnails->clear();
    // An out-of-range index leaves the list empty, and m_category still records it. inMyTemplates
    // then returns false.
    if (category < 0 || category >= int(m_categories.size()))
        return;
    for (const TemplateItem& t : ListTemplates(m_categories[size_t(category)])) {
        auto* item = new QListWidgetItem(t.caption, m_c.thumbnails);
        item->setData(kPathRole, t.path);
        item->setData(kPictureRole, t.thumbnail);
        item->setToolTip(ExtractNameWithoutExt(t.caption));
    }
    // The first template is selected, so OK works without a click.
    if (m_c.thumbnails->count() > 0)
        m_c.thumbnails->setCurrentRow(0);
}

bool TfrmTemplateSelect::inMyTemplates() const {
    return m_category >= 0 && m_category < int(m_categories.size()) &&
           m_categories[size_t(m_category)].name == QLatin1String(kMyTemplatesCategory);
}

void TfrmTemplateSelect::btnOkClick() {
    QListWidgetItem* item = m_c.thumbnails->currentItem();
    // An item can be current without being selected, so both are required before the dialog is
    // accepted.
    if (!item || !item->isSelected())
        return; // nothing chosen: the dialog stays open
    m_chosen = item->data(kPathRole).toString();
    accept();
}

void TfrmTemplateSelect::showThumbnailMenu(const QPoint& at) {
    // The menu appears only over an item while the my-templates category is shown. Remove then
    // acts on the current item.
    if (!inMyTemplates() || !m_c.thumbnails->itemAt(at))
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction("&Remove");
    connect(remove, &QAction::triggered, this, [this] { RemoveSelected(); });
    menu.exec(m_c.thumbnails->viewport()->mapToGlobal(at));
}

bool TfrmTemplateSelect::RemoveSelected() {
    QListWidgetItem* item = m_c.thumbnails->currentItem();
    if (!inMyTemplates() || !item)
        return false;
    // Anything other than Yes cancels, and the list is left as it was.
    if (AskUser("Are you sure you want to remove the selected item? \r\n", MsgButtons::YesNo,
                MsgIcon::Question) != MsgAnswer::Yes)
        return false;
    // When removal fails, the item stays in the list and the user is told the template's name
    // without its extension.
    if (!RemoveTemplate(item->data(kPathRole).toString(), m_mine)) {
        ShowInfo(QString("The template \"%1\" could not be removed.")
                     .arg(ExtractNameWithoutExt(item->text())));
        return false;
    }
    // takeItem detaches the item from the list, and delete frees it.
    delete m_c.thumbnails->takeItem(m_c.thumbnails->row(item));
    return true;
}
