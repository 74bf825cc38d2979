/*
 * Builds the row and column dialog for one RowColMode. The mode picks the window title and the
 * radio captions. A rows/columns choice and a count spin box are always shown, while the
 * above/below group is shown only in Insert mode. Toggling the rows button relabels the count and
 * side buttons through updateTexts, and Values reads the checked states back after the dialog
 * closes.
 */
#include "dialogs/ui/wTableRowCol.h"

#include "app/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmTableSelectRowCol::TfrmTableSelectRowCol(RowColMode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode) {
    // Each of the three modes gets its own title, and the two radio captions below are picked the
    // same way.
    setWindowTitle(mode == RowColMode::Insert   ? "Insert Rows or Columns"
                   : mode == RowColMode::Delete ? "Delete Rows or Columns"
                                                : "Split Cell");
    auto* layout = new QVBoxLayout(this);
    auto* kind = new QGroupBox(this);
    auto* kindLayout = new QVBoxLayout(kind);
    const char* rowsText = mode == RowColMode::Insert   ? "Insert &Rows"
                           : mode == RowColMode::Delete ? "Delect &Rows"
                                                        : "Split into &rows";
    const char* columnsText = mode == RowColMode::Insert   ? "Insert &Columns"
                              : mode == RowColMode::Delete ? "Delect &Columns"
                                                           : "Split into &columns";
    m_c.rows = new QRadioButton(rowsText, kind);
    m_c.columns = new QRadioButton(columnsText, kind);
    m_c.rows->setChecked(true);
    kindLayout->addWidget(m_c.rows);
    kindLayout->addWidget(m_c.columns);
    layout->addWidget(kind);

    auto* countRow = new QHBoxLayout;
    m_c.countLabel = new QLabel(this);
    m_c.count = new QSpinBox(this);
    // Counts run from 1 to 99; Split opens on 2 and the other two modes open on 1.
    m_c.count->setRange(1, 99);
    m_c.count->setValue(mode == RowColMode::Split ? 2 : 1);
    m_c.countLabel->setBuddy(m_c.count);
    countRow->addWidget(m_c.countLabel);
    countRow->addWidget(m_c.count);
    countRow->addStretch(1);
    layout->addLayout(countRow);

    auto* position = new QGroupBox(this);
    auto* positionLayout = new QVBoxLayout(position);
    m_c.position = position;
    m_c.firstSide = new QRadioButton(position);
    m_c.secondSide = new QRadioButton(position);
    m_c.firstSide->setChecked(true);
    positionLayout->addWidget(m_c.firstSide);
    positionLayout->addWidget(m_c.secondSide);
    layout->addWidget(position);
    // Outside Insert mode the side group stays hidden, and Values then reports secondSide false
    // whichever button is checked in it.
    position->setVisible(mode == RowColMode::Insert);

    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    layout->addWidget(buttons);
    // The two radio buttons share one group box, so checking either one toggles rows and one
    // connection covers both. The direct call sets the texts for the initial rows choice, which
    // was checked before the connection existed.
    connect(m_c.rows, &QRadioButton::toggled, this, &TfrmTableSelectRowCol::updateTexts);
    updateTexts();
}

void TfrmTableSelectRowCol::updateTexts() {
    const bool rows = m_c.rows->isChecked();
    m_c.countLabel->setText(rows ? "&Number of rows : " : "&Number of columns : ");
    m_c.firstSide->setText(rows ? "&Above the current row" : "&Left side of the current column");
    m_c.secondSide->setText(rows ? "&Below the current row" : "&Right side of the current column");
}

// columns is true when the columns button is checked. In Delete or Split mode the result has
// secondSide false even if the second side button is checked.
RowColValues TfrmTableSelectRowCol::Values() const {
    return {m_c.columns->isChecked(), m_c.count->value(),
            m_mode == RowColMode::Insert && m_c.secondSide->isChecked()};
}
