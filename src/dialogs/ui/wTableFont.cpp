/*
 * Builds the Table Text dialog and converts between its controls and TableTextValues.
 * TableTextValuesAt reads the values from the character format at a cursor and from its
 * paragraph's alignment. SetValues loads them into the controls, Values reads them back, and
 * ApplyTableText writes a result to the cursor.
 */
#include "dialogs/ui/wTableFont.h"

#include "app/ui/ColorButton.h"
#include "app/ui/DialogButtons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTableFont::TfrmTableFont(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Table Text");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_c.font = new QFontComboBox(this);
    // The 12-point font goes only to the drop-down list; the combo box keeps its own font.
    QFont listFont = m_c.font->font();
    listFont.setPointSize(12);
    m_c.font->view()->setFont(listFont);
    m_c.size = new QSpinBox(this);
    // Same 8 to 64 range that TableTextValuesAt clamps to, so an opening size is never cut again
    // here.
    m_c.size->setRange(8, 64);
    m_c.size->setValue(10);
    // Makes a checkable button whose letter is drawn in the style it toggles.
    auto toggle = [this](const QString& text, auto setStyle) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setCheckable(true);
        QFont f = b->font();
        setStyle(f);
        b->setFont(f);
        return b;
    };
    m_c.bold = toggle("B", [](QFont& f) { f.setBold(true); });
    m_c.italic = toggle("I", [](QFont& f) { f.setItalic(true); });
    m_c.underline = toggle("U", [](QFont& f) { f.setUnderline(true); });
    m_c.bold->setToolTip("Bold");
    m_c.italic->setToolTip("Italic");
    m_c.underline->setToolTip("Underline");
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(m_c.bold);
    styleRow->addWidget(m_c.italic);
    styleRow->addWidget(m_c.underline);
    styleRow->addStretch(1);
    m_c.color = new TColorButton(clBlack, this);
    m_c.align = new QComboBox(this);
    // in the order of RichAlign
    m_c.align->addItems({"Left", "Right", "Center", "Justify"});
    form->addRow("Font: ", m_c.font);
    form->addRow("Size: ", m_c.size);
    form->addRow("Style:", styleRow);
    form->addRow("Text Color: ", m_c.color);
    form->addRow("Alignment:", m_c.align);
    layout->addLayout(form);
    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    layout->addWidget(buttons);
    // Opens with the TableTextValues defaults until a caller calls SetValues.
    SetValues(TableTextValues());
}

void TfrmTableFont::SetValues(const TableTextValues& v) {
    // The family goes in as edit text and Values reads it back with currentText.
    m_c.font->setEditText(v.font);
    m_c.size->setValue(v.size);
    m_c.bold->setChecked(v.bold);
    m_c.italic->setChecked(v.italic);
    m_c.underline->setChecked(v.underline);
    m_c.color->setColor(v.color);
    // The list's index is the RichAlign value, which relies on the list's order.
    m_c.align->setCurrentIndex(int(v.align));
}

TableTextValues TfrmTableFont::Values() const {
    TableTextValues v;
    v.font = m_c.font->currentText();
    v.size = m_c.size->value();
    v.bold = m_c.bold->isChecked();
    v.italic = m_c.italic->isChecked();
    v.underline = m_c.underline->isChecked();
    // "Default Color" is black
    v.color = m_c.color->color() == clNone ? clBlack : m_c.color->color();
    v.align = RichAlign(m_c.align->currentIndex());
    return v;
}

TableTextValues TableTextValuesAt(const TRichTextDocument& doc, const QTextCursor& cursor) {
    const RichRunStyle s = doc.runStyle(cursor.charFormat());
    TableTextValues v;
    v.font = s.font;
    // A run outside the spin box's range opens at the nearest end: 72 points opens as 64.
    v.size = std::clamp(s.size, 8, 64);
    v.bold = s.bold;
    v.italic = s.italic;
    v.underline = s.underline;
    v.color = s.color;
    v.align = BlockAlignment(cursor.block());
    return v;
}

void ApplyTableText(QTextCursor& cursor, const TableTextValues& v) {
    // One edit block groups all the changes, so a single undo reverts the whole dialog result.
    cursor.beginEditBlock();
    // The alignment goes on the paragraphs; every later call sets character formatting on the
    // selection.
    ApplyAlignment(cursor, v.align);
    ApplyFontName(cursor, v.font);
    ApplyFontSize(cursor, v.size);
    ApplyBold(cursor, v.bold);
    ApplyItalic(cursor, v.italic);
    ApplyUnderline(cursor, v.underline);
    ApplyTextColor(cursor, v.color);
    cursor.endEditBlock();
}
