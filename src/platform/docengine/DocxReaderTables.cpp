/*
 * Reads a tbl element into a TableTree. tblPr gives the style, indent, borders and cell margins;
 * tblGrid gives the column widths; each tr becomes a row of RawCells that carry a grid column, a
 * span, a vertical merge state and their items. Rows and cells are also found inside sdt and other
 * wrapping elements. buildTable then places the raw cells on an owner grid, extends vertical
 * merges, fills gaps with empty cells and sorts the cells into reading order. Nested tables
 * recurse through tableCell with a depth limited by kMaxTableDepth, and too many rows, too deep
 * nesting or too many grid positions end reading through fail.
 */
#include "platform/docengine/DocxReaderImpl.h"

#include <algorithm>

// The reader's tables: their properties, rows and cells, placed on the table's grid.
namespace docengine::docx {

void Reader::table(XmlReader& x, QVector<Item>& items, int depth)
{
    auto tt = std::make_shared<TableTree>();
    QVector<double> grid;
    QVector<QVector<RawCell>> rows;
    bool borders = false;
    QString styleId;
    // Margins stay at kDefaultCellMargin unless tblCellMar gives a readable w.
    double indent = 0, marginLeft = kDefaultCellMargin, marginRight = kDefaultCellMargin;
    while (child(x)) {
        if (!isW(x)) {
            skip(x);
            continue;
        }
        const auto n = x.name();
        if (n == QLatin1String("tblPr")) {
            while (child(x)) {
                const auto pn = x.name();
                if (pn == QLatin1String("tblStyle")) {
                    styleId = attr(x, QLatin1String("val"));
                    skip(x);
                } else if (pn == QLatin1String("tblInd")) {
                    if (auto t = twips(attr(x, QLatin1String("w"))))
                        indent = qBound(-1584.0, *t / 20.0, 1584.0);
                    skip(x);
                } else if (pn == QLatin1String("tblBorders")) {
                    // bordersOn comes first in the || so that the tblBorders element is always
                    // consumed.
                    borders = bordersOn(x) || borders;
                } else if (pn == QLatin1String("tblCellMar")) {
                    while (child(x)) {
                        const auto mn = x.name();
                        if (auto t = twips(attr(x, QLatin1String("w")))) {
                            if (mn == QLatin1String("left") || mn == QLatin1String("start"))
                                marginLeft = qBound(0.0, *t / 20.0, 200.0);
                            else if (mn == QLatin1String("right") || mn == QLatin1String("end"))
                                marginRight = qBound(0.0, *t / 20.0, 200.0);
                        }
                        skip(x);
                    }
                } else {
                    skip(x);
                }
            }
        } else if (n == QLatin1String("tblGrid")) {
            while (child(x)) {
                if (isW(x) && x.name() == QLatin1String("gridCol") && grid.size() < kMaxColumns)
                    grid.append(qBound(0.0, twips(attr(x, QLatin1String("w"))).value_or(0) / 20.0, 1584.0));
                skip(x);
            }
        } else if (n == QLatin1String("tr")) {
            addRow(x, rows, depth, borders);
        } else if (n == QLatin1String("sdt")) {
            contentControl(x, [&] { tableRowsIn(x, rows, depth, borders); });
        } else {
            // Any other child, customXml for instance, is searched for rows rather than skipped.
            tableRowsIn(x, rows, depth, borders);
        }
    }
    // Borders end up as a single flag: table borders, any cell's tcBorders, or else the table
    // style's chain.
    borders = borders || styleBorders(styleId);
    buildTable(*tt, grid, rows);
    tt->format.setProperty(PropTableBorders, borders);
    tt->format.setProperty(PropTableIndent, indent);
    tt->format.setProperty(PropCellMarginLeft, marginLeft);
    tt->format.setProperty(PropCellMarginRight, marginRight);
    Item item;
    item.table = tt;
    items.append(item);
}

// Rows wrapped in sdt or customXml elements.
void Reader::tableRowsIn(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders)
{
    // Recurses through any nesting of wrappers, so a tr at any depth below this table becomes one
    // of its rows.
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("tr"))
            addRow(x, rows, depth, borders);
        else if (isW(x) && x.name() == QLatin1String("sdt"))
            contentControl(x, [&] { tableRowsIn(x, rows, depth, borders); });
        else
            tableRowsIn(x, rows, depth, borders);
    }
}

void Reader::addRow(XmlReader& x, QVector<QVector<RawCell>>& rows, int depth, bool& borders)
{
    // The check comes before the append, so a table holds at most kMaxRows rows and one row more
    // ends reading.
    if (rows.size() >= kMaxRows)
        fail(QStringLiteral("表格的行太多。"));
    rows.append(tableRow(x, depth, borders));
}

QVector<Reader::RawCell> Reader::tableRow(XmlReader& x, int depth, bool& borders)
{
    QVector<RawCell> cells;
    // column counts grid columns from the start of the row. gridBefore moves the first cell right:
    // gridBefore 2 puts the first tc at column 2.
    int column = 0;
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("trPr")) {
            while (child(x)) {
                if (isW(x) && x.name() == QLatin1String("gridBefore"))
                    column = qBound(0, attr(x, QLatin1String("val")).toInt(), kMaxColumns - 1);
                skip(x);
            }
        } else if (isW(x) && x.name() == QLatin1String("tc")) {
            addCell(x, cells, depth, column, borders);
        } else if (isW(x) && (x.name() == QLatin1String("tblPrEx"))) {
            skip(x);
        } else if (isW(x) && x.name() == QLatin1String("sdt")) {
            contentControl(x, [&] { cellsIn(x, cells, depth, column, borders); });
        } else {
            cellsIn(x, cells, depth, column, borders); // cells inside sdt or customXml
        }
    }
    return cells;
}

void Reader::cellsIn(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders)
{
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("tc"))
            addCell(x, cells, depth, column, borders);
        else if (isW(x) && x.name() == QLatin1String("sdt"))
            contentControl(x, [&] { cellsIn(x, cells, depth, column, borders); });
        else
            cellsIn(x, cells, depth, column, borders);
    }
}

// A cell of a row at the next grid column; a row keeps at most kMaxColumns cells, the grid columns of the
// ones dropped still count.
void Reader::addCell(XmlReader& x, QVector<RawCell>& cells, int depth, int& column, bool& borders)
{
    RawCell cell = tableCell(x, depth);
    cell.column = column;
    // The column advances by the span even when the cell is dropped, so cells after a wide one
    // land in the right place: spans 2 and 1 from column 0 sit at columns 0 and 2.
    column += cell.span;
    borders = borders || cell.borders;
    if (cells.size() < kMaxColumns)
        cells.append(cell);
}

Reader::RawCell Reader::tableCell(XmlReader& x, int depth)
{
    RawCell cell;
    while (child(x)) {
        if (isW(x) && x.name() == QLatin1String("tcPr")) {
            while (child(x)) {
                const auto n = x.name();
                if (n == QLatin1String("gridSpan")) {
                    cell.span = qBound(1, attr(x, QLatin1String("val")).toInt(), kMaxColumns);
                    skip(x);
                } else if (n == QLatin1String("vMerge")) {
                    // restart gives 1, and any other val, or none, gives 2, a continuation of the
                    // cell above.
                    cell.vMerge = attr(x, QLatin1String("val")) == QLatin1String("restart") ? 1 : 2;
                    skip(x);
                } else if (n == QLatin1String("tcBorders")) {
                    cell.borders = bordersOn(x);
                } else {
                    skip(x);
                }
            }
        } else if (isW(x) && x.name() == QLatin1String("p")) {
            paragraph(x, cell.items);
        } else if (isW(x) && x.name() == QLatin1String("tbl")) {
            // The depth is checked before recursing, so nested tables stop at kMaxTableDepth.
            if (depth >= kMaxTableDepth)
                fail(QStringLiteral("表格嵌套太深。"));
            table(x, cell.items, depth + 1);
        } else {
            blockContentOne(x, cell.items, depth);
        }
    }
    // A cell always ends with an empty non-table Item when it has no items or when its last item
    // is a nested table.
    if (cell.items.isEmpty() || cell.items.last().isTable())
        cell.items.append(Item{});
    return cell;
}

void Reader::blockContentOne(XmlReader& x, QVector<Item>& items, int depth)
{
    // Deleted and moved-away content is dropped. mc:AlternateContent is handed to alternate and
    // sdt to contentControl, with blockContent reading the content; anything else goes straight to
    // blockContent.
    if (isW(x) && (x.name() == QLatin1String("del") || x.name() == QLatin1String("moveFrom")))
        skip(x);
    else if (x.ns() == Ns::Mc && x.name() == QLatin1String("AlternateContent"))
        alternate(x, [&] { blockContent(x, items, depth, nullptr); });
    else if (isW(x) && x.name() == QLatin1String("sdt"))
        contentControl(x, [&] { blockContent(x, items, depth, nullptr); });
    else
        blockContent(x, items, depth, nullptr);
}

void Reader::buildTable(TableTree& t, const QVector<double>& grid, QVector<QVector<RawCell>>& rows)
{
    // columns is the largest of the grid size and every cell's column + span, bounded to
    // 1..kMaxColumns. A grid of 3 with a row reaching column 5 gives 5.
    int columns = grid.size();
    for (const auto& row : rows)
        for (const RawCell& c : row)
            columns = qMax(columns, c.column + c.span);
    columns = qBound(1, columns, kMaxColumns);
    // A table without rows gets one row with a single default cell, so the result always has at
    // least one row.
    if (rows.isEmpty())
        rows.append(QVector<RawCell>{RawCell{}});
    t.rows = rows.size();
    t.columns = columns;
    if (!grid.isEmpty()) {
        double known = 0;
        for (double w : grid)
            known += w;
        // Widths beyond the grid, and widths that are not positive, get the average grid width, or
        // 72 when all are zero: a grid of [100, 0, 50] has a fill of 50 and gives [100, 50, 50].
        // With no grid, columnWidths stays empty.
        const double fill = known > 0 ? known / grid.size() : 72;
        t.columnWidths = grid;
        while (t.columnWidths.size() < columns)
            t.columnWidths.append(fill);
        for (double& w : t.columnWidths)
            if (w <= 0)
                w = fill;
    }
    // Place the cells on a grid; a cell that would overlap one placed before is narrowed or, when its
    // first column is taken, its content goes to the cell that holds that column.
    QVector<int> owner(t.rows * columns, -1);
    for (int r = 0; r < t.rows; ++r) {
        for (RawCell& c : rows[r]) {
            // A cell starting beyond the bounded column count is dropped together with its
            // content.
            if (c.column >= columns)
                continue;
            // A continuation extends the cell above only when that cell starts at the same column,
            // ends on the row just above, and still has all its columns free in this row.
            // Otherwise the continuation is placed as a cell of its own.
            if (c.vMerge == 2 && r > 0) {
                const int above = owner[(r - 1) * columns + c.column];
                if (above >= 0 && t.cells[above].column == c.column) {
                    CellTree& cell = t.cells[above];
                    if (cell.row + cell.rowSpan == r) {
                        bool free = true;
                        for (int k = 0; k < cell.columnSpan; ++k)
                            free = free && owner[r * columns + cell.column + k] < 0;
                        if (free) {
                            cell.rowSpan += 1;
                            for (int k = 0; k < cell.columnSpan; ++k)
                                owner[r * columns + cell.column + k] = above;
                            // The continuation's own items are not kept once it has been merged
                            // into the cell above.
                            continue;
                        }
                    }
                }
            }
            int col = c.column;
            // When the first column is already taken by a span or a merge, the content is appended
            // to the cell holding it, so no text is lost.
            if (owner[r * columns + col] >= 0) {
                CellTree& host = t.cells[owner[r * columns + col]];
                host.items += c.items;
                continue;
            }
            int span = 1;
            // The span narrows at the grid's edge or at the first taken column: span 3 at column
            // 1, with column 2 taken, gives span 1.
            while (span < c.span && col + span < columns && owner[r * columns + col + span] < 0)
                ++span;
            CellTree cell;
            cell.row = r;
            cell.column = col;
            cell.columnSpan = span;
            cell.items = c.items;
            // The index is taken before the append, which makes it the new cell's position in
            // t.cells.
            const int index = t.cells.size();
            t.cells.append(cell);
            for (int k = 0; k < span; ++k)
                owner[r * columns + col + k] = index;
        }
    }
    // Empty places of the grid become empty cells, so that every row is complete.
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (owner[r * columns + c] < 0) {
                CellTree cell;
                cell.row = r;
                cell.column = c;
                cell.items.append(Item{});
                owner[r * columns + c] = t.cells.size();
                t.cells.append(cell);
            }
    // Cells were appended in placement order, with the fillers at the end, and sorting by row then
    // column restores reading order. The sort makes the owner indices stale, so it must come after
    // every use of owner.
    std::sort(t.cells.begin(), t.cells.end(), [](const CellTree& a, const CellTree& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // The product is taken in 64 bits so that it cannot overflow; more than 4,000,000 grid
    // positions ends reading.
    if (qint64(t.rows) * columns > 4'000'000)
        fail(QStringLiteral("表格太大。"));
}

} // namespace docengine::docx
