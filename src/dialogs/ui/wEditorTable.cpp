/*
 * Edits a single table held in m_doc through a TRichTextEdit, and turns the result back into
 * component attributes and a size. The QActions are built once in buildActions and shared by the
 * two toolbars and the context menu, so enabling an action in updateActions applies everywhere.
 * updateActions runs again on every caret, selection and clipboard change. Table commands go
 * through changeTable, which finds the table and selected cells at the caret and wraps the edit in
 * one undo step. OK records the laid-out size, and the free functions at the end store the
 * document and size the component.
 */
#include "dialogs/ui/wEditorTable.h"

#include "dialogs/ui/wBrowseLink.h"
#include "dialogs/ui/wTableFont.h"
#include "dialogs/ui/wTableProp.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "model/dwWebSite.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextTable.h"
#include "richtext/ui/wRichTextEdit.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Colour handed to SetHyperlinkAtCaret for links set from the "Set HyperLink" command.
const TColor kTableLinkColor = RGBColor(0, 0, 255);

// The cell tab's horizontal choice from the paragraph at the caret.
int HorizontalChoice(const QTextBlock& block) {
    // A paragraph with no explicit alignment gives 0, the same choice as Justify; e.g. a
    // right-aligned paragraph gives 2.
    if (!block.blockFormat().hasProperty(QTextFormat::BlockAlignment))
        return 0;
    switch (BlockAlignment(block)) {
    case RichAlign::Left:
        return 1;
    case RichAlign::Right:
        return 2;
    case RichAlign::Center:
        return 3;
    case RichAlign::Justify:
        return 0;
    }
    // Reached only for a RichAlign value the switch does not list.
    return 0;
}

} // namespace

TfrmEditorTable::TfrmEditorTable(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Table Editor");
    auto* layout = new QVBoxLayout(this);
    // The context menu is rebuilt by createContextMenu each time the editor asks for one.
    auto* edit = new TRichTextEdit(m_doc, this);
    edit->setContextMenuMaker([this] { return createContextMenu(); });
    m_c.edit = edit;
    m_doc.setStyles(m_doc.styles());
    // Must follow the editor's creation, because buildActions connects to m_c.edit. It must also
    // precede the addWidget calls, because it creates m_c.toolbar and m_propertyBar.
    buildActions();
    layout->addWidget(m_c.toolbar);
    layout->addWidget(m_propertyBar);
    layout->addWidget(m_c.edit, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_c.ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    m_c.cancel = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(m_c.ok, &QPushButton::clicked, this, &TfrmEditorTable::btnOkClick);
    connect(m_c.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Caret, selection and clipboard changes all re-run updateActions, so Paste follows the
    // clipboard and the table commands follow the caret.
    connect(m_c.edit, &QTextEdit::cursorPositionChanged, this, &TfrmEditorTable::updateActions);
    connect(m_c.edit, &QTextEdit::selectionChanged, this, &TfrmEditorTable::updateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TfrmEditorTable::updateActions);
    // Default asker that reads m_pages and m_linkStyles when it is called, so SetLinkChoices may
    // come later. RunTableEditor replaces it through setLinkAsker.
    m_askLink = [this](TextLink& link) {
        return TfrmBrowseLink::Ask(m_pages, m_linkStyles, this, link);
    };
    resize(640, 440);
    // The document is still empty here, so every command that needs a table starts disabled.
    updateActions();
}

TfrmEditorTable::~TfrmEditorTable() {
    // The editor shows m_doc's document, which goes before the child widgets.
    delete m_c.edit;
    m_c.edit = nullptr;
}

// A null shortcut leaves the action without one. WidgetWithChildrenShortcut lets the keys fire
// while focus is anywhere in the dialog, including the editor.
QAction* TfrmEditorTable::newAction(const QString& text, const char* shortcut) {
    auto* action = new QAction(text, this);
    if (shortcut) {
        action->setShortcut(QKeySequence(shortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Registering the action on the dialog is what makes its shortcut work. Cut, Copy and Paste
    // appear only in the context menu, and this is how their keys stay active.
    QWidget::addAction(action);
    return action;
}

void TfrmEditorTable::buildActions() {
    QTextEdit* e = m_c.edit;
    m_c.undo = newAction("Undo", "Ctrl+Z");
    m_c.redo = newAction("Redo", "Ctrl+Y");
    m_c.cut = newAction("C&ut", "Ctrl+X");
    m_c.copy = newAction("&Copy", "Ctrl+C");
    m_c.paste = newAction("&Paste", "Ctrl+V");
    connect(m_c.undo, &QAction::triggered, e, &QTextEdit::undo);
    connect(m_c.redo, &QAction::triggered, e, &QTextEdit::redo);
    connect(m_c.cut, &QAction::triggered, e, &QTextEdit::cut);
    connect(m_c.copy, &QAction::triggered, e, &QTextEdit::copy);
    connect(m_c.paste, &QAction::triggered, e, &QTextEdit::paste);
    // Undo and Redo follow the editor's availability signals. They start disabled because no
    // signal arrives until the first change.
    connect(e, &QTextEdit::undoAvailable, m_c.undo, &QAction::setEnabled);
    connect(e, &QTextEdit::redoAvailable, m_c.redo, &QAction::setEnabled);
    m_c.undo->setEnabled(false);
    m_c.redo->setEnabled(false);

    m_c.insertRowsCols = newAction("Insert Rows or Columns..");
    m_c.insertRowAbove = newAction("Insert Row Above");
    m_c.insertRowBelow = newAction("Insert Row Below");
    m_c.insertColumnLeft = newAction("Insert Column Left");
    m_c.insertColumnRight = newAction("Insert Col Right");
    m_c.deleteRowsCols = newAction("Delete Rows or Columns..");
    m_c.splitCell = newAction("Split Cell...");
    m_c.mergeCells = newAction("Merge Cells");
    m_c.selectCell = newAction("&Select Cell");
    m_c.selectTable = newAction("Select T&able");
    m_c.tableProperties = newAction("&Table Properties..");
    m_c.cellProperties = newAction("C&ell Properties..");
    m_c.fontProperties = newAction("Font Properties..");
    m_c.setHyperlink = newAction("Set HyperLink");
    connect(m_c.insertRowsCols, &QAction::triggered, this,
            [this] { runRowColDialog(RowColMode::Insert); });
    connect(m_c.deleteRowsCols, &QAction::triggered, this,
            [this] { runRowColDialog(RowColMode::Delete); });
    connect(m_c.splitCell, &QAction::triggered, this,
            [this] { runRowColDialog(RowColMode::Split); });
    connect(m_c.insertRowAbove, &QAction::triggered, this, [this] { insertOne(TableSide::Above); });
    connect(m_c.insertRowBelow, &QAction::triggered, this, [this] { insertOne(TableSide::Below); });
    connect(m_c.insertColumnLeft, &QAction::triggered, this,
            [this] { insertOne(TableSide::Left); });
    connect(m_c.insertColumnRight, &QAction::triggered, this,
            [this] { insertOne(TableSide::Right); });
    connect(m_c.mergeCells, &QAction::triggered, this, &TfrmEditorTable::mergeCellsClick);
    connect(m_c.selectCell, &QAction::triggered, this, &TfrmEditorTable::selectCellClick);
    connect(m_c.selectTable, &QAction::triggered, this, &TfrmEditorTable::selectTableClick);
    connect(m_c.tableProperties, &QAction::triggered, this, [this] { propertiesClick(false); });
    connect(m_c.cellProperties, &QAction::triggered, this, [this] { propertiesClick(true); });
    connect(m_c.fontProperties, &QAction::triggered, this, &TfrmEditorTable::fontPropertiesClick);
    connect(m_c.setHyperlink, &QAction::triggered, this, &TfrmEditorTable::setHyperlinkClick);

    m_c.toolbar = new QToolBar(this);
    m_c.toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Shorter labels for the text-only toolbars; the menu entries keep the full text.
    m_c.insertRowAbove->setIconText("Row Above");
    m_c.insertRowBelow->setIconText("Row Below");
    m_c.insertColumnLeft->setIconText("Col Left");
    m_c.insertColumnRight->setIconText("Col Right");
    m_c.deleteRowsCols->setIconText("Delete..");
    m_c.splitCell->setIconText("Split..");
    m_c.mergeCells->setIconText("Merge");
    m_c.tableProperties->setIconText("Table..");
    m_c.cellProperties->setIconText("Cell..");
    m_c.fontProperties->setIconText("Font..");
    m_c.setHyperlink->setIconText("Link");
    m_c.toolbar->addActions({m_c.undo, m_c.redo});
    m_c.toolbar->addSeparator();
    m_c.toolbar->addActions(
        {m_c.insertRowAbove, m_c.insertRowBelow, m_c.insertColumnLeft, m_c.insertColumnRight});
    m_c.toolbar->addSeparator();
    m_c.toolbar->addActions({m_c.deleteRowsCols, m_c.splitCell, m_c.mergeCells});
    // the property commands go on a second row
    m_propertyBar = new QToolBar(this);
    m_propertyBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_c.selectCell->setIconText("Select Cell");
    m_c.selectTable->setIconText("Select Table");
    m_propertyBar->addActions({m_c.selectCell, m_c.selectTable});
    m_propertyBar->addSeparator();
    m_propertyBar->addActions(
        {m_c.tableProperties, m_c.cellProperties, m_c.fontProperties, m_c.setHyperlink});
}

QMenu* TfrmEditorTable::createContextMenu() {
    // Refreshes the enabled states first, so the menu matches the caret at the moment it opens.
    updateActions();
    auto* menu = new QMenu(this);
    menu->addActions({m_c.cut, m_c.copy, m_c.paste});
    menu->addSeparator();
    menu->addActions({m_c.insertRowsCols, m_c.insertRowAbove, m_c.insertRowBelow,
                      m_c.insertColumnLeft, m_c.insertColumnRight});
    menu->addSeparator();
    menu->addActions({m_c.deleteRowsCols, m_c.splitCell, m_c.mergeCells});
    menu->addSeparator();
    menu->addActions({m_c.selectCell, m_c.selectTable});
    menu->addSeparator();
    menu->addActions(
        {m_c.tableProperties, m_c.cellProperties, m_c.fontProperties, m_c.setHyperlink});
    return menu;
}

void TfrmEditorTable::SetLinkChoices(const LinkPageList& pages, const QStringList& styles) {
    // Copies kept for the default link asker set in the constructor.
    m_pages = pages;
    m_linkStyles = styles;
}

QTextTable* TfrmEditorTable::table() const {
    // The document's first table, wherever the caret is. Select Table and Table Properties depend
    // only on this.
    return FirstTable(m_doc.document());
}

bool TfrmEditorTable::selection(QTextTable** table, TableSelection* sel) const {
    const QTextCursor cursor = m_c.edit->textCursor();
    QTextTable* t = TableAt(cursor);
    // Fails when the caret is outside a table or TableSelectionOf rejects the selection. *table is
    // then left unchanged, so callers initialise it to null.
    if (!t || !TableSelectionOf(cursor, t, sel))
        return false;
    *table = t;
    return true;
}

template <typename Fn> void TfrmEditorTable::changeTable(Fn fn) {
    QTextTable* t = nullptr;
    TableSelection sel;
    // Does nothing without a table selection at the caret.
    if (!selection(&t, &sel))
        return;
    QTextCursor block(m_doc.document());
    // A separate cursor's edit block groups every change fn makes into one undo step.
    block.beginEditBlock();
    fn(t, sel);
    block.endEditBlock();
    // Row and column counts may have changed, so merge and cell commands are re-checked.
    updateActions();
}

void TfrmEditorTable::updateActions() {
    const QTextCursor cursor = m_c.edit->textCursor();
    QTextTable* t = nullptr;
    TableSelection sel;
    const bool inCells = selection(&t, &sel);
    for (QAction* a :
         {m_c.insertRowsCols, m_c.insertRowAbove, m_c.insertRowBelow, m_c.insertColumnLeft,
          m_c.insertColumnRight, m_c.deleteRowsCols, m_c.splitCell, m_c.cellProperties})
        a->setEnabled(inCells);
    // Merge also needs CanMergeTableCells to accept the selected block.
    m_c.mergeCells->setEnabled(inCells && CanMergeTableCells(t, sel));
    m_c.selectCell->setEnabled(inCells);
    m_c.selectTable->setEnabled(table() != nullptr);
    m_c.tableProperties->setEnabled(table() != nullptr);
    m_c.cut->setEnabled(cursor.hasSelection());
    m_c.copy->setEnabled(cursor.hasSelection());
    m_c.paste->setEnabled(m_c.edit->canPaste());
    // Link needs the caret in cells and either a selection or an existing link at the caret. A
    // bare caret in plain cell text leaves it disabled.
    m_c.setHyperlink->setEnabled(inCells &&
                                 (cursor.hasSelection() || !LinkInfoAt(cursor).isEmpty()));
}

void TfrmEditorTable::NewTable(const NewTableValues& values) {
    m_doc.clear();
    QTextCursor cursor(m_doc.document());
    InsertNewTable(cursor, values.rows, values.columns, values.width);
    // Clearing the stacks keeps the creation of the table from being undone.
    m_doc.document()->clearUndoRedoStacks();
    m_c.edit->setTextCursor(cursor);
    updateActions();
}

void TfrmEditorTable::LoadComponent(const TXMLWebComponent& component) {
    LoadComponentRichText(component, m_doc);
    m_doc.document()->clearUndoRedoStacks();
    QTextCursor cursor(m_doc.document());
    // Puts the caret at the start of cell (0,0) when a table loaded; otherwise it stays at the
    // document start.
    if (QTextTable* t = table())
        cursor = t->cellAt(0, 0).firstCursorPosition();
    m_c.edit->setTextCursor(cursor);
    updateActions();
}

bool TfrmEditorTable::StoreTo(TXMLWebComponent& component) const {
    const RichTextAttrNames names = RichTextAttrNamesFor(component.Type());
    // The three attributes are captured before and after storing. Identical lists mean nothing
    // changed, and the result is false.
    const QStringList before = {component.GetAttr(names.form), component.GetAttr(names.design),
                                component.GetAttr(names.published)};
    StoreComponentRichText(component, m_doc);
    const QStringList after = {component.GetAttr(names.form), component.GetAttr(names.design),
                               component.GetAttr(names.published)};
    return before != after;
}

void TfrmEditorTable::InsertRowsOrColumns(const RowColValues& v) {
    changeTable([&v](QTextTable* t, const TableSelection& sel) {
        // secondSide picks Right or Below, otherwise Left or Above. E.g. columns true, secondSide
        // false and count 2 inserts two columns to the left of the selection.
        if (v.columns)
            InsertTableColumns(t, sel, v.secondSide ? TableSide::Right : TableSide::Left, v.count);
        else
            InsertTableRows(t, sel, v.secondSide ? TableSide::Below : TableSide::Above, v.count);
    });
}

void TfrmEditorTable::DeleteRowsOrColumns(const RowColValues& v) {
    changeTable([&v](QTextTable* t, const TableSelection& sel) {
        if (v.columns)
            DeleteTableColumns(t, sel, v.count);
        else
            DeleteTableRows(t, sel, v.count);
    });
}

void TfrmEditorTable::SplitCells(const RowColValues& v) {
    changeTable([&v](QTextTable* t, const TableSelection& sel) {
        if (v.columns)
            SplitTableCellsIntoColumns(t, sel, v.count);
        else
            SplitTableCellsIntoRows(t, sel, v.count);
    });
}

void TfrmEditorTable::runRowColDialog(RowColMode mode) {
    QTextTable* t = nullptr;
    TableSelection sel;
    // Checked before the dialog opens, so no dialog appears outside a table. The chosen command
    // re-reads the selection through changeTable.
    if (!selection(&t, &sel))
        return;
    TfrmTableSelectRowCol dialog(mode, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RowColValues v = dialog.Values();
    switch (mode) {
    case RowColMode::Insert:
        InsertRowsOrColumns(v);
        break;
    case RowColMode::Delete:
        DeleteRowsOrColumns(v);
        break;
    case RowColMode::Split:
        SplitCells(v);
        break;
    }
}

void TfrmEditorTable::insertOne(TableSide side) {
    changeTable([side](QTextTable* t, const TableSelection& sel) {
        // A single row or column on the given side of the selection.
        if (side == TableSide::Above || side == TableSide::Below)
            InsertTableRows(t, sel, side, 1);
        else
            InsertTableColumns(t, sel, side, 1);
    });
}

void TfrmEditorTable::mergeCellsClick() {
    QTextTable* t = nullptr;
    TableSelection sel;
    // Re-checks the merge precondition, since the command can be triggered without a fresh
    // updateActions.
    if (!selection(&t, &sel) || !CanMergeTableCells(t, sel))
        return;
    changeTable([](QTextTable* table, const TableSelection& s) { MergeTableCells(table, s); });
    if (QTextTable* after = table()) {
        // sel was read before the merge, so the indices are clamped to the new bounds. E.g. row 3
        // in a table now three rows high becomes row 2.
        const QTextTableCell cell = after->cellAt(std::min(sel.row, after->rows() - 1),
                                                  std::min(sel.column, after->columns() - 1));
        if (cell.isValid())
            m_c.edit->setTextCursor(cell.firstCursorPosition());
    }
}

void TfrmEditorTable::selectCellClick() {
    QTextTable* t = nullptr;
    TableSelection sel;
    if (!selection(&t, &sel))
        return;
    const QTextTableCell cell = t->cellAt(sel.row, sel.column);
    QTextCursor cursor = cell.firstCursorPosition();
    // Anchors at the cell's first position and extends to its last, selecting the whole cell
    // content.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    m_c.edit->setTextCursor(cursor);
}

void TfrmEditorTable::selectTableClick() {
    QTextTable* t = table();
    if (!t)
        return;
    // Spans from the first position of cell (0,0) to the last position of the bottom-right cell.
    // It works with the caret anywhere in the document.
    QTextCursor cursor = t->cellAt(0, 0).firstCursorPosition();
    const QTextTableCell last = t->cellAt(t->rows() - 1, t->columns() - 1);
    cursor.setPosition(last.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    m_c.edit->setTextCursor(cursor);
}

void TfrmEditorTable::propertiesClick(bool cellsTab) {
    QTextTable* t = nullptr;
    TableSelection sel;
    const bool inCells = selection(&t, &sel);
    // The cell tab needs selected cells. The table tab falls back to the document's first table
    // when the caret is outside it.
    if (cellsTab && !inCells)
        return;
    if (!t)
        t = table();
    if (!t)
        return;
    TfrmTableProperty dialog(this);
    const TableDialogValues tableValues = TableDialogValuesOf(TableProps(t));
    CellDialogValues cellValues;
    if (inCells) {
        cellValues = CellDialogValuesOf(CellProps(t->cellAt(sel.row, sel.column)));
        // The horizontal choice comes from the caret's paragraph and overrides the one
        // CellDialogValuesOf gave.
        cellValues.horizontal = HorizontalChoice(m_c.edit->textCursor().block());
    }
    // Without cells a null pointer is passed. Only when the dialog reports CellsShown are cell
    // values applied afterwards.
    dialog.SetValues(tableValues, inCells ? &cellValues : nullptr);
    dialog.controls().tabs->setCurrentWidget(cellsTab ? dialog.controls().cellsTab
                                                      : dialog.controls().tableTab);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CellDialogValues cells = dialog.CellValues();
    QTextCursor cursor = m_c.edit->textCursor();
    ApplyTablePropertyDialog(cursor, t, dialog.TableValues(),
                             dialog.CellsShown() ? &cells : nullptr);
    updateActions();
}

void TfrmEditorTable::fontPropertiesClick() {
    TfrmTableFont dialog(this);
    QTextCursor cursor = m_c.edit->textCursor();
    dialog.SetValues(TableTextValuesAt(m_doc, cursor));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The changed cursor is set back on the editor so its selection and format show the new text
    // values.
    ApplyTableText(cursor, dialog.Values());
    m_c.edit->setTextCursor(cursor);
}

void TfrmEditorTable::setHyperlinkClick() {
    QTextTable* t = nullptr;
    TableSelection sel;
    // Same precondition that enables the action in updateActions.
    if (!selection(&t, &sel))
        return;
    if (SetHyperlinkAtCaret(*m_c.edit, m_askLink, kTableLinkColor))
        updateActions();
}

void TfrmEditorTable::btnOkClick() {
    // Recorded before accept, because callers read TableSize after exec returns.
    m_tableSize = RichTableSize(m_doc);
    accept();
}

bool RunTableEditor(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                    AppContext& context, QSize& tableSize) {
    TfrmEditorTable editor(parent);
    LinkPageList pages;
    QStringList styles;
    LinkChoicesOf(page, pages, styles);
    editor.SetLinkChoices(pages, styles);
    // Replaces the default asker, so this link dialog takes its choices from this LinkChoicesOf
    // call with the recent URLs. The lists given to SetLinkChoices are then unused by it.
    editor.setLinkAsker([&](TextLink& link) {
        return TfrmBrowseLink::Ask(LinkChoicesOf(page, &context.recentUrls), true, &editor, link);
    });
    editor.LoadComponent(component);
    if (editor.exec() != QDialog::Accepted)
        return false;
    // StoreTo's result is ignored; true is returned on OK even when no attribute changed.
    editor.StoreTo(component);
    tableSize = editor.TableSize();
    return true;
}

bool EditTableComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                        AppContext& context) {
    QSize size;
    if (!RunTableEditor(parent, component, page, context, size))
        return false;
    // Adds margins to the laid-out size; a 300×100 table gives a 310×112 component.
    component.SetWidth(size.width() + 10);
    component.SetHeight(size.height() + 12);
    return true;
}

bool NewTableComponent(QWidget* parent, TXMLWebComponent& component, TXMLWebPage& page,
                       const AppContext& context) {
    // The default link asker is kept here, and it uses the choices set just below.
    Q_UNUSED(context);
    TfrmTableNew size(parent);
    // Cancelling either dialog returns false and leaves component untouched.
    if (size.exec() != QDialog::Accepted)
        return false;
    TfrmEditorTable editor(parent);
    LinkPageList pages;
    QStringList styles;
    LinkChoicesOf(page, pages, styles);
    editor.SetLinkChoices(pages, styles);
    editor.NewTable(size.Values());
    if (editor.exec() != QDialog::Accepted)
        return false;
    editor.StoreTo(component);
    // A 300×100 table gives a 315×115 component.
    component.SetWidth(editor.TableSize().width() + 15);
    component.SetHeight(editor.TableSize().height() + 15);
    return true;
}
