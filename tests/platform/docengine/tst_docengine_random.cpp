// Random sequences of moves and edits over a document with merged and nested table cells: nothing but
// WordError escapes, the selection stays inside the document, and what is saved reads back with the same
// paragraphs and the same lines. The sequences are fixed by their seeds, so a failure repeats.
#include "DocFixture.h"
#include "TestPart.h"

#include <QRandomGenerator>
#include <QTest>

using namespace docengine;

namespace {

// The document the fixture writes: a paragraph, then a three-column table whose first cell spans
// two rows and whose second spans two columns, a two-cell table nested in the middle row's first
// cell, an empty cell in the last row, and two closing paragraphs. Line, cell and paragraph moves
// therefore cross merges, nesting and an empty cell.
const char* const kDocument = R"(
p | 表前一段文字
table widths=60pt,60pt,60pt
  row
    cell rowspan=2 | 合
    cell span=2 | 横
  row
    cell | 中
      table widths=20pt,20pt
        row
          cell | 内
          cell | 外
      end
    cell | 右
  row
    cell | 下1
    cell |
    cell | 下3
end
p | 尾巴
p | 最后
)";

// Runs one random operation on s and returns a short code for it. The operation (0 to 24), the
// count n (1 to 3) and the movement are all drawn before the operation runs. If the operation
// throws, the later draws are unchanged, so a seed still gives the same sequence.
QString step(Selection& s, QRandomGenerator& rng, const QString& file)
{
    const int op = int(rng.bounded(25));
    const int n = int(rng.bounded(1, 4));
    // One draw in three extends the selection; the others move it.
    const Movement m = rng.bounded(3) == 0 ? Movement::Extend : Movement::Move;
    switch (op) {
    case 0:
        s.moveDown(Unit::Line, n, m);
        break;
    case 1:
        s.moveUp(Unit::Line, n, m);
        break;
    case 2:
        s.moveRight(Unit::Character, n, m);
        break;
    case 3:
        s.moveLeft(Unit::Character, n, m);
        break;
    case 4:
        s.moveRight(Unit::Cell, n, m);
        break;
    case 5:
        s.moveLeft(Unit::Cell, n, m);
        break;
    case 6:
        s.homeKey(Unit::Line, m);
        break;
    case 7:
        s.endKey(Unit::Line, m);
        break;
    case 8:
        s.typeText(QStringLiteral("字"));
        break;
    case 9:
        s.typeParagraph();
        break;
    case 10:
        s.typeBackspace();
        break;
    case 11:
        s.copy();
        break;
    case 12:
        s.paste();
        break;
    case 13:
        s.tables(1).select();
        break;
    case 14:
        s.tables(1).remove();
        break;
    case 15:
        s.insertBreak(BreakType::Page);
        break;
    case 16:
        s.moveDown(Unit::Paragraph, n, m);
        break;
    case 17:
        s.moveUp(Unit::Paragraph, n, m);
        break;
    case 18:
        s.wholeStory();
        break;
    case 19:
        s.text();
        break;
    case 20:
        s.font().setBold(true);
        break;
    case 21:
        // Carriage return and vertical tab inside the typed text, so typing has to handle control
        // characters mid-string.
        s.typeText(QStringLiteral("a\rb\vc"));
        break;
    case 22:
        // Inserts the fixture file itself at the selection, so the document can gain another copy
        // of its tables.
        s.insertFile(file);
        break;
    case 23:
        s.wholeStory();
        // Replaces the whole story with one character, which removes every table at once.
        s.typeText(QStringLiteral("全"));
        break;
    default:
        s.pasteAndFormat();
        break;
    }
    // For example, op 4 with n 2 gives "4/2/" followed by the movement's integer value. The joined
    // codes are the failure message in sequences().
    return QStringLiteral("%1/%2/%3").arg(op).arg(n).arg(int(m));
}

} // namespace

class TestDocengineRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        // Written once for the whole test case; every round opens this same file afresh.
        m_file = fixture::write(m_dir, QStringLiteral("random.docx"), QString::fromUtf8(kDocument));
    }

    void cleanup()
    {
        // Runs after each data row, so a row's paste never sees the clipboard or instances of the
        // row before it.
        WordApplication::quitAll();
        Clipboard::clear();
    }

    // Each seed's 40 rounds in rows of 10, one row per CTest process (tests/CMakeLists.txt): under the sanitizers
    // on a busy machine ten rounds take a minute or two, a seed's forty up to six.
    void sequences_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<quint32>("firstRound");
        int row = 0;
        // Four seeds of four rows each give sixteen rows. row counts every row, including rows
        // this process skips, so each row keeps the same index in every CTest process.
        for (quint32 seed : {1u, 1000u, 5000u, 9000u}) {
            for (quint32 first = 0; first < Rounds; first += RoundsPerRow, ++row) {
                if (rowInTestPart(row))
                    QTest::addRow("seed %u, rounds %u-%u", seed, first, first + RoundsPerRow - 1) << seed << first;
            }
        }
    }

    void sequences()
    {
        QFETCH(quint32, seed);
        QFETCH(quint32, firstRound);
        for (quint32 round = firstRound; round < firstRound + RoundsPerRow; ++round) {
            // Each round has its own generator seed. Seed 1000 covers 1000 to 1039, so no two
            // seeds share a round.
            QRandomGenerator rng(seed + round);
            WordApplication word;
            Document doc = word.documents().add(m_file);
            Selection sel = word.selection();
            QStringList steps;
            for (int i = 0; i < 60; ++i) {
                // Only WordError is swallowed. That step's code is then not recorded, and any
                // other exception fails the test.
                try {
                    steps.append(step(sel, rng, m_file));
                } catch (const WordError&) {
                }
                // Checked after every step, not only at the end, with the codes of the steps so
                // far as the message.
                QVERIFY2(sel.start() >= 0 && sel.end() <= doc.textDocument()->characterCount(),
                         qPrintable(steps.join(QLatin1Char(' '))));
            }
            const QString saved = m_dir.filePath(QStringLiteral("saved.docx"));
            // Every round overwrites the same saved.docx and reads it back in the same instance. A
            // mismatch reports seed + round, which is the generator seed needed to replay it.
            doc.saveAs(saved);
            Document back = word.documents().open(saved);
            QVERIFY2(back.paragraphs() == doc.paragraphs(), qPrintable(QString::number(seed + round)));
            QVERIFY2(back.lines() == doc.lines(), qPrintable(QString::number(seed + round)));
            // Closes this round's instance before the next round creates a new one.
            word.quit();
        }
    }

private:
    static constexpr quint32 Rounds = 40;
    static constexpr quint32 RoundsPerRow = 10;
    QTemporaryDir m_dir;
    QString m_file;
};

QTEST_MAIN(TestDocengineRandom)
#include "tst_docengine_random.moc"
