/*
 * Tests the table operations of the rich-text editor by building tables in a fresh document
 * through TableFixture, changing them and then reading back cell text, widths, spans and
 * properties, or the HTML written for them. Each fixture cell starts out holding its own
 * "row,column" text, so after an insert, delete, merge or split a test can see which original cell
 * ended up where. The parameterised suites check the colour rules of the table and cell property
 * dialogs and that the three dialog colours read back unchanged. The last tests cover applying the
 * whole dialog to a selection and the laid-out size.
 */
#include "RichTextTestUtil.h"

#include "richtext/RichTextHtml.h"
#include "richtext/RichTextTable.h"

#include <gtest/gtest.h>

namespace {

// Expected border colours of a new table: kGrey is its dark shade and kSilver its light shade, as
// the default-appearance test asserts.
const TColor kGrey = RGBColor(0x80, 0x80, 0x80);
const TColor kSilver = RGBColor(0xC0, 0xC0, 0xC0);
const TColor kRed = RGBColor(255, 0, 0);
const TColor kGreen = RGBColor(0, 255, 0);
const TColor kBlue = RGBColor(0, 0, 255);

struct TableFixture {
    TRichTextDocument doc;
    QTextTable* table = nullptr;
    // A width of 0 still gives each column a width; the first test shows 100 per column both with
    // width 0 and with 300 over three columns.
    TableFixture(int rows, int columns, int width = 0) {
        // The table goes at the end of the document, so the fixture owns the only table and later
        // cell lookups through it stay valid until the document changes.
        QTextCursor c = EndOf(doc);
        table = InsertNewTable(c, rows, columns, width);
        // each cell names its position: "r,c"
        for (int r = 0; r < rows; ++r) {
            for (int col = 0; col < columns; ++col) {
                // Text goes into the first position of each cell, so a cell that was never filled
                // reads back as the empty string.
                QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
                cc.insertText(QString("%1,%2").arg(r).arg(col));
            }
        }
    }
    // Selects from the cell's first to its last cursor position, so the result is the cell's whole
    // text; after a merge it holds the text of every merged cell.
    QString text(int r, int c) const {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor cur = cell.firstCursorPosition();
        cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selectedText();
    }
    // Reads the width stored in the cell's properties, not a laid-out width, so it is checked
    // right after a table edit.
    int width(int r, int c) const { return CellProps(table->cellAt(r, c)).width; }
};

TEST(RichTableTest, NewTableHasDefaultAppearanceAndWidths) {
    // Both an explicit width (300 over 3 columns) and width 0 must give 100 per column.
    for (int width : {300, 0}) {
        TableFixture f(3, 3, width);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(f.width(r, c), 100) << width;
        const RichTableProps p = TableProps(f.table);
        // A new table's properties must equal a default-constructed RichTableProps; the assertions
        // below pin down what those defaults are.
        EXPECT_EQ(p, RichTableProps{});
        EXPECT_EQ(p.borderStyle, TableBorderStyle::Raised);
        EXPECT_EQ(p.cellBorderStyle, TableBorderStyle::Lowered);
        EXPECT_EQ(p.borderColor, kGrey);
        EXPECT_EQ(p.borderLightColor, kSilver);
        EXPECT_EQ(p.cellPadding, 1);
        EXPECT_EQ(p.cellHSpacing, 2);
        EXPECT_EQ(p.tag, "");
        const RichCellProps cell = CellProps(f.table->cellAt(1, 1));
        // The qlv colours hold the raw cell-dialog choices, so a new cell has clDefaultColor in
        // all three and no background colour.
        EXPECT_EQ(cell.qlvB, clDefaultColor);
        EXPECT_EQ(cell.qlvL, clDefaultColor);
        EXPECT_EQ(cell.qlvD, clDefaultColor);
        EXPECT_EQ(cell.color, clNone);
    }
    TableFixture narrow(1, 4, 90);
    // 90 spread over four columns is 22.5; the expected 22 shows the share is rounded down.
    EXPECT_EQ(narrow.width(0, 0), 22);
}

TEST(RichTableTest, TableHtmlInBothForms) {
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    QTextTable* t = InsertNewTable(c, 1, 2, 0);
    // The cursor returned by the insert sits in the first cell, so "A" lands in cell (0,0) at 14
    // points.
    AddRun(c, "A", Fmt("", 14, clNone));
    RichCellProps cp = CellProps(t->cellAt(0, 1));
    cp.color = kRed;
    cp.valign = CellVAlign::Top;
    SetCellProps(t, t->cellAt(0, 1), cp);
    // The table's border is Raised: light colour (C0C0C0) on top and left, dark (808080) on right
    // and bottom, with padding 1 and spacing 2 from the defaults.
    const QString table = "<table border=1 cellpadding=1 cellspacing=2 style=\"border-collapse:"
                          "separate; border-spacing:2px 2px; border:1px solid; border-color:"
                          "#C0C0C0 #808080 #808080 #C0C0C0; font-size:inherit\">" +
                          kCrLf + "<tr>" + kCrLf;
    // Cells are Lowered, so their border colours are the table's reversed: dark top and left,
    // light right and bottom.
    const QString cellStyle = " style=\"border:1px solid; border-color:#808080 #C0C0C0 #C0C0C0 "
                              "#808080\">";
    // The second cell is empty, so its paragraph is written as a line break; its valign and
    // bgcolor come from the properties set above.
    const QString second = "<td width=100 valign=top bgcolor=\"#FF0000\"" + cellStyle +
                           Div("<br>") + "</td>" + kCrLf + "</tr>" + kCrLf + "</table>" + kCrLf;
    // the filler paragraphs around the table are not written
    EXPECT_EQ(RichTextHtml(doc, RichHtmlForm::Published),
              PublishedOpen() + table + "<td width=100" + cellStyle +
                  Div("<font class=\"ws14\">A</font>") + "</td>" + kCrLf + second +
                  PublishedClose());
    EXPECT_EQ(RichTextHtml(doc, RichHtmlForm::Design),
              DesignOpen(10, "#000000", "Arial") + table + "<td width=100" + cellStyle +
                  Div("<font style=\"font-size:19px\">A</font>") + "</td>" + kCrLf + second +
                  DesignClose());
}

TEST(RichTableTest, InsertRowsAndColumnsOnTheChosenSide) {
    {
        TableFixture f(3, 3, 300);
        // A TableSelection here reads as first row, first column, row count, column count: this
        // one is the single cell (1,1).
        TableSelection sel{1, 1, 1, 1};
        // Two columns go in before column 1, so the old column 1 moves to index 3 and the new ones
        // start empty with the default width of 100.
        InsertTableColumns(f.table, sel, TableSide::Left, 2);
        ASSERT_EQ(f.table->columns(), 5);
        EXPECT_EQ(f.text(1, 0), "1,0");
        EXPECT_EQ(f.text(1, 1), "");
        EXPECT_EQ(f.text(1, 2), "");
        EXPECT_EQ(f.text(1, 3), "1,1");
        EXPECT_EQ(f.width(0, 1), 100);
    }
    {
        TableFixture f(3, 3);
        // Row 0, columns 0 and 1; inserting on the right goes after the last selected column, so
        // the new column is index 2.
        TableSelection sel{0, 0, 1, 2}; // two cells selected
        InsertTableColumns(f.table, sel, TableSide::Right, 1);
        EXPECT_EQ(f.text(0, 1), "0,1");
        EXPECT_EQ(f.text(0, 2), "");
        EXPECT_EQ(f.text(0, 3), "0,2");
    }
    {
        TableFixture f(2, 2);
        // Rows 0 and 1 of column 0; Below inserts after the last selected row, so the new empty
        // row is index 2.
        TableSelection sel{0, 0, 2, 1};
        InsertTableRows(f.table, sel, TableSide::Below, 1);
        ASSERT_EQ(f.table->rows(), 3);
        EXPECT_EQ(f.text(1, 0), "1,0");
        EXPECT_EQ(f.text(2, 0), "");
        // Two rows above row 0 push the old row 0 down to index 2; the new cells get default cell
        // properties.
        InsertTableRows(f.table, TableSelection{0, 1, 1, 1}, TableSide::Above, 2);
        ASSERT_EQ(f.table->rows(), 5);
        EXPECT_EQ(f.text(0, 1), "");
        EXPECT_EQ(f.text(2, 1), "0,1");
        EXPECT_EQ(CellProps(f.table->cellAt(0, 0)).qlvB, clDefaultColor);
    }
}

TEST(RichTableTest, DeleteRowsAndColumnsFromTheFirstSelected) {
    TableFixture f(4, 2);
    // The count, not the selection size, decides how many go: three rows from row 1 leave only row
    // 0.
    DeleteTableRows(f.table, TableSelection{1, 0, 1, 1}, 3);
    ASSERT_EQ(f.table->rows(), 1);
    EXPECT_EQ(f.text(0, 0), "0,0");
    TableFixture g(2, 4);
    // Five columns from column 2 of a four-column table stop at the table's end, leaving columns 0
    // and 1.
    DeleteTableColumns(g.table, TableSelection{0, 2, 1, 1}, 5); // more than there are
    ASSERT_EQ(g.table->columns(), 2);
    EXPECT_EQ(g.text(1, 1), "1,1");
}

TEST(RichTableTest, MergeRemovesRowsAndColumnsWithoutOwnCells) {
    {
        TableFixture f(3, 3, 300);
        // Merging a whole row of three cells gives one cell spanning 3 columns whose width is the
        // sum, 300; no column is removed because the other rows still have their own cells there.
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 1, 3}));
        EXPECT_EQ(f.table->rows(), 3);
        EXPECT_EQ(f.table->cellAt(0, 0).columnSpan(), 3);
        EXPECT_EQ(f.width(0, 0), 300);
        // Merging keeps the text of all three cells in the merged cell, starting with the first
        // one.
        EXPECT_TRUE(f.text(0, 0).startsWith("0,0"));
        EXPECT_TRUE(f.text(0, 0).contains("0,2"));
    }
    {
        // a 2 x 2 block in a 3 x 3 table leaves every row and column its own cell
        TableFixture f(3, 3);
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 2, 2}));
        EXPECT_EQ(f.table->rows(), 3);
        EXPECT_EQ(f.table->columns(), 3);
        // Looking up any position inside the merged block gives the merged cell, whose row is 0.
        EXPECT_EQ(f.table->cellAt(1, 1).row(), 0);
    }
    {
        // merging both rows of two columns: the second row and column go away
        TableFixture f(2, 3);
        // Column 1 now lies wholly inside the merged cell, so it goes away and the merged cell
        // spans only 1 column, while its width adds up to 200; both rows stay because column 2
        // keeps a cell in each.
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 2, 2}));
        EXPECT_EQ(f.table->rows(), 2); // column 2 still has a cell per row
        EXPECT_EQ(f.table->columns(), 2);
        EXPECT_EQ(f.table->cellAt(0, 0).rowSpan(), 2);
        EXPECT_EQ(f.table->cellAt(0, 0).columnSpan(), 1);
        EXPECT_EQ(f.text(0, 1), "0,2");
        EXPECT_EQ(f.width(0, 0), 200);
    }
    {
        TableFixture f(2, 2);
        // A 2 x 2 table merged completely leaves no row or column with its own cell except the
        // first, so it shrinks to 1 x 1.
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 2, 2}));
        EXPECT_EQ(f.table->rows(), 1);
        EXPECT_EQ(f.table->columns(), 1);
    }
    {
        TableFixture f(3, 3);
        // One cell alone cannot be merged.
        EXPECT_FALSE(CanMergeTableCells(f.table, TableSelection{1, 1, 1, 1}));
        // Merges (0,0) and (0,1) so the next rectangle, starting at column 1, cuts through that
        // merged cell.
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 1, 2}));
        // a rectangle that cuts the merged cell
        EXPECT_FALSE(CanMergeTableCells(f.table, TableSelection{0, 1, 2, 2}));
        EXPECT_FALSE(MergeTableCells(f.table, TableSelection{0, 1, 2, 2}));
        // Rows 2 and 3 are asked for but the table has only three rows, so this rectangle cannot
        // be merged.
        EXPECT_FALSE(CanMergeTableCells(f.table, TableSelection{2, 2, 2, 2}));
    }
}

TEST(RichTableTest, SplitCellsIntoRowsAndColumns) {
    {
        TableFixture f(2, 2, 200);
        // The cell is given a colour first so the test can show that the new cells copy the split
        // cell's properties.
        RichCellProps cp = CellProps(f.table->cellAt(0, 0));
        cp.color = kBlue;
        SetCellProps(f.table, f.table->cellAt(0, 0), cp);
        // Splitting cell (0,0) of a 200-wide table into 2 adds a column and halves the cell's
        // width of 100 into 50 and 50.
        SplitTableCellsIntoColumns(f.table, TableSelection{0, 0, 1, 1}, 2);
        ASSERT_EQ(f.table->columns(), 3);
        EXPECT_EQ(f.text(0, 0), "0,0");
        EXPECT_EQ(f.text(0, 1), "");
        EXPECT_EQ(f.width(0, 0), 50);
        EXPECT_EQ(f.width(0, 1), 50);
        EXPECT_EQ(CellProps(f.table->cellAt(0, 1)).color, kBlue);
        // the other row's cell stretches over the new column
        EXPECT_EQ(f.table->cellAt(1, 0).columnSpan(), 2);
        // Column 1's cells move to index 2, keeping their text.
        EXPECT_EQ(f.text(1, 2), "1,1");
    }
    {
        TableFixture f(2, 2);
        // Splitting cell (0,1) into 3 rows adds two rows; the other cell of row 0 spans all three
        // and row 1 moves to index 3.
        SplitTableCellsIntoRows(f.table, TableSelection{0, 1, 1, 1}, 3);
        ASSERT_EQ(f.table->rows(), 4);
        EXPECT_EQ(f.table->cellAt(0, 0).rowSpan(), 3);
        EXPECT_EQ(f.text(0, 1), "0,1");
        EXPECT_EQ(f.table->cellAt(2, 1).row(), 2);
        EXPECT_EQ(f.text(3, 0), "1,0");
    }
    {
        // a merged cell splits back without new columns
        TableFixture f(1, 3);
        ASSERT_TRUE(MergeTableCells(f.table, TableSelection{0, 0, 1, 2}));
        // The second column then has no cell of its own in the only row, so merging removed it.
        ASSERT_EQ(f.table->columns(), 2); // no column without its own cell
        TableFixture g(2, 3);
        ASSERT_TRUE(MergeTableCells(g.table, TableSelection{0, 0, 1, 2}));
        // In a 2 x 3 table the second row keeps column 1, so the merged cell spans columns and all
        // 3 columns remain.
        ASSERT_EQ(g.table->columns(), 3);
        // The merged cell already spans two columns, so splitting it in two reuses that span
        // instead of adding columns.
        SplitTableCellsIntoColumns(g.table, TableSelection{0, 0, 1, 2}, 2);
        EXPECT_EQ(g.table->columns(), 3);
        EXPECT_EQ(g.table->cellAt(0, 1).column(), 1);
        EXPECT_EQ(g.table->cellAt(0, 0).columnSpan(), 1);
    }
    {
        // both cells of a column split: the second split finds the span ready
        TableFixture f(2, 2);
        // The first cell's split adds a column and stretches (1,0) over it; (1,0) then already
        // spans 2 and splits within that span, so the table ends with 3 columns and no spans.
        SplitTableCellsIntoColumns(f.table, TableSelection{0, 0, 2, 1}, 2);
        EXPECT_EQ(f.table->columns(), 3);
        EXPECT_EQ(f.table->cellAt(0, 0).columnSpan(), 1);
        EXPECT_EQ(f.table->cellAt(1, 0).columnSpan(), 1);
        EXPECT_EQ(f.text(1, 0), "1,0");
        EXPECT_EQ(f.text(1, 2), "1,1");
    }
}

// ---- the property dialog's colour rules

struct ColorCase {
    const char* name;
    TColor B, L, D;
    TableBorderStyle style;
    TColor border, light, cellBorder, cellLight;
    QString tag;
};
// Prints a failing case by its name instead of its bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

// The text form of clDefaultColor, the part of the tag written for a colour left at default.
const QString kDef = QString::number(clDefaultColor);

class TableColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(TableColorTest, ApplyTableDialog) {
    const ColorCase& c = GetParam();
    RichTableProps p;
    TableDialogValues v;
    v.borderWidth = 3;
    v.cellPadding = 4;
    v.cellSpacing = 5;
    // B, L and D are the dialog's border, light and dark choices; the expected results show the
    // dark colour wins the dark side, the light colour the light side, and the border colour fills
    // whichever side is left at default.
    v.borderColor = c.B;
    v.lightColor = c.L;
    v.darkColor = c.D;
    ApplyTableDialog(p, v);
    EXPECT_EQ(p.borderStyle, c.style);
    EXPECT_EQ(p.borderColor, c.border);
    EXPECT_EQ(p.borderLightColor, c.light);
    EXPECT_EQ(p.cellBorderColor, c.cellBorder);
    EXPECT_EQ(p.cellBorderLightColor, c.cellLight);
    EXPECT_EQ(p.tag, c.tag);
    // The single dialog border width applies to both the table and its cells, and the single
    // spacing to both directions of cell and border spacing.
    EXPECT_EQ(p.borderWidth, 3);
    EXPECT_EQ(p.cellBorderWidth, 3);
    EXPECT_EQ(p.cellPadding, 4);
    EXPECT_EQ(p.cellHSpacing, 5);
    EXPECT_EQ(p.cellVSpacing, 5);
    EXPECT_EQ(p.borderHSpacing, 5);
    EXPECT_EQ(p.borderVSpacing, 5);
    EXPECT_EQ(p.color, clNone); // not changed
    // the dialog reads its three colours back from the tag
    const TableDialogValues back = TableDialogValuesOf(p);
    EXPECT_EQ(back.borderColor, c.B);
    EXPECT_EQ(back.lightColor, c.L);
    EXPECT_EQ(back.darkColor, c.D);
}

const TColor kD = clDefaultColor;
INSTANTIATE_TEST_SUITE_P(
    Rules, TableColorTest,
    ::testing::Values(
        ColorCase{"all_default", kD, kD, kD, TableBorderStyle::Raised, kGrey, kSilver, kGrey,
                  kSilver, kDef + "-" + kDef + "-" + kDef},
        ColorCase{"border_only_red", kRed, kD, kD, TableBorderStyle::OneColor, kRed, kRed, kRed,
                  kRed, "255-" + kDef + "-" + kDef},
        ColorCase{"light_only", kD, kGreen, kD, TableBorderStyle::Raised, kGrey, kGreen, kGrey,
                  kGreen, kDef + "-65280-" + kDef},
        ColorCase{"dark_only", kD, kD, kBlue, TableBorderStyle::Raised, kBlue, kSilver, kBlue,
                  kSilver, kDef + "-" + kDef + "-16711680"},
        ColorCase{"border_and_dark", kRed, kD, kBlue, TableBorderStyle::Raised, kBlue, kRed,
                  kBlue, kRed, "255-" + kDef + "-16711680"},
        ColorCase{"all_chosen", kRed, kGreen, kBlue, TableBorderStyle::Raised, kBlue, kGreen,
                  kBlue, kGreen, "255-65280-16711680"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableDialogTest, OneColourTableWritesRedBorders) {
    TableFixture f(1, 1);
    QTextCursor cur = f.table->cellAt(0, 0).firstCursorPosition();
    TableDialogValues v = TableDialogValuesOf(TableProps(f.table));
    // A new table has no tag, so all three dialog colours read as default.
    EXPECT_EQ(v.borderColor, clDefaultColor); // no tag yet
    v.borderColor = kRed;
    // A background colour is applied only because colorChanged is set with it.
    v.color = RGBColor(0xEE, 0xEE, 0xEE);
    v.colorChanged = true;
    // With no cell values passed only the table tab is applied.
    ApplyTablePropertyDialog(cur, f.table, v, nullptr);
    const QString html = RichTextHtml(f.doc, RichHtmlForm::Published);
    EXPECT_TRUE(html.contains(" bgcolor=\"#EEEEEE\"")) << html.toStdString();
    // The table's one-colour border is written with a single colour, while each cell still gets
    // all four sides, all red.
    EXPECT_TRUE(html.contains("border:1px solid; border-color:#FF0000; font-size:inherit"));
    EXPECT_TRUE(html.contains("border:1px solid; border-color:#FF0000 #FF0000 #FF0000 #FF0000"));
}

// One row of the cell-dialog colour rules: the chosen border, light and dark colours and the
// border and light colours they must give.
struct CellCase {
    const char* name;
    TColor b, l, d;
    TColor border, light;
};
// Prints a failing case by its name.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }
class CellColorTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellColorTest, ApplyCellDialog) {
    const CellCase& c = GetParam();
    RichCellProps cell;
    CellDialogValues v;
    // The results follow the table rule: dark, if chosen, becomes the border colour; otherwise the
    // border colour; light, if chosen, becomes the light colour, otherwise the border colour.
    v.borderColor = c.b;
    v.lightColor = c.l;
    v.darkColor = c.d;
    v.valign = CellVAlign::Middle;
    v.color = kGreen;
    ApplyCellDialog(cell, v);
    EXPECT_EQ(cell.borderColor, c.border);
    EXPECT_EQ(cell.borderLightColor, c.light);
    // The raw choices are kept in qlvB, qlvL and qlvD, so the dialog reads them back unchanged
    // below.
    EXPECT_EQ(cell.qlvB, c.b);
    EXPECT_EQ(cell.qlvL, c.l);
    EXPECT_EQ(cell.qlvD, c.d);
    EXPECT_EQ(cell.valign, CellVAlign::Middle);
    EXPECT_EQ(cell.color, kGreen);
    const CellDialogValues back = CellDialogValuesOf(cell);
    EXPECT_EQ(back.borderColor, c.b);
    EXPECT_EQ(back.lightColor, c.l);
    EXPECT_EQ(back.darkColor, c.d);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CellColorTest,
    ::testing::Values(CellCase{"none", kD, kD, kD, kD, kD},
                      CellCase{"border", kRed, kD, kD, kRed, kRed},
                      CellCase{"light", kD, kGreen, kD, kD, kGreen},
                      CellCase{"dark", kD, kD, kBlue, kBlue, kD},
                      CellCase{"border_dark", kRed, kD, kBlue, kBlue, kRed},
                      CellCase{"all", kRed, kGreen, kBlue, kBlue, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableDialogTest, CellTabAppliesToSelectedCellsOnly) {
    TableFixture f(2, 2);
    QTextCursor cur(f.doc.document());
    // The selection runs from cell (0,0) to cell (0,1), so only the first row's two cells count as
    // selected.
    cur.setPosition(f.table->cellAt(0, 0).firstPosition());
    cur.setPosition(f.table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    CellDialogValues cells;
    cells.borderColor = kRed;
    cells.horizontal = 3; // "Center"
    RichTableProps before = TableProps(f.table);
    // The one-colour cell style is set beforehand so the test can show that applying the dialog
    // derives the style again from the dialog colours.
    before.cellBorderStyle = TableBorderStyle::OneColor;
    SetTableProps(f.table, before);
    ApplyTablePropertyDialog(cur, f.table, TableDialogValuesOf(before), &cells);
    // The dialog values, all default, give back the Lowered cell style.
    EXPECT_EQ(TableProps(f.table).cellBorderStyle, TableBorderStyle::Lowered);
    EXPECT_EQ(CellProps(f.table->cellAt(0, 0)).qlvB, kRed);
    EXPECT_EQ(CellProps(f.table->cellAt(0, 1)).qlvB, kRed);
    // The unselected row keeps default colours, and its alignment stays Left.
    EXPECT_EQ(CellProps(f.table->cellAt(1, 0)).qlvB, clDefaultColor);
    EXPECT_EQ(BlockAlignment(f.table->cellAt(0, 1).firstCursorPosition().block()),
              RichAlign::Center);
    EXPECT_EQ(BlockAlignment(f.table->cellAt(1, 1).firstCursorPosition().block()),
              RichAlign::Left);

    // with the caret outside the table the cell tab does nothing
    TRichTextDocument doc;
    QTextCursor c = EndOf(doc);
    AddRun(c, "before");
    QTextCursor at = EndOf(doc);
    NewParagraph(at);
    // A paragraph separates "before" from the table so that position 2 lies in plain text outside
    // it.
    QTextTable* t = InsertNewTable(at, 1, 1, 0);
    QTextCursor outside(doc.document());
    outside.setPosition(2);
    TableSelection sel;
    // Outside the table there is no table selection and no table at the caret.
    EXPECT_FALSE(TableSelectionOf(outside, t, &sel));
    EXPECT_EQ(TableAt(outside), nullptr);
    // The cell values are passed but must be ignored, so the cell keeps its default colour.
    ApplyTablePropertyDialog(outside, t, TableDialogValuesOf(TableProps(t)), &cells);
    EXPECT_EQ(CellProps(t->cellAt(0, 0)).qlvB, clDefaultColor);
}

TEST(RichTableTest, LaidOutSizeGrowsWithCells) {
    // Each size is measured on a table in its own fresh document.
    auto size = [](int rows, int columns, int width) {
        TRichTextDocument doc;
        QTextCursor c = EndOf(doc);
        return TableLaidOutSize(InsertNewTable(c, rows, columns, width));
    };
    const QSize one = size(1, 1, 100), two = size(1, 2, 200), three = size(1, 3, 300);
    // Borders and spacing make the laid-out width larger than the 100 given to the cells.
    EXPECT_GT(one.width(), 100);
    // Every extra 100-wide column adds the same amount, so the widths grow in equal steps.
    EXPECT_EQ(three.width() - two.width(), two.width() - one.width());
    // Widening the only column by 100 adds exactly 100, so the border and spacing part stays
    // fixed.
    EXPECT_EQ(size(1, 1, 200).width() - one.width(), 100);
    EXPECT_GT(size(3, 1, 100).height(), one.height());
    // Extra rows add height but no width.
    EXPECT_EQ(size(3, 1, 100).width(), one.width());
}

} // namespace
