// What the engine keeps while nothing edits a document: the answers of its structure queries (containers, items,
// cells) and a copy that is only a range until something needs its tree. Both must give exactly what asking the
// document afresh gives, also after the document changes or goes.
#include "DocFixture.h"

#include "platform/docengine/Clipboard.h"
#include "platform/docengine/ClipboardStore.h"
#include "platform/docengine/DocTree.h"
#include "platform/docengine/Structure.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

using namespace docengine;

namespace {

// A table that starts the document, cells merged down and across, a cell of two paragraphs, text around.
const char* const kTables = R"(
table widths=60pt,60pt,60pt
  row
    cell rowspan=2 | 合
    cell span=2 | 横
  row
    cell | 中
    cell | 右
      p | 右二
  row
    cell | 下1
    cell |
    cell | 下3
end
p | 中间段落
table widths=100pt,100pt
  row
    cell | 甲1
    cell | 乙1
  row
    cell | 甲2
    cell | 乙2
end
p | 尾
)";

Item paragraphItem(const QString& text)
{
    Item item;
    item.paragraph.runs.append(Run{text, {}});
    return item;
}

Item tableItem(int rows, int columns, const std::function<QVector<Item>(int, int)>& content,
               const QList<QList<int>>& merges = {})
{
    auto t = std::make_shared<TableTree>();
    t->rows = rows;
    t->columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            bool covered = false;
            CellTree cell;
            cell.row = r;
            cell.column = c;
            for (const QList<int>& m : merges) {
                if (m[0] == r && m[1] == c) {
                    cell.rowSpan = m[2];
                    cell.columnSpan = m[3];
                } else if (r >= m[0] && r < m[0] + m[2] && c >= m[1] && c < m[1] + m[3]) {
                    covered = true;
                }
            }
            if (covered)
                continue;
            cell.items = content(r, c);
            t->cells.append(cell);
        }
    Item item;
    item.table = t;
    return item;
}

// Tables inside cells: one that starts its cell, one between two paragraphs of a cell, one with a merged cell.
DocTree nestedTree()
{
    const auto inner = [](const QString& name) {
        return tableItem(
            2, 2, [name](int r, int c) { return QVector<Item>{paragraphItem(name + QString::number(r * 2 + c))}; },
            {{0, 0, 1, 2}});
    };
    DocTree tree;
    tree.items.append(paragraphItem(QStringLiteral("开头")));
    tree.items.append(tableItem(2, 2, [&](int r, int c) {
        if (r == 0 && c == 1)
            return QVector<Item>{paragraphItem(QStringLiteral("前")), inner(QStringLiteral("内")),
                                 paragraphItem(QStringLiteral("后"))};
        if (r == 1 && c == 0)
            return QVector<Item>{inner(QStringLiteral("首")), paragraphItem(QStringLiteral("尾"))};
        return QVector<Item>{paragraphItem(QStringLiteral("格%1%2").arg(r).arg(c))};
    }));
    tree.items.append(paragraphItem(QStringLiteral("结束")));
    return tree;
}

QString cellText(const CellRef& c)
{
    return QStringLiteral("%1,%2 %3x%4 %5-%6")
        .arg(c.row)
        .arg(c.column)
        .arg(c.rowSpan)
        .arg(c.columnSpan)
        .arg(c.firstPosition)
        .arg(c.lastPosition);
}

QString itemText(const ItemRef& item)
{
    if (item.isTable())
        return QStringLiteral("table@%1").arg(item.table->firstPosition());
    return item.block.isValid() ? QStringLiteral("block@%1").arg(item.block.position()) : QStringLiteral("-");
}

QString containerText(const Container& c)
{
    return QStringLiteral("%1:%2,%3").arg(quintptr(c.frame)).arg(c.row).arg(c.column);
}

// Every answer of the structure queries for doc, one line each.
QStringList answers(QTextDocument* doc)
{
    QStringList out;
    QList<QTextTable*> tables;
    for (int pos = 0; pos < doc->characterCount(); ++pos) {
        QTextTable* inner = innermostTable(doc, pos);
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(pos)
                   .arg(containerText(containerOf(doc, pos)))
                   .arg(quintptr(inner))
                   .arg(quintptr(outermostTable(doc, pos)));
        if (inner) {
            out << cellText(cellRefAt(inner, pos));
            if (!tables.contains(inner))
                tables.append(inner);
        }
        out << QString::number(firstRealPosition(doc, pos)) + QLatin1Char(' ') +
                   QString::number(lastRealPosition(doc, pos));
    }
    for (QTextTable* t : std::as_const(tables)) {
        out << containerText(containerOfTable(doc, t)) << itemText(itemAfterTable(doc, t))
            << itemText(itemBeforeTable(doc, t));
        for (int r = -1; r <= t->rows(); ++r)
            for (int c = -1; c <= t->columns(); ++c) {
                const CellRef cell = cellRefAt(t, r, c);
                out << cellText(cell);
                if (cell.isValid())
                    out << itemText(firstItemOfCell(doc, cell))
                        << QString::number(lastBlockOfCell(doc, cell).position());
            }
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << itemText(nextItem(doc, b)) + QLatin1Char(' ') + itemText(previousItem(doc, b)) +
                   (isPhantom(b) ? QStringLiteral(" phantom") : QString());
    return out;
}

// The same answers with the cache on (asked twice: once filling it, once from it) as without.
void compareCached(QTextDocument* doc)
{
    cacheStructure(doc, false);
    const QStringList fresh = answers(doc);
    cacheStructure(doc, true);
    QCOMPARE(answers(doc), fresh);
    QCOMPARE(answers(doc), fresh);
}

void compareTrees(const QVector<Item>& a, const QVector<Item>& b);

void compareTables(const TableTree& a, const TableTree& b)
{
    QCOMPARE(a.rows, b.rows);
    QCOMPARE(a.columns, b.columns);
    QCOMPARE(a.columnWidths, b.columnWidths);
    QVERIFY(a.format == b.format);
    QCOMPARE(a.cells.size(), b.cells.size());
    for (int i = 0; i < a.cells.size(); ++i) {
        const CellTree &x = a.cells[i], &y = b.cells[i];
        QCOMPARE(QList<int>({x.row, x.column, x.rowSpan, x.columnSpan}),
                 QList<int>({y.row, y.column, y.rowSpan, y.columnSpan}));
        compareTrees(x.items, y.items);
        if (QTest::currentTestFailed())
            return;
    }
}

// Two trees alike in every part: text, formats, marks, tables.
void compareTrees(const QVector<Item>& a, const QVector<Item>& b)
{
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].isTable(), b[i].isTable());
        if (a[i].isTable()) {
            compareTables(*a[i].table, *b[i].table);
            if (QTest::currentTestFailed())
                return;
            continue;
        }
        const Paragraph &p = a[i].paragraph, &q = b[i].paragraph;
        QCOMPARE(p.hasMark, q.hasMark);
        QVERIFY(p.format == q.format);
        QVERIFY(p.markFormat == q.markFormat);
        QCOMPARE(p.runs.size(), q.runs.size());
        for (int r = 0; r < p.runs.size(); ++r) {
            QCOMPARE(p.runs[r].text, q.runs[r].text);
            QVERIFY(p.runs[r].format == q.runs[r].format);
        }
    }
}

// Moves of the selection named by a short code (as in the move tests): D/U lines, R/L characters, DP paragraphs,
// RC cells, "+" extends, W whole story.
void move(Selection& s, const QString& steps)
{
    for (const QString& step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString op = step;
        const Movement how = op.endsWith(QLatin1Char('+')) ? Movement::Extend : Movement::Move;
        if (how == Movement::Extend)
            op.chop(1);
        int count = 1;
        if (const qsizetype star = op.indexOf(QLatin1Char('*')); star > 0) {
            count = op.mid(star + 1).toInt();
            op = op.left(star);
        }
        if (op == QLatin1String("D"))
            s.moveDown(Unit::Line, count, how);
        else if (op == QLatin1String("U"))
            s.moveUp(Unit::Line, count, how);
        else if (op == QLatin1String("R"))
            s.moveRight(Unit::Character, count, how);
        else if (op == QLatin1String("L"))
            s.moveLeft(Unit::Character, count, how);
        else if (op == QLatin1String("DP"))
            s.moveDown(Unit::Paragraph, count, how);
        else if (op == QLatin1String("RC"))
            s.moveRight(Unit::Cell, count, how);
        else if (op == QLatin1String("E"))
            s.endKey(Unit::Line, how);
        else if (op == QLatin1String("W"))
            s.wholeStory();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
    }
}

} // namespace

class TestDocengineStructure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        m_path = fixture::write(m_dir, QStringLiteral("tables.docx"), QString::fromUtf8(kTables));
    }

    void cleanupTestCase() { WordApplication::quitAll(); }

    // Kept answers equal Qt's, for every position, cell and block of documents with merged cells and tables in
    // cells (a table starting a cell stands after a phantom block).
    void cachedAnswersEqualFresh_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("merged cells, two tables") << false;
        QTest::newRow("tables in cells") << true;
    }

    void cachedAnswersEqualFresh()
    {
        QFETCH(bool, nested);
        QTextDocument doc;
        doc.documentLayout(); // a document without a layout reports no changes
        buildDocument(&doc, nested ? nestedTree() : parseDocumentScript(QString::fromUtf8(kTables), {}).tree);
        compareCached(&doc);
        cacheStructure(&doc, false);
    }

    // Each change the document reports drops what was kept: text typed into a cell, rows added, cells merged, a
    // table removed.
    void cacheFollowsChanges()
    {
        QTextDocument doc;
        doc.documentLayout();
        buildDocument(&doc, nestedTree());
        compareCached(&doc);
        const auto outer = [&doc] { return outermostTable(&doc, doc.begin().next().next().position()); };
        QVERIFY(outer());
        QTextCursor c(&doc);
        c.setPosition(cellRefAt(outer(), 1, 1).firstPosition);
        c.insertText(QStringLiteral("新文字"));
        QCOMPARE(answers(&doc), (cacheStructure(&doc, false), answers(&doc)));
        cacheStructure(&doc, true);
        answers(&doc);
        outer()->insertRows(1, 2);
        QCOMPARE(answers(&doc), (cacheStructure(&doc, false), answers(&doc)));
        cacheStructure(&doc, true);
        answers(&doc);
        outer()->mergeCells(1, 0, 2, 2);
        QCOMPARE(answers(&doc), (cacheStructure(&doc, false), answers(&doc)));
        cacheStructure(&doc, true);
        answers(&doc);
        outer()->removeRows(0, outer()->rows());
        QCOMPARE(answers(&doc), (cacheStructure(&doc, false), answers(&doc)));
    }

    // The text of a range read straight from the document equals the text of the range's whole tree.
    void plainTextOfRanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("finalMark");
        // 甲乙<line break>丙丁 | 戊己 ; positions 0..4 in the first paragraph, its mark at 5, 6..7 the last one.
        QTest::newRow("within a paragraph") << 1 << 3 << false;
        QTest::newRow("over a line break") << 1 << 4 << false;
        QTest::newRow("a whole paragraph without its mark") << 0 << 5 << false;
        QTest::newRow("with the paragraph mark") << 0 << 6 << false;
        QTest::newRow("across paragraphs") << 3 << 7 << false;
        QTest::newRow("the last paragraph") << 6 << 8 << false;
        QTest::newRow("the last paragraph and the final mark") << 6 << 8 << true;
        QTest::newRow("part of the last paragraph, final mark asked") << 6 << 7 << true;
        QTest::newRow("the whole story") << 0 << 8 << true;
        QTest::newRow("nothing") << 2 << 2 << false;
    }

    void plainTextOfRanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, finalMark);
        QTextDocument doc;
        buildDocument(&doc, parseDocumentScript(QStringLiteral("p | 甲乙\\n丙丁\np | 戊己\n")).tree);
        QCOMPARE(doc.begin().text(), QStringLiteral("甲乙\u2028丙丁"));
        QCOMPARE(doc.blockCount(), 2);
        QCOMPARE(extractPlainText(&doc, from, to, finalMark), extractTree(&doc, from, to, finalMark).plainText());
    }

    // A copy from a document nothing edits gives the same text as a copy made in full, and the tree it hands out
    // later (to a paste) is the one the document held at the copy, after the document was edited or closed.
    void lazyCopy_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("within a paragraph") << "RC*6,R,R,R,R*2+" << QStringLiteral("间段");
        QTest::newRow("across paragraphs of a cell") << "RC*3,L,R,D+" << QStringLiteral("\r\n右");
        QTest::newRow("within a cell") << "RC*2,L,R+" << QStringLiteral("中");
        QTest::newRow("a cell of two paragraphs") << "RC*3" << QStringLiteral("右\r\n右二");
        QTest::newRow("across cells") << "RC,RC+" << QStringLiteral("横\r\n中\t右\r\n右二\r\n");
        QTest::newRow("a row from its last cell on") << "RC*6,R+,R+,R+" << QStringLiteral("下1\t\t下3\r\n");
        QTest::newRow("from a paragraph into a table")
            << "RC*6,R,R,R,DP+,DP+" << QStringLiteral("间段落\r\n甲1\t乙1\r\n");
        QTest::newRow("whole rows") << "RC*6,R,R,D,D+,D+,D+" << QStringLiteral("甲1\t乙1\r\n甲2\t乙2\r\n");
        QTest::newRow("across a table's end") << "RC*6,R,R,D*2,D+,D+,E+" << QStringLiteral("甲2\t乙2\r\n尾");
        QTest::newRow("the whole story with its final mark")
            << "W"
            << QStringLiteral("合\t横\r\n中\t右\r\n右二\r\n下1\t\t下3\r\n中间段落\r\n甲1\t乙1\r\n甲2\t乙2\r\n尾\r\n");
    }

    void lazyCopy()
    {
        QFETCH(QString, steps);
        QFETCH(QString, text);
        // What ends the document's stillness, and whether the text was read before it.
        const QList<QPair<QString, bool>> ends = {{QStringLiteral("edit"), true},  {QStringLiteral("edit"), false},
                                                  {QStringLiteral("close"), true}, {QStringLiteral("close"), false},
                                                  {QStringLiteral("paste"), true}, {QStringLiteral("paste"), false}};
        for (const auto& [what, readFirst] : ends) {
            WordApplication word;
            // The reference: a copy from a document handed out as a QTextDocument, which is taken whole at once.
            Document eager = word.documents().open(m_path);
            eager.textDocument();
            Selection es = eager.selection();
            move(es, steps);
            es.copy();
            const QString eagerText = Clipboard::text();
            const DocTree eagerTree = ClipboardStore::get();
            QCOMPARE(eagerText, text);
            eager.close();
            Clipboard::clear();

            Document doc = word.documents().open(m_path);
            Selection s = doc.selection();
            move(s, steps);
            s.copy();
            if (readFirst)
                QCOMPARE(Clipboard::text(), eagerText);
            if (what == QLatin1String("edit")) {
                s.typeText(QStringLiteral("改写"));
                s.wholeStory();
                s.typeText(QStringLiteral("全部换掉"));
            } else if (what == QLatin1String("close")) {
                doc.close();
            } else {
                s.homeKey(Unit::Story);
                s.paste();
                s.paste();
            }
            QCOMPARE(Clipboard::text(), eagerText);
            QVERIFY(!Clipboard::isEmpty());
            compareTrees(ClipboardStore::get().items, eagerTree.items);
            if (QTest::currentTestFailed())
                qWarning("after: %s, %s", qPrintable(what), readFirst ? "text read first" : "text not read");
            QCOMPARE(ClipboardStore::get().images.keys(), eagerTree.images.keys());
            word.quit();
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_MAIN(TestDocengineStructure)
#include "tst_docengine_structure.moc"
