/*
 * Shows a copy of the findings in a three-column list and passes a double-click to the owner
 * through selectComponent. The vector is copied and its rows are never sorted, so list row i is
 * always m_findings[i], which activateRow relies on. In BeforePublish mode Accept means publish
 * anyway and Reject means stop; CheckOnly has only the Reject button, labelled Close.
 */
#include "publish/ui/wSiteCheck.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSiteCheck::TfrmSiteCheck(const std::vector<TSiteFinding>& findings, Mode mode, QWidget* parent)
    : QDialog(parent), m_findings(findings) {
    setWindowTitle("Site Check");
    setModal(true);

    m_c.summary = new QLabel(this);
    m_c.summary->setWordWrap(true);
    // An empty vector gives this text and an empty list.
    if (findings.empty())
        m_c.summary->setText("Nothing to report: the links, files, pictures and names of the "
                             "site look right.");
    else
        m_c.summary->setText(
            QStringLiteral("%1 finding(s). Double-click one to show its component.")
                .arg(findings.size()));

    m_c.list = new QTreeWidget(this);
    m_c.list->setColumnCount(3);
    m_c.list->setHeaderLabels({"Page", "Component", "Finding"});
    m_c.list->setRootIsDecorated(false);
    m_c.list->setAlternatingRowColors(true);
    m_c.list->setWordWrap(true);
    // Rows are added in vector order, keeping top-level index equal to the finding's index.
    for (const TSiteFinding& f : m_findings) {
        auto* item = new QTreeWidgetItem({f.pageName, f.componentName, f.text});
        item->setToolTip(2, f.text);
        m_c.list->addTopLevelItem(item);
    }
    m_c.list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_c.list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_c.list->header()->setStretchLastSection(true);
    connect(m_c.list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { activateRow(m_c.list->indexOfTopLevelItem(item)); });

    auto* buttons = new QDialogButtonBox(this);
    if (mode == Mode::BeforePublish) {
        m_c.proceed = buttons->addButton("Publish anyway", QDialogButtonBox::AcceptRole);
        m_c.cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
        connect(m_c.proceed, &QPushButton::clicked, this, &QDialog::accept);
    } else {
        m_c.cancel = buttons->addButton("Close", QDialogButtonBox::RejectRole);
    }
    // Enter triggers Cancel or Close, never Publish anyway.
    m_c.cancel->setDefault(true);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_c.summary);
    layout->addWidget(m_c.list, 1);
    layout->addWidget(buttons);
    resize(720, 360);
}

void TfrmSiteCheck::activateRow(int row) {
    // A row outside the list (indexOfTopLevelItem gives -1 for an unknown item) or an unset
    // callback does nothing, and the dialog then stays open.
    if (row < 0 || row >= int(m_findings.size()) || !selectComponent)
        return;
    const TSiteFinding& f = m_findings[size_t(row)];
    // The component is shown in the editor, behind this modal dialog.
    reject();
    selectComponent(f.pageIndex, f.componentId);
}
