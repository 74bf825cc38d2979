/*
 * Edits one navigation bar in a modal dialog with three tabs: buttons and their links, font and
 * layout, and pictures with sound. Beside the tabs sits a preview box that paints the bar. Every
 * control writes straight into the dialog's own TNavBar copy, and the preview redraws or relays
 * out after each change. The m_loading flag is raised whenever code fills controls from the bar,
 * so their change signals do not write back. Call Load after construction; EditNavigationBar
 * copies the bar into the component only when OK is chosen.
 */
#include "dialogs/ui/wEditorNavBar.h"

#include "app/FileFilter.h"
#include "app/ui/ColorButton.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "common/UserError.h"
#include "dialogs/RolloverProperties.h"
#include "graphics/cwNavLibrary.h"
#include "graphics/NavBarEditing.h"
#include "graphics/ui/fwCssEditor.h"
#include "graphics/ui/wNavbarTemplate.h"
#include "model/dwWebComponent.h"
#include "model/dwWebSite.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const char* const kPictureFilter =
    "All Pictures (*.gif;*.jpg;*.jpeg;*.png;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|"
    "GIF Images (*.gif)|*.gif|JPEG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Images (*.png)|*.png|"
    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
// Entry 0 is blank so that each combo row number equals the LinkKind value: showLinkState sets the
// row from int(m_link.kind) and onKindChosen turns the row back into LinkKind(index).
const char* const kKindNames[] = {"", "A Page in My Site", "Another Web Site", "An Email Address",
                                  "Ftp"};
// Gap in pixels kept between the preview box and each edge of the white canvas; relayout adds it
// on both sides.
constexpr int kPreviewMargin = 10;

// Each font entry drawn in its own font at 12 points, one and a half lines high.
class FontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each item's font family is its own text, so the list shows every family name in that family.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        QFont font = option->font;
        font.setFamily(index.data().toString());
        font.setPointSize(12);
        option->font = font;
    }
    // The height comes from the item's own font, not the view's. For example, a font 16 pixels
    // high gives rows 24 pixels high, whatever the base hint was.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QSize size = QStyledItemDelegate::sizeHint(opt, index);
        size.setHeight(int(QFontMetrics(opt.font).height() * 1.5));
        return size;
    }
};

// Returns an unchecked, checkable tool button owned by parent; the font page uses it for the bold,
// italic and underline toggles.
QToolButton* toggle(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    return b;
}

// Renames the one menu action whose text matches exactly; a button without a menu, or a menu
// lacking that entry, is left as it is.
void renameMoreColors(TColorButton* button) {
    if (QMenu* m = button->menu())
        for (QAction* a : m->actions())
            if (a->text() == QLatin1String("More Colors .."))
                a->setText(QStringLiteral("More Color .."));
}

} // namespace

// ---- preview box

TNavPreviewBox::TNavPreviewBox(TNavBar& bar, QWidget* parent) : QWidget(parent), m_bar(&bar) {
    // Mouse tracking is needed so that mouseMoveEvent fires without a pressed button, which lets
    // hovering change the drawn look.
    setMouseTracking(true);
}

void TNavPreviewBox::Relayout() {
    // The size comes from the bar itself. Clamping to 1×1 keeps an empty bar (width or height 0)
    // from giving the widget a null size.
    resize(std::max(1, m_bar->BarWidth()), std::max(1, m_bar->BarHeight()));
    update();
}

void TNavPreviewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < m_bar->Count(); ++i) {
        // NavButtonOrigin places button i in the box's own coordinates, so the bar's vertical or
        // horizontal layout is applied here.
        const QPoint o = NavButtonOrigin(*m_bar, i);
        m_bar->DrawButton(painter, o.x(), o.y(), i, -1);
    }
}

void TNavPreviewBox::mouseMoveEvent(QMouseEvent* e) {
    // Repaints only when SetNavHover reports a change, so moving within one button does not
    // repaint on every event.
    if (SetNavHover(*m_bar, NavButtonAt(*m_bar, e->position().toPoint())))
        update();
}

void TNavPreviewBox::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // Clearing the hover with -1 on leave stops a button from keeping its mouse-over look after
    // the pointer exits the box.
    if (SetNavHover(*m_bar, -1))
        update();
}

// ---- editor

TfrmEditorNavBar::TfrmEditorNavBar(const TXMLWebSite& site, const AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_site(&site), m_ctx(&ctx), m_pages(LinkPagesOf(site)) {
    setWindowTitle(QStringLiteral("Navigation Bar"));
    // The bar starts as a fresh bar over the site's link pages; Load can replace it later, and
    // fillControls at the end of the constructor shows whichever bar is present.
    FillNewNavBar(m_bar, m_pages);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildButtonsPage(), QStringLiteral("Buttons"));
    tabs->addTab(buildLookPage(), QStringLiteral("Font and Layout"));
    tabs->addTab(buildPicturesPage(), QStringLiteral("Pictures"));
    left->addWidget(tabs, 1);
    layout->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Preview:"), this));
    // The scroll area does not resize its widget, so the canvas size is set by relayout; this
    // keeps the bar centred in a canvas at least as big as the view.
    m_c.scroll = new QScrollArea(this);
    m_c.scroll->setWidgetResizable(false);
    auto* canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    QPalette pal = canvas->palette();
    pal.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(pal);
    // The preview holds a pointer to m_bar, so the bar member must outlive the preview; both
    // belong to this dialog.
    m_c.preview = new TNavPreviewBox(m_bar, canvas);
    m_c.scroll->setWidget(canvas);
    m_c.scroll->setMinimumSize(220, 260);
    // Lets eventFilter see viewport resizes, so relayout can recentre the bar.
    m_c.scroll->viewport()->installEventFilter(this);
    right->addWidget(m_c.scroll, 1);
    m_c.style = new QPushButton(QStringLiteral("&Style"), this);
    m_c.ok = new QPushButton(QStringLiteral("OK"), this);
    m_c.cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_c.style);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_c.ok);
    buttonRow->addWidget(m_c.cancel);
    right->addLayout(buttonRow);
    layout->addLayout(right, 2);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorNavBar::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_c.style, &QPushButton::clicked, this, &TfrmEditorNavBar::ChooseStyle);

    // The default style chooser opens the style library from the component folder. It preselects
    // the last design only when one is known, and returns a null element on cancel, which
    // ChooseStyle treats as "no change". setStyleChooser can replace it.
    m_chooser = [this](const QString& design, const QString& id) {
        TfrmSelectNav chooser(NavLibraryFile(m_ctx->folders.componentFolder), this);
        if (!design.isEmpty())
            chooser.Preselect(design, id);
        if (chooser.exec() != QDialog::Accepted)
            return XmlElement();
        return chooser.ChosenVariant();
    };
    resize(760, 480);
    // Runs after all three pages exist, because it writes into controls from every tab.
    fillControls();
}

TfrmEditorNavBar::~TfrmEditorNavBar() = default;

QWidget* TfrmEditorNavBar::buildButtonsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    m_c.buttons = new QListWidget(page);
    row->addWidget(m_c.buttons, 1);
    auto* column = new QVBoxLayout;
    m_c.add = new QPushButton(QStringLiteral("Add New Button"), page);
    m_c.remove = new QPushButton(QStringLiteral("Delete Button"), page);
    m_c.up = new QPushButton(QStringLiteral("Move Up"), page);
    m_c.down = new QPushButton(QStringLiteral("Move Down"), page);
    for (QPushButton* b : {m_c.add, m_c.remove, m_c.up, m_c.down})
        column->addWidget(b);
    column->addStretch(1);
    row->addLayout(column);
    layout->addLayout(row, 1);

    auto* form = new QFormLayout;
    m_c.caption = new QLineEdit(page);
    form->addRow(QStringLiteral("Caption:"), m_c.caption);
    m_c.linkKind = new QComboBox(page);
    for (const char* name : kKindNames)
        m_c.linkKind->addItem(QString::fromLatin1(name));
    form->addRow(QStringLiteral("Link to:"), m_c.linkKind);
    auto* linkBoxes = new QHBoxLayout;
    m_c.pageList = new QComboBox(page);
    // The page list is filled once from m_pages, so its entries stay fixed for the life of the
    // dialog; showLinkState finds a page by its name.
    for (const LinkPage& p : m_pages)
        m_c.pageList->addItem(p.name);
    m_c.address = new QComboBox(page);
    // Editable so that any address can be typed; SetRecentUrls fills its drop-down list.
    m_c.address->setEditable(true);
    linkBoxes->addWidget(m_c.pageList, 1);
    linkBoxes->addWidget(m_c.address, 1);
    form->addRow(QStringLiteral("Link:"), linkBoxes);
    m_c.bookmark = new QLineEdit(page);
    form->addRow(QStringLiteral("Bookmark:"), m_c.bookmark);
    m_c.target = new QComboBox(page);
    m_c.target->setEditable(true);
    m_c.target->addItems({QString(), "_blank", "_parent", "_self", "_top"});
    form->addRow(QStringLiteral("Target:"), m_c.target);
    layout->addLayout(form);

    connect(m_c.add, &QPushButton::clicked, this, &TfrmEditorNavBar::AddButton);
    connect(m_c.remove, &QPushButton::clicked, this, &TfrmEditorNavBar::DeleteButton);
    connect(m_c.up, &QPushButton::clicked, this, &TfrmEditorNavBar::MoveButtonUp);
    connect(m_c.down, &QPushButton::clicked, this, &TfrmEditorNavBar::MoveButtonDown);
    connect(m_c.buttons, &QListWidget::currentRowChanged, this, &TfrmEditorNavBar::onButtonChosen);
    connect(m_c.caption, &QLineEdit::textEdited, this, &TfrmEditorNavBar::onCaptionEdited);
    connect(m_c.linkKind, &QComboBox::currentIndexChanged, this, &TfrmEditorNavBar::onKindChosen);
    // Kind 1 links take the chosen page name as the address; linkChanged then writes the converted
    // link into the selected button.
    connect(m_c.pageList, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        m_link.address = m_c.pageList->currentText();
        linkChanged();
    });
    connect(m_c.address, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        m_link.address = text;
        linkChanged();
    });
    // textEdited fires only on user typing, never on setText, so this handler needs no m_loading
    // check. It refreshes the controls because the link state may change along with the bookmark.
    connect(m_c.bookmark, &QLineEdit::textEdited, this, [this](const QString& text) {
        ChangeLinkBookmark(m_link, text);
        showLinkState();
        linkChanged();
    });
    connect(m_c.target, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_loading)
            return;
        m_link.target = text;
        linkChanged();
    });
    return page;
}

QWidget* TfrmEditorNavBar::buildLookPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* fontGroup = new QGroupBox(QStringLiteral("Font"), page);
    auto* grid = new QGridLayout(fontGroup);
    m_c.font = new QComboBox(fontGroup);
    m_c.font->setItemDelegate(new FontItemDelegate(m_c.font));
    m_c.font->addItems(QFontDatabase::families());
    m_c.font->setMaxVisibleItems(12);
    m_c.fontSize = new QSpinBox(fontGroup);
    m_c.fontSize->setRange(1, 200);
    m_c.fontSize->setMaximumWidth(80);
    m_c.bold = toggle(QStringLiteral("B"), fontGroup);
    m_c.italic = toggle(QStringLiteral("I"), fontGroup);
    m_c.underline = toggle(QStringLiteral("U"), fontGroup);
    QFont f = m_c.bold->font();
    f.setBold(true);
    m_c.bold->setFont(f);
    f = m_c.italic->font();
    f.setItalic(true);
    m_c.italic->setFont(f);
    f = m_c.underline->font();
    f.setUnderline(true);
    m_c.underline->setFont(f);
    grid->addWidget(m_c.font, 0, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->addWidget(m_c.fontSize, 1, 0);
    grid->addWidget(m_c.bold, 1, 1);
    grid->addWidget(m_c.italic, 1, 2);
    grid->addWidget(m_c.underline, 1, 3);
    layout->addWidget(fontGroup);

    auto* colors = new QFormLayout;
    m_c.fontColor = new TColorButton(RGBColor(128, 128, 128), page);
    renameMoreColors(m_c.fontColor);
    // The caption colour is always set: the "not set" entry makes no sense.
    if (QMenu* m = m_c.fontColor->menu(); m && !m->actions().isEmpty())
        m->actions().front()->setVisible(false);
    m_c.activeColor = new TCssColorButton(QStringLiteral("No Change"), page);
    renameMoreColors(m_c.activeColor);
    colors->addRow(QStringLiteral("Caption Color:"), m_c.fontColor);
    colors->addRow(QStringLiteral("Mouse-over Color:"), m_c.activeColor);
    layout->addLayout(colors);

    auto* layoutGroup = new QGroupBox(QStringLiteral("Layout"), page);
    auto* lg = new QFormLayout(layoutGroup);
    m_c.vertical = new QRadioButton(QStringLiteral("&Vertical bar"), layoutGroup);
    m_c.horizontal = new QRadioButton(QStringLiteral("Ho&rizontal bar"), layoutGroup);
    auto* group = new QButtonGroup(layoutGroup);
    group->addButton(m_c.vertical);
    group->addButton(m_c.horizontal);
    lg->addRow(m_c.vertical);
    lg->addRow(m_c.horizontal);
    m_c.spacing = new QSpinBox(layoutGroup);
    m_c.spacing->setRange(0, 500);
    m_c.spacing->setMaximumWidth(80);
    lg->addRow(QStringLiteral("Spacing:"), m_c.spacing);
    layout->addWidget(layoutGroup);
    layout->addStretch(1);

    // Every font control feeds the single fontChanged handler, which re-reads all of them
    // together, so the order of the signals does not matter.
    connect(m_c.font, &QComboBox::currentIndexChanged, this, &TfrmEditorNavBar::fontChanged);
    connect(m_c.fontSize, &QSpinBox::valueChanged, this, &TfrmEditorNavBar::fontChanged);
    for (QToolButton* b : {m_c.bold, m_c.italic, m_c.underline})
        connect(b, &QToolButton::toggled, this, &TfrmEditorNavBar::fontChanged);
    connect(m_c.fontColor, &TColorButton::colorChanged, this, &TfrmEditorNavBar::fontChanged);
    connect(m_c.activeColor, &TColorButton::colorChanged, this, &TfrmEditorNavBar::fontChanged);
    // Only the vertical button is connected: toggling the pair always toggles it too, so
    // layoutChanged runs once per switch.
    connect(m_c.vertical, &QRadioButton::toggled, this, &TfrmEditorNavBar::layoutChanged);
    connect(m_c.spacing, &QSpinBox::valueChanged, this, &TfrmEditorNavBar::layoutChanged);
    return page;
}

QWidget* TfrmEditorNavBar::buildPicturesPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Each picture row uses two grid rows, a label row then an edit-and-browse row, so row r fills
    // grid rows 2r and 2r+1; the three rows fill grid rows 0 to 5, and row 6 takes the stretch.
    const auto row = [&](int r, const QString& label, QLineEdit*& edit, QPushButton*& browse) {
        grid->addWidget(new QLabel(label, page), r * 2, 0, 1, 2);
        edit = new QLineEdit(page);
        browse = new QPushButton(QStringLiteral("Browse..."), page);
        grid->addWidget(edit, r * 2 + 1, 0);
        grid->addWidget(browse, r * 2 + 1, 1);
    };
    row(0, QStringLiteral("Normal Picture:"), m_c.normalPicture, m_c.browseNormal);
    row(1, QStringLiteral("Mouse-over Picture:"), m_c.overPicture, m_c.browseOver);
    row(2, QStringLiteral("Mouse-over Sound:"), m_c.sound, m_c.browseSound);
    grid->setRowStretch(6, 1);
    connect(m_c.browseNormal, &QPushButton::clicked, this, &TfrmEditorNavBar::browseNormal);
    connect(m_c.browseOver, &QPushButton::clicked, this, &TfrmEditorNavBar::browseOver);
    connect(m_c.browseSound, &QPushButton::clicked, this, &TfrmEditorNavBar::browseSound);
    return page;
}

void TfrmEditorNavBar::SetRecentUrls(QStringList* list) {
    m_recent = list;
    // The caller's m_loading state is kept and restored, because clearing and refilling the box
    // emits editTextChanged, and that must not overwrite the selected button's link.
    const bool was = m_loading;
    m_loading = true;
    const QString text = m_c.address->currentText();
    m_c.address->clear();
    if (m_recent)
        m_c.address->addItems(*m_recent);
    // Restores the typed text that clear() removed, so changing the list leaves the shown address
    // unchanged.
    m_c.address->setEditText(text);
    m_loading = was;
}

void TfrmEditorNavBar::SetInserting(bool inserting) {
    m_inserting = inserting;
    m_c.style->setText(inserting ? QStringLiteral("&Back") : QStringLiteral("&Style"));
}

void TfrmEditorNavBar::Load(const TXMLWebComponent& component) {
    // Replaces the bar read in the constructor; fillControls then shows the loaded bar and selects
    // its first button.
    m_bar.LoadFromComponent(component);
    fillControls();
}

void TfrmEditorNavBar::fillControls() {
    m_loading = true;
    // The search ignores case, so a stored name that differs only in case from an installed family
    // matches that family.
    const int fontIndex = m_c.font->findText(m_bar.FontName(), Qt::MatchFixedString);
    if (fontIndex >= 0) {
        m_c.font->setCurrentIndex(fontIndex);
    } else {
        // A font this system lacks stays the bar's font.
        m_c.font->addItem(m_bar.FontName());
        m_c.font->setCurrentIndex(m_c.font->count() - 1);
    }
    // A stored size of 0 or less shows as 10, because the spin box range starts at 1; for example,
    // FontSize() 0 shows 10.
    m_c.fontSize->setValue(m_bar.FontSize() > 0 ? m_bar.FontSize() : 10);
    m_c.bold->setChecked(m_bar.FontStyle() & nfsBold);
    m_c.italic->setChecked(m_bar.FontStyle() & nfsItalic);
    m_c.underline->setChecked(m_bar.FontStyle() & nfsUnderline);
    m_c.fontColor->setColor(m_bar.FontColor());
    m_c.activeColor->setColor(m_bar.ActiveColor());
    // The active colour button's "unset" swatch shows the caption colour, since an unset
    // mouse-over colour looks like the caption.
    m_c.activeColor->setNoneSwatch(m_bar.FontColor());
    m_c.vertical->setChecked(m_bar.Vertical());
    m_c.horizontal->setChecked(!m_bar.Vertical());
    m_c.spacing->setValue(m_bar.Spacing());
    m_c.normalPicture->setText(m_bar.NormalPicturePath());
    m_c.overPicture->setText(m_bar.MouseOverPicturePath());
    m_c.sound->setText(m_bar.SoundPath());
    m_loading = false;
    // Runs after m_loading is lowered, because SelectButton itself raises and lowers the flag
    // around the caption and link controls.
    fillButtonList();
    SelectButton(0);
    relayout();
}

void TfrmEditorNavBar::fillButtonList() {
    // Blocking signals stops clear() and addItem from changing the current row and calling
    // onButtonChosen on a half-filled list.
    const QSignalBlocker block(m_c.buttons);
    m_c.buttons->clear();
    for (int i = 0; i < m_bar.Count(); ++i)
        m_c.buttons->addItem(m_bar.Item(i).Caption);
}

int TfrmEditorNavBar::SelectedButton() const {
    const int row = m_c.buttons->currentRow();
    // Any row outside the bar's range, including -1 for no selection, gives -1; the callers check
    // for a negative value.
    return row >= 0 && row < m_bar.Count() ? row : -1;
}

void TfrmEditorNavBar::SelectButton(int index) {
    {
        const QSignalBlocker block(m_c.buttons);
        // Signals are blocked here and onButtonChosen is called directly, so the controls refresh
        // exactly once, even when the row does not change. An out-of-range index, such as 0 on an
        // empty bar, clears the selection.
        m_c.buttons->setCurrentRow(index >= 0 && index < m_bar.Count() ? index : -1);
    }
    onButtonChosen(SelectedButton());
}

// The row argument is ignored, and the range check in SelectedButton is used instead, so a row
// beyond the bar is treated as no selection.
void TfrmEditorNavBar::onButtonChosen(int) {
    const int i = SelectedButton();
    m_loading = true;
    m_c.caption->setText(i >= 0 ? m_bar.Item(i).Caption : QString());
    m_loading = false;
    // With no selection, the delete, move and link-kind controls are disabled, so those commands
    // cannot act on index -1 from these buttons.
    for (QWidget* w : {static_cast<QWidget*>(m_c.remove), static_cast<QWidget*>(m_c.up),
                       static_cast<QWidget*>(m_c.down), static_cast<QWidget*>(m_c.linkKind)})
        w->setEnabled(i >= 0);
    showButtonLink();
}

void TfrmEditorNavBar::showButtonLink() {
    const int i = SelectedButton();
    // The link state is reset before filling, so an unselected button shows an empty link and not
    // the one from the last selection.
    m_link = LinkDialogState();
    if (i >= 0)
        OpenLinkDialog(m_link, m_bar.Item(i).Link, m_bar.Item(i).Target, QString(), QString(),
                       m_pages);
    showLinkState();
}

void TfrmEditorNavBar::showLinkState() {
    const bool was = m_loading;
    m_loading = true;
    // Called from code paths with m_loading low, so the flag is saved and restored here to keep
    // these programmatic changes from firing onKindChosen or linkChanged.
    m_c.linkKind->setCurrentIndex(int(m_link.kind));
    // Exactly one of the two address boxes is visible: the page list for page links, or the
    // editable address for every other kind.
    m_c.pageList->setVisible(m_link.addressIsPageList);
    m_c.address->setVisible(!m_link.addressIsPageList);
    if (m_link.addressIsPageList)
        m_c.pageList->setCurrentIndex(m_c.pageList->findText(m_link.address, Qt::MatchFixedString));
    else
        m_c.address->setEditText(m_link.address);
    m_c.bookmark->setText(m_link.bookmark);
    m_c.bookmark->setEnabled(m_link.bookmarkEnabled && SelectedButton() >= 0);
    m_c.target->setEditText(m_link.target);
    m_c.target->setEnabled(m_link.targetEnabled && SelectedButton() >= 0);
    m_c.pageList->setEnabled(SelectedButton() >= 0);
    m_c.address->setEnabled(SelectedButton() >= 0);
    m_loading = was;
}

void TfrmEditorNavBar::onKindChosen(int index) {
    // Index -1 comes from clearing the combo box, and changes made during loading are ignored;
    // only a real user choice switches the kind.
    if (m_loading || index < 0)
        return;
    SelectLinkKind(m_link, LinkKind(index));
    showLinkState();
    linkChanged();
}

void TfrmEditorNavBar::linkChanged() {
    const int i = SelectedButton();
    if (i < 0)
        return;
    // The dialog-style link state is turned into the stored address and target, and both are
    // written into the selected button each time any link field changes.
    const LinkDialogResult r = LinkDialogResultOf(m_link, m_pages);
    m_bar.Item(i).Link = r.address;
    m_bar.Item(i).Target = r.target;
}

void TfrmEditorNavBar::onCaptionEdited(const QString& text) {
    const int i = SelectedButton();
    if (m_loading || i < 0)
        return;
    m_bar.Item(i).Caption = text;
    // Only the one list entry is renamed, not the whole list, so the current row and focus stay
    // put while typing.
    if (QListWidgetItem* item = m_c.buttons->item(i))
        item->setText(text);
    m_c.preview->update();
}

void TfrmEditorNavBar::AddButton() {
    // InsertNavButton returns the index of the new button, and it is selected after the list is
    // rebuilt. The current caption text is passed in as the new button's caption.
    const int at = InsertNavButton(m_bar, SelectedButton(), m_c.caption->text());
    fillButtonList();
    SelectButton(at);
    relayout();
}

void TfrmEditorNavBar::DeleteButton() {
    // DeleteNavButton returns the index to select next; SelectButton turns an out-of-range result,
    // such as after deleting the last button, into no selection.
    const int next = DeleteNavButton(m_bar, SelectedButton());
    fillButtonList();
    SelectButton(next);
    relayout();
}

void TfrmEditorNavBar::MoveButtonUp() {
    const int i = SelectedButton();
    // The first button (0) and no selection (-1) both have nothing to move up.
    if (i <= 0)
        return;
    m_bar.MoveUp(i);
    fillButtonList();
    SelectButton(i - 1);
    relayout();
}

void TfrmEditorNavBar::MoveButtonDown() {
    const int i = SelectedButton();
    // The last button, at Count()-1, cannot move down; for example, with 3 buttons only indices 0
    // and 1 can move.
    if (i < 0 || i >= m_bar.Count() - 1)
        return;
    m_bar.MoveDown(i);
    fillButtonList();
    SelectButton(i + 1);
    relayout();
}

void TfrmEditorNavBar::fontChanged() {
    if (m_loading)
        return;
    m_bar.SetFontName(m_c.font->currentText());
    m_bar.SetFontSize(m_c.fontSize->value());
    // Strike-out has no toggle here; a stored one is kept.
    int style = m_bar.FontStyle() & nfsStrikeOut;
    if (m_c.bold->isChecked())
        style |= nfsBold;
    if (m_c.italic->isChecked())
        style |= nfsItalic;
    if (m_c.underline->isChecked())
        style |= nfsUnderline;
    m_bar.SetFontStyle(style);
    // clNone from the caption button keeps the current colour; the hidden "not set" entry means
    // the caption colour is never cleared.
    m_bar.SetFontColor(m_c.fontColor->color() == clNone ? m_bar.FontColor()
                                                        : m_c.fontColor->color());
    m_bar.SetActiveColor(m_c.activeColor->color());
    // The swatch follows the new caption colour, so an unset mouse-over colour still shows what it
    // will look like.
    m_c.activeColor->setNoneSwatch(m_bar.FontColor());
    m_c.preview->update();
}

void TfrmEditorNavBar::layoutChanged() {
    if (m_loading)
        return;
    // Both values are read from the controls together, so either signal applies the whole layout.
    m_bar.SetVertical(m_c.vertical->isChecked());
    m_bar.SetSpacing(m_c.spacing->value());
    relayout();
}

void TfrmEditorNavBar::relayout() {
    // The preview size is updated first, because the canvas size and the centring below are
    // computed from it.
    m_c.preview->Relayout();
    QWidget* canvas = m_c.scroll->widget();
    const QSize view = m_c.scroll->viewport()->size();
    const QSize box = m_c.preview->size();
    // The canvas is at least the view size, and at least the bar plus the margin on each side. For
    // example, a 120×200 vertical bar in a 300×260 view gives a 300×260 canvas.
    canvas->resize(std::max(view.width(), box.width() + 2 * kPreviewMargin),
                   std::max(view.height(), box.height() + 2 * kPreviewMargin));
    if (m_bar.Vertical())
        m_c.preview->move(std::max(kPreviewMargin, (canvas->width() - box.width()) / 2),
                          kPreviewMargin);
    else
        m_c.preview->move(kPreviewMargin,
                          std::max(kPreviewMargin, (canvas->height() - box.height()) / 2));
}

bool TfrmEditorNavBar::eventFilter(QObject* watched, QEvent* event) {
    // The bar keeps its place in the middle when the preview area changes size.
    if (watched == m_c.scroll->viewport() && event->type() == QEvent::Resize)
        relayout();
    // The event is still passed on, so the viewport handles its own resize as usual.
    return QDialog::eventFilter(watched, event);
}

void TfrmEditorNavBar::ApplyVariant(const XmlElement& variant) {
    if (variant.isNull())
        return;
    // The variant's parent element is its design, and the design gives the label that is
    // remembered for the next time the chooser is opened.
    const XmlElement design = variant.parentNode();
    const TNavVariantPictures pictures =
        ApplyNavVariant(m_bar, variant, m_ctx->folders.navCacheFolder);
    m_designName = NavLabel(design);
    // The design name and variant id are only stored after ApplyNavVariant returns, so a variant
    // that throws leaves the remembered choice unchanged.
    m_variantId = pictures.Id;
    fillControls();
}

void TfrmEditorNavBar::ChooseStyle() {
    const XmlElement variant = m_chooser(m_designName, m_variantId);
    if (variant.isNull())
        return;
    // UserError from applying a variant is shown as a message and the dialog stays open; other
    // exceptions are not caught here.
    try {
        ApplyVariant(variant);
    } catch (const UserError& e) {
        ShowInfo(e.Message());
    }
}

void TfrmEditorNavBar::browseNormal() {
    const QString path = ChooseOpenFile(
        FileChoiceIn(QStringLiteral("Open"), QFileInfo(m_c.normalPicture->text()).path(),
                     QtFileFilter(QString::fromLatin1(kPictureFilter))));
    if (path.isEmpty())
        return;
    m_c.normalPicture->setText(path);
    m_bar.SetNormalPicture(path);
    // A new normal picture leads to a relayout, because the preview size is re-read from the bar;
    // a new mouse-over picture in browseOver only leads to a repaint.
    relayout();
}

void TfrmEditorNavBar::browseOver() {
    const QString path = ChooseOpenFile(
        FileChoiceIn(QStringLiteral("Open"), QFileInfo(m_c.overPicture->text()).path(),
                     QtFileFilter(QString::fromLatin1(kPictureFilter))));
    if (path.isEmpty())
        return;
    m_c.overPicture->setText(path);
    m_bar.SetMouseOverPicture(path);
    m_c.preview->update();
}

void TfrmEditorNavBar::browseSound() {
    const QString current = m_c.sound->text();
    const QString start = current.isEmpty() ? m_ctx->settings.SoundPath : current;
    const QString path = ChooseOpenFile(FileChoiceIn(
        QStringLiteral("Open"), start, QtFileFilter(QString::fromLatin1(kRolloverSoundFilter))));
    if (!path.isEmpty())
        m_c.sound->setText(path);
}

void TfrmEditorNavBar::btnOkClick() {
    // The three edit boxes are copied into the bar on OK, so paths typed by hand are kept as well
    // as browsed ones.
    m_bar.SetNormalPicture(m_c.normalPicture->text());
    m_bar.SetMouseOverPicture(m_c.overPicture->text());
    m_bar.SetSoundPath(m_c.sound->text());
    const QString recent = LinkDialogRecentAddress(m_link);
    // A recent address is added only when a list is attached, a button is selected and the address
    // is not empty.
    if (m_recent && SelectedButton() >= 0 && !recent.isEmpty())
        AddRecentUrl(*m_recent, recent);
    accept();
}

bool EditNavigationBar(QWidget* parent, TXMLWebComponent& component, TXMLWebSite& site,
                       AppContext& ctx) {
    TfrmEditorNavBar dialog(site, ctx, parent);
    // The dialog edits a local copy of the recent list, which is written back on both OK and
    // Cancel, so addresses added during the dialog are kept either way.
    QStringList recent = ctx.recentUrls.Items();
    dialog.SetRecentUrls(&recent);
    dialog.Load(component);
    const bool ok = dialog.exec() == QDialog::Accepted;
    ctx.recentUrls.SetItems(recent);
    if (!ok)
        return false;
    dialog.Bar().SaveToComponent(component);
    // The bar's buttons are rendered into the work folder, and the result goes into the "preview"
    // attribute after the bar has been saved into the component.
    component.SetAttr(QStringLiteral("preview"),
                      dialog.Bar().RenderButtons(ctx.folders.workFolder, GifWriter::Mode::Scratch));
    return true;
}
