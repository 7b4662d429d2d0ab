#include "platform/docengine/Structure.h"

#include "platform/docengine/Props.h"

#include <QTextFrame>

namespace docengine {

Container containerOf(const QTextDocument* doc, int position)
{
    Container c;
    c.frame = doc->frameAt(position);
    if (auto* t = qobject_cast<QTextTable*>(c.frame)) {
        const QTextTableCell cell = t->cellAt(position);
        c.row = cell.row();
        c.column = cell.column();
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
    const QTextFrame* own = doc->frameAt(block.position());
    const QTextFrame* f = doc->frameAt(next.position());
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
    QTextFrame* f = doc->frameAt(position);
    while (f && f->parentFrame() != c.frame)
        f = f->parentFrame();
    auto* t = qobject_cast<QTextTable*>(f);
    if (!t || t == c.frame)
        return nullptr;
    if (c.isCell()) {
        const QTextTableCell cell = c.table()->cellAt(t->firstPosition() - 1);
        if (cell.row() != c.row || cell.column() != c.column)
            return nullptr;
    }
    return t;
}

QTextTable* outermostTable(const QTextDocument* doc, int position)
{
    QTextTable* found = nullptr;
    for (QTextFrame* f = doc->frameAt(position); f; f = f->parentFrame())
        if (auto* t = qobject_cast<QTextTable*>(f))
            found = t;
    return found;
}

QTextTable* innermostTable(const QTextDocument* doc, int position)
{
    for (QTextFrame* f = doc->frameAt(position); f; f = f->parentFrame())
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

ItemRef nextItem(const QTextDocument* doc, const QTextBlock& block)
{
    const QTextBlock next = block.next();
    if (!next.isValid())
        return {};
    if (hasNoTables(doc))
        return {next, nullptr};
    const Container own = containerOf(doc, block.position());
    const Container other = containerOf(doc, next.position());
    if (other == own) {
        if (isPhantom(next)) {
            ItemRef r;
            r.table = directChildTable(doc, own, next.next().position());
            return r;
        }
        return {next, nullptr};
    }
    ItemRef r;
    r.table = directChildTable(doc, own, next.position());
    return r;
}

ItemRef previousItem(const QTextDocument* doc, const QTextBlock& block)
{
    const QTextBlock prev = block.previous();
    if (!prev.isValid())
        return {};
    if (hasNoTables(doc))
        return {prev, nullptr};
    const Container own = containerOf(doc, block.position());
    const Container other = containerOf(doc, prev.position());
    if (other == own)
        return {prev, nullptr};
    ItemRef r;
    r.table = directChildTable(doc, own, prev.position());
    return r;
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
