// The line model: how paragraphs wrap into lines at their container's width with fixed metrics.
#include "DocFixture.h"

#include <QImage>
#include <QTest>

using namespace docengine;

class TestDocengineLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Headless mode is set before any WordApplication exists in these tests. The 40 by 20 pixel
    // picture is the pic.png named in the image row, where it is shown 200 pt wide.
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(m_dir.filePath(QStringLiteral("pic.png"))));
    }

    void cleanupTestCase() { WordApplication::quitAll(); }

    // Each row gives a script for fixture::write and the lines doc.lines() must return, one string
    // per line in document order, with cell lines and the paragraphs after them included.
    void wrapping_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("lines");

        // At 10.5 pt a line holds 39 ideographs: 39 × 10.5 = 409.5 pt fits the 415.3 pt text
        // width, but 40 × 10.5 = 420 pt does not.
        const QString h39 = fixture::hanzi(39);
        QTest::newRow("a full line of ideographs") << "p | " + h39 << QStringList{h39};
        QTest::newRow("one ideograph more wraps")
            << "p | " + fixture::hanzi(40) << QStringList{h39, QStringLiteral("十")};
        // Letters take half an em here: 79 × 5.25 = 414.75 pt fits, while 80 letters would need
        // 420 pt.
        QTest::newRow("a long Latin word breaks anywhere")
            << "p | " + QString(84, QLatin1Char('a'))
            << QStringList{QString(79, QLatin1Char('a')), QString(5, QLatin1Char('a'))};
        // Eight words of nine characters make 72 characters, with the blank kept at the line end.
        // A ninth word would end at the 80th letter, past the width.
        QTest::newRow("Latin words wrap at blanks")
            << "p | " + QStringLiteral("abcdefgh ").repeated(10)
            << QStringList{QStringLiteral("abcdefgh ").repeated(8), QStringLiteral("abcdefgh ").repeated(2)};
        // The closing comma hangs past the 39th ideograph instead of going to a line of its own.
        QTest::newRow("closing punctuation hangs")
            << "p | " + h39 + QStringLiteral("，") << QStringList{h39 + QStringLiteral("，")};
        // The full stop hangs in the same way, and the ideograph after it starts the second line.
        QTest::newRow("text after hanging punctuation wraps")
            << "p | " + h39 + QStringLiteral("。一") << QStringList{h39 + QStringLiteral("。"), QStringLiteral("一")};
        // A 39th character would fit, but an opening bracket goes down with the text that follows
        // it, so the first line keeps only 38.
        QTest::newRow("opening punctuation never ends a line")
            << "p | " + fixture::hanzi(38) + QStringLiteral("（一二")
            << QStringList{fixture::hanzi(38), QStringLiteral("（一二")};
        // 36 ideographs take 378 pt, so the ten letters (52.5 pt) do not fit. The whole word moves
        // down, and the blank stays at the end of the first line.
        QTest::newRow("a Latin word moves to the next line")
            << "p | " + fixture::hanzi(36) + QStringLiteral(" abcdefghij")
            << QStringList{fixture::hanzi(36) + QStringLiteral(" "), QStringLiteral("abcdefghij")};
        QTest::newRow("ideograph then Latin may break between")
            << "p | " + fixture::hanzi(36) + QStringLiteral("abcdefghij")
            << QStringList{fixture::hanzi(36), QStringLiteral("abcdefghij")};
        // Inside a paragraph the script writes a backslash and an n, while a real newline starts a
        // new script line, as the empty-paragraph row shows.
        QTest::newRow("a line break ends a line")
            << QStringLiteral("p | 一\\n二") << QStringList{QStringLiteral("一"), QStringLiteral("二")};
        QTest::newRow("a final line break adds a line")
            << QStringLiteral("p | 一\\n") << QStringList{QStringLiteral("一"), QString()};
        QTest::newRow("an empty paragraph is one line")
            << QStringLiteral("p |\np | 二") << QStringList{QString(), QStringLiteral("二")};
        // 19 tabs reach 399 pt. The 20th stop, at 420 pt, lies past 415.3 pt.
        QTest::newRow("tabs reach 21 pt stops") << "p | " + QStringLiteral("\\t").repeated(20)
                                                << QStringList{QString(19, QLatin1Char('\t')), QStringLiteral("\t")};
        // At 16 pt, 25 ideographs take 400 pt and 26 would take 416 pt.
        QTest::newRow("font size sets the em")
            << "p size=16 | " + fixture::hanzi(30) << QStringList{fixture::hanzi(25), fixture::hanzi(30).mid(25)};
        // A 2 em indent is 21 pt, which leaves 394.3 pt on the first line. 37 ideographs (388.5
        // pt) fit there, then 39 fit on the next line and the last 4 go on the third.
        QTest::newRow("a first-line indent shortens the first line")
            << "p first=2em | " + fixture::hanzi(80)
            << QStringList{fixture::hanzi(37), fixture::hanzi(80).mid(37, 39), fixture::hanzi(80).mid(76)};
        QTest::newRow("alignment does not change the wrap")
            << "p align=center | " + fixture::hanzi(40) << QStringList{h39, QStringLiteral("十")};
        // Each cell line holds eight ideographs even though nine take only 94.5 pt, so the text
        // width in a cell is less than its 100 pt column. The 20 ideographs split as 8, 8 and 4.
        QTest::newRow("a cell wraps at its own width")
            << "table widths=100pt\n row\n  cell | " + fixture::hanzi(20) + "\nend\np | 后"
            << QStringList{fixture::hanzi(8), fixture::hanzi(20).mid(8, 8), fixture::hanzi(20).mid(16),
                           QStringLiteral("后")};
        // Spanning two 50 pt columns gives the same 8 per line as a 100 pt cell. The empty last
        // entry is a line after the table, where the script itself puts no paragraph.
        QTest::newRow("a merged cell wraps at both columns")
            << "table widths=50pt,50pt\n row\n  cell span=2 | " + fixture::hanzi(12) +
                   "\n row\n  cell | 甲\n  cell | 乙\nend"
            << QStringList{fixture::hanzi(8), fixture::hanzi(12).mid(8), QStringLiteral("甲"), QStringLiteral("乙"),
                           QString()};
        // 30 ideographs (315 pt) leave too little room for the 200 pt image. It starts the second
        // line as an object replacement character, followed by the text that the + line appends.
        QTest::newRow("an image is as wide as it is shown")
            << "p | " + fixture::hanzi(30) + "\nimage file=pic.png width=200pt height=20pt\n+ | 尾"
            << QStringList{fixture::hanzi(30), QString(QChar::ObjectReplacementCharacter) + QStringLiteral("尾")};
        // 1 cm margins leave about 538.6 pt of an A4 page: 51 ideographs take 535.5 pt and 52
        // would take 546 pt.
        QTest::newRow("the page margins set the width") << "page left=1cm right=1cm\np | " + fixture::hanzi(52)
                                                        << QStringList{fixture::hanzi(51), QStringLiteral("二")};
    }

    void wrapping()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, lines);
        // Each row gets its own file name: w1.docx, w2.docx and so on. An empty path means the
        // script could not be written.
        const QString path = fixture::write(m_dir, QStringLiteral("w%1.docx").arg(++m_n), script);
        QVERIFY(!path.isEmpty());
        WordApplication word;
        Document doc = word.documents().add(path);
        QCOMPARE(doc.lines(), lines);
    }

    void linesFollowEdits()
    {
        // Lines laid out once follow every later edit of their paragraph, with or without a window.
        WordApplication word;
        Document doc = word.documents().add();
        Selection sel = word.selection();
        sel.typeText(fixture::hanzi(10));
        QCOMPARE(doc.lines().size(), 1);
        sel.typeText(fixture::hanzi(40));
        // 10 + 40 ideographs wrap as 39 and 11.
        QCOMPARE(doc.lines(), (QStringList{(fixture::hanzi(10) + fixture::hanzi(40)).left(39),
                                           (fixture::hanzi(10) + fixture::hanzi(40)).mid(39)}));
        sel.homeKey(Unit::Story);
        sel.endKey(Unit::Line, Movement::Extend);
        // All 39 characters of the first line become 21 pt. At that size 19 fit (399 pt), and a
        // 20th would reach 420 pt.
        sel.font().setSize(21);
        QCOMPARE(doc.lines().first().size(), 19);
        sel.homeKey(Unit::Story);
        sel.moveDown(Unit::Line, 1, Movement::Extend);
        // Deleting the first 19 characters leaves 20 at 21 pt and 11 at 10.5 pt. Nineteen large
        // ones fill a line, and the last large one with the 11 small ones (136.5 pt) makes the
        // second.
        sel.typeBackspace();
        QCOMPARE(doc.lines().size(), 2);
    }

    void sameLinesAfterReopening()
    {
        // The lines depend on nothing but the document: written and read back they are the same.
        const QString path = fixture::write(m_dir, QStringLiteral("again.docx"),
                                            "p | " + fixture::hanzi(90) + "\np size=14 | " + fixture::hanzi(50));
        WordApplication word;
        Document doc = word.documents().open(path);
        const QStringList before = doc.lines();
        // 90 ideographs at 10.5 pt make 39 + 39 + 12 lines. 50 at 14 pt make 29 + 21, since 29 ×
        // 14 = 406 pt fits and 30 × 14 = 420 pt does not.
        QCOMPARE(before.size(), 3 + 2);
        const QString copy = m_dir.filePath(QStringLiteral("again2.docx"));
        doc.saveAs(copy);
        // The copy opens as a second document of the same application and must give the lines read
        // before saving.
        QCOMPARE(word.documents().open(copy).lines(), before);
    }

private:
    QTemporaryDir m_dir;
    // Counts the wrapping rows so that each one writes its own file.
    int m_n = 0;
};

QTEST_MAIN(TestDocengineLines)
#include "tst_docengine_lines.moc"
