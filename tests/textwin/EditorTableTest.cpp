/*
 * Tests the table editor and the small dialogs it opens for new table size, row and column insert,
 * delete and split, table and cell properties, and table text. The fixture builds a page and a
 * table component in separate XML documents, plus a TfrmEditorTable. Most tests call NewTable,
 * place a caret or cell selection in the QTextEdit, trigger an action, and read back the
 * QTextTable or the component's stored attributes. Dialogs are answered by handlers queued with
 * OnNextModal, so each handler must be in place before the action that opens its dialog.
 */
#include "dialogs/ui/wEditorTable.h"

#include "app/ui/ColorButton.h"
#include "common/XmlDocument.h"
#include "dialogs/ui/wTableFont.h"
#include "dialogs/ui/wTableNew.h"
#include "dialogs/ui/wTableProp.h"
#include "dialogs/ui/wTableRowCol.h"
#include "model/dwWebComponent.h"
#include "model/dwWebPage.h"
#include "richtext/RichTextComponent.h"
#include "richtext/RichTextForm.h"
#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include "DialogShots.h"
#include "ModalSupport.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTextTable>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Pure red, used as a colour that differs from every default swatch the dialogs show.
const TColor kRed = RGBColor(255, 0, 0);

// Members are built in declaration order, so env exists before page takes its context, and xml
// exists before component is bound to its root.
class EditorTableTest : public ::testing::Test {
protected:
    EditorTableTest() : page(env.context()) {
        page.CreateIn(pageXml);
        // The component gets a root Component element in its own document, apart from the page's,
        // and is typed as a table component.
        XmlElement e = xml.setDocumentElement(xml.createElement("Component"));
        component.SetNode(e);
        component.SetType(ctTable);
    }
    const TfrmEditorTable::Controls& c() const { return editor.controls(); }
    QTextTable* table() const { return editor.table(); }
    // Puts the caret at the start of a cell without selecting anything.
    void caretInCell(int row, int column) {
        editor.controls().edit->setTextCursor(table()->cellAt(row, column).firstCursorPosition());
    }
    // Anchoring at the first position of one cell and moving to the last position of another gives
    // a cell-range selection over the rectangle between them.
    void selectCells(int r0, int c0, int r1, int c1) {
        QTextCursor cur = table()->cellAt(r0, c0).firstCursorPosition();
        cur.setPosition(table()->cellAt(r1, c1).lastCursorPosition().position(),
                        QTextCursor::KeepAnchor);
        editor.controls().edit->setTextCursor(cur);
    }
    // Returns one cell's text by selecting from its first to its last cursor position; an empty
    // cell gives an empty string.
    QString cellText(int row, int column) const {
        const QTextTableCell cell = table()->cellAt(row, column);
        QTextCursor cur = cell.firstCursorPosition();
        cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selectedText();
    }
    // Types through real key events, so the text passes through the editor as a user's typing
    // would.
    void typeInCell(int row, int column, const QString& text) {
        caretInCell(row, column);
        QTest::keyClicks(editor.controls().edit, text);
    }

    TestEnvironment env;
    XmlDocument pageXml;
    TXMLWebPage page;
    XmlDocument xml;
    TXMLWebComponent component;
    TfrmEditorTable editor;
};

// The defaults are 3 rows, 3 columns and width 300, but Values() reports width 0 until Specify
// width is checked, so an unchecked box means no width.
TEST(TableNewDialogTest, SizeAndOptionalWidth) {
    TfrmTableNew dialog;
    const auto& c = dialog.controls();
    EXPECT_EQ(dialog.windowTitle(), "New Table");
    EXPECT_EQ(c.rows->value(), 3);
    EXPECT_EQ(c.columns->value(), 3);
    EXPECT_EQ(c.rows->maximum(), 99);
    EXPECT_FALSE(c.specifyWidth->isChecked());
    EXPECT_FALSE(c.width->isEnabled());
    EXPECT_EQ(c.width->value(), 300);
    EXPECT_EQ(dialog.Values().width, 0);
    c.specifyWidth->setChecked(true);
    EXPECT_TRUE(c.width->isEnabled());
    c.rows->setValue(2);
    EXPECT_EQ(dialog.Values().rows, 2);
    EXPECT_EQ(dialog.Values().width, 300);
}

// A 3 x 3 table with width 300, and one without a width: 100 a cell.
TEST_F(EditorTableTest, NewTableCellWidths) {
    // With width 300, each of the 3 columns gets 300 / 3 = 100. With no width, the cells still get
    // 100 each.
    for (int width : {300, 0}) {
        editor.NewTable({3, 3, width});
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(table()->rows(), 3);
        EXPECT_EQ(table()->columns(), 3);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(CellProps(table()->cellAt(r, col)).width, 100);
        // The caret is left inside the new table, and the undo stack starts empty, so the new
        // table cannot be undone away.
        EXPECT_EQ(TableAt(c().edit->textCursor()), table());
        EXPECT_FALSE(c().undo->isEnabled());
    }
    // Width 200 over 4 columns gives 200 / 4 = 50 per cell.
    editor.NewTable({1, 4, 200});
    EXPECT_EQ(CellProps(table()->cellAt(0, 3)).width, 50);
}

TEST_F(EditorTableTest, NewComponentThroughBothDialogs) {
    // The editor's handler is queued inside the size dialog's handler, before that dialog's OK, so
    // it is already waiting when accepting the size opens the editor.
    OnNextModal<TfrmTableNew>([](TfrmTableNew& d) {
        d.controls().rows->setValue(2);
        d.controls().columns->setValue(2);
        OnNextModal<TfrmEditorTable>([](TfrmEditorTable& e) {
            QTest::keyClicks(e.controls().edit, "cell");
            e.controls().ok->click();
        });
        d.controls().ok->click();
    });
    ASSERT_TRUE(NewTableComponent(nullptr, component, page, env.context()));
    TRichTextDocument doc;
    ASSERT_TRUE(LoadComponentRichText(component, doc));
    QTextTable* t = FirstTable(doc.document());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    // Both stored forms must equal what RichTextHtml writes for the document loaded back from the
    // component, so storing and loading agree.
    EXPECT_EQ(component.GetAttr("htmlcode"), RichTextHtml(doc, RichHtmlForm::Design));
    EXPECT_EQ(component.GetAttr("exporthtml"), RichTextHtml(doc, RichHtmlForm::Published));
    EXPECT_TRUE(component.GetAttr("exporthtml").contains("cell"));
    const QSize size = TableLaidOutSize(t);
    EXPECT_GT(size.width(), 0);
    // A new component's size is the table's laid-out size plus 15 in each direction; the edit path
    // below adds other amounts.
    EXPECT_EQ(component.Width(), size.width() + 15);
    EXPECT_EQ(component.Height(), size.height() + 15);

    // cancelling the size writes nothing
    component.SetAttr("htmlcode", "kept");
    // Cancelling the size dialog ends the flow before the editor opens, so only one handler is
    // queued.
    OnNextModal<TfrmTableNew>([](TfrmTableNew& d) { d.controls().cancel->click(); });
    EXPECT_FALSE(NewTableComponent(nullptr, component, page, env.context()));
    EXPECT_EQ(component.GetAttr("htmlcode"), "kept");
}

TEST_F(EditorTableTest, EditStoresTheFormsAndSize) {
    editor.NewTable({2, 3, 0});
    editor.StoreTo(component);
    // A width of 1 marks the stored size, so the cancelled edit can be seen to leave it alone.
    component.SetWidth(1);
    const QString storedCode = component.GetAttr("editcode");

    OnNextModal<TfrmEditorTable>([](TfrmEditorTable& e) {
        QTest::keyClicks(e.controls().edit, "typed");
        e.controls().cancel->click();
    });
    EXPECT_FALSE(EditTableComponent(nullptr, component, page, env.context()));
    EXPECT_EQ(component.GetAttr("editcode"), storedCode);
    EXPECT_EQ(component.Width(), 1);

    OnNextModal<TfrmEditorTable>([](TfrmEditorTable& e) {
        // the caret starts in the first cell
        EXPECT_EQ(e.table()->cellAt(e.controls().edit->textCursor()).row(), 0);
        QTest::keyClicks(e.controls().edit, "typed");
        e.controls().ok->click();
    });
    EXPECT_TRUE(EditTableComponent(nullptr, component, page, env.context()));
    TRichTextDocument doc;
    ASSERT_TRUE(LoadComponentRichText(component, doc));
    EXPECT_EQ(component.GetAttr("htmlcode"), RichTextHtml(doc, RichHtmlForm::Design));
    EXPECT_TRUE(component.GetAttr("htmlcode").contains("typed"));
    const QSize size = TableLaidOutSize(FirstTable(doc.document()));
    // After an edit, the size is the laid-out size plus 10 across and 12 down, unlike the 15 added
    // for a new table.
    EXPECT_EQ(component.Width(), size.width() + 10);
    EXPECT_EQ(component.Height(), size.height() + 12);
}

TEST_F(EditorTableTest, EmptyEditcodeOpensWithoutTable) {
    // The component has no editcode, so the editor opens with no table and the table actions are
    // disabled.
    editor.LoadComponent(component);
    EXPECT_EQ(table(), nullptr);
    EXPECT_FALSE(c().cellProperties->isEnabled());
    EXPECT_FALSE(c().insertRowAbove->isEnabled());
    // Triggering the disabled actions directly must still neither create nor change a table.
    c().insertRowAbove->trigger();
    c().mergeCells->trigger();
    EXPECT_EQ(table(), nullptr);
}

TEST_F(EditorTableTest, RowColDialogModes) {
    // One dialog class serves three modes. The mode sets the title and labels, and the labels
    // switch between rows and columns as the radio buttons change.
    TfrmTableSelectRowCol insert(RowColMode::Insert);
    EXPECT_EQ(insert.windowTitle(), "Insert Rows or Columns");
    EXPECT_EQ(insert.controls().rows->text(), "Insert &Rows");
    EXPECT_EQ(insert.controls().countLabel->text(), "&Number of rows : ");
    EXPECT_EQ(insert.controls().firstSide->text(), "&Above the current row");
    insert.controls().columns->setChecked(true);
    EXPECT_EQ(insert.controls().countLabel->text(), "&Number of columns : ");
    EXPECT_EQ(insert.controls().secondSide->text(), "&Right side of the current column");
    insert.controls().secondSide->setChecked(true);
    EXPECT_TRUE(insert.Values().columns);
    EXPECT_TRUE(insert.Values().secondSide);

    TfrmTableSelectRowCol remove(RowColMode::Delete);
    EXPECT_EQ(remove.windowTitle(), "Delete Rows or Columns");
    EXPECT_EQ(remove.controls().columns->text(), "Delect &Columns");
    // Deleting needs no side, so the position group is hidden.
    EXPECT_TRUE(remove.controls().position->isHidden());

    TfrmTableSelectRowCol split(RowColMode::Split);
    EXPECT_EQ(split.windowTitle(), "Split Cell");
    // Splitting defaults to two parts.
    EXPECT_EQ(split.controls().count->value(), 2);
    EXPECT_EQ(split.controls().rows->text(), "Split into &rows");
}

TEST_F(EditorTableTest, InsertTwoColumnsLeftThroughTheDialog) {
    editor.NewTable({2, 3, 0});
    // Text in column 1 tracks where existing cells move.
    typeInCell(0, 1, "x");
    caretInCell(0, 1);
    OnNextModal<TfrmTableSelectRowCol>([](TfrmTableSelectRowCol& d) {
        EXPECT_EQ(d.windowTitle(), "Insert Rows or Columns");
        d.controls().columns->setChecked(true);
        d.controls().count->setValue(2);
        d.controls().firstSide->setChecked(true);
        d.controls().ok->click();
    });
    // Two columns inserted left of column 1 make 3 + 2 = 5 columns. They push x from column 1 to
    // column 3 and leave the new column 1 empty.
    c().insertRowsCols->trigger();
    EXPECT_EQ(table()->columns(), 5);
    EXPECT_EQ(cellText(0, 3), "x");
    EXPECT_EQ(cellText(0, 1), "");
    // one undo step takes both columns away
    c().undo->trigger();
    EXPECT_EQ(table()->columns(), 3);
    EXPECT_EQ(cellText(0, 1), "x");
}

TEST_F(EditorTableTest, SingleRowAndColumnCommands) {
    editor.NewTable({2, 2, 0});
    typeInCell(1, 1, "z");
    // The whole 2 x 2 table is selected, so the new row goes below its last row. z stays at (1,1),
    // and the table has 3 rows.
    selectCells(0, 0, 1, 1);
    c().insertRowBelow->trigger();
    EXPECT_EQ(table()->rows(), 3);
    EXPECT_EQ(cellText(1, 1), "z");
    caretInCell(1, 1);
    // A column inserted left of column 1 moves z to (1,2).
    c().insertColumnLeft->trigger();
    EXPECT_EQ(table()->columns(), 3);
    EXPECT_EQ(cellText(1, 2), "z");
    caretInCell(1, 2);
    // A row inserted above row 1 moves z down to (2,2).
    c().insertRowAbove->trigger();
    EXPECT_EQ(cellText(2, 2), "z");
    caretInCell(2, 2);
    // A column inserted right of column 2 lands after z, which stays at (2,2), giving four
    // columns.
    c().insertColumnRight->trigger();
    EXPECT_EQ(table()->columns(), 4);
    EXPECT_EQ(cellText(2, 2), "z");
}

TEST_F(EditorTableTest, DeleteThreeRowsFromTheSecondOfFour) {
    editor.NewTable({4, 2, 0});
    typeInCell(0, 0, "top");
    caretInCell(1, 0);
    // Deleting three rows starting from row 1 of four removes rows 1 to 3, leaving only row 0 with
    // its text.
    OnNextModal<TfrmTableSelectRowCol>([](TfrmTableSelectRowCol& d) {
        EXPECT_EQ(d.windowTitle(), "Delete Rows or Columns");
        d.controls().count->setValue(3);
        d.controls().ok->click();
    });
    c().deleteRowsCols->trigger();
    EXPECT_EQ(table()->rows(), 1);
    EXPECT_EQ(cellText(0, 0), "top");
}

TEST_F(EditorTableTest, SplitAndMergeCells) {
    editor.NewTable({2, 2, 0});
    caretInCell(0, 0);
    // A caret in one cell is no range, so merging is disabled.
    EXPECT_FALSE(c().mergeCells->isEnabled());
    OnNextModal<TfrmTableSelectRowCol>([](TfrmTableSelectRowCol& d) {
        d.controls().columns->setChecked(true);
        d.controls().ok->click(); // 2 columns
    });
    // Splitting (0,0) into two columns adds one column, 2 + 1 = 3. The cell below it, (1,0), now
    // spans the two columns the split made.
    c().splitCell->trigger();
    EXPECT_EQ(table()->columns(), 3);
    EXPECT_EQ(table()->cellAt(1, 0).columnSpan(), 2);

    // merging the two split cells back leaves a column covered by merged
    // cells only, which goes
    selectCells(0, 0, 0, 1);
    EXPECT_TRUE(c().mergeCells->isEnabled());
    c().mergeCells->trigger();
    // Merging (0,0) and (0,1) leaves a column made only of spanned cells, so that column is
    // removed. The table is back to 2 columns, with every span 1.
    EXPECT_EQ(table()->columns(), 2);
    EXPECT_EQ(table()->cellAt(0, 0).columnSpan(), 1);
    EXPECT_EQ(table()->cellAt(1, 0).columnSpan(), 1);
}

TEST_F(EditorTableTest, PasteFollowsTheClipboard) {
    editor.NewTable({1, 1, 0});
    // The paste action tracks the clipboard: it is disabled while the clipboard is empty and
    // enabled once it holds text.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(c().paste->isEnabled());
    QApplication::clipboard()->setText("pasted");
    EXPECT_TRUE(c().paste->isEnabled());
    c().paste->trigger();
    EXPECT_EQ(cellText(0, 0), "pasted");
}

TEST_F(EditorTableTest, SelectCellAndTable) {
    editor.NewTable({2, 2, 0});
    typeInCell(1, 0, "abc");
    selectCells(1, 0, 1, 1);
    // With cells (1,0) to (1,1) selected, the cell command narrows the selection to the text of
    // (1,0), where the selection began.
    c().selectCell->trigger();
    EXPECT_EQ(c().edit->textCursor().selectedText(), "abc");
    // The table command selects every cell: 2 rows by 2 columns.
    c().selectTable->trigger();
    int fr = 0, nr = 0, fc = 0, nc = 0;
    c().edit->textCursor().selectedTableCells(&fr, &nr, &fc, &nc);
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(nc, 2);
}

TEST_F(EditorTableTest, BorderColourOnlyGivesOneColourBorder) {
    editor.NewTable({2, 2, 0});
    OnNextModal<TfrmTableProperty>([](TfrmTableProperty& d) {
        // With no cell selection, the dialog opens on the table tab. No border colour is set, and
        // each colour button offers its own default swatch.
        EXPECT_EQ(d.controls().tabs->currentWidget(), d.controls().tableTab);
        EXPECT_EQ(d.controls().borderColor->color(), clNone);
        EXPECT_EQ(d.controls().borderColor->defaultSwatch(), RGBColor(0, 0, 0));
        EXPECT_EQ(d.controls().lightColor->defaultSwatch(), RGBColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(d.controls().darkColor->defaultSwatch(), RGBColor(0x80, 0x80, 0x80));
        EXPECT_EQ(d.controls().color->defaultSwatch(), RGBColor(0xFF, 0xFF, 0xFF));
        d.controls().borderColor->setColor(kRed);
        d.controls().cellPadding->setValue(4);
        d.controls().ok->click();
    });
    c().tableProperties->trigger();
    const RichTableProps p = TableProps(table());
    // A border colour alone gives the one-colour style, with the same red for the table border,
    // the cell border and the cell border's light side.
    EXPECT_EQ(p.borderStyle, TableBorderStyle::OneColor);
    EXPECT_EQ(p.borderColor, kRed);
    EXPECT_EQ(p.cellBorderColor, kRed);
    EXPECT_EQ(p.cellBorderLightColor, kRed);
    EXPECT_EQ(p.cellPadding, 4);
    // The tag stores the three colour buttons as border-light-dark numbers, with the unset ones as
    // clDefaultColor, so that reopening the dialog shows what was chosen.
    EXPECT_EQ(p.tag, QString::number(kRed) + "-" + QString::number(clDefaultColor) + "-" +
                         QString::number(clDefaultColor));

    // reopened, the three colours come from the tag; all default gives the
    // raised grey border
    OnNextModal<TfrmTableProperty>([](TfrmTableProperty& d) {
        EXPECT_EQ(d.controls().borderColor->color(), kRed);
        EXPECT_EQ(d.controls().lightColor->color(), clNone);
        // Clearing the border colour leaves all three colours unset.
        d.controls().borderColor->setColor(clNone);
        d.controls().ok->click();
    });
    c().tableProperties->trigger();
    const RichTableProps q = TableProps(table());
    // With all three colours unset, the table gets the raised style in 0x808080 and 0xC0C0C0, the
    // dialog's dark and light default swatches.
    EXPECT_EQ(q.borderStyle, TableBorderStyle::Raised);
    EXPECT_EQ(q.borderColor, RGBColor(0x80, 0x80, 0x80));
    EXPECT_EQ(q.borderLightColor, RGBColor(0xC0, 0xC0, 0xC0));
}

TEST_F(EditorTableTest, CellPropertiesOnTheSelectedCells) {
    editor.NewTable({2, 2, 0});
    typeInCell(0, 0, "a");
    typeInCell(0, 1, "b");
    selectCells(0, 0, 0, 1);
    OnNextModal<TfrmTableProperty>([](TfrmTableProperty& d) {
        // A cell selection shows the cells tab, and the dialog opens on it.
        EXPECT_TRUE(d.CellsShown());
        EXPECT_EQ(d.controls().tabs->currentWidget(), d.controls().cellsTab);
        EXPECT_EQ(d.controls().horizontal->currentText(), "(Default)");
        d.controls().cellColor->setColor(kRed);
        d.controls().cellBorderColor->setColor(RGBColor(0, 0, 255));
        d.controls().vertical->setCurrentIndex(3);   // Bottom
        d.controls().horizontal->setCurrentIndex(3); // Center
        d.controls().ok->click();
    });
    c().cellProperties->trigger();
    for (int col = 0; col < 2; ++col) {
        // Each of the two selected cells takes the colour, the bottom alignment and the border
        // colour. Of the side colours, qlvB takes the border colour while qlvL stays
        // clDefaultColor.
        const RichCellProps p = CellProps(table()->cellAt(0, col));
        EXPECT_EQ(p.color, kRed);
        EXPECT_EQ(p.valign, CellVAlign::Bottom);
        EXPECT_EQ(p.borderColor, RGBColor(0, 0, 255));
        EXPECT_EQ(p.qlvB, RGBColor(0, 0, 255));
        EXPECT_EQ(p.qlvL, clDefaultColor);
        EXPECT_EQ(BlockAlignment(table()->cellAt(0, col).firstCursorPosition().block()),
                  RichAlign::Center);
    }
    // The unselected row keeps no colour.
    EXPECT_EQ(CellProps(table()->cellAt(1, 0)).color, clNone);
    // Applying cell properties gives the table's cell borders the lowered style.
    EXPECT_EQ(TableProps(table()).cellBorderStyle, TableBorderStyle::Lowered);
}

TEST_F(EditorTableTest, CellPropertiesOutsideTheTableDoNothing) {
    editor.NewTable({2, 2, 0});
    // The caret goes to the document's end, after the table, where no cell lies under it.
    QTextCursor end(editor.document().document());
    end.movePosition(QTextCursor::End);
    c().edit->setTextCursor(end);
    EXPECT_FALSE(c().cellProperties->isEnabled());
    // A dialog opening here would fail the test as unexpected.
    c().cellProperties->trigger();
    // Events are processed so that any dialog the disabled trigger had queued would open now and
    // fail the test.
    QApplication::processEvents();
    // the table tab alone opens on the table
    OnNextModal<TfrmTableProperty>([](TfrmTableProperty& d) {
        EXPECT_FALSE(d.CellsShown());
        d.controls().cancel->click();
    });
    c().tableProperties->trigger();
}

TEST_F(EditorTableTest, TableTextDialogFormatsTheSelection) {
    editor.NewTable({1, 2, 0});
    typeInCell(0, 1, "big");
    // Selects the text of cell (0,1) alone, as a plain text selection inside one cell.
    QTextCursor cur = table()->cellAt(0, 1).firstCursorPosition();
    cur.setPosition(table()->cellAt(0, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    c().edit->setTextCursor(cur);
    OnNextModal<TfrmTableFont>([](TfrmTableFont& d) {
        EXPECT_EQ(d.windowTitle(), "Table Text");
        // The dialog starts at size 10 in Arial, the same base the text editor uses.
        EXPECT_EQ(d.controls().size->value(), 10);
        EXPECT_EQ(d.controls().font->currentText(), "Arial");
        d.controls().size->setValue(14);
        d.controls().bold->setChecked(true);
        d.controls().color->setColor(kRed);
        d.controls().align->setCurrentIndex(int(RichAlign::Right));
        d.controls().ok->click();
    });
    c().fontProperties->trigger();
    editor.StoreTo(component);
    const QString html = component.GetAttr("htmlcode");
    // Size 14 is written as font-size:19px in the design form but as class ws14 in the published
    // form; bold sits inside the font tag.
    EXPECT_TRUE(html.contains("<font style=\"font-size:19px\" color=\"#FF0000\"><B>big</B></font>"))
        << html;
    EXPECT_TRUE(
        component.GetAttr("exporthtml").contains("<font class=\"ws14\" color=\"#FF0000\">"));
    EXPECT_EQ(BlockAlignment(table()->cellAt(0, 1).firstCursorPosition().block()),
              RichAlign::Right);
    // The stored design form is exactly what RichTextHtml gives for the editor's own document.
    EXPECT_EQ(html, RichTextHtml(editor.document(), RichHtmlForm::Design));
}

TEST_F(EditorTableTest, HyperlinkInACellIsBlue) {
    // A green page link colour is set to show that the link in the cell does not take it.
    page.SetBodyAttr("hyperlinkcolor", "#00FF00");
    editor.NewTable({1, 1, 0});
    typeInCell(0, 0, "go");
    editor.setLinkAsker([](TextLink& link) {
        link.url = "http://a.b/";
        return true;
    });
    caretInCell(0, 0);
    // A bare caret gives nothing to link, so the action stays disabled until text is selected.
    EXPECT_FALSE(c().setHyperlink->isEnabled());
    // Selecting a single cell from its first to its last position selects its text, not the cell.
    selectCells(0, 0, 0, 0); // the text of the one cell
    EXPECT_EQ(c().edit->textCursor().selectedText(), "go");
    ASSERT_TRUE(c().setHyperlink->isEnabled());
    c().setHyperlink->trigger();
    QTextCursor in = table()->cellAt(0, 0).firstCursorPosition();
    // charFormat reports the format of the character before the cursor, so one step past the cell
    // start reads the first linked character.
    in.setPosition(in.position() + 1);
    EXPECT_EQ(FormatColor(in.charFormat()), RGBColor(0, 0, 255));
    EXPECT_FALSE(LinkInfoAt(in).isEmpty());
    editor.StoreTo(component);
    // The published form carries the link as an anchor with the address the asker set.
    EXPECT_TRUE(component.GetAttr("exporthtml").contains("<a href=\"http://a.b/\">"));
}

TEST_F(EditorTableTest, Pictures) {
    editor.NewTable({3, 3, 300});
    typeInCell(0, 0, "Name");
    typeInCell(0, 1, "Price");
    editor.show();
    // Each dialog is shown before the grab so that it is laid out; more than four colours means it
    // drew more than a blank face.
    EXPECT_GT(DistinctColors(GrabDialog(editor, "table_editor")), 4);
    editor.hide();
    TfrmTableProperty prop;
    CellDialogValues cells;
    // Passing cell values as well makes the properties dialog include its cells tab.
    prop.SetValues(TableDialogValues(), &cells);
    prop.show();
    EXPECT_GT(DistinctColors(GrabDialog(prop, "table_properties")), 4);
    TfrmTableSelectRowCol rowcol(RowColMode::Insert);
    rowcol.show();
    EXPECT_GT(DistinctColors(GrabDialog(rowcol, "table_rowcol")), 4);
    TfrmTableFont font;
    font.show();
    EXPECT_GT(DistinctColors(GrabDialog(font, "table_text")), 4);
    TfrmTableNew size;
    size.show();
    EXPECT_GT(DistinctColors(GrabDialog(size, "table_new")), 4);
}

} // namespace
