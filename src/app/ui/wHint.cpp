/*
 * The constructor builds the hint dialog once; ShowHintWindow runs it modally and reports the
 * check box afterwards.
 */
#include "app/ui/wHint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHint::TfrmHint(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Hint");
    auto* layout = new QVBoxLayout(this);
    m_c.text = new QPlainTextEdit(this);
    m_c.text->setReadOnly(true);
    // CR LF pairs become single line breaks before the text is shown.
    m_c.text->setPlainText(QString(text).replace("\r\n", "\n"));
    m_c.text->setMinimumSize(460, 190);
    layout->addWidget(m_c.text);
    auto* foot = new QHBoxLayout;
    m_c.dontShow = new QCheckBox("Don't show this message again", this);
    foot->addWidget(m_c.dontShow);
    foot->addStretch();
    m_c.ok = new QPushButton("OK", this);
    m_c.ok->setDefault(true);
    foot->addWidget(m_c.ok);
    layout->addLayout(foot);
    connect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmHint::DontShowAgain() const {
    return m_c.dontShow->isChecked();
}

bool ShowHintWindow(QWidget* parent, const QString& text) {
    TfrmHint dialog(text, parent);
    dialog.exec();
    // Read after exec returns, however the dialog was closed.
    return dialog.DontShowAgain();
}
