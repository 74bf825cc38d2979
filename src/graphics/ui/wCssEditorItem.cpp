/*
 * Builds the style dialog, with four state pages indexed by state code and a preview of the link,
 * hover and active states. LoadStyle remembers the style and fills each page from ReadState. Every
 * page's changed signal rebuilds the preview from the pages' current Info. Only OK writes the
 * pages back through WriteState, so Cancel leaves the style as it was. RunCssStyleDialog wraps the
 * load, the caption and the modal run.
 */
#include "graphics/ui/wCssEditorItem.h"

#include "graphics/ui/fwCssEditor.h"
#include "graphics/ui/fwCssPreview.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCssEditorItem::TfrmCssEditorItem(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Style"));
    auto* layout = new QVBoxLayout(this);
    m_c.tabs = new QTabWidget(this);
    // Pages in the order Link, Hover, Active, Visited, which is also the
    // order of the state codes.
    const char* const captions[kCssStateCount] = {"Link", "Hover", "Active", "Visited"};
    for (int state = 0; state < kCssStateCount; ++state) {
        m_c.pages[state] = new TFrameCssEditor(m_c.tabs);
        m_c.tabs->addTab(m_c.pages[state], QString::fromLatin1(captions[state]));
        connect(m_c.pages[state], &TFrameCssEditor::changed, this,
                &TfrmCssEditorItem::updatePreview);
    }
    // Only the link page hides font and size. Its Info then returns the font values last loaded.
    m_c.pages[csLink]->SetFontEditable(false);
    layout->addWidget(m_c.tabs, 1);

    auto* group = new QGroupBox(QStringLiteral("Preview"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_c.preview = new TFrameCssPreview(group);
    groupLayout->addWidget(m_c.preview);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmCssEditorItem::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(380, 460);
}

void TfrmCssEditorItem::LoadStyle(TXMLWebCssObject& style) {
    m_style = &style;
    for (int state = 0; state < kCssStateCount; ++state) {
        // A fresh TCssFontInfo for each state, so nothing carries over from the previous state.
        TCssFontInfo info;
        style.ReadState(state, info);
        m_c.pages[state]->SetInfo(info);
    }
    // The preview is rebuilt once after all four pages hold the loaded values.
    updatePreview();
}

void TfrmCssEditorItem::updatePreview() {
    m_c.preview->SetStates(m_c.pages[csLink]->Info(), m_c.pages[csHover]->Info(),
                           m_c.pages[csActive]->Info());
}

void TfrmCssEditorItem::btnOkClick() {
    // Without a prior LoadStyle, m_style is null and OK just closes the dialog.
    if (m_style)
        for (int state = 0; state < kCssStateCount; ++state)
            m_style->WriteState(state, m_c.pages[state]->Info());
    accept();
}

bool RunCssStyleDialog(QWidget* parent, TXMLWebCssObject& style, const QString& caption) {
    TfrmCssEditorItem dialog(parent);
    // The caption replaces the "Edit Style" title set by the constructor.
    dialog.setWindowTitle(caption);
    dialog.LoadStyle(style);
    return dialog.exec() == QDialog::Accepted;
}
