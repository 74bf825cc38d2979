/*
 * Lets the user pick one design from a navigation bar library and one variant on its preview
 * sheet. The constructor loads m_library and builds a two-level tree whose leaves hold pointers
 * into m_library's designs. Choosing a leaf calls SelectDesign, which takes the design's sheet
 * image. Through layoutSheet it then copies the design's variants, with their rectangles shifted
 * to where the sheet is drawn on the panel. TNavSheetPanel, a friend, paints that state and turns
 * clicks into SelectVariantAt. A resize of the panel reruns layoutSheet so the rectangles follow
 * the centred sheet.
 */
#include "graphics/ui/wNavbarTemplate.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The gap in pixels between the top of the panel and the top of the sheet.
constexpr int kSheetTop = 15;
// Holds a design's address as quintptr. Category rows never set it, so reading it gives 0, which
// is a null design.
constexpr int kDesignRole = Qt::UserRole + 1;
} // namespace

TfrmSelectNav::TfrmSelectNav(const QString& libraryFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Navigation Bar Style"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_c.tree = new QTreeWidget(this);
    m_c.tree->setHeaderHidden(true);
    m_c.tree->setItemsExpandable(false);
    m_c.tree->setRootIsDecorated(false);
    m_c.tree->setMaximumWidth(220);
    row->addWidget(m_c.tree);
    m_c.panel = new TNavSheetPanel(this);
    row->addWidget(m_c.panel, 1);
    layout->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(620, 440);

    m_library.Load(libraryFile);
    QTreeWidgetItem* first = nullptr;
    for (const TNavCategory& category : m_library.Categories()) {
        auto* top = new QTreeWidgetItem(m_c.tree, QStringList(category.Name));
        // Enabled but not selectable. Preselect relies on this flag to skip category rows.
        top->setFlags(Qt::ItemIsEnabled); // not selectable
        for (const TNavDesign& design : category.Designs) {
            auto* item = new QTreeWidgetItem(top, QStringList(design.Name));
            // The loop variable is a const reference, so the stored address is the design inside
            // m_library, valid while the library keeps its contents.
            item->setData(0, kDesignRole, QVariant::fromValue<quintptr>(quintptr(&design)));
            if (!first)
                first = item;
        }
    }
    m_c.tree->expandAll();
    // The connection comes before setCurrentItem, so selecting the first design already runs
    // SelectDesign and loads its sheet.
    connect(m_c.tree, &QTreeWidget::currentItemChanged, this, &TfrmSelectNav::onTreeSelection);
    if (first)
        m_c.tree->setCurrentItem(first);
}

TfrmSelectNav::~TfrmSelectNav() = default;

void TfrmSelectNav::onTreeSelection() {
    QTreeWidgetItem* item = m_c.tree->currentItem();
    const auto* design =
        item ? reinterpret_cast<const TNavDesign*>(item->data(0, kDesignRole).value<quintptr>())
             : nullptr;
    // A category row or no current item leaves the previous design selected.
    if (design)
        SelectDesign(design);
}

void TfrmSelectNav::SelectDesign(const TNavDesign* design) {
    m_design = design;
    m_sheet = design ? design->PreviewSheet() : QImage();
    // The variant is cleared before relayout and then set to the first variant if the design has
    // any.
    m_variant = -1;
    layoutSheet();
    if (!m_variants.empty())
        m_variant = 0;
    m_c.panel->update();
}

void TfrmSelectNav::layoutSheet() {
    // The sheet is centred horizontally. For example, a 400-pixel panel and a 300-pixel sheet give
    // an offset of (50, 15). A sheet wider than the panel gets a negative x.
    m_offset = QPoint((m_c.panel->width() - m_sheet.width()) / 2, kSheetTop);
    m_variants.clear();
    if (!m_design)
        return;
    // Iterates by value, so the design's own rectangles stay unshifted.
    for (TNavVariant v : m_design->Variants()) {
        v.Left += m_offset.x();
        v.Right += m_offset.x();
        v.Top += m_offset.y();
        v.Bottom += m_offset.y();
        m_variants.push_back(v);
    }
}

bool TfrmSelectNav::SelectVariantAt(QPoint point) {
    // When rectangles overlap, the first variant in order wins.
    for (int i = 0; i < int(m_variants.size()); ++i)
        if (m_variants[size_t(i)].Contains(point.x(), point.y())) {
            m_variant = i;
            m_c.panel->update();
            return true;
        }
    return false;
}

void TfrmSelectNav::Preselect(const QString& designName, const QString& variantId) {
    const QList<QTreeWidgetItem*> found =
        m_c.tree->findItems(designName, Qt::MatchFixedString | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found)
        if (item->flags() & Qt::ItemIsSelectable) {
            // Changing the current item runs SelectDesign through the signal, which resets the
            // variant to 0 before the id search below. If no design matches, the id is searched in
            // the design already shown.
            m_c.tree->setCurrentItem(item);
            break;
        }
    for (int i = 0; i < int(m_variants.size()); ++i)
        if (m_variants[size_t(i)].Id == variantId) {
            m_variant = i;
            m_c.panel->update();
            break;
        }
}

QString TfrmSelectNav::SelectedVariantId() const {
    return m_variant >= 0 && m_variant < int(m_variants.size()) ? m_variants[size_t(m_variant)].Id
                                                                : QString();
}

XmlElement TfrmSelectNav::ChosenVariant() const {
    // No design or no selected variant gives a null element.
    if (!m_design || SelectedVariantId().isEmpty())
        return XmlElement();
    return m_design->FindVariant(SelectedVariantId());
}

TNavSheetPanel::TNavSheetPanel(TfrmSelectNav* owner) : QWidget(owner), m_owner(owner) {
    setMinimumSize(320, 300);
}

void TNavSheetPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_owner->m_sheet.isNull())
        painter.drawImage(m_owner->m_offset, m_owner->m_sheet);
    const int v = m_owner->m_variant;
    if (v >= 0 && v < int(m_owner->m_variants.size())) {
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::NoBrush);
        // Moves the frame's top and left edges one pixel outward around the variant's rectangle.
        painter.drawRect(m_owner->m_variants[size_t(v)].Rect().adjusted(-1, -1, 0, 0));
    }
}

void TNavSheetPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_owner->SelectVariantAt(e->position().toPoint());
}

void TNavSheetPanel::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double-click accepts the dialog only when it lands on a variant.
    if (e->button() == Qt::LeftButton && m_owner->SelectVariantAt(e->position().toPoint()))
        m_owner->accept();
}

void TNavSheetPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The offset depends on the panel width, so the shifted rectangles are rebuilt. m_variant
    // keeps its index, which stays valid because the variants are rebuilt in the same order.
    m_owner->layoutSheet();
}
