/*
 * The New Table dialog: three spin boxes, the width one enabled only while its check box is
 * ticked, read back as NewTableValues.
 */
#include "dialogs/ui/wTableNew.h"

#include "app/ui/DialogButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmTableNew::TfrmTableNew(QWidget* parent) : QDialog(parent) {
    setWindowTitle("New Table");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto spin = [this](int lo, int hi, int value) {
        auto* s = new QSpinBox(this);
        s->setRange(lo, hi);
        s->setValue(value);
        return s;
    };
    m_c.rows = spin(1, 99, 3);
    m_c.columns = spin(1, 99, 3);
    m_c.specifyWidth = new QCheckBox("Specify &Width: ", this);
    // Disabled until "Specify Width" is ticked; the toggled connection below keeps the two in
    // step.
    m_c.width = spin(1, 9999, 300);
    m_c.width->setEnabled(false);
    form->addRow("&Number of Rows: ", m_c.rows);
    form->addRow("&Number of Columns: ", m_c.columns);
    form->addRow(m_c.specifyWidth, m_c.width);
    layout->addLayout(form);
    QDialogButtonBox* buttons = NewOkCancelButtons(this, m_c.ok, m_c.cancel);
    connect(m_c.specifyWidth, &QCheckBox::toggled, m_c.width, &QSpinBox::setEnabled);
    layout->addWidget(buttons);
}

// An unticked width gives 0, NewTableValues' "no width", whatever the spin box holds.
NewTableValues TfrmTableNew::Values() const {
    return {m_c.rows->value(), m_c.columns->value(),
            m_c.specifyWidth->isChecked() ? m_c.width->value() : 0};
}
