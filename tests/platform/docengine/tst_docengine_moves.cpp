// Moves of the selection over small documents: the counts returned and where the selection ends, as the
// export and the import rely on them.
#include "DocFixture.h"

#include <QTest>

using namespace docengine;

namespace {

// In the expected views below, | is the caret and brackets enclose a selection. \r is a paragraph
// mark, and \r\a closes each cell and each row that an extended selection takes in.
const char* const kText = R"(
p | 第一段
p | 第二段文字
p | 第三段
)";

// Columns of 100 pt and 150 pt, with one paragraph above the table and one below it, so moves can
// enter and leave the table.
const char* const kTable = R"(
p | 表前
table widths=100pt,150pt
  row
    cell | 甲1
    cell | 乙1
  row
    cell | 甲2
    cell | 乙2
end
p | 表后
)";

// A table that starts the document, with a cell merged down and one merged across.
const char* const kMerged = R"(
table widths=60pt,60pt,60pt
  row
    cell rowspan=2 | 合
    cell span=2 | 横
  row
    cell | 中
    cell | 右
  row
    cell | 下1
    cell | 下2
    cell | 下3
end
p | 尾
)";

// Two cells: one of two paragraphs, one empty.
const char* const kCells = R"(
table widths=100pt,100pt
  row
    cell | 甲
      p | 甲二
    cell |
end
p | 尾
)";

QString wrappedScript()
{
    // 100 ideographs at 10.5 pt on the 415.3 pt text width of A4: 39 to a line, so 39 + 39 + 22.
    return QStringLiteral("p | ") + fixture::hanzi(100) + QStringLiteral("\np | 下一段\n");
}

// Any name not listed here, such as wrapped, gets the wrapped script.
QString script(const QString& name)
{
    if (name == QLatin1String("text"))
        return QString::fromUtf8(kText);
    if (name == QLatin1String("table"))
        return QString::fromUtf8(kTable);
    if (name == QLatin1String("merged"))
        return QString::fromUtf8(kMerged);
    if (name == QLatin1String("cells"))
        return QString::fromUtf8(kCells);
    return wrappedScript();
}

// Runs one step of the little language of the table below and returns the count it gave.
//   D U R L: down, up (lines), right, left (characters); a number is the count; "+" extends
//   DP UP: by paragraphs; DS: by screens; RC LC: by cells; H E: HomeKey/EndKey by line; HS ES: by story;
//   C: Copy (counts 1)
int step(Selection& sel, const QString& op)
{
    QString o = op.trimmed();
    // The + is removed first, so the count read after the letters is only digits. For example, D3+
    // gives verb D, count 3 and extend, while RC gives count 1.
    const bool extend = o.endsWith(QLatin1Char('+'));
    if (extend)
        o.chop(1);
    int i = 0;
    while (i < o.size() && o.at(i).isLetter())
        ++i;
    const QString verb = o.left(i);
    // toInt gives 0 for text it cannot read, which asks for a move by nothing.
    const int count = i < o.size() ? o.mid(i).toInt() : 1;
    const Movement m = extend ? Movement::Extend : Movement::Move;
    if (verb == QLatin1String("D"))
        return sel.moveDown(Unit::Line, count, m);
    if (verb == QLatin1String("U"))
        return sel.moveUp(Unit::Line, count, m);
    if (verb == QLatin1String("DP"))
        return sel.moveDown(Unit::Paragraph, count, m);
    if (verb == QLatin1String("UP"))
        return sel.moveUp(Unit::Paragraph, count, m);
    if (verb == QLatin1String("DS"))
        return sel.moveDown(Unit::Screen, count, m);
    if (verb == QLatin1String("R"))
        return sel.moveRight(Unit::Character, count, m);
    if (verb == QLatin1String("L"))
        return sel.moveLeft(Unit::Character, count, m);
    if (verb == QLatin1String("RC"))
        return sel.moveRight(Unit::Cell, count, m);
    if (verb == QLatin1String("LC"))
        return sel.moveLeft(Unit::Cell, count, m);
    // Home and end by line or story take no count, so any count parsed from the step is ignored.
    if (verb == QLatin1String("H"))
        return sel.homeKey(Unit::Line, m);
    if (verb == QLatin1String("E"))
        return sel.endKey(Unit::Line, m);
    if (verb == QLatin1String("HS"))
        return sel.homeKey(Unit::Story, m);
    if (verb == QLatin1String("ES"))
        return sel.endKey(Unit::Story, m);
    if (verb == QLatin1String("C")) {
        sel.copy();
        return 1;
    }
    // An unknown step stops the whole run instead of failing one row, so a misspelt step in the
    // table cannot pass unnoticed.
    qFatal("unknown step %s", qPrintable(op));
}

} // namespace

class TestDocengineMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The five documents are written once, and each row opens its own afresh. wrapped has no
    // script of its own and gets the fallback.
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        for (const char* name : {"text", "table", "merged", "wrapped", "cells"})
            m_files.insert(QString::fromLatin1(name),
                           fixture::write(m_dir, QString::fromLatin1(name) + QStringLiteral(".docx"),
                                          script(QString::fromLatin1(name))));
    }

    void cleanupTestCase() { WordApplication::quitAll(); }

    // counts holds what each step returned, joined by commas, with error and the WordError number
    // in place of a step that threw. where is @n for a collapsed caret n characters into its
    // block, #n for a selection of n characters, or otherwise the fixture view.
    void moves_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("where");
        auto row = [](const char* name, const char* doc, const char* steps, const char* counts, const char* where) {
            QTest::newRow(name) << QString::fromUtf8(doc) << QString::fromUtf8(steps) << QString::fromUtf8(counts)
                                << QString::fromUtf8(where);
        };

        // clang-format off

        // Lines of plain paragraphs.
        row("down one line", "text", "D", "1", "|第二段文字");
        row("down keeps the place", "text", "E,D", "1,1", "第二段|文字");
        // Only two lines lie below the start, so D5 returns 2: the counts are the units actually
        // moved.
        row("down past the end stops", "text", "D5", "2", "|第三段");
        row("down at the end stays", "text", "ES,D", "1,0", "第三段|");
        row("up at the start stays", "text", "U3", "0", "|第一段");
        // The caret at offset 2 of the third paragraph comes back to offset 2 of the first.
        row("up keeps the place", "text", "D2,R2,U2", "2,2,2", "第一|段");
        row("extend a line down", "text", "D+", "1", "[第一段\r]");
        row("select a line", "text", "D,H,E+", "1,0,1", "[第二段文字]");
        // Collapsing a selection counts as one move. It puts the caret at the selection's end for
        // R and at its start for L.
        row("collapse right counts one", "text", "E+,R", "1,1", "第一段|");
        row("collapse left counts one", "text", "E+,L", "1,1", "|第一段");
        // After R+, R2 spends one move on collapsing to offset 1 and one on moving to offset 2.
        row("collapse then right", "text", "R+,R2", "1,2", "第一|段");
        row("down collapses to the end", "text", "E+,D", "1,1", "第二段|文字");
        row("up collapses to the start", "text", "D,E+,U", "1,1,1", "|第一段");
        // An up move from the first line returns 0 and keeps the selection instead of collapsing
        // it.
        row("failed up leaves the selection", "text", "E+,U", "1,0", "[第一段]");
        row("right crosses a paragraph mark", "text", "E,R", "1,1", "|第二段文字");
        row("left crosses a paragraph mark", "text", "D,L", "1,1", "第一段|");
        row("right at the end", "text", "ES,R", "1,0", "第三段|");
        row("paragraph down", "text", "R,DP", "1,1", "|第二段文字");
        row("paragraph extend", "text", "DP+", "1", "[第一段\r]");
        // From inside a paragraph, UP goes to that paragraph's own start and counts 1.
        row("paragraph up to own start", "text", "D,R2,UP", "1,2,1", "|第二段文字");
        row("home and end", "text", "D,E,H", "1,1,1", "|第二段文字");
        row("end extend from the middle", "text", "R,E+", "1,1", "[一段]");

        // A two-column table between two paragraphs.
        row("into a table", "table", "D", "1", "|甲1");
        row("into a table at the place", "table", "E,D", "1,1", "甲1|");
        row("down the first column", "table", "D2", "2", "|甲2");
        row("out of the table", "table", "D3", "3", "|表后");
        // The fourth down move has no line to go to, so only three are counted.
        row("end of document in counts", "table", "D4", "3", "|表后");
        row("up into the last row", "table", "D3,U", "3,1", "|甲2");
        row("up out of the table", "table", "D,U", "1,1", "|表前");
        // RC selects the next cell's text, without its end mark.
        row("cell right selects", "table", "D,RC", "1,1", "[乙1]");
        row("cell right wraps the row", "table", "D,RC2", "1,2", "[甲2]");
        // Only three cells follow 甲1, so RC5 counts 3 and leaves 乙2 selected.
        row("cell right stops at the last", "table", "D,RC5", "1,3", "[乙2]");
        row("cell left", "table", "D,RC,LC", "1,1,1", "[甲1]");
        // With no cell before it, LC counts 0, yet the view shows the current cell selected.
        row("cell left at the first", "table", "D,LC", "1,0", "[甲1]");
        row("down from a selected cell", "table", "D,RC,D", "1,1,1", "乙2|");
        row("down in the second column", "table", "D,RC,H,D", "1,1,1,1", "|乙2");
        row("end extend in a selected cell", "table", "D,RC,E+", "1,1,0", "[乙1]");
        row("end in a selected cell", "table", "D,RC,E", "1,1,1", "乙1|");
        row("home in a selected cell", "table", "D,RC,R,H", "1,1,1,1", "|乙1");
        row("right after a selected cell", "table", "D,RC,R2", "1,1,2", "|甲2");
        row("right from the end of a cell", "table", "D,E,R", "1,1,1", "|乙1");
        row("right out of the last cell", "table", "D2,RC,R2", "2,1,2", "|表后");
        // Extending down into a table takes the whole first row, end marks included.
        row("extend into a table takes rows", "table", "D+", "1", "[表前\r甲1\r\a乙1\r\a\r\a]");
        row("extend through a table", "table", "D3+", "3", "[表前\r甲1\r\a乙1\r\a\r\a甲2\r\a乙2\r\a\r\a]");
        row("extend across two cells", "table", "D,R,RC+", "1,1,1", "[甲1\r\a乙1\r\a\r\a]");
        // A cell move outside any table throws, and the where column is then not checked.
        row("cell move outside a table", "table", "RC", "error 4605", "");

        // Merged cells, and a table that starts the document.
        row("document starts in the table", "merged", "H", "0", "|合");
        // The cell merged down is visited once, so reading order is 合, 横, 中, 右.
        row("reading order over merges", "merged", "RC3", "3", "[右]");
        row("merged across is one cell", "merged", "RC,RC", "1,1", "[中]");
        row("down from a cell merged down", "merged", "D", "1", "|下1");
        row("down from a cell merged across", "merged", "RC,D", "1,1", "中|");
        row("up into a cell merged across", "merged", "RC2,U", "2,1", "|横");
        row("up at the top of the document", "merged", "U", "0", "|合");
        // 合 covers both upper rows, so the first down move reaches the last row and the second
        // leaves the table.
        row("down out of the merged table", "merged", "D2", "2", "尾|");
        // ES ends after 尾, and U lands at the start of 下1 in the last row.
        row("up from below into the last row", "merged", "ES,U", "1,1", "|下1");
        row("up from the last row into a merge", "merged", "D,U", "1,1", "|合");
        row("left over the document start", "merged", "L", "0", "|合");

        // Paragraph reads in cells.
        row("paragraph read of a cell", "cells", "RC,LC,DP+", "1,1,1", "[甲\r]");
        // Extending by paragraphs stops at the cell's last paragraph: asked for 3, it counts 2.
        row("paragraph extend stays in its cell", "cells", "DP3+", "2", "[甲\r甲二]");
        row("paragraph read of an empty cell", "cells", "RC,DP+", "1,0", "|");
        // The paragraph read of the empty cell counts 0, and Copy with nothing selected then
        // throws.
        row("paragraph read of an empty cell copies nothing", "cells", "RC,DP+,C", "1,0,error 4605", "|");
        row("paragraph read from the end of a cell copies nothing", "cells", "D,E,DP+,C", "1,1,0,error 4605", "甲二|");
        row("paragraph down leaves a cell", "cells", "DP3", "3", "|");
        row("paragraph up stays in the cell when extending", "cells", "RC,UP+", "1,0", "|");

        // A paragraph that wraps: 39 + 39 + 22 characters.
        row("wrapped: down by line", "wrapped", "D", "1", "@39");
        row("wrapped: two lines", "wrapped", "D2", "2", "@78");
        row("wrapped: to the next paragraph", "wrapped", "D3", "3", "|下一段");
        // The end of the first soft line is offset 39, the same position as the start of the
        // second.
        row("wrapped: end of a soft line", "wrapped", "E", "1", "@39");
        row("wrapped: home after end", "wrapped", "E,H", "1,1", "@0");
        row("wrapped: down from a line end", "wrapped", "E,D", "1,1", "@78");
        row("wrapped: select the second line", "wrapped", "D,E+", "1,1", "#39");
        row("wrapped: end of the last line", "wrapped", "D2,E", "2,1", "@100");
        row("wrapped: up into the last line", "wrapped", "D3,U", "3,1", "@78");
        // ES leaves the caret 3 characters into 下一段. Up keeps that place in the last soft line, at
        // 78 + 3 = 81.
        row("wrapped: up keeps the place", "wrapped", "ES,U", "1,1", "@81");
        // The screen move ends at the start of the last paragraph and counts 1.
        row("wrapped: a screen is 30 lines", "wrapped", "DS", "1", "|下一段");
        // clang-format on
    }

    void moves()
    {
        QFETCH(QString, doc);
        QFETCH(QString, steps);
        QFETCH(QString, counts);
        QFETCH(QString, where);

        // A new application per row opens the row's file, so no selection or document carries over
        // from an earlier row.
        WordApplication word;
        Document d = word.documents().add(m_files.value(doc));
        Selection sel = word.selection();
        QStringList got;
        // Steps run in order. A WordError stops the rest and is recorded in place of that step's
        // count, so the counts show which step threw.
        try {
            for (const QString& s : steps.split(QLatin1Char(',')))
                got.append(QString::number(step(sel, s)));
        } catch (const WordError& e) {
            got.append(QStringLiteral("error %1").arg(e.number()));
        }
        QCOMPARE(got.join(QLatin1Char(',')), counts);
        // After an error, the selection's place is not compared.
        if (counts.startsWith(QLatin1String("error")))
            return;
        if (where.startsWith(QLatin1Char('@'))) {
            QVERIFY(sel.isCollapsed());
            // findBlock gives the paragraph that holds the caret, so the offset counts from that
            // paragraph's start.
            const QTextBlock b = d.textDocument()->findBlock(sel.start());
            QCOMPARE(sel.start() - b.position(), where.mid(1).toInt());
        } else if (where.startsWith(QLatin1Char('#'))) {
            QCOMPARE(sel.text().size(), where.mid(1).toInt());
        } else {
            QCOMPARE(fixture::view(sel, d), where);
        }
    }

private:
    QTemporaryDir m_dir;
    // Maps each document name to the file written in initTestCase. An unknown name gives an empty
    // path.
    QHash<QString, QString> m_files;
};

QTEST_MAIN(TestDocengineMoves)
#include "tst_docengine_moves.moc"
