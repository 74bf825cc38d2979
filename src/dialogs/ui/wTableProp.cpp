/*
 * The Table Properties dialog: a Table tab and a Cells tab that appears only once cell values are
 * given. SetValues fills both tabs, and TableValues and CellValues read them back. Colour buttons
 * show the table model's clDefaultColor as clNone, and FromButton and ToButton convert between the
 * two. The table colour alone passes as it is, with a flag telling whether the user changed it.
 */
#include "dialogs/ui/wTableProp.h"

#include "app/ui/ColorButton.h"
#include "app/ui/DialogButtons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The buttons show "default" as clNone; the table model as clDefaultColor.
TColor FromButton(const TColorButton* b) {
    // A button set to clNone reads back as clDefaultColor, so "default" round-trips through
    // ToButton and FromButton.
    return b->color() == clNone ? clDefaultColor : b->color();
}
void ToButton(TColorButton* b, TColor c) {
    b->setColor(c == clDefaultColor ? clNone : c);
}

// The colours the buttons start with before SetValues.
const TColor kBlack = RGBColor(0, 0, 0);
const TColor kLight = RGBColor(0xC0, 0xC0, 0xC0);
const TColor kDark = RGBColor(0x80, 0x80, 0x80);
const TColor kWhite = RGBColor(0xFF, 0xFF, 0xFF);

} // namespace

// Both tabs are built here, but the Cells tab is only added by ShowCellsTab, so a dialog for a
// whole table shows just the Table tab.
TfrmTableProperty::TfrmTableProperty(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Table Properties");
    auto* layout = new QVBoxLayout(this);
    m_c.tabs = new QTabWidget(this);

    m_c.tableTab = new QWidget;
    auto* tableForm = new QFormLayout(m_c.tableTab);
    // All three sizes share the 0 to 99 range.
    auto spin = [](QWidget* parent) {
        auto* s = new QSpinBox(parent);
        s->setRange(0, 99);
        return s;
    };
    m_c.borderWidth = spin(m_c.tableTab);
    m_c.cellPadding = spin(m_c.tableTab);
    m_c.cellSpacing = spin(m_c.tableTab);
    // The table colour and the cell colour are set and read with plain setColor and color, without
    // the clDefaultColor conversion the other buttons get.
    m_c.color = new TColorButton(kWhite, m_c.tableTab);
    m_c.borderColor = new TColorButton(kBlack, m_c.tableTab);
    m_c.lightColor = new TColorButton(kLight, m_c.tableTab);
    m_c.darkColor = new TColorButton(kDark, m_c.tableTab);
    tableForm->addRow("Border Width: ", m_c.borderWidth);
    tableForm->addRow("Cell Padding: ", m_c.cellPadding);
    tableForm->addRow("Cell Spacing: ", m_c.cellSpacing);
    tableForm->addRow("Color: ", m_c.color);
    tableForm->addRow("Border Color: ", m_c.borderColor);
    tableForm->addRow("Light Color: ", m_c.lightColor);
    tableForm->addRow("Dark Color: ", m_c.darkColor);

    m_c.cellsTab = new QWidget;
    auto* cellForm = new QFormLayout(m_c.cellsTab);
    m_c.cellColor = new TColorButton(kWhite, m_c.cellsTab);
    m_c.cellBorderColor = new TColorButton(kBlack, m_c.cellsTab);
    m_c.cellLightColor = new TColorButton(kLight, m_c.cellsTab);
    m_c.cellDarkColor = new TColorButton(kDark, m_c.cellsTab);
    m_c.horizontal = new QComboBox(m_c.cellsTab);
    m_c.horizontal->addItems({"(Default)", "Left", "Right", "Center"});
    m_c.vertical = new QComboBox(m_c.cellsTab);
    m_c.vertical->addItems({"(Default)", "Top", "Center", "Bottom"});
    cellForm->addRow("Color: ", m_c.cellColor);
    cellForm->addRow("Border Color:  ", m_c.cellBorderColor);
    cellForm->addRow("Light Color:  ", m_c.cellLightColor);
    cellForm->addRow("Dark Color:  ", m_c.cellDarkColor);
    cellForm->addRow("Hori&zontal: ", m_c.horizontal);
    cellForm->addRow("&Vertical: ", m_c.vertical);

    m_c.tabs->addTab(m_c.tableTab, "Table");
    layout->addWidget(m_c.tabs);

    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    // Records a change of the table colour. SetValues clears the flag after its own setColor, so
    // only changes made after it count.
    connect(m_c.color, &TColorButton::colorChanged, this, [this] { m_colorChanged = true; });
    layout->addWidget(buttons);
}

// Adding the tab only once makes repeated calls harmless.
void TfrmTableProperty::ShowCellsTab() {
    if (m_cellsShown)
        return;
    m_cellsShown = true;
    m_c.tabs->addTab(m_c.cellsTab, "Cells ");
}

// With cells null the Cells tab stays as it was and its controls are not touched.
void TfrmTableProperty::SetValues(const TableDialogValues& t, const CellDialogValues* cells) {
    m_c.borderWidth->setValue(t.borderWidth);
    m_c.cellPadding->setValue(t.cellPadding);
    m_c.cellSpacing->setValue(t.cellSpacing);
    m_c.color->setColor(t.color);
    ToButton(m_c.borderColor, t.borderColor);
    ToButton(m_c.lightColor, t.lightColor);
    ToButton(m_c.darkColor, t.darkColor);
    if (cells) {
        ShowCellsTab();
        m_c.cellColor->setColor(cells->color);
        ToButton(m_c.cellBorderColor, cells->borderColor);
        ToButton(m_c.cellLightColor, cells->lightColor);
        ToButton(m_c.cellDarkColor, cells->darkColor);
        // The horizontal index is stored as a plain int and the vertical one as a CellVAlign, each
        // matching its list's order, "(Default)" first.
        m_c.horizontal->setCurrentIndex(cells->horizontal);
        m_c.vertical->setCurrentIndex(int(cells->valign));
    }
    m_colorChanged = false;
}

// colorChanged tells the caller whether the table colour was changed since the last SetValues.
TableDialogValues TfrmTableProperty::TableValues() const {
    TableDialogValues v;
    v.borderWidth = m_c.borderWidth->value();
    v.cellPadding = m_c.cellPadding->value();
    v.cellSpacing = m_c.cellSpacing->value();
    v.color = m_c.color->color();
    v.colorChanged = m_colorChanged;
    v.borderColor = FromButton(m_c.borderColor);
    v.lightColor = FromButton(m_c.lightColor);
    v.darkColor = FromButton(m_c.darkColor);
    return v;
}

// Reads the Cells controls even while the tab is hidden; without a SetValues that has cells, they
// hold the constructor's starting values.
CellDialogValues TfrmTableProperty::CellValues() const {
    CellDialogValues v;
    v.color = m_c.cellColor->color();
    v.borderColor = FromButton(m_c.cellBorderColor);
    v.lightColor = FromButton(m_c.cellLightColor);
    v.darkColor = FromButton(m_c.cellDarkColor);
    v.horizontal = m_c.horizontal->currentIndex();
    v.valign = CellVAlign(m_c.vertical->currentIndex());
    return v;
}
