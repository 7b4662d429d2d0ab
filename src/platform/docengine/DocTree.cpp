#include "platform/docengine/DocTree.h"

#include "platform/docengine/Props.h"
#include "platform/docengine/Structure.h"

#include <QCryptographicHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace docengine {

QString Paragraph::text() const
{
    QString t;
    for (const Run& r : runs)
        t += r.text;
    return t;
}

bool DocTree::isEmpty() const
{
    if (items.isEmpty())
        return true;
    if (items.size() == 1 && !items[0].isTable()) {
        const Paragraph& p = items[0].paragraph;
        return !p.hasMark && p.text().isEmpty();
    }
    return false;
}

static QString plainRunText(const QString& t)
{
    QString out = t;
    out.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    out.remove(QChar::ObjectReplacementCharacter);
    return out;
}

static void appendPlain(const QVector<Item>& items, QString& out, bool inCell)
{
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.isTable()) {
            const TableTree& t = *item.table;
            int ci = 0;
            for (int r = 0; r < t.rows; ++r) {
                QStringList cells;
                while (ci < t.cells.size() && t.cells[ci].row == r) {
                    QString cellText;
                    appendPlain(t.cells[ci].items, cellText, true);
                    cells.append(cellText);
                    ++ci;
                }
                out += cells.join(QLatin1Char('\t'));
                out += QStringLiteral("\r\n");
            }
            continue;
        }
        const Paragraph& p = item.paragraph;
        for (const Run& r : p.runs)
            out += plainRunText(r.text);
        const bool last = i + 1 == items.size();
        if (inCell ? !last : p.hasMark)
            out += QStringLiteral("\r\n");
    }
}

QString DocTree::plainText() const
{
    QString out;
    appendPlain(items, out, false);
    return out;
}

QString imageResourceName(const QByteArray& bytes)
{
    return QStringLiteral("docengine-image:") +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// ---------------------------------------------------------------------------------------------------------
// Insertion

static void ensureImage(QTextDocument* doc, const QString& name, const Images& images)
{
    const QUrl url(name);
    if (!doc->resource(QTextDocument::ImageResource, url).isNull())
        return;
    const auto it = images.constFind(name);
    if (it != images.constEnd())
        doc->addResource(QTextDocument::ImageResource, url, it->bytes);
}

static void insertRuns(QTextCursor& c, const QVector<Run>& runs, const Images& images)
{
    for (const Run& r : runs) {
        if (r.text.isEmpty())
            continue;
        if (r.format.isImageFormat())
            ensureImage(c.document(), r.format.toImageFormat().name(), images);
        c.insertText(r.text, r.format);
    }
}

static QTextTable* insertTable(QTextCursor& c, const TableTree& t, const Images& images);

// Builds one item of a container being filled: afterTable tells that no paragraph of the container comes right
// before it (it is the first item, or a table is), next is the item after it (null after the last), made that the
// cursor's block was made by the item before, with this paragraph's format and mark.
static void buildItem(QTextCursor& c, const Item& item, bool afterTable, const Item* next, const Images& images,
                      bool& made)
{
    if (item.isTable()) {
        // The block Qt leaves before the table is a paragraph of the content only when one came before.
        QTextTable* table = insertTable(c, *item.table, images);
        if (afterTable)
            markPhantom(blockBeforeTable(c.document(), table));
        c.setPosition(blockAfterTable(c.document(), table).position());
        made = false;
        return;
    }
    const Paragraph& p = item.paragraph;
    // A block made below already has its format and mark: setting them again would cost as much again.
    if (!made) {
        QTextBlockFormat bf = p.format;
        if (bf.hasProperty(PropPhantom))
            bf.clearProperty(PropPhantom);
        c.setBlockFormat(bf);
        setMarkFormat(c, p.markFormat);
    }
    made = false;
    insertRuns(c, p.runs, images);
    if (next && !next->isTable()) {
        // The next paragraph's block made with its own format and mark in one step; the mark as setMarkFormat
        // would make it from the one a plain new block takes over (the format before the cursor).
        const Paragraph& n = next->paragraph;
        QTextBlockFormat nextFormat = n.format;
        if (nextFormat.hasProperty(PropPhantom)) // clearing copies the format, even when it has nothing to clear
            nextFormat.clearProperty(PropPhantom);
        QTextCharFormat inherited = c.charFormat();
        if (inherited.hasProperty(QTextFormat::ObjectType))
            inherited.clearProperty(QTextFormat::ObjectType);
        c.insertBlock(nextFormat, markFormatFor(inherited, n.markFormat));
        made = true;
    }
}

// Fills an empty container (a new cell) with items; the last paragraph closes the container.
static void buildItems(QTextCursor& c, const QVector<Item>& items, const Images& images)
{
    bool made = false;
    for (int i = 0; i < items.size(); ++i)
        buildItem(c, items[i], i == 0 || items[i - 1].isTable(), i + 1 < items.size() ? &items[i + 1] : nullptr, images,
                  made);
}

static QTextTable* insertTable(QTextCursor& c, const TableTree& t, const Images& images)
{
    QTextTableFormat f = t.format;
    if (t.columnWidths.size() == t.columns) {
        QVector<QTextLength> widths;
        for (double w : t.columnWidths)
            widths.append(QTextLength(QTextLength::FixedLength, w));
        f.setColumnWidthConstraints(widths);
    }
    const bool borders = !f.hasProperty(PropTableBorders) || f.boolProperty(PropTableBorders);
    f.setBorder(borders ? 1 : 0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setCellSpacing(0);
    f.setCellPadding(2);
    f.setBorderCollapse(true);
    f.setAlignment(Qt::AlignLeft);
    QTextTable* table = c.insertTable(qMax(1, t.rows), qMax(1, t.columns), f);
    for (const CellTree& cell : t.cells)
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    for (const CellTree& cell : t.cells) {
        QTextTableCell qc = table->cellAt(cell.row, cell.column);
        if (!qc.isValid())
            continue;
        QTextCursor cc = qc.firstCursorPosition();
        buildItems(cc, cell.items, images);
    }
    return table;
}

void insertTree(QTextCursor& c, const DocTree& tree)
{
    QTextDocument* doc = c.document();
    const QTextBlock origin = c.block();
    QTextBlockFormat tailFormat = origin.blockFormat();
    const QTextFormat::PageBreakFlags originBreak = tailFormat.pageBreakPolicy();
    // A page break belongs to the start of its paragraph. Inserted inside a paragraph, the break stays with the
    // text before the insertion point, now in the first pasted paragraph, and the text after starts none.
    // Inserted at the start of a paragraph, the pasted paragraphs come first with their own breaks and the
    // paragraph keeps its own; only an empty paragraph's break (a page break typed at the insertion point) goes
    // to the first pasted paragraph.
    const bool atParagraphStart = c.atBlockStart();
    const bool originEmpty = origin.length() <= 1;
    if (!atParagraphStart || originEmpty)
        tailFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    tailFormat.clearProperty(PropPhantom);
    const QTextCharFormat tailMark = plainCharFormat(origin.charFormat());
    bool first = true; // still in the block that held the insertion point
    bool split = false;

    c.beginEditBlock();
    for (int i = 0; i < tree.items.size(); ++i) {
        const Item& item = tree.items[i];
        if (item.isTable()) {
            // Before the table Qt leaves the text that stood before it: a pasted paragraph, the text before the
            // insertion point, or, at the start of a block or after another table, an empty phantom block.
            const bool phantom = (i == 0 && c.atBlockStart()) || (i > 0 && tree.items[i - 1].isTable());
            QTextTable* table = insertTable(c, *item.table, tree.images);
            QTextBlock before = blockBeforeTable(doc, table);
            if (phantom && before.length() == 1)
                markPhantom(before);
            c.setPosition(blockAfterTable(doc, table).position());
            first = false;
            split = true;
            continue;
        }
        const Paragraph& p = item.paragraph;
        insertRuns(c, p.runs, tree.images);
        if (!p.hasMark)
            continue;
        QTextBlockFormat f = p.format;
        f.clearProperty(PropPhantom);
        if (first && !atParagraphStart)
            f.setPageBreakPolicy(originBreak);
        else if (first && originEmpty)
            f.setPageBreakPolicy(f.pageBreakPolicy() | originBreak);
        c.setBlockFormat(f);
        setMarkFormat(c, p.markFormat);
        const bool nextIsTable = i + 1 < tree.items.size() && tree.items[i + 1].isTable();
        if (!nextIsTable)
            c.insertBlock(tailFormat, tailMark);
        first = false;
        split = true;
    }
    if (split) {
        c.setBlockFormat(tailFormat);
        setMarkFormat(c, tailMark);
    }
    c.endEditBlock();
}

void buildDocument(QTextDocument* doc, const DocTree& tree)
{
    DocumentBuilder builder(doc);
    builder.add(tree.items, tree.images);
    builder.finish();
}

DocumentBuilder::DocumentBuilder(QTextDocument* doc) : m_cursor(doc)
{
    m_cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder()
{
    if (!m_finished)
        m_cursor.endEditBlock();
}

void DocumentBuilder::add(const QVector<Item>& items, const Images& images)
{
    m_images.insert(images);
    // Each item is built when the one after it is known.
    for (const Item& item : items) {
        if (m_pending) {
            buildItem(m_cursor, *m_pending, m_afterTable, &item, m_images, m_made);
            m_afterTable = m_pending->isTable();
        }
        m_pending = item;
    }
}

void DocumentBuilder::finish()
{
    if (m_pending)
        buildItem(m_cursor, *m_pending, m_afterTable, nullptr, m_images, m_made);
    m_pending.reset();
    m_finished = true;
    m_cursor.endEditBlock();
}

static void appendWordText(const QVector<Item>& items, QString& out, bool inCell)
{
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.isTable()) {
            const TableTree& t = *item.table;
            int ci = 0;
            for (int r = 0; r < t.rows; ++r) {
                while (ci < t.cells.size() && t.cells[ci].row == r) {
                    appendWordText(t.cells[ci].items, out, true);
                    out += QStringLiteral("\r\a");
                    ++ci;
                }
                out += QStringLiteral("\r\a");
            }
            continue;
        }
        const Paragraph& p = item.paragraph;
        for (const Run& r : p.runs) {
            QString t = r.text;
            t.replace(QChar::LineSeparator, QLatin1Char('\v'));
            t.remove(QChar::ObjectReplacementCharacter); // a picture or drawing is no character of the text
            out += t;
        }
        const bool last = i + 1 == items.size();
        if (inCell ? !last : p.hasMark)
            out += QLatin1Char('\r');
    }
}

QString wordText(const DocTree& tree)
{
    QString out;
    appendWordText(tree.items, out, false);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Extraction

namespace {

class Extractor
{
public:
    Extractor(QTextDocument* doc, DocTree& tree, Extract what)
        : m_doc(doc), m_tree(tree), m_textOnly(what == Extract::TextOnly)
    {
    }

    void items(ItemRef item, int from, int to, bool finalMark, QVector<Item>& out)
    {
        for (; item.isValid(); item = next(item)) {
            if (item.isTable()) {
                QTextTable* t = item.table;
                if (t->lastPosition() < from)
                    continue;
                if (t->firstPosition() > to)
                    break;
                if (from >= t->firstPosition() && to <= t->lastPosition()) {
                    const CellRef a = cellRefAt(t, from);
                    const CellRef b = cellRefAt(t, to);
                    if (a.row == b.row && a.column == b.column) {
                        items(firstItemOfCell(m_doc, a), from, to, false, out);
                        return;
                    }
                    out.append(tableItem(t, qMin(a.row, b.row), qMax(a.row + a.rowSpan, b.row + b.rowSpan) - 1,
                                         qMin(a.column, b.column),
                                         qMax(a.column + a.columnSpan, b.column + b.columnSpan) - 1));
                    return;
                }
                const int r1 = from <= t->firstPosition() ? 0 : cellRefAt(t, from).row;
                int r2 = t->rows() - 1;
                if (to <= t->lastPosition()) {
                    const CellRef b = cellRefAt(t, to);
                    r2 = b.row + b.rowSpan - 1;
                }
                out.append(tableItem(t, r1, r2, 0, t->columns() - 1));
                continue;
            }
            const QTextBlock b = item.block;
            const int bs = b.position();
            const int be = bs + b.length() - 1;
            if (be < from)
                continue;
            if (bs >= to && !(bs == to && finalMark && !b.next().isValid()))
                break;
            paragraph(b, bs, from, to, finalMark, out);
        }
    }

    // The part of block b (at position bs) between from and to.
    void paragraph(const QTextBlock& b, int bs, int from, int to, bool finalMark, QVector<Item>& out)
    {
        const int be = bs + b.length() - 1;
        Item item;
        Paragraph& p = item.paragraph;
        const int s = qMax(from, bs);
        const int e = qMin(to, be);
        if (m_textOnly) {
            if (s < e)
                p.runs.append(Run{b.text().mid(s - bs, e - s), {}});
        } else {
            p.format = b.blockFormat();
            p.markFormat = plainCharFormat(b.charFormat());
            p.runs = runs(b, bs, s, e);
        }
        p.hasMark = to > be || (finalMark && !b.next().isValid() && to >= be);
        out.append(std::move(item));
    }

private:
    ItemRef next(const ItemRef& item)
    {
        return item.isTable() ? itemAfterTable(m_doc, item.table) : nextItem(m_doc, item.block);
    }

    // The runs of block b (at position bs) between s and e. A block's fragments follow each other from its
    // start, so their positions are counted rather than looked up.
    QVector<Run> runs(const QTextBlock& b, int bs, int s, int e)
    {
        QVector<Run> out;
        int fp = bs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int fl = f.length();
            const int fs = qMax(s, fp);
            const int fe = qMin(e, fp + fl);
            const int at = fp;
            fp += fl;
            if (fs >= fe)
                continue;
            Run r;
            r.text = fs == at && fe == at + fl ? f.text() : f.text().mid(fs - at, fe - fs);
            r.format = f.charFormat();
            if (r.format.isImageFormat()) {
                const QString name = r.format.toImageFormat().name();
                const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
                if (v.typeId() == QMetaType::QByteArray && !m_tree.images.contains(name))
                    m_tree.images.insert(name, {v.toByteArray(), QString()});
            } else {
                r.format = plainCharFormat(r.format);
            }
            if (!out.isEmpty() && out.last().format == r.format)
                out.last().text += r.text;
            else
                out.append(std::move(r));
        }
        return out;
    }

    Item tableItem(QTextTable* t, int r1, int r2, int c1, int c2)
    {
        auto tt = std::make_shared<TableTree>();
        tt->rows = r2 - r1 + 1;
        tt->columns = c2 - c1 + 1;
        if (!m_textOnly) {
            tt->format = t->format();
            const QVector<QTextLength> widths = t->format().columnWidthConstraints();
            for (int c = c1; c <= c2 && widths.size() == t->columns(); ++c)
                tt->columnWidths.append(widths[c].rawValue());
            tt->format.clearProperty(QTextFormat::TableColumnWidthConstraints);
        }
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                const CellRef qc = cellRefAt(t, r, c);
                if (!qc.isValid())
                    continue;
                // A merged cell is copied once, from the first row and column of the range it lies in.
                const int originRow = qMax(qc.row, r1);
                const int originCol = qMax(qc.column, c1);
                if (originRow != r || originCol != c)
                    continue;
                CellTree cell;
                cell.row = r - r1;
                cell.column = c - c1;
                cell.rowSpan = qMin(qc.row + qc.rowSpan - 1, r2) - r + 1;
                cell.columnSpan = qMin(qc.column + qc.columnSpan - 1, c2) - c + 1;
                items(firstItemOfCell(m_doc, qc), qc.firstPosition, qc.lastPosition + 1, false, cell.items);
                if (cell.items.isEmpty())
                    cell.items.append(Item{});
                tt->cells.append(cell);
            }
        Item item;
        item.table = tt;
        return item;
    }

    QTextDocument* m_doc;
    DocTree& m_tree;
    bool m_textOnly;
};

} // namespace

DocTree extractTree(QTextDocument* doc, int from, int to, bool finalMark, Extract what)
{
    DocTree tree;
    Extractor ex(doc, tree, what);
    // A range inside one paragraph, its mark left out (a line the program copies), is a piece of that paragraph
    // wherever the paragraph stands: no need to walk the tables around it.
    if (const QTextBlock b = doc->findBlock(from);
        b.isValid() && from < to && to <= b.position() + b.length() - 1 && !isPhantom(b)) {
        ex.paragraph(b, b.position(), from, to, finalMark, tree.items);
        return tree;
    }
    // Start at the body's item that holds from: everything before it lies outside the range.
    ItemRef item;
    if (QTextTable* t = outermostTable(doc, from)) {
        item.table = t;
    } else {
        item.block = doc->findBlock(from);
        if (isPhantom(item.block))
            item = ItemRef{
                {}, directChildTable(doc, containerOf(doc, item.block.position()), item.block.next().position())};
    }
    ex.items(item, from, to, finalMark, tree.items);
    return tree;
}

QString extractPlainText(QTextDocument* doc, int from, int to, bool finalMark)
{
    // The piece of one paragraph that extractTree takes without walking the tables around it: one run, and the
    // mark only with finalMark at the end of the document.
    if (const QTextBlock b = doc->findBlock(from);
        b.isValid() && from < to && to <= b.position() + b.length() - 1 && !isPhantom(b)) {
        const int bs = b.position();
        QString out = plainRunText(b.text().mid(from - bs, to - from));
        if (finalMark && !b.next().isValid() && to >= bs + b.length() - 1)
            out += QStringLiteral("\r\n");
        return out;
    }
    return extractTree(doc, from, to, finalMark, Extract::TextOnly).plainText();
}

} // namespace docengine
