// The table of the table editor on QTextTable: its appearance and the cells'
// properties (kept as properties of our own on Qt's formats, mirrored into
// Qt's own border and spacing properties for display), a new table, the row,
// column, split and merge operations, the property dialog's colour rules and
// the laid-out size.
#pragma once

#include "common/gwCommonFunc.h"

#include <QSize>
#include <QString>
#include <QTextCursor>
#include <QTextTable>

// The colour number standing for "default" in the tag and the cell colours.
constexpr TColor clDefaultColor = 0x20000000;

enum class TableBorderStyle : int { OneColor = 0, Raised = 1, Lowered = 2 };
enum class CellVAlign : int { Default = 0, Top = 1, Middle = 2, Bottom = 3 };

struct RichTableProps {
    TableBorderStyle borderStyle = TableBorderStyle::Raised;
    TColor borderColor = RGBColor(0x80, 0x80, 0x80);
    TColor borderLightColor = RGBColor(0xC0, 0xC0, 0xC0);
    TableBorderStyle cellBorderStyle = TableBorderStyle::Lowered;
    TColor cellBorderColor = RGBColor(0x80, 0x80, 0x80);
    TColor cellBorderLightColor = RGBColor(0xC0, 0xC0, 0xC0);
    int borderWidth = 1;
    int cellBorderWidth = 1;
    int cellPadding = 1;
    int cellHSpacing = 2;
    int cellVSpacing = 2;
    int borderHSpacing = 2;
    int borderVSpacing = 2;
    TColor color = clNone; // background
    QString tag;
    bool operator==(const RichTableProps&) const = default;
};

struct RichCellProps {
    int width = 100;
    TColor color = clNone; // background
    CellVAlign valign = CellVAlign::Default;
    TColor borderColor = clDefaultColor;      // clDefaultColor: the table's
    TColor borderLightColor = clDefaultColor; // clDefaultColor: the table's
    // the user's last choices in the cell tab of the property dialog
    TColor qlvB = clDefaultColor;
    TColor qlvL = clDefaultColor;
    TColor qlvD = clDefaultColor;
    bool operator==(const RichCellProps&) const = default;
};

// Our properties on Qt's formats.
namespace RichTableProp {
enum : int {
    Marker = QTextFormat::UserProperty + 100, // bool: a table of ours
    BorderStyle,
    BorderColor,
    BorderLightColor,
    CellBorderStyle,
    CellBorderColor,
    CellBorderLightColor,
    BorderWidth,
    CellBorderWidth,
    CellPadding,
    CellHSpacing,
    CellVSpacing,
    BorderHSpacing,
    BorderVSpacing,
    Color,
    Tag,
    CellWidth = QTextFormat::UserProperty + 150,
    CellColor,
    CellVAlignment,
    CellBorderColorOwn,
    CellBorderLightColorOwn,
    CellQlvB,
    CellQlvL,
    CellQlvD,
};
}

RichTableProps TableProps(const QTextTable* table);
void SetTableProps(QTextTable* table, const RichTableProps& props);
RichCellProps CellProps(const QTextTableCell& cell);
void SetCellProps(QTextTable* table, const QTextTableCell& cell, const RichCellProps& props);

// A rectangle of the grid: first row and column and how many of each.
struct TableSelection {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
};
// The cells selected by a cursor (a cell selection, or the cell at the
// caret); false when the cursor is in no cell of that table.
bool TableSelectionOf(const QTextCursor& cursor, QTextTable* table, TableSelection* out);
// The table at the cursor, or nullptr.
QTextTable* TableAt(const QTextCursor& cursor);
// The first table of the document's top level, or nullptr.
QTextTable* FirstTable(QTextDocument* doc);

// A new table with the default appearance, inserted at the cursor; the cells
// get width / columns pixels each, 100 when width is 0. The cursor ends in
// the first cell.
QTextTable* InsertNewTable(QTextCursor& cursor, int rows, int columns, int width);

enum class TableSide { Above, Below, Left, Right };
void InsertTableRows(QTextTable* table, const TableSelection& sel, TableSide side, int count);
void InsertTableColumns(QTextTable* table, const TableSelection& sel, TableSide side, int count);
// Deletes up to count rows (columns) starting at the first selected one.
void DeleteTableRows(QTextTable* table, const TableSelection& sel, int count);
void DeleteTableColumns(QTextTable* table, const TableSelection& sel, int count);
// Splits every selected cell into count rows (columns).
void SplitTableCellsIntoRows(QTextTable* table, const TableSelection& sel, int count);
void SplitTableCellsIntoColumns(QTextTable* table, const TableSelection& sel, int count);
// True when the selection is a rectangle of more than one cell that cuts no
// merged cell.
bool CanMergeTableCells(QTextTable* table, const TableSelection& sel);
// Merges the selection into one cell, then removes every row and column left
// without a cell of its own. Returns false when the selection cannot merge.
bool MergeTableCells(QTextTable* table, const TableSelection& sel);

// ---- the property dialog
// A colour choice of the dialog: clDefaultColor for "default".
struct TableDialogValues {
    int borderWidth = 1;
    int cellPadding = 1;
    int cellSpacing = 2;
    TColor color = clNone;
    bool colorChanged = false;
    TColor borderColor = clDefaultColor; // B
    TColor lightColor = clDefaultColor;  // L
    TColor darkColor = clDefaultColor;   // D
};
// The table tab as the dialog opens it (the three colours from the tag).
TableDialogValues TableDialogValuesOf(const RichTableProps& props);
// The table tab's OK.
void ApplyTableDialog(RichTableProps& props, const TableDialogValues& v);

struct CellDialogValues {
    TColor color = clNone; // background
    TColor borderColor = clDefaultColor; // b
    TColor lightColor = clDefaultColor;  // l
    TColor darkColor = clDefaultColor;   // d
    CellVAlign valign = CellVAlign::Default;
    int horizontal = 0; // 0 "(Default)", 1 "Left", 2 "Right", 3 "Center"
};
CellDialogValues CellDialogValuesOf(const RichCellProps& cell);
// The cell tab's OK on one cell.
void ApplyCellDialog(RichCellProps& cell, const CellDialogValues& v);
// The whole OK of the property dialog as one undo step: the table tab, then,
// when the cell tab was shown, the cells of the selection and the alignment
// of the selected paragraphs. cursor gives the selection.
void ApplyTablePropertyDialog(QTextCursor& cursor, QTextTable* table, const TableDialogValues& t,
                              const CellDialogValues* cells);

// The table's laid-out width and height in pixels.
QSize TableLaidOutSize(QTextTable* table);
