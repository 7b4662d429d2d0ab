#include "platform/docengine/Structure.h"

#include "platform/docengine/Props.h"

#include <QHash>
#include <QTextFrame>
#include <algorithm>
#include <memory>

namespace docengine {

namespace {

CellRef makeCellRef(const QTextTableCell& cell)
{
    CellRef r;
    if (!cell.isValid())
        return r;
    r.cell = cell;
    r.row = cell.row();
    r.column = cell.column();
    r.rowSpan = cell.rowSpan();
    r.columnSpan = cell.columnSpan();
    r.firstPosition = cell.firstPosition();
    r.lastPosition = cell.lastPosition();
    return r;
}

// The cells of one table as Qt keeps them: which cell covers each place of the grid (a cell's first place in
// reading order is its own row and column, as Qt counts them), the cells in document order, and where each ends
// (where the next one starts, or at the end of the table, as Qt finds it).
struct TableGrid
{
    int columns = 0;
    int first = 0; // the table's first and last positions
    int last = 0;
    QVector<int> places; // rows * columns indexes into cells, -1 where Qt has no cell
    QVector<CellRef> cells;
    QVector<int> inOrder; // indexes into cells by first position

    explicit TableGrid(const QTextTable* t)
    {
        columns = t->columns();
        const int rows = t->rows();
        first = t->firstPosition();
        last = t->lastPosition();
        places.fill(-1, rows * columns);
        cells.reserve(rows * columns);
        int* place = places.data();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell q = t->cellAt(r, c);
                if (!q.isValid())
                    continue;
                int& at = place[r * columns + c];
                const int left = c > 0 ? place[r * columns + c - 1] : -1;
                const int up = r > 0 ? place[(r - 1) * columns + c] : -1;
                if (left >= 0 && cells[left].cell == q) {
                    at = left;
                } else if (up >= 0 && cells[up].cell == q) {
                    at = up;
                } else {
                    at = cells.size();
                    CellRef cell;
                    cell.cell = q;
                    cell.row = r;
                    cell.column = c;
                    cell.rowSpan = 0;
                    cell.columnSpan = 0;
                    cell.firstPosition = q.firstPosition();
                    cells.append(cell);
                }
            }
        // Qt lays each cell over the rows and columns it spans (merging keeps the spans inside the table), so the
        // rectangle a cell covers gives its spans without asking its format.
        CellRef* cell0 = cells.data();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int at = place[r * columns + c];
                if (at < 0)
                    continue;
                CellRef& cell = cell0[at];
                if (r == cell.row)
                    cell.columnSpan = qMax(cell.columnSpan, c - cell.column + 1);
                if (c == cell.column)
                    cell.rowSpan = qMax(cell.rowSpan, r - cell.row + 1);
            }
        inOrder.resize(cells.size());
        for (int i = 0; i < cells.size(); ++i)
            inOrder[i] = i;
        std::sort(inOrder.begin(), inOrder.end(),
                  [this](int a, int b) { return cells[a].firstPosition < cells[b].firstPosition; });
        for (int k = 0; k < inOrder.size(); ++k)
            cells[inOrder[k]].lastPosition = k + 1 < inOrder.size() ? cells[inOrder[k + 1]].firstPosition - 1 : last;
    }

    // As QTextTable::cellAt(position): the last cell starting at or before position; none before the table's first
    // cell or after its end.
    int cellAt(int position) const
    {
        if (position < first || position > last || inOrder.isEmpty())
            return -1;
        const auto it = std::upper_bound(inOrder.cbegin(), inOrder.cend(), position,
                                         [this](int p, int i) { return p < cells[i].firstPosition; });
        return it == inOrder.cbegin() ? -1 : *(it - 1);
    }
};

// The document cut into pieces that each lie in one innermost frame: a frame holds the positions from its first to
// its last, as QTextDocument::frameAt counts them, less those of the frames inside it.
struct FramePieces
{
    int length = 0; // the document's
    QVector<int> starts;
    QVector<QTextFrame*> frames;
    QVector<QTextTable*> tables; // the frame as a table, or null

    explicit FramePieces(const QTextDocument* doc) : length(doc->characterCount())
    {
        add(doc->rootFrame(), 0, length - 1);
    }

    void add(QTextFrame* frame, int from, int to)
    {
        int at = from;
        for (QTextFrame* child : frame->childFrames()) {
            if (child->firstPosition() > at)
                piece(at, frame);
            add(child, child->firstPosition(), child->lastPosition());
            at = child->lastPosition() + 1;
        }
        if (at <= to)
            piece(at, frame);
    }

    void piece(int start, QTextFrame* frame)
    {
        starts.append(start);
        frames.append(frame);
        tables.append(qobject_cast<QTextTable*>(frame));
    }

    // The piece that holds position, or -1 outside the document.
    int pieceAt(int position) const
    {
        if (position < 0 || position >= length)
            return -1;
        const auto it = std::upper_bound(starts.cbegin(), starts.cend(), position);
        return it == starts.cbegin() ? 0 : int(it - starts.cbegin() - 1);
    }
};

// What is kept of one document: its frames, the grids of its tables, and the items that follow and precede its
// blocks.
struct StructureCache
{
    QHash<const QTextTable*, std::shared_ptr<TableGrid>> tables;
    const QTextTable* lastTable = nullptr; // the table asked for last, and its grid
    TableGrid* lastGrid = nullptr;
    std::unique_ptr<FramePieces> frames;
    QHash<int, ItemRef> next; // by the block's fragment index, which is found without counting positions
    QHash<int, ItemRef> previous;
    QMetaObject::Connection changed;
    QMetaObject::Connection gone;

    void clear()
    {
        tables.clear();
        lastTable = nullptr;
        lastGrid = nullptr;
        frames.reset();
        next.clear();
        previous.clear();
    }
};

// The caches of the documents that have one, and the last one asked for (a walk asks for one document's again and
// again).
struct Caches
{
    QHash<const QTextDocument*, std::shared_ptr<StructureCache>> all;
    const QTextDocument* lastDoc = nullptr;
    StructureCache* last = nullptr;
};

Caches& caches()
{
    // Never destroyed: documents still open when the program ends give their caches up after static objects go.
    static Caches* c = new Caches;
    return *c;
}

StructureCache* cacheOf(const QTextDocument* doc)
{
    Caches& c = caches();
    if (c.all.isEmpty())
        return nullptr;
    if (doc != c.lastDoc) {
        const auto it = c.all.constFind(doc);
        c.lastDoc = doc;
        c.last = it == c.all.cend() ? nullptr : it->get();
    }
    return c.last;
}

QTextFrame* frameAt(const QTextDocument* doc, int position)
{
    StructureCache* cache = cacheOf(doc);
    if (!cache)
        return doc->frameAt(position);
    if (!cache->frames)
        cache->frames = std::make_unique<FramePieces>(doc);
    const int piece = cache->frames->pieceAt(position);
    return piece >= 0 ? cache->frames->frames[piece] : doc->frameAt(position);
}

TableGrid* gridOf(const QTextTable* table)
{
    StructureCache* cache = cacheOf(table->document());
    if (!cache)
        return nullptr;
    if (table != cache->lastTable) {
        auto it = cache->tables.find(table);
        if (it == cache->tables.end())
            it = cache->tables.insert(table, std::make_shared<TableGrid>(table));
        cache->lastTable = table;
        cache->lastGrid = it->get();
    }
    return cache->lastGrid;
}

} // namespace

CellRef cellRefAt(const QTextTable* table, int position)
{
    TableGrid* grid = gridOf(table);
    if (!grid)
        return makeCellRef(table->cellAt(position));
    const int at = grid->cellAt(position);
    return at >= 0 ? grid->cells[at] : CellRef();
}

CellRef cellRefAt(const QTextTable* table, int row, int column)
{
    TableGrid* grid = gridOf(table);
    if (!grid)
        return makeCellRef(table->cellAt(row, column));
    if (row < 0 || column < 0 || column >= grid->columns || row * grid->columns + column >= grid->places.size())
        return {};
    const int at = grid->places[row * grid->columns + column];
    return at >= 0 ? grid->cells[at] : CellRef();
}

void cacheStructure(const QTextDocument* doc, bool on)
{
    Caches& c = caches();
    auto& all = c.all;
    const auto it = all.find(doc);
    if (on == (it != all.end()))
        return;
    c.lastDoc = nullptr;
    c.last = nullptr;
    if (!on) {
        QObject::disconnect((*it)->changed);
        QObject::disconnect((*it)->gone);
        all.erase(it);
        return;
    }
    auto cache = std::make_shared<StructureCache>();
    cache->changed =
        QObject::connect(doc, &QTextDocument::contentsChange, doc, [c = std::weak_ptr<StructureCache>(cache)] {
            if (const auto kept = c.lock())
                kept->clear();
        });
    // A document that goes while cached takes its cache along: no later document at its address finds it.
    cache->gone = QObject::connect(doc, &QObject::destroyed, [doc] { cacheStructure(doc, false); });
    all.insert(doc, std::move(cache));
}

Container containerOf(const QTextDocument* doc, int position)
{
    Container c;
    QTextTable* table = nullptr;
    if (StructureCache* cache = cacheOf(doc); cache && position >= 0) {
        if (!cache->frames)
            cache->frames = std::make_unique<FramePieces>(doc);
        const int piece = cache->frames->pieceAt(position);
        if (piece >= 0) {
            c.frame = cache->frames->frames[piece];
            table = cache->frames->tables[piece];
        }
    }
    if (!c.frame) {
        c.frame = doc->frameAt(position);
        table = qobject_cast<QTextTable*>(c.frame);
    }
    if (table) {
        const CellRef cell = cellRefAt(table, position);
        c.row = cell.row;
        c.column = cell.column;
    }
    return c;
}

Container containerOfTable(const QTextDocument* doc, const QTextTable* table)
{
    return containerOf(doc, table->firstPosition() - 1);
}

static bool startsDeeperFrame(const QTextDocument* doc, const QTextBlock& block)
{
    const QTextBlock next = block.next();
    if (!next.isValid())
        return false;
    const int position = block.position();
    const QTextFrame* own = frameAt(doc, position);
    const QTextFrame* f = frameAt(doc, position + block.length());
    if (f == own)
        return false;
    for (f = f->parentFrame(); f; f = f->parentFrame())
        if (f == own)
            return true;
    return false;
}

bool isPhantom(const QTextBlock& block)
{
    if (block.length() != 1 || !block.blockFormat().boolProperty(PropPhantom))
        return false;
    return startsDeeperFrame(block.document(), block);
}

void markPhantom(QTextBlock block)
{
    QTextCursor c(block);
    QTextBlockFormat f;
    f.setProperty(PropPhantom, true);
    c.setBlockFormat(f);
}

QTextTable* directChildTable(const QTextDocument* doc, const Container& c, int position)
{
    QTextFrame* f = frameAt(doc, position);
    while (f && f->parentFrame() != c.frame)
        f = f->parentFrame();
    auto* t = qobject_cast<QTextTable*>(f);
    if (!t || t == c.frame)
        return nullptr;
    if (c.isCell()) {
        const CellRef cell = cellRefAt(c.table(), t->firstPosition() - 1);
        if (cell.row != c.row || cell.column != c.column)
            return nullptr;
    }
    return t;
}

QTextTable* outermostTable(const QTextDocument* doc, int position)
{
    QTextTable* found = nullptr;
    for (QTextFrame* f = frameAt(doc, position); f; f = f->parentFrame())
        if (auto* t = qobject_cast<QTextTable*>(f))
            found = t;
    return found;
}

QTextTable* innermostTable(const QTextDocument* doc, int position)
{
    for (QTextFrame* f = frameAt(doc, position); f; f = f->parentFrame())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}

QTextBlock blockBeforeTable(const QTextDocument* doc, const QTextTable* table)
{
    return doc->findBlock(table->firstPosition() - 1);
}

QTextBlock blockAfterTable(const QTextDocument* doc, const QTextTable* table)
{
    return doc->findBlock(table->lastPosition() + 1);
}

// A document without tables has no containers but its body and no phantom blocks: its items are its blocks.
static bool hasNoTables(const QTextDocument* doc)
{
    return doc->rootFrame()->childFrames().isEmpty();
}

static ItemRef findNextItem(const QTextDocument* doc, const QTextBlock& block)
{
    const QTextBlock next = block.next();
    if (!next.isValid())
        return {};
    if (hasNoTables(doc))
        return {next, nullptr};
    // Blocks follow each other without a gap: the next one starts where this one ends.
    const int position = block.position();
    const int nextPosition = position + block.length();
    const Container own = containerOf(doc, position);
    const Container other = containerOf(doc, nextPosition);
    if (other == own) {
        if (isPhantom(next)) {
            ItemRef r;
            r.table = directChildTable(doc, own, nextPosition + next.length());
            return r;
        }
        return {next, nullptr};
    }
    ItemRef r;
    r.table = directChildTable(doc, own, nextPosition);
    return r;
}

static ItemRef findPreviousItem(const QTextDocument* doc, const QTextBlock& block)
{
    const QTextBlock prev = block.previous();
    if (!prev.isValid())
        return {};
    if (hasNoTables(doc))
        return {prev, nullptr};
    const int position = block.position();
    const int previousPosition = position - prev.length();
    const Container own = containerOf(doc, position);
    const Container other = containerOf(doc, previousPosition);
    if (other == own)
        return {prev, nullptr};
    ItemRef r;
    r.table = directChildTable(doc, own, previousPosition);
    return r;
}

// The item next to block (found by find), kept in items while the document's structure is kept.
static ItemRef keptItem(const QTextDocument* doc, const QTextBlock& block, QHash<int, ItemRef> StructureCache::*items,
                        ItemRef (*find)(const QTextDocument*, const QTextBlock&))
{
    StructureCache* cache = cacheOf(doc);
    if (!cache)
        return find(doc, block);
    QHash<int, ItemRef>& kept = cache->*items;
    auto it = kept.constFind(block.fragmentIndex());
    if (it == kept.cend())
        it = kept.insert(block.fragmentIndex(), find(doc, block));
    return *it;
}

ItemRef nextItem(const QTextDocument* doc, const QTextBlock& block)
{
    return keptItem(doc, block, &StructureCache::next, findNextItem);
}

ItemRef previousItem(const QTextDocument* doc, const QTextBlock& block)
{
    return keptItem(doc, block, &StructureCache::previous, findPreviousItem);
}

ItemRef itemAfterTable(const QTextDocument* doc, const QTextTable* table)
{
    const QTextBlock after = blockAfterTable(doc, table);
    if (!after.isValid())
        return {};
    if (isPhantom(after)) {
        ItemRef r;
        r.table = directChildTable(doc, containerOf(doc, after.position()), after.next().position());
        return r;
    }
    return {after, nullptr};
}

ItemRef itemBeforeTable(const QTextDocument* doc, const QTextTable* table)
{
    const QTextBlock before = blockBeforeTable(doc, table);
    if (!before.isValid())
        return {};
    if (isPhantom(before))
        return previousItem(doc, before);
    return {before, nullptr};
}

ItemRef firstItemOfCell(const QTextDocument* doc, const QTextTableCell& cell)
{
    const QTextBlock first = doc->findBlock(cell.firstCursorPosition().position());
    if (isPhantom(first)) {
        ItemRef r;
        r.table = directChildTable(doc, containerOf(doc, first.position()), first.next().position());
        return r;
    }
    return {first, nullptr};
}

QTextBlock lastBlockOfCell(const QTextDocument* doc, const QTextTableCell& cell)
{
    return doc->findBlock(cell.lastCursorPosition().position());
}

ItemRef firstItemOfCell(const QTextDocument* doc, const CellRef& cell)
{
    const QTextBlock first = doc->findBlock(cell.firstPosition);
    if (isPhantom(first)) {
        ItemRef r;
        r.table = directChildTable(doc, containerOf(doc, first.position()), first.next().position());
        return r;
    }
    return {first, nullptr};
}

QTextBlock lastBlockOfCell(const QTextDocument* doc, const CellRef& cell)
{
    return doc->findBlock(cell.lastPosition);
}

QList<QTextTableCell> cellsInReadingOrder(const QTextTable* table)
{
    QList<QTextTableCell> cells;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                cells.append(cell);
        }
    return cells;
}

int firstRealPosition(const QTextDocument* doc, int position)
{
    QTextBlock b = doc->findBlock(position);
    if (position >= 0 && b.isValid() && !isPhantom(b))
        return position; // the block holding position starts at or before it
    while (b.isValid() && isPhantom(b))
        b = b.next();
    if (!b.isValid())
        return position;
    return qMax(position, b.position());
}

int lastRealPosition(const QTextDocument* doc, int position)
{
    QTextBlock b = doc->findBlock(position);
    if (!isPhantom(b))
        return position;
    while (b.isValid() && isPhantom(b))
        b = b.previous();
    if (!b.isValid())
        return firstRealPosition(doc, 0);
    return b.position() + b.length() - 1;
}

} // namespace docengine
