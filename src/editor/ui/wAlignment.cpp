/*
 * Builds the alignment dialog from two groups of five radio buttons, one for horizontal and one
 * for vertical alignment, each backed by a button group whose ids 0 to 4 are the choice indexes.
 * The constructor keeps the buttons in the controls struct and the groups in members. Horizontal
 * and Vertical only read the checked id of their group. OK and Cancel end the dialog through
 * accept and reject.
 */
#include "editor/ui/wAlignment.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A group box of five choices, the first checked.
QGroupBox* ChoiceGroup(const QString& title, const char* const (&captions)[5],
                       QRadioButton* (&buttons)[5], QButtonGroup*& group, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    // The button group is parented to the box, so it is deleted with the box.
    group = new QButtonGroup(box);
    for (int i = 0; i < 5; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(captions[i]), box);
        // Each button's id is its index, which is what checkedId returns later.
        group->addButton(buttons[i], i);
        layout->addWidget(buttons[i]);
    }
    // Checking the first button makes an untouched group report 0, "no change".
    buttons[0]->setChecked(true);
    return box;
}

} // namespace

TfrmAlignment::TfrmAlignment(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Alignment");
    // The ampersands give every choice a different keyboard mnemonic across both groups.
    static const char* const across[5] = {"&No Changes", "&Left Sides", "&Centers", "&Right Sides",
                                          "&Space Equally"};
    static const char* const down[5] = {"No Chan&ges", "&Tops", "C&enters", "&Bottoms",
                                        "Space E&qually"};
    auto* groups = new QHBoxLayout;
    // ChoiceGroup fills m_c.horizontal and sets m_horizontal through its reference parameters.
    groups->addWidget(ChoiceGroup(" Horizontal  ", across, m_c.horizontal, m_horizontal, this));
    groups->addWidget(ChoiceGroup(" Vertical ", down, m_c.vertical, m_vertical, this));

    m_c.ok = new QPushButton("OK", this);
    m_c.ok->setDefault(true);
    m_c.cancel = new QPushButton("Cancel", this);
    connect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_c.ok);
    buttons->addWidget(m_c.cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
}

int TfrmAlignment::Horizontal() const {
    return m_horizontal->checkedId();
}

int TfrmAlignment::Vertical() const {
    return m_vertical->checkedId();
}
