// The readable document descriptions: the templates of doc/ made from them, and the mistakes they report.
#include "DocFixture.h"

#include <QDir>
#include <QTest>

using namespace docengine;

namespace {

const QString kTemplates = QStringLiteral(VELK_SOURCE_DIR "/resources/templates");
const QString kTitle = QStringLiteral("详细科学技术内容（总体思路、技术方案、实施效果）");

// Returns an empty string when the file cannot be opened, so an unreadable description parses to
// an empty tree and fails the item check in everyDescriptionParses under its own name.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestDocengineTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the template file once into the temporary directory, so every later test opens the
    // same m_detail. m_dir must be checked valid before its paths are used.
    void initTestCase()
    {
        WordApplication::setHeadless(true);
        QVERIFY(m_dir.isValid());
        const QString source = kTemplates + QStringLiteral("/详细科学技术内容.dot.txt");
        // The second argument is the templates directory itself; mistakesNameTheirLine passes the
        // temporary directory instead.
        const ScriptResult r = parseDocumentScript(readText(source), kTemplates);
        m_detail = m_dir.filePath(QStringLiteral("详细科学技术内容.dot"));
        writeDocx(r.tree, r.page, m_detail);
    }

    void cleanupTestCase() { WordApplication::quitAll(); }

    void everyDescriptionParses()
    {
        const QStringList files = QDir(kTemplates).entryList({QStringLiteral("*.txt")}, QDir::Files);
        // Requiring the known description keeps an empty or wrong directory from passing the loop
        // with nothing checked.
        QVERIFY(files.contains(QStringLiteral("详细科学技术内容.dot.txt")));
        for (const QString& name : files) {
            try {
                const ScriptResult r = parseDocumentScript(readText(QDir(kTemplates).filePath(name)), kTemplates);
                QVERIFY2(!r.tree.items.isEmpty(), qPrintable(name));
            } catch (const WordError& e) {
                // A WordError becomes a failure that names the file and the engine's description,
                // rather than aborting the whole test function.
                QFAIL(qPrintable(name + QStringLiteral(": ") + e.description()));
            }
        }
    }

    void detailTemplateForTheEditor()
    {
        // The editor saves a new side file from the template and moves two lines down, where typing starts.
        WordApplication word;
        Document doc = word.documents().add(m_detail);
        // The template holds exactly one table, and the title is somewhere in its text.
        QCOMPARE(doc.tableCount(), 1);
        QVERIFY(doc.text().contains(kTitle));
        const QString side = m_dir.filePath(QStringLiteral("1_详细科学技术内容.wrd"));
        doc.saveAs(side);
        Selection sel = word.selection();
        // moveDown returns how many lines it actually moved, so 2 means the template has at least
        // two lines below the start.
        QCOMPARE(sel.moveDown(Unit::Line, 2), 2);
        sel.typeText(QStringLiteral("总体思路……"));
        // The typed text lands in the cell read by cellText(1, 2, 1), while cellText(1, 1, 1)
        // still begins with the numbered title.
        QCOMPARE(doc.cellText(1, 2, 1), QStringLiteral("总体思路……"));
        QVERIFY(doc.cellText(1, 1, 1).startsWith(QStringLiteral("2．") + kTitle));
    }

    void detailTableFoundByItsTitleLine()
    {
        // The import walks lines until one holds the title, then takes out the table that holds it.
        WordApplication word;
        Document source = word.documents().add();
        Selection sel = word.selection();
        // The trailing "\r" ends the heading paragraph, so the inserted template starts on a line
        // of its own.
        sel.typeText(QStringLiteral("三、项目详细技术内容及推荐理由\r"));
        sel.insertFile(m_detail);
        // Text after the table, checked at the end to be still in the source and not taken with
        // the table.
        sel.typeText(QStringLiteral("3．发现、发明及创新点"));
        sel.homeKey(Unit::Story);
        bool found = false;
        // Gives up after 20 lines. Each pass selects one whole line, from its start extended to
        // its end, and tests it for the title.
        for (int i = 0; i < 20 && !found; ++i) {
            sel.moveDown(Unit::Line, 1);
            sel.homeKey(Unit::Line);
            sel.endKey(Unit::Line, Movement::Extend);
            found = sel.text().contains(kTitle);
        }
        QVERIFY(found);
        sel.tables(1).select();
        sel.copy();
        word.documents().add();
        // Pasted into a new document, saved, closed and reopened, so the checks read what was
        // written to the file.
        word.selection().pasteAndFormat(PasteType::Default);
        const QString out = m_dir.filePath(QStringLiteral("2_详细科学技术内容.wrd"));
        word.activeDocument().saveAs(out);
        word.activeDocument().close();
        Document back = word.documents().open(out);
        QCOMPARE(back.tableCount(), 1);
        QVERIFY(back.cellText(1, 1, 1).contains(kTitle));
        QCOMPARE(back.lines().first(), QStringLiteral("2．") + kTitle);
        QCOMPARE(source.paragraphs().last(), QStringLiteral("3．发现、发明及创新点"));
    }

    void mistakesNameTheirLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("line");
        // Each row gives a faulty description and the line marker its error message must contain.
        QTest::newRow("unknown statement") << QStringLiteral("p | a\nparagraph | b") << QStringLiteral("第 2 行");
        QTest::newRow("unknown attribute") << QStringLiteral("p colour=red | a") << QStringLiteral("第 1 行");
        QTest::newRow("bad length") << QStringLiteral("p indent=wide | a") << QStringLiteral("第 1 行");
        QTest::newRow("table not ended") << QStringLiteral("table widths=1cm\n row\n  cell | a")
                                         << QStringLiteral("第 3 行");
        QTest::newRow("cell outside a row") << QStringLiteral("table\n cell | a\nend") << QStringLiteral("第 2 行");
        // widths lists one column but the row has two cells; the mismatch is reported at the
        // closing end line.
        QTest::newRow("widths do not match")
            << QStringLiteral("table widths=1cm\n row\n  cell | a\n  cell | b\nend") << QStringLiteral("第 5 行");
        QTest::newRow("merge with nothing above")
            << QStringLiteral("table\n row\n  cell vmerge |\nend") << QStringLiteral("第 3 行");
        QTest::newRow("missing image") << QStringLiteral("p | a\nimage file=nothing.png") << QStringLiteral("第 2 行");
        QTest::newRow("unpaired quote") << QStringLiteral("default font=\"宋体") << QStringLiteral("第 1 行");
    }

    void mistakesNameTheirLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, line);
        try {
            parseDocumentScript(script, m_dir.path());
            // Reaching this line means the parser accepted the description, which counts as a
            // failure.
            QFAIL("a wrong description was taken");
        } catch (const WordError& e) {
            // Every kind of mistake carries the same BadFile number; only the description tells
            // the rows apart.
            QCOMPARE(e.number(), int(WordError::BadFile));
            QVERIFY2(e.description().contains(line), qPrintable(e.description()));
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_detail;
};

QTEST_MAIN(TestDocengineTemplates)
#include "tst_docengine_templates.moc"
