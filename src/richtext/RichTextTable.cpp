/*
 * Keeps a table's appearance and its cells' properties as custom properties on QTextTable and cell
 * formats. It also copies the parts Qt can draw (border width, brush and style, padding,
 * horizontal spacing, background, vertical alignment) into Qt's own format fields. TableProps and
 * CellProps read those properties back, and any id that is absent gives the
 * RichTableProps/RichCellProps default. SetTableProps rewrites every cell through SetCellProps,
 * because a cell's Qt border comes from the table's cell border properties. Each insert, split and
 * merge, and each delete that leaves the table in place, ends with SyncColumnWidths, which
 * rebuilds Qt's fixed column constraints from the cells' stored widths.
 */
#include "richtext/RichTextTable.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <vector>

namespace {

// Builds an opaque QColor from the parts returned by RedOf, GreenOf and BlueOf.
QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Only the clDefaultColor marker counts as not chosen.
bool IsChosen(TColor c) { return c != clDefaultColor; }

// Falls back to def when the id is absent, so a format never written by SetTableProps or
// SetCellProps reads as the struct defaults.
int IntProp(const QTextFormat& f, int id, int def) {
    return f.hasProperty(id) ? f.intProperty(id) : def;
}
// Colours are written as qint64 by SetTableProps and SetCellProps, so they are read back with
// toLongLong and cast to TColor.
TColor ColorProp(const QTextFormat& f, int id, TColor def) {
    return f.hasProperty(id) ? TColor(f.property(id).toLongLong()) : def;
}

// OneColor draws solid, Raised outset and Lowered inset; a value outside the enum leaves the
// switch and also draws solid.
QTextFrameFormat::BorderStyle QtBorderStyle(TableBorderStyle s) {
    switch (s) {
    case TableBorderStyle::OneColor:
        return QTextFrameFormat::BorderStyle_Solid;
    case TableBorderStyle::Raised:
        return QTextFrameFormat::BorderStyle_Outset;
    case TableBorderStyle::Lowered:
        return QTextFrameFormat::BorderStyle_Inset;
    }
    return QTextFrameFormat::BorderStyle_Solid;
}

// Width of a column: the width of the first cell of that column that spans
// it alone; else the share of the first cell covering it.
int ColumnWidth(QTextTable* table, int column) {
    // Scans top to bottom for a single-column cell. For example, if row 0 holds a cell spanning
    // columns 1-2 and row 1 a single cell at column 2 of width 80, column 2 gets 80.
    for (int r = 0; r < table->rows(); ++r) {
        const QTextTableCell cell = table->cellAt(r, column);
        if (cell.isValid() && cell.columnSpan() == 1)
            return CellProps(cell).width;
    }
    // No row has a single-column cell here, so the cell covering row 0 shares its stored width
    // evenly. For example, width 150 over span 3 gives 50; both max calls keep the divisor and the
    // result at least 1.
    const QTextTableCell cell = table->cellAt(0, column);
    if (cell.isValid())
        return std::max(1, CellProps(cell).width / std::max(1, cell.columnSpan()));
    // Reached only when row 0 has no valid cell at this column.
    return 100;
}

// Column constraints follow the cells' widths, so that the layout (and the
// laid-out size) matches the widths written into the HTML.
void SyncColumnWidths(QTextTable* table) {
    // One fixed-length constraint per column, so Qt lays each column out at that many pixels
    // instead of sizing it to its content.
    QTextTableFormat f = table->format();
    QList<QTextLength> widths;
    for (int c = 0; c < table->columns(); ++c)
        widths << QTextLength(QTextLength::FixedLength, ColumnWidth(table, c));
    f.setColumnWidthConstraints(widths);
    table->setFormat(f);
}

// Unique cells (by their top-left position) of a grid rectangle.
std::vector<QTextTableCell> CellsIn(QTextTable* table, const TableSelection& sel) {
    // cellAt returns a merged cell for every grid position it covers, so repeats are dropped by
    // comparing top-left positions. The result keeps the order in which each cell is first met,
    // row by row.
    std::vector<QTextTableCell> cells;
    // The rectangle is clipped to the table's size, so a selection reaching past the grid yields
    // only the cells inside it.
    for (int r = sel.row; r <= sel.lastRow() && r < table->rows(); ++r) {
        for (int c = sel.column; c <= sel.lastColumn() && c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                continue;
            const bool seen = std::any_of(cells.begin(), cells.end(), [&](const QTextTableCell& x) {
                return x.row() == cell.row() && x.column() == cell.column();
            });
            if (!seen)
                cells.push_back(cell);
        }
    }
    return cells;
}

// A cell added by an insertion: default appearance, the given width.
RichCellProps NewCell(int width) {
    // Only the width is set; colours, alignment and the dialog choices keep their defaults, and a
    // width of 0 or less becomes 1.
    RichCellProps p;
    p.width = std::max(1, width);
    return p;
}

// Splits the cell at (row, column) into count columns (horizontal = true) or
// count rows, giving the other rows (columns) extra span where columns (rows)
// had to be added.
void SplitCell(QTextTable* table, int row, int column, int count, bool intoColumns) {
    // Any position inside a merged cell finds the whole cell, so the split works from its top-left
    // corner r0, c0.
    const QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid() || count < 2)
        return;
    const int r0 = cell.row();
    const int c0 = cell.column();
    const int rs = cell.rowSpan();
    const int cs = cell.columnSpan();
    const RichCellProps props = CellProps(cell);
    // span is how many grid columns (or rows) the cell already covers in the split direction. For
    // example, a cell spanning 3 columns split into 2 needs no new columns, while split into 5 it
    // needs 2 more.
    const int span = intoColumns ? cs : rs;
    if (span < count) {
        const int extra = count - span;
        if (intoColumns) {
            // New columns go straight after the cell's last column, so the cell itself does not
            // grow.
            const int at = c0 + cs;
            table->insertColumns(at, extra);
            // cells of the other rows that ended just before the new columns
            // stretch over them
            for (int r = 0; r < table->rows(); ++r) {
                // The new cells in the split cell's own rows join the parts merged below, so they
                // are not widened here.
                if (r >= r0 && r < r0 + rs)
                    continue;
                // The cell must start in row r, so a multi-row cell is widened only once, and it
                // must end right at at. For example, a cell at column 1 with span 2 ends at 3 ==
                // at and grows to span 2 + extra.
                const QTextTableCell left = table->cellAt(r, at - 1);
                if (left.isValid() && left.row() == r &&
                    left.column() + left.columnSpan() == at)
                    table->mergeCells(left.row(), left.column(), left.rowSpan(),
                                      left.columnSpan() + extra);
            }
        } else {
            const int at = r0 + rs;
            table->insertRows(at, extra);
            for (int c = 0; c < table->columns(); ++c) {
                if (c >= c0 && c < c0 + cs)
                    continue;
                // Same rule for rows: the cell above must start in column c and end right at the
                // inserted rows.
                const QTextTableCell above = table->cellAt(at - 1, c);
                if (above.isValid() && above.column() == c && above.row() + above.rowSpan() == at)
                    table->mergeCells(above.row(), above.column(), above.rowSpan() + extra,
                                      above.columnSpan());
            }
        }
    }
    // total is the block's size in the split direction after growing, never less than count. For
    // example, span 5 split into 2 keeps total 5.
    const int total = std::max(span, count);
    const int rows = intoColumns ? rs : total;
    const int cols = intoColumns ? total : cs;
    // Breaking the original cell into 1x1 cells, together with the freshly inserted ones, leaves a
    // block of rows x cols single cells to regroup.
    table->splitCell(r0, c0, 1, 1);
    // the block of rows x cols single cells is grouped into count parts
    int start = 0;
    for (int g = 0; g < count; ++g) {
        // Each part gets total / count cells, and the first total % count parts get one more. For
        // example, total 5 and count 2 give sizes 3 and 2.
        const int size = total / count + (g < total % count ? 1 : 0);
        if (intoColumns) {
            // A part of a single cell needs no merge.
            if (size > 1 || rows > 1)
                table->mergeCells(r0, c0 + start, rows, size);
        } else {
            if (size > 1 || cols > 1)
                table->mergeCells(r0 + start, c0, size, cols);
        }
        start += size;
    }
    // the parts share the width of a cell split into columns; parts of a
    // cell split into rows keep it
    for (int g = 0, pos = 0; g < count; ++g) {
        const int size = total / count + (g < total % count ? 1 : 0);
        const QTextTableCell part =
            intoColumns ? table->cellAt(r0, c0 + pos) : table->cellAt(r0 + pos, c0);
        RichCellProps p = props;
        if (intoColumns)
            p.width = std::max(1, props.width / count);
        SetCellProps(table, part, p);
        pos += size;
    }
}

} // namespace

// ---- properties

RichTableProps TableProps(const QTextTable* table) {
    // Starts from the struct defaults and overrides each field whose id is present on the table
    // format.
    RichTableProps p;
    const QTextTableFormat f = table->format();
    using namespace RichTableProp;
    p.borderStyle = TableBorderStyle(IntProp(f, BorderStyle, int(p.borderStyle)));
    p.borderColor = ColorProp(f, BorderColor, p.borderColor);
    p.borderLightColor = ColorProp(f, BorderLightColor, p.borderLightColor);
    p.cellBorderStyle = TableBorderStyle(IntProp(f, CellBorderStyle, int(p.cellBorderStyle)));
    p.cellBorderColor = ColorProp(f, CellBorderColor, p.cellBorderColor);
    p.cellBorderLightColor = ColorProp(f, CellBorderLightColor, p.cellBorderLightColor);
    p.borderWidth = IntProp(f, BorderWidth, p.borderWidth);
    p.cellBorderWidth = IntProp(f, CellBorderWidth, p.cellBorderWidth);
    p.cellPadding = IntProp(f, CellPadding, p.cellPadding);
    p.cellHSpacing = IntProp(f, CellHSpacing, p.cellHSpacing);
    p.cellVSpacing = IntProp(f, CellVSpacing, p.cellVSpacing);
    p.borderHSpacing = IntProp(f, BorderHSpacing, p.borderHSpacing);
    p.borderVSpacing = IntProp(f, BorderVSpacing, p.borderVSpacing);
    p.color = ColorProp(f, Color, p.color);
    p.tag = f.stringProperty(Tag);
    return p;
}

void SetTableProps(QTextTable* table, const RichTableProps& p) {
    QTextTableFormat f = table->format();
    using namespace RichTableProp;
    // Marker flags the table as one written by this code.
    f.setProperty(Marker, true);
    f.setProperty(BorderStyle, int(p.borderStyle));
    // TColor values are widened to qint64 to match the toLongLong read in ColorProp.
    f.setProperty(BorderColor, qint64(p.borderColor));
    f.setProperty(BorderLightColor, qint64(p.borderLightColor));
    f.setProperty(CellBorderStyle, int(p.cellBorderStyle));
    f.setProperty(CellBorderColor, qint64(p.cellBorderColor));
    f.setProperty(CellBorderLightColor, qint64(p.cellBorderLightColor));
    f.setProperty(BorderWidth, p.borderWidth);
    f.setProperty(CellBorderWidth, p.cellBorderWidth);
    f.setProperty(CellPadding, p.cellPadding);
    f.setProperty(CellHSpacing, p.cellHSpacing);
    f.setProperty(CellVSpacing, p.cellVSpacing);
    f.setProperty(BorderHSpacing, p.borderHSpacing);
    f.setProperty(BorderVSpacing, p.borderVSpacing);
    f.setProperty(Color, qint64(p.color));
    f.setProperty(Tag, p.tag);
    // what Qt itself draws
    f.setBorder(p.borderWidth);
    f.setBorderBrush(ToQColor(p.borderStyle == TableBorderStyle::Raised ? p.borderLightColor
                                                                        : p.borderColor));
    f.setBorderStyle(QtBorderStyle(p.borderStyle));
    f.setCellPadding(p.cellPadding);
    f.setCellSpacing(p.cellHSpacing);
    // Cells keep separate borders, so the cell spacing and per-cell borders set by SetCellProps
    // are drawn.
    f.setBorderCollapse(false);
    // clNone clears the background; any other value paints it.
    if (p.color == clNone)
        f.clearBackground();
    else
        f.setBackground(ToQColor(p.color));
    table->setFormat(f);
    // cells mirror the table's cell borders
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                SetCellProps(table, cell, CellProps(cell));
        }
    }
}

RichCellProps CellProps(const QTextTableCell& cell) {
    RichCellProps p;
    const QTextCharFormat f = cell.format();
    using namespace RichTableProp;
    p.width = IntProp(f, CellWidth, p.width);
    p.color = ColorProp(f, CellColor, p.color);
    p.valign = CellVAlign(IntProp(f, CellVAlignment, int(p.valign)));
    p.borderColor = ColorProp(f, CellBorderColorOwn, p.borderColor);
    p.borderLightColor = ColorProp(f, CellBorderLightColorOwn, p.borderLightColor);
    p.qlvB = ColorProp(f, CellQlvB, p.qlvB);
    p.qlvL = ColorProp(f, CellQlvL, p.qlvL);
    p.qlvD = ColorProp(f, CellQlvD, p.qlvD);
    return p;
}

void SetCellProps(QTextTable* table, const QTextTableCell& cell, const RichCellProps& p) {
    if (!cell.isValid())
        return;
    // Starts from the cell's current format, so Qt properties not touched below are kept.
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    using namespace RichTableProp;
    f.setProperty(CellWidth, p.width);
    f.setProperty(CellColor, qint64(p.color));
    f.setProperty(CellVAlignment, int(p.valign));
    f.setProperty(CellBorderColorOwn, qint64(p.borderColor));
    f.setProperty(CellBorderLightColorOwn, qint64(p.borderLightColor));
    f.setProperty(CellQlvB, qint64(p.qlvB));
    f.setProperty(CellQlvL, qint64(p.qlvL));
    f.setProperty(CellQlvD, qint64(p.qlvD));
    if (p.color == clNone)
        f.clearBackground();
    else
        f.setBackground(ToQColor(p.color));
    // Default removes Qt's vertical alignment property instead of setting one.
    switch (p.valign) {
    case CellVAlign::Top:
        f.setVerticalAlignment(QTextCharFormat::AlignTop);
        break;
    case CellVAlign::Middle:
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        break;
    case CellVAlign::Bottom:
        f.setVerticalAlignment(QTextCharFormat::AlignBottom);
        break;
    case CellVAlign::Default:
        f.clearProperty(QTextFormat::TextVerticalAlignment);
        break;
    }
    // Without a table, only the stored properties, background and alignment are written. With one,
    // the border uses the cell's own dark colour if chosen, else the table's cell border colour,
    // always with the table's cell border width and style. The cell's light colour is not drawn by
    // Qt.
    if (table) {
        const RichTableProps t = TableProps(table);
        const TColor dark = IsChosen(p.borderColor) ? p.borderColor : t.cellBorderColor;
        f.setBorder(t.cellBorderWidth);
        f.setBorderBrush(ToQColor(dark));
        f.setBorderStyle(QtBorderStyle(t.cellBorderStyle));
    }
    // setFormat is not const, so a copy of the cell handle is used to write the format into the
    // document.
    QTextTableCell target = cell;
    target.setFormat(f);
}

// ---- selection

QTextTable* TableAt(const QTextCursor& cursor) {
    // With a selection, the table is taken at the selection start rather than at the cursor's
    // moving end.
    QTextCursor c(cursor);
    if (cursor.hasSelection())
        c.setPosition(cursor.selectionStart());
    return c.currentTable();
}

QTextTable* FirstTable(QTextDocument* doc) {
    // Only direct children of the root frame are checked, so a table nested inside another frame
    // or cell is not returned.
    for (QTextFrame* f : doc->rootFrame()->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    }
    return nullptr;
}

bool TableSelectionOf(const QTextCursor& cursor, QTextTable* table, TableSelection* out) {
    if (!table)
        return false;
    int firstRow = 0, numRows = 0, firstColumn = 0, numColumns = 0;
    cursor.selectedTableCells(&firstRow, &numRows, &firstColumn, &numColumns);
    // Only a cell-range selection inside this same table gives positive counts and is used as it
    // stands.
    if (numRows > 0 && numColumns > 0 && cursor.currentTable() == table) {
        *out = {firstRow, firstColumn, numRows, numColumns};
        return true;
    }
    // Otherwise the one cell at the selection start or caret is used with its full span. For
    // example, a cell merged over 2 rows and 3 columns gives rows 2, columns 3.
    const int pos = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    const QTextTableCell cell = table->cellAt(pos);
    if (!cell.isValid())
        return false;
    *out = {cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan()};
    return true;
}

// ---- new table and operations

QTextTable* InsertNewTable(QTextCursor& cursor, int rows, int columns, int width) {
    // For example, 0 columns becomes 1 and 150 rows become 99.
    rows = std::clamp(rows, 1, 99);
    columns = std::clamp(columns, 1, 99);
    QTextTableFormat f;
    f.setBorderCollapse(false);
    f.setAlignment(Qt::AlignLeft);
    QTextTable* table = cursor.insertTable(rows, columns, f);
    // For example, width 400 over 3 columns gives 133 per cell; a width of 0 or less falls back to
    // 100.
    const int cellWidth = width > 0 ? std::max(1, width / columns) : 100;
    RichCellProps cell;
    cell.width = cellWidth;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            SetCellProps(nullptr, table->cellAt(r, c), cell);
    }
    SetTableProps(table, RichTableProps{});
    SyncColumnWidths(table);
    // Moves the caller's cursor into the first cell.
    cursor = table->cellAt(0, 0).firstCursorPosition();
    return table;
}

void InsertTableRows(QTextTable* table, const TableSelection& sel, TableSide side, int count) {
    if (!table || count < 1)
        return;
    // Below inserts after the last selected row and Above before the first; new widths come from
    // the selected row on that side.
    const int at = side == TableSide::Below ? sel.lastRow() + 1 : sel.row;
    const int refRow = side == TableSide::Below ? sel.lastRow() : sel.row;
    std::vector<int> refWidths;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell ref = table->cellAt(refRow, c);
        // A spanning cell's width is shared per grid column, e.g. 200 over span 2 gives 100 for
        // each column it covers.
        refWidths.push_back(ref.isValid() ? CellProps(ref).width / std::max(1, ref.columnSpan())
                                          : 100);
    }
    const int refIndex = at;
    table->insertRows(std::clamp(at, 0, table->rows()), count);
    for (int r = refIndex; r < refIndex + count && r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Positions covered by a cell that starts in another row are skipped, so only cells
            // that begin in a new row get props.
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                SetCellProps(table, cell, NewCell(refWidths[c]));
        }
    }
    SyncColumnWidths(table);
}

void InsertTableColumns(QTextTable* table, const TableSelection& sel, TableSide side, int count) {
    if (!table || count < 1)
        return;
    // Right inserts after the last selected column and Left before the first; each new cell takes
    // its width from the same row of the reference column.
    const int at = side == TableSide::Right ? sel.lastColumn() + 1 : sel.column;
    const int refColumn = side == TableSide::Right ? sel.lastColumn() : sel.column;
    std::vector<int> refWidths;
    for (int r = 0; r < table->rows(); ++r) {
        const QTextTableCell ref = table->cellAt(r, refColumn);
        refWidths.push_back(ref.isValid() ? CellProps(ref).width / std::max(1, ref.columnSpan())
                                          : 100);
    }
    table->insertColumns(std::clamp(at, 0, table->columns()), count);
    for (int c = at; c < at + count && c < table->columns(); ++c) {
        for (int r = 0; r < table->rows(); ++r) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                SetCellProps(table, cell, NewCell(refWidths[r]));
        }
    }
    SyncColumnWidths(table);
}

void DeleteTableRows(QTextTable* table, const TableSelection& sel, int count) {
    if (!table || count < 1 || sel.row >= table->rows())
        return;
    // n is capped at the rows from sel.row to the end. For example, 5 requested from row 3 of a
    // 4-row table removes 1.
    const int n = std::min(count, table->rows() - sel.row);
    // When every row goes, Qt removes the whole table, so the table must not be used afterwards.
    const bool all = n == table->rows();
    table->removeRows(sel.row, n);
    if (!all)
        SyncColumnWidths(table);
}

void DeleteTableColumns(QTextTable* table, const TableSelection& sel, int count) {
    if (!table || count < 1 || sel.column >= table->columns())
        return;
    const int n = std::min(count, table->columns() - sel.column);
    const bool all = n == table->columns();
    table->removeColumns(sel.column, n);
    if (!all)
        SyncColumnWidths(table);
}

void SplitTableCellsIntoRows(QTextTable* table, const TableSelection& sel, int count) {
    if (!table || count < 2)
        return;
    std::vector<QTextTableCell> cells = CellsIn(table, sel);
    // bottom-up, so that the rows added for one cell do not move the others
    std::vector<std::pair<int, int>> at;
    for (const QTextTableCell& c : cells)
        at.emplace_back(c.row(), c.column());
    // Descending (row, column) order splits the lowest cells first, so the rows added for one cell
    // never shift a cell not yet split above it.
    std::sort(at.begin(), at.end(), [](auto a, auto b) { return a > b; });
    for (auto [r, c] : at)
        SplitCell(table, r, c, count, false);
    SyncColumnWidths(table);
}

void SplitTableCellsIntoColumns(QTextTable* table, const TableSelection& sel, int count) {
    if (!table || count < 2)
        return;
    std::vector<QTextTableCell> cells = CellsIn(table, sel);
    std::vector<std::pair<int, int>> at;
    // Pairs are (column, row), so the sort splits the rightmost columns first for the same reason.
    for (const QTextTableCell& c : cells)
        at.emplace_back(c.column(), c.row());
    std::sort(at.begin(), at.end(), [](auto a, auto b) { return a > b; });
    for (auto [c, r] : at)
        SplitCell(table, r, c, count, true);
    SyncColumnWidths(table);
}

// QTextTable::removeColumns does not drop a column that spanning cells cover
// completely; it only shrinks their spans. So shrink each covering cell with
// splitCell, which frees the last column of its span, and remove that column
// when it is the same for every row (it then holds only the freed cells).
static void RemoveColumnWithoutOwnCells(QTextTable* table, int c) {
    std::vector<QTextTableCell> covering;
    int lastColumn = -1;
    for (int r = 0; r < table->rows(); ++r) {
        const QTextTableCell cell = table->cellAt(r, c);
        // A cell beginning in column c in any row makes it a real column.
        if (cell.column() == c)
            return; // the column has a cell of its own
        // For example, a cell at column 1 with span 3 ends at column 3.
        const int end = cell.column() + cell.columnSpan() - 1;
        if (lastColumn >= 0 && end != lastColumn)
            return; // the spans end in different columns: leave the table as it is
        lastColumn = end;
        // A cell spanning several rows is listed once, at its top row.
        if (cell.row() == r)
            covering.push_back(cell);
    }
    for (const QTextTableCell& cell : covering)
        table->splitCell(cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan() - 1);
    table->removeColumns(lastColumn, 1);
}

bool CanMergeTableCells(QTextTable* table, const TableSelection& sel) {
    // Bounds are checked first, so every position of the rectangle exists in the grid.
    if (!table || sel.rows < 1 || sel.columns < 1 || sel.row < 0 || sel.column < 0 ||
        sel.lastRow() >= table->rows() || sel.lastColumn() >= table->columns())
        return false;
    const std::vector<QTextTableCell> cells = CellsIn(table, sel);
    // One cell, or one merged cell covering the whole rectangle, leaves nothing to merge.
    if (cells.size() < 2)
        return false;
    // Each cell met must lie wholly inside the rectangle; a merged cell sticking out on any side,
    // e.g. one starting above sel.row, stops the merge.
    for (const QTextTableCell& c : cells) {
        if (c.row() < sel.row || c.column() < sel.column ||
            c.row() + c.rowSpan() - 1 > sel.lastRow() ||
            c.column() + c.columnSpan() - 1 > sel.lastColumn())
            return false;
    }
    return true;
}

bool MergeTableCells(QTextTable* table, const TableSelection& sel) {
    if (!CanMergeTableCells(table, sel))
        return false;
    // The merge, width update and row and column removals below form one undo step.
    QTextCursor edit(table->document());
    edit.beginEditBlock();
    // the merged cell is as wide as the cells along its first row
    int width = 0;
    // Stepping by each cell's column span visits every cell of the first row once. For example,
    // widths 60 (span 1) and 120 (span 2) give 180.
    for (int c = sel.column; c <= sel.lastColumn();) {
        const QTextTableCell cell = table->cellAt(sel.row, c);
        width += CellProps(cell).width;
        c += cell.columnSpan();
    }
    // The top-left cell's colours and alignment carry over to the merged cell; only its width is
    // replaced.
    RichCellProps props = CellProps(table->cellAt(sel.row, sel.column));
    table->mergeCells(sel.row, sel.column, sel.rows, sel.columns);
    props.width = width;
    SetCellProps(table, table->cellAt(sel.row, sel.column), props);
    // rows and columns that no cell starts in any more
    for (int r = table->rows() - 1; r >= 0; --r) {
        bool own = false;
        for (int c = 0; c < table->columns() && !own; ++c)
            own = table->cellAt(r, c).row() == r;
        if (!own)
            table->removeRows(r, 1);
    }
    // Right to left for the same reason as the rows.
    for (int c = table->columns() - 1; c >= 0; --c)
        RemoveColumnWithoutOwnCells(table, c);
    SyncColumnWidths(table);
    edit.endEditBlock();
    return true;
}

// ---- property dialog

TableDialogValues TableDialogValuesOf(const RichTableProps& p) {
    TableDialogValues v;
    v.borderWidth = p.borderWidth;
    v.cellPadding = p.cellPadding;
    // The dialog shows the vertical cell spacing; ApplyTableDialog writes its value to all four
    // spacings.
    v.cellSpacing = p.cellVSpacing;
    v.color = p.color;
    // The tag holds the dialog's B, L and D choices as three numbers joined by hyphens, written by
    // ApplyTableDialog. A tag that does not give three parsable parts leaves the three colours at
    // their struct defaults.
    const QStringList parts = p.tag.split(u'-');
    if (!p.tag.isEmpty() && parts.size() == 3) {
        bool ok[3] = {false, false, false};
        const qint64 n0 = parts[0].toLongLong(&ok[0]);
        const qint64 n1 = parts[1].toLongLong(&ok[1]);
        const qint64 n2 = parts[2].toLongLong(&ok[2]);
        if (ok[0] && ok[1] && ok[2]) {
            v.borderColor = TColor(n0);
            v.lightColor = TColor(n1);
            v.darkColor = TColor(n2);
        }
    }
    return v;
}

void ApplyTableDialog(RichTableProps& p, const TableDialogValues& v) {
    p.cellPadding = v.cellPadding;
    p.cellHSpacing = p.cellVSpacing = p.borderHSpacing = p.borderVSpacing = v.cellSpacing;
    p.borderWidth = p.cellBorderWidth = v.borderWidth;
    if (v.colorChanged)
        p.color = v.color == clDefaultColor ? clNone : v.color;
    const TColor B = v.borderColor, L = v.lightColor, D = v.darkColor;
    // Without B, black is only a placeholder: both branches below then set the light and dark
    // colours to L and D, or to the RichTableProps defaults.
    const TColor base = IsChosen(B) ? B : clBlack;
    p.borderColor = p.cellBorderColor = p.borderLightColor = p.cellBorderLightColor = base;
    if (IsChosen(L))
        p.borderLightColor = p.cellBorderLightColor = L;
    else if (!IsChosen(B))
        p.borderLightColor = p.cellBorderLightColor = RGBColor(0xC0, 0xC0, 0xC0);
    // For example, B and D chosen give light B and dark D; only B chosen leaves both as B.
    if (IsChosen(D))
        p.borderColor = p.cellBorderColor = D;
    else if (!IsChosen(B))
        p.borderColor = p.cellBorderColor = RGBColor(0x80, 0x80, 0x80);
    // One colour only when B alone was chosen; any choice of L or D gives a Raised outer border
    // with Lowered cells.
    if (!IsChosen(L) && !IsChosen(D) && IsChosen(B)) {
        p.borderStyle = TableBorderStyle::OneColor;
        p.cellBorderLightColor = p.cellBorderColor;
    } else {
        p.borderStyle = TableBorderStyle::Raised;
        p.cellBorderStyle = TableBorderStyle::Lowered;
    }
    // Keeps the raw choices, including the clDefaultColor marker, so TableDialogValuesOf can
    // reopen the dialog with them.
    p.tag = QString::number(B) + u'-' + QString::number(L) + u'-' + QString::number(D);
}

CellDialogValues CellDialogValuesOf(const RichCellProps& cell) {
    CellDialogValues v;
    // The dialog reopens with the raw choices kept in qlvB, qlvL and qlvD, not with the derived
    // border colours.
    v.color = cell.color;
    v.borderColor = cell.qlvB;
    v.lightColor = cell.qlvL;
    v.darkColor = cell.qlvD;
    v.valign = cell.valign;
    return v;
}

void ApplyCellDialog(RichCellProps& cell, const CellDialogValues& v) {
    const TColor b = v.borderColor, l = v.lightColor, d = v.darkColor;
    cell.valign = v.valign;
    cell.borderColor = b;
    // Light edge: l if chosen, else b, else the marker meaning the table's. Dark edge: d if
    // chosen, else b, which may itself be the marker. For example, only b chosen gives both edges
    // b.
    cell.borderLightColor = IsChosen(l) ? l : IsChosen(b) ? b : clDefaultColor;
    if (IsChosen(d))
        cell.borderColor = d;
    cell.color = v.color == clDefaultColor ? clNone : v.color;
    cell.qlvB = b;
    cell.qlvL = l;
    cell.qlvD = d;
}

void ApplyTablePropertyDialog(QTextCursor& cursor, QTextTable* table, const TableDialogValues& t,
                              const CellDialogValues* cells) {
    if (!table)
        return;
    QTextCursor edit(cursor);
    edit.beginEditBlock();
    // The table tab is applied to the current props, so fields the dialog does not set keep their
    // values.
    RichTableProps props = TableProps(table);
    ApplyTableDialog(props, t);
    TableSelection sel;
    // Cells change only when cell values are given and the cursor lies in a cell of this table.
    const bool haveCells = cells && TableSelectionOf(cursor, table, &sel);
    if (haveCells)
        props.cellBorderStyle = TableBorderStyle::Lowered;
    SetTableProps(table, props);
    if (haveCells) {
        if (cells->horizontal != 0) {
            // 1 aligns left, 2 right, and any other non-zero value centres.
            const Qt::Alignment a = cells->horizontal == 1   ? Qt::AlignLeft
                                    : cells->horizontal == 2 ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
            QTextDocument* doc = table->document();
            int start = cursor.selectionStart();
            int end = cursor.selectionEnd();
            int fr = 0, nr = 0, fc = 0, nc = 0;
            cursor.selectedTableCells(&fr, &nr, &fc, &nc);
            // For a cell-range selection, the walk runs from the first selected cell's start to
            // the last one's end. Blocks in between that belong to cells outside the rectangle are
            // skipped below. Otherwise the plain selection range is used.
            if (nr > 0) {
                start = table->cellAt(sel.row, sel.column).firstPosition();
                end = table->cellAt(sel.lastRow(), sel.lastColumn()).lastPosition();
            }
            // Each block starting within start..end is aligned; a caret with no selection aligns
            // only its own paragraph.
            for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end;
                 b = b.next()) {
                const QTextTableCell cell = table->cellAt(b.position());
                if (nr > 0 && (!cell.isValid() || cell.row() < sel.row ||
                               cell.row() > sel.lastRow() || cell.column() < sel.column ||
                               cell.column() > sel.lastColumn()))
                    continue;
                QTextCursor c(b);
                QTextBlockFormat bf = c.blockFormat();
                bf.setAlignment(a);
                c.setBlockFormat(bf);
            }
        }
        // Each selected cell keeps its own width; the cell tab's values are applied on top and
        // written back with the table's new cell borders.
        for (const QTextTableCell& cell : CellsIn(table, sel)) {
            RichCellProps p = CellProps(cell);
            ApplyCellDialog(p, *cells);
            SetCellProps(table, cell, p);
        }
    }
    edit.endEditBlock();
}

QSize TableLaidOutSize(QTextTable* table) {
    if (!table)
        return QSize();
    // Takes the table's rectangle from the document's current layout and rounds its sides to whole
    // numbers.
    const QRectF r = table->document()->documentLayout()->frameBoundingRect(table);
    return QSize(qRound(r.width()), qRound(r.height()));
}
