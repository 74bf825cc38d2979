/*
 * The iFrame dialog: picks either a page of the current site or an external file as the frame's
 * source, and sets scroll bar and border. The page list is built once in the constructor.
 * LoadComponent shows the component's values, and btnOkClick writes them back only on OK.
 * EditFrameComponent runs these steps in order and reports whether the component changed.
 */
#include "dialogs/ui/wEditorFrame.h"

#include "app/FileFilter.h"
#include "common/gwChoices.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmEditorFrame::TfrmEditorFrame(const TXMLWebPage& currentPage, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("iFrame");
    // For a page outside a site, m_choices stays empty, so the internal page list has no entries.
    if (currentPage.Site())
        m_choices = FramePageChoices(*currentPage.Site(), currentPage);

    auto* source = new QGroupBox("Source", this);
    auto* grid = new QGridLayout(source);
    m_c.internalPage = new QRadioButton("Internal Page", source);
    m_c.pages = new QComboBox(source);
    for (const LinkPage& page : m_choices)
        m_c.pages->addItem(page.name, page.id);
    // Nothing is selected until SetValues picks the source page. If no page is found or chosen,
    // Values gives an empty src for an internal frame.
    m_c.pages->setCurrentIndex(-1);
    m_c.externalFile = new QRadioButton("External File", source);
    m_c.path = new QLineEdit(source);
    m_c.browse = new QPushButton("&Browse...", source);
    grid->addWidget(m_c.internalPage, 0, 0, 1, 2);
    grid->addWidget(m_c.pages, 1, 0, 1, 2);
    grid->addWidget(m_c.externalFile, 2, 0, 1, 2);
    grid->addWidget(m_c.path, 3, 0);
    grid->addWidget(m_c.browse, 3, 1);
    grid->setColumnMinimumWidth(0, 240);

    m_c.scroll = new QCheckBox("Use Scroll Bar", this);
    m_c.border = new QCheckBox("Show Frame Border", this);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(m_c.scroll);
    layout->addWidget(m_c.border);
    layout->addStretch(1);
    layout->addWidget(buttons);

    connect(m_c.internalPage, &QRadioButton::toggled, this, &TfrmEditorFrame::updateEnabling);
    connect(m_c.browse, &QPushButton::clicked, this, &TfrmEditorFrame::browseClick);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorFrame::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Shows defaults so the radios and enabling are consistent before LoadComponent.
    SetValues(FrameProperties());
}

void TfrmEditorFrame::LoadComponent(TXMLWebComponent& c) {
    m_component = &c;
    SetValues(ReadFrameProperties(c));
}

FrameProperties TfrmEditorFrame::Values() const {
    FrameProperties p;
    p.frameType = m_c.internalPage->isChecked() ? ftInternalPage : ftExternalFile;
    if (p.frameType == ftInternalPage)
        // The chosen entry's own id: two pages may share a name.
        p.src = m_c.pages->currentIndex() >= 0 ? m_c.pages->currentData().toString() : QString();
    else
        p.src = m_c.path->text();
    p.border = m_c.border->isChecked();
    p.scroll = m_c.scroll->isChecked();
    return p;
}

void TfrmEditorFrame::SetValues(const FrameProperties& values) {
    const bool internal = values.frameType == ftInternalPage;
    m_c.internalPage->setChecked(internal);
    m_c.externalFile->setChecked(!internal);
    if (internal)
        m_c.pages->setCurrentIndex(FramePageIndex(m_choices, values.src));
    else
        m_c.path->setText(values.src);
    m_c.border->setChecked(values.border);
    m_c.scroll->setChecked(values.scroll);
    updateEnabling();
}

void TfrmEditorFrame::updateEnabling() {
    const bool internal = m_c.internalPage->isChecked();
    m_c.pages->setEnabled(internal);
    m_c.path->setEnabled(!internal);
    m_c.browse->setEnabled(!internal);
}

void TfrmEditorFrame::browseClick() {
    const QString path =
        ChooseOpenFile(FileChoiceIn(QString(), QString(), QtFileFilter(kFrameBrowseFilter)));
    if (!path.isEmpty())
        m_c.path->setText(QDir::toNativeSeparators(path));
}

void TfrmEditorFrame::btnOkClick() {
    // m_changed is set only when a component was loaded and the write reports a change.
    if (m_component)
        m_changed = WriteFrameProperties(*m_component, Values());
    accept();
}

bool EditFrameComponent(QWidget* parent, TXMLWebComponent& c, const TXMLWebPage& currentPage) {
    TfrmEditorFrame dialog(currentPage, parent);
    dialog.LoadComponent(c);
    // True only on OK when the write changed the component; Cancel or an unchanged write gives
    // false.
    return dialog.exec() == QDialog::Accepted && dialog.ComponentChanged();
}
