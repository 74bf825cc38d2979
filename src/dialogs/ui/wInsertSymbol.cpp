/*
 * A dialog for picking one character: a font list, a list of character sets the font offers, and a
 * grid in which every cell is one code of the current set. TSymbolModel maps a cell's row and
 * column to a code with SymbolCodeAt and to its text with SymbolText for the current set, and
 * TSymbolGrid draws those cells in the chosen font. A font change rebuilds the set list and hands
 * over to charsetChanged, which resets the model and reselects a cell. Every change of the current
 * cell ends in cellChanged, which refreshes the caption and the Insert button; the result getters
 * read the grid's current cell and the model's set.
 */
#include "dialogs/ui/wInsertSymbol.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The code the dialog opens on, and what Code returns while the grid has no current cell.
constexpr int kInitialCode = 183;

} // namespace

// The cells of the grid: the character of each code in the current set.
class TSymbolModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A model reset makes the view drop its rows and ask rowCount again, since each set can have a
    // different number of rows; the reset also clears the view's current cell.
    void SetCharset(int charset) {
        beginResetModel();
        m_charset = charset;
        endResetModel();
    }
    int Charset() const { return m_charset; }

    // A flat table: any valid parent is a cell, and cells have no children, so it reports 0 rows
    // and 0 columns for them.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : SymbolRowCount(m_charset);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kSymbolColumns;
    }
    // Only the display role carries text; for every other role the delegate picks the colours and
    // the font itself.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        return SymbolText(m_charset, SymbolCodeAt(index.row(), index.column()));
    }

private:
    // Unicode until the dialog's fontChanged picks a set from the font's list.
    int m_charset = kUnicodeCharset;
};

// The grid: every cell draws its character centred in the chosen font, at a
// size that follows the grid's size; once the grid has had the focus, the
// selected cell shows a magnified copy in a box 10 pixels larger on every
// side.
class TSymbolGrid : public QTableView {
public:
    // Columns stretch to share the width and rows stay 24 pixels high. The vertical bar is always
    // shown, so the width left to the stretched columns stays the same whichever set is shown. No
    // horizontal bar is needed because the columns always fit. Single selection without editing
    // makes the current cell the dialog's only choice.
    explicit TSymbolGrid(QWidget* parent) : QTableView(parent) {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(24);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setItemDelegate(new Delegate(this));
    }

    // Only a repaint is needed: the delegate and paintEvent read m_font through CellFont each time
    // they draw.
    void SetSymbolFont(const QFont& font) {
        m_font = font;
        viewport()->update();
    }
    // The character size: the smaller of the grid's width and twice its
    // height, times 10 / 320, in pixels.
    int GlyphPixels() const { return std::max(6, std::min(width(), 2 * height()) * 10 / 320); }
    // Font merging is off, so a character the font lacks is not drawn by another font without
    // notice; both painters test inFontUcs4 and turn merging back on only for such characters.
    QFont CellFont(int pixels) const {
        QFont f = m_font;
        f.setPixelSize(pixels);
        f.setStyleStrategy(QFont::NoFontMerging);
        return f;
    }
    bool HadFocus() const { return m_hadFocus; }

protected:
    // m_hadFocus never goes back to false. The magnified box appears only after the first focus,
    // and the update shows it at once.
    void focusInEvent(QFocusEvent* event) override {
        m_hadFocus = true;
        QTableView::focusInEvent(event);
        viewport()->update();
    }
    // The cells are drawn first and the magnified box is drawn over them, so it covers part of the
    // neighbouring cells.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        const QModelIndex current = currentIndex();
        if (!m_hadFocus || !current.isValid())
            return;
        const QString text = current.data().toString();
        const QRect cell = visualRect(current);
        // Nothing is drawn for a cell with no character, or for a current cell scrolled out of
        // sight, which gives an empty visualRect.
        if (text.isEmpty() || cell.isEmpty())
            return;
        // With 24-pixel rows the box is 44 pixels high, and 20 pixels wider than the cell.
        QRect box = cell.adjusted(-10, -10, 10, 10);
        // kept inside the grid so it is never cut off at the edges
        box.moveLeft(std::clamp(box.left(), 0, std::max(0, viewport()->width() - box.width())));
        // The std::max(0, …) keeps clamp's upper bound from falling below its lower bound when the
        // viewport is smaller than the box. The box then starts at 0.
        box.moveTop(std::clamp(box.top(), 0, std::max(0, viewport()->height() - box.height())));
        QPainter p(viewport());
        p.fillRect(box, palette().base());
        p.setPen(palette().highlight().color());
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // This takes the larger of twice the cell size and three quarters of the box. At the
        // minimum grid of 692 x 196, GlyphPixels is min(692, 392) * 10 / 320 = 12, giving 24; the
        // 44-pixel box gives 33, so the magnified character is 33 pixels.
        QFont font = CellFont(std::max(GlyphPixels() * 2, box.height() * 3 / 4));
        if (!QFontMetrics(font).inFontUcs4(text.at(0).unicode()))
            font.setStyleStrategy(QFont::PreferDefault); // drawn by another font
        p.setFont(font);
        p.setPen(palette().text().color());
        p.drawText(box, Qt::AlignCenter, text);
    }

private:
    // Paints one cell: a highlight fill when selected, a light grey frame, then the character
    // centred, clipped to the cell so a large glyph stays inside it.
    class Delegate : public QStyledItemDelegate {
    public:
        explicit Delegate(TSymbolGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
        void paint(QPainter* p, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const override {
            const bool selected = option.state & QStyle::State_Selected;
            if (selected)
                p->fillRect(option.rect, option.palette.highlight());
            // save and restore keep the grey frame pen from staying on the view's painter.
            p->save();
            p->setPen(QColor(0xd8, 0xd8, 0xd8));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            p->restore();
            const QString text = index.data().toString();
            if (text.isEmpty())
                return;
            p->save();
            p->setClipRect(option.rect);
            // Every cell uses the same pixel size, taken from the grid's size, so resizing the
            // dialog scales all the characters together.
            QFont font = m_grid->CellFont(m_grid->GlyphPixels());
            QColor ink =
                selected ? option.palette.highlightedText().color() : option.palette.text().color();
            if (!QFontMetrics(font).inFontUcs4(text.at(0).unicode())) {
                // not in this font: shown lighter, as another font draws it
                font.setStyleStrategy(QFont::PreferDefault);
                // A selected cell keeps the highlighted-text ink on its highlight fill. Only an
                // unselected cell gets the disabled text colour.
                if (!selected)
                    ink = option.palette.color(QPalette::Disabled, QPalette::Text);
            }
            p->setFont(font);
            p->setPen(ink);
            p->drawText(option.rect, Qt::AlignCenter, text);
            p->restore();
        }

    private:
        // The grid that owns this delegate. Its font and size are read at each paint.
        TSymbolGrid* m_grid;
    };

    // Holds the family only; CellFont sets the pixel size at each draw.
    QFont m_font;
    bool m_hadFocus = false;
};

// Builds the rows of controls, then sets up the opening state. The font, set and cell are set at
// the end, once every control and connection exists.
TfrmInsertSymbol::TfrmInsertSymbol(QWidget* parent, bool showCharsets, bool withDefault)
    : QDialog(parent), m_showCharsets(showCharsets), m_withDefault(withDefault) {
    setWindowTitle("Insert Symbol");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* fontLabel = new QLabel("&Font:", this);
    row->addWidget(fontLabel);
    m_c.font = new QFontComboBox(this);
    fontLabel->setBuddy(m_c.font);
    m_c.font->setEditable(false);
    row->addWidget(m_c.font, 1);
    m_c.charsetLabel = new QLabel("Character &set:", this);
    row->addWidget(m_c.charsetLabel);
    m_c.charset = new QComboBox(this);
    m_c.charset->setMinimumContentsLength(14);
    row->addWidget(m_c.charset);
    m_c.charsetLabel->setBuddy(m_c.charset);
    // Without the set choice the label and list are hidden, and fontChanged fills the list with
    // Unicode alone.
    m_c.charsetLabel->setVisible(showCharsets);
    m_c.charset->setVisible(showCharsets);
    layout->addLayout(row);

    m_model = new TSymbolModel(this);
    m_grid = new TSymbolGrid(this);
    m_c.grid = m_grid;
    m_c.grid->setModel(m_model);
    // setModel creates the selection model, so this connection has to follow it.
    connect(m_c.grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmInsertSymbol::cellChanged);
    // This is 28 cells of 24 pixels plus 20 across and 8 rows of 24 plus 4 down: 692 x 196.
    m_c.grid->setMinimumSize(28 * 24 + 20, 8 * 24 + 4);
    layout->addWidget(m_c.grid, 1);

    auto* bottom = new QHBoxLayout;
    m_c.code = new QLabel(this);
    bottom->addWidget(m_c.code, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_c.insert = buttons->addButton("&Insert", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    m_c.insert->setDefault(true);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    connect(m_c.insert, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click inserts only under the same test that enables the Insert button.
    connect(m_c.grid, &QTableView::doubleClicked, this, [this] {
        if (InsertEnabled())
            accept();
    });
    // The lambdas drop the signals' arguments, since both handlers read the controls themselves.
    connect(m_c.font, &QFontComboBox::currentFontChanged, this, [this] { fontChanged(); });
    connect(m_c.charset, &QComboBox::currentIndexChanged, this, [this] { charsetChanged(); });

    // Opening: the font "Symbol" (else the first font), its symbol set when it
    // has one, and the cell of code 183.
    const QStringList families = QFontDatabase::families();
    // value(0) gives an empty name instead of failing when no family is installed. The loop keeps
    // the last case-insensitive match for "Symbol".
    QString family = families.value(0);
    for (const QString& f : families)
        if (f.compare("Symbol", Qt::CaseInsensitive) == 0)
            family = f;
    {
        // The font is set with its signal blocked, and fontChanged is called below. It then runs
        // exactly once, whether or not the combo's font actually changed.
        const QSignalBlocker block(m_c.font);
        m_c.font->setCurrentFont(QFont(family));
    }
    fontChanged(); // the first entry of the list, unless:
    // When the font offers no symbol set, SetCharset returns false and the first entry stays.
    if (showCharsets)
        SetCharset(kSymbolCharset);
    // The code's offset from the grid's first code, split into a row and a column by
    // kSymbolColumns.
    const int cell = kInitialCode - kFirstSymbolCode;
    SelectCell(cell / kSymbolColumns, cell % kSymbolColumns);
    resize(760, 420);
}

// Applies the font to the grid and rebuilds the set list for it. The list is filled with signals
// blocked, then charsetChanged runs once for the entry chosen.
void TfrmInsertSymbol::fontChanged() {
    const QString family = m_c.font->currentFont().family();
    m_grid->SetSymbolFont(QFont(family));
    // the set chosen before stays when the new font has it too
    const bool hadList = m_c.charset->count() > 0;
    const int previous = m_model->Charset();
    m_charsets = m_showCharsets ? FontCharsets(family, m_withDefault)
                                : std::vector<TSymbolCharset>{{kUnicodeCharset, "Unicode"}};
    {
        const QSignalBlocker block(m_c.charset);
        m_c.charset->clear();
        // Falls back to the first entry when the new font does not offer the set chosen before.
        int keep = 0;
        for (size_t i = 0; i < m_charsets.size(); ++i) {
            m_c.charset->addItem(m_charsets[i].name, m_charsets[i].number);
            if (hadList && m_charsets[i].number == previous)
                keep = int(i);
        }
        m_c.charset->setCurrentIndex(keep);
    }
    charsetChanged();
}

// Row and column are read before any reset, because SetCharset clears the current cell. std::max
// turns the -1 of a missing cell into 0.
void TfrmInsertSymbol::charsetChanged() {
    const int row = std::max(CurrentRow(), 0), column = std::max(CurrentColumn(), 0);
    // An empty list has no valid data, and then Unicode is used.
    const int charset =
        m_c.charset->currentData().isValid() ? m_c.charset->currentData().toInt() : kUnicodeCharset;
    // The model is reset only for a different set, so the same set keeps its current cell.
    if (charset != m_model->Charset())
        m_model->SetCharset(charset);
    // The row is clamped to the new set's last row: row 7 in a set of 4 rows becomes row 3.
    SelectCell(std::min(row, SymbolRowCount(charset) - 1), column);
}

// Refreshes the caption and the Insert button, then repaints so the magnified box moves to the new
// cell.
void TfrmInsertSymbol::cellChanged() {
    m_c.code->setText(CodeCaption());
    m_c.insert->setEnabled(InsertEnabled());
    m_c.grid->viewport()->update();
}

// The signal is not blocked here, so a different font reaches fontChanged through
// currentFontChanged.
void TfrmInsertSymbol::SetFontFamily(const QString& family) {
    m_c.font->setCurrentFont(QFont(family));
}

// Searches the list that fontChanged built. If the index changes, the signal already runs
// charsetChanged. The explicit call covers an index that was already current; after the signal it
// finds the model on that set and only reselects the cell.
bool TfrmInsertSymbol::SetCharset(int charset) {
    for (size_t i = 0; i < m_charsets.size(); ++i)
        if (m_charsets[i].number == charset) {
            m_c.charset->setCurrentIndex(int(i));
            charsetChanged();
            return true;
        }
    return false;
}

// An index outside the model leaves the current cell as it was, but the caption and the button are
// still refreshed.
void TfrmInsertSymbol::SelectCell(int row, int column) {
    const QModelIndex index = m_model->index(row, column);
    if (index.isValid()) {
        m_c.grid->setCurrentIndex(index);
        m_c.grid->scrollTo(index);
    }
    cellChanged();
}

// -1 while no cell is current; the same holds for CurrentColumn.
int TfrmInsertSymbol::CurrentRow() const {
    return m_c.grid->currentIndex().row();
}

int TfrmInsertSymbol::CurrentColumn() const {
    return m_c.grid->currentIndex().column();
}

// Falls back to kInitialCode while no cell is current, so Text and the caption always have a code
// to work on.
int TfrmInsertSymbol::Code() const {
    const QModelIndex i = m_c.grid->currentIndex();
    return i.isValid() ? SymbolCodeAt(i.row(), i.column()) : kInitialCode;
}

QString TfrmInsertSymbol::FontName() const {
    return m_c.font->currentFont().family();
}

int TfrmInsertSymbol::Charset() const {
    return m_model->Charset();
}

// Text, CodeCaption and InsertEnabled all derive from the same pair: the model's set and the
// current code.
QString TfrmInsertSymbol::Text() const {
    return SymbolText(Charset(), Code());
}

QString TfrmInsertSymbol::CodeCaption() const {
    return SymbolCodeCaption(Charset(), Code());
}

bool TfrmInsertSymbol::InsertEnabled() const {
    return SymbolInsertable(Charset(), Code());
}
