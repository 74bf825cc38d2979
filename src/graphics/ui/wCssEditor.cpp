/*
 * Runs the link style sheet dialog on a private copy of a sheet. Open copies the sheet into
 * m_working and fillList mirrors its names into the list. Every command edits m_working, then
 * refills the list and reselects a row. The current row drives showSelected, which feeds the
 * preview and enables the buttons. Style edits go through the replaceable m_styleEditor, and
 * in-place renames go through RenameDelegate into CommitRename. EditLinkStyles opens the dialog on
 * a site's sheet, assigns the copy back after OK, and compares the XML before and after to report
 * a change.
 */
#include "graphics/ui/wCssEditor.h"

#include "app/FileFilter.h"
#include "common/gwChoices.h"
#include "common/gwMessages.h"
#include "graphics/CssEditing.h"
#include "graphics/ui/fwCssPreview.h"
#include "graphics/ui/wCssEditorItem.h"
#include "model/dwWebSite.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Pairs of description and pattern separated by '|', turned into a Qt filter by QtFileFilter.
const char* const kImportFilter = "Quillon Files (*.qlv)|*.qlv|All Files|*.*";

// Commits an in-place rename through the dialog's checks instead of writing
// the text straight into the list, so a refused name never shows.
class RenameDelegate : public QStyledItemDelegate {
public:
    RenameDelegate(TfrmCssEditor* dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}
    // Never writes the model itself. On acceptance CommitRename sets the item text, and a refused
    // name leaves the old text in place. An editor that is not a QLineEdit commits nothing.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_dialog->CommitRename(index.row(), line->text());
    }

private:
    TfrmCssEditor* m_dialog;
};

} // namespace

TfrmCssEditor::TfrmCssEditor(QWidget* parent)
    : QDialog(parent), m_working(std::make_unique<TXMLWebCssStyle>()) {
    setWindowTitle(QStringLiteral("Text Link Style Sheet"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_c.list = new QListWidget(this);
    // Double-click is bound to EditStyle, so an in-place edit opens only through RenameStyle's
    // editItem.
    m_c.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_c.list->setItemDelegate(new RenameDelegate(this));
    top->addWidget(m_c.list, 1);

    auto* column = new QVBoxLayout;
    m_c.add = new QPushButton(QStringLiteral("&Add"), this);
    m_c.remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_c.edit = new QPushButton(QStringLiteral("&Edit"), this);
    m_c.rename = new QPushButton(QStringLiteral("Re&name"), this);
    m_c.import = new QPushButton(QStringLiteral("Import"), this);
    m_c.import->setToolTip(QStringLiteral("Import styles from other Quillon document"));
    for (QPushButton* b : {m_c.add, m_c.remove, m_c.edit, m_c.rename, m_c.import})
        column->addWidget(b);
    column->addStretch(1);
    top->addLayout(column);
    layout->addLayout(top, 1);

    m_c.previewGroup = new QGroupBox(QStringLiteral("Preview"), this);
    auto* groupLayout = new QVBoxLayout(m_c.previewGroup);
    m_c.preview = new TFrameCssPreview(m_c.previewGroup);
    groupLayout->addWidget(m_c.preview);
    layout->addWidget(m_c.previewGroup);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_c.ok->setDefault(true);
    connect(m_c.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_c.add, &QPushButton::clicked, this, &TfrmCssEditor::AddStyle);
    connect(m_c.remove, &QPushButton::clicked, this, &TfrmCssEditor::RemoveStyle);
    connect(m_c.edit, &QPushButton::clicked, this, &TfrmCssEditor::EditStyle);
    connect(m_c.rename, &QPushButton::clicked, this, &TfrmCssEditor::RenameStyle);
    connect(m_c.import, &QPushButton::clicked, this, &TfrmCssEditor::ImportStyles);
    connect(m_c.list, &QListWidget::currentRowChanged, this, &TfrmCssEditor::showSelected);
    connect(m_c.list, &QListWidget::itemDoubleClicked, this, &TfrmCssEditor::EditStyle);

    // By default the style editor is the modal style dialog. setStyleEditor can replace it.
    m_styleEditor = [this](TXMLWebCssObject& style, const QString& caption) {
        return RunCssStyleDialog(this, style, caption);
    };
    resize(400, 380);
    // With the list still empty, this hides the preview and disables Remove, Edit and Rename.
    showSelected();
}

TfrmCssEditor::~TfrmCssEditor() = default;

void TfrmCssEditor::Open(const TXMLWebCssStyle& sheet) {
    m_working = TXMLWebCssStyle::PrivateCopyOf(sheet);
    fillList();
    // On an empty sheet, row 0 is out of range and SelectRow maps it to no selection.
    SelectRow(0);
}

int TfrmCssEditor::SelectedRow() const {
    const int row = m_c.list->currentRow();
    // The row is also checked against the sheet's count, so a list row with no style behind it
    // counts as no selection (-1).
    return row >= 0 && row < m_working->Count() ? row : -1;
}

void TfrmCssEditor::SelectRow(int row) {
    // showSelected is called directly because currentRowChanged fires only when the row actually
    // differs. One example is SelectRow(-1) when nothing is selected.
    m_c.list->setCurrentRow(row >= 0 && row < m_c.list->count() ? row : -1);
    showSelected();
}

void TfrmCssEditor::fillList() {
    // Blocking signals keeps clear() and the refill from running showSelected while the list and
    // m_working disagree.
    const QSignalBlocker block(m_c.list);
    m_c.list->clear();
    for (int i = 0; i < m_working->Count(); ++i) {
        auto* item = new QListWidgetItem(m_working->Item(i)->Name(), m_c.list);
        // Without ItemIsEditable, editItem in RenameStyle would open no editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

void TfrmCssEditor::showSelected() {
    const int row = SelectedRow();
    if (row >= 0)
        m_c.preview->ShowStyle(*m_working->Item(row));
    m_c.preview->setVisible(row >= 0);
    updateButtons();
}

void TfrmCssEditor::updateButtons() {
    const bool any = SelectedRow() >= 0;
    m_c.remove->setEnabled(any);
    m_c.edit->setEnabled(any);
    m_c.rename->setEnabled(any);
}

void TfrmCssEditor::AddStyle() {
    // The new style gets a generated name before the editor opens. If the editor is cancelled, the
    // early return drops it without adding it to the sheet.
    auto style = m_working->NewStyle();
    style->SetName(NewCssStyleName(*m_working));
    if (!m_styleEditor(*style, QStringLiteral("Add Style")))
        return;
    const int index = m_working->AddStyle(std::move(style));
    fillList();
    // If AddStyle reports no index (negative), the last row is selected instead.
    SelectRow(index >= 0 ? index : m_working->Count() - 1);
}

void TfrmCssEditor::RemoveStyle() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_working->RemoveStyle(m_working->Item(row));
    fillList();
    // After a removal, the selection goes back to the first style, or to none when the sheet is
    // now empty.
    SelectRow(0);
}

void TfrmCssEditor::EditStyle() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The preview is refreshed only when the editor reports that it wrote the style.
    if (m_styleEditor(*m_working->Item(row), QStringLiteral("Edit Style")))
        showSelected();
}

void TfrmCssEditor::RenameStyle() {
    // With no selection, item(-1) yields null and nothing happens.
    if (QListWidgetItem* item = m_c.list->item(SelectedRow()))
        m_c.list->editItem(item);
}

bool TfrmCssEditor::CommitRename(int row, const QString& text) {
    // The delegate can pass any row, so the range is checked before the style is touched.
    if (row < 0 || row >= m_working->Count())
        return false;
    // An empty problem text means the name is acceptable. Otherwise the message is shown and the
    // old name stays.
    const QString problem = CssRenameProblem(*m_working, text);
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return false;
    }
    m_working->Item(row)->SetName(text);
    if (QListWidgetItem* item = m_c.list->item(row)) {
        const QSignalBlocker block(m_c.list);
        item->setText(text);
    }
    return true;
}

QString TfrmCssEditor::pickImportFile() {
    return ChooseOpenFile(
        FileChoiceIn(QStringLiteral("Import Link Style Sheet from other Quillon Files"),
                     m_importFolder, QtFileFilter(QString::fromLatin1(kImportFilter))));
}

void TfrmCssEditor::ImportStyles() {
    const QString path = pickImportFile();
    // An empty path means the file choice was cancelled.
    if (path.isEmpty())
        return;
    // A negative result leaves the list and selection untouched.
    if (ImportCssStyles(*m_working, path) < 0)
        return;
    fillList();
    // Selects the last style in the sheet, or none when the sheet is empty.
    SelectRow(m_working->Count() - 1);
}

bool EditLinkStyles(QWidget* parent, TXMLWebSite& site, const AppContext& ctx) {
    TfrmCssEditor dialog(parent);
    dialog.setImportFolder(ctx.settings.OpenPath);
    dialog.Open(site.CssStyle());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The XML is captured before Assign so the result reflects a real change. For example, OK with
    // no edits gives the same text and returns false. If Assign fails, the result is also false
    // even though OK was pressed.
    const QString before = site.CssStyle().Node().xml();
    if (!site.CssStyle().Assign(dialog.Working()))
        return false;
    return site.CssStyle().Node().xml() != before;
}
