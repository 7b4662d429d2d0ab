#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

// The engine's view of a QTextDocument as containers of items. A container is the body or one table
// cell; its items are paragraphs (blocks) and tables. Qt keeps an empty block before every table that
// starts a container or follows another table; the engine marks those blocks as phantoms and treats them
// as not there.
namespace docengine {

struct Container
{
    QTextFrame* frame = nullptr; // the root frame, or the table of the cell
    int row = -1;                // cell origin when frame is a table
    int column = -1;
    bool isCell() const { return row >= 0; }
    QTextTable* table() const { return isCell() ? static_cast<QTextTable*>(frame) : nullptr; }
    bool operator==(const Container& o) const { return frame == o.frame && row == o.row && column == o.column; }
    bool operator!=(const Container& o) const { return !(*this == o); }
};

// An item of a container: a block or a table. Invalid (both null) past either end of the container.
struct ItemRef
{
    QTextBlock block;
    QTextTable* table = nullptr;
    bool isValid() const { return table || block.isValid(); }
    bool isTable() const { return table != nullptr; }
};

// A cell of a table, with what the engine asks of it (Qt answers each of these with lookups of its own).
struct CellRef
{
    QTextTableCell cell;
    int row = -1; // -1: no cell
    int column = -1;
    int rowSpan = 1;
    int columnSpan = 1;
    int firstPosition = 0; // the first and last caret positions inside the cell
    int lastPosition = 0;
    bool isValid() const { return row >= 0; }
    bool operator==(const CellRef& o) const { return cell == o.cell; }
};
// The cell of table that holds position (as QTextTable::cellAt(position)), and the cell covering a place of the grid.
CellRef cellRefAt(const QTextTable* table, int position);
CellRef cellRefAt(const QTextTable* table, int row, int column);

Container containerOf(const QTextDocument* doc, int position);
Container containerOfTable(const QTextDocument* doc, const QTextTable* table);
bool isPhantom(const QTextBlock& block);
void markPhantom(QTextBlock block);

// The table among the container's own items (not nested deeper) that holds position, or null.
QTextTable* directChildTable(const QTextDocument* doc, const Container& c, int position);
// The outermost table holding position, or null.
QTextTable* outermostTable(const QTextDocument* doc, int position);
// The innermost table holding position, or null.
QTextTable* innermostTable(const QTextDocument* doc, int position);

ItemRef nextItem(const QTextDocument* doc, const QTextBlock& block);
ItemRef previousItem(const QTextDocument* doc, const QTextBlock& block);
ItemRef itemAfterTable(const QTextDocument* doc, const QTextTable* table);
ItemRef itemBeforeTable(const QTextDocument* doc, const QTextTable* table);
QTextBlock blockBeforeTable(const QTextDocument* doc, const QTextTable* table);
QTextBlock blockAfterTable(const QTextDocument* doc, const QTextTable* table);

// First and last items of a cell.
ItemRef firstItemOfCell(const QTextDocument* doc, const QTextTableCell& cell);
QTextBlock lastBlockOfCell(const QTextDocument* doc, const QTextTableCell& cell);
ItemRef firstItemOfCell(const QTextDocument* doc, const CellRef& cell);
QTextBlock lastBlockOfCell(const QTextDocument* doc, const CellRef& cell);

// The cell origins of a table in reading order (row by row, left to right; a merged cell once).
QList<QTextTableCell> cellsInReadingOrder(const QTextTable* table);
// The first real (non-phantom) caret position at or after / at or before position, in reading order.
int firstRealPosition(const QTextDocument* doc, int position);
int lastRealPosition(const QTextDocument* doc, int position);

// While on, what the queries above ask of doc is kept: its frames cut into pieces, each table's grid of cells,
// and the items around each block. Walking a document asks for the same containers and items over and over, and
// Qt answers each with several lookups. Only for a document that nothing edits: any change the document reports
// drops what was kept, and an edit that runs in several steps must turn the cache off before it starts.
void cacheStructure(const QTextDocument* doc, bool on);

} // namespace docengine
