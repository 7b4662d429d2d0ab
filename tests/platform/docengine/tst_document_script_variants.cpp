// Document descriptions that include one another and read variants of a description: what makes the blank
// forms out of the templates' descriptions.

#include "platform/docengine/DocumentScript.h"
#include "platform/docengine/WordTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QtTest>

using namespace docengine;

namespace {

// One entry per top-level item: the paragraph's run texts joined, or "[table]" for a table, so
// rows compare order and variant choice without any formatting.
QStringList texts(const DocTree& tree)
{
    QStringList out;
    for (const Item& item : tree.items) {
        if (item.isTable()) {
            out.append(QStringLiteral("[table]"));
            continue;
        }
        QString t;
        for (const Run& r : item.paragraph.runs)
            t += r.text;
        out.append(t);
    }
    return out;
}

} // namespace

class TestDocumentScriptVariants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // except=form lines drop out when the variant is form, and only=form lines appear only
        // then; the table's single row repeats this for its cell, with an empty text on the form
        // side.
        write(QStringLiteral("base.txt"), "p except=form | 模板第一行\n"
                                          "p only=form | 表格第一行\n"
                                          "p | 共同的一行\n"
                                          "table widths=2cm\n"
                                          "  row\n"
                                          "    cell except=form | 占位\n"
                                          "    cell only=form |\n"
                                          "end\n"
                                          "p | 末行\n");
        // A file that includes itself, for the nesting refusal.
        write(QStringLiteral("loop.txt"), "include file=loop.txt\n");
    }

    void variants_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("read on its own") << QStringLiteral("include file=base.txt")
                                         << QStringList{QStringLiteral("模板第一行"), QStringLiteral("共同的一行"),
                                                        QStringLiteral("[table]"), QStringLiteral("末行")};
        QTest::newRow("read as the form") << QStringLiteral("include file=base.txt variant=form")
                                          << QStringList{QStringLiteral("表格第一行"), QStringLiteral("共同的一行"),
                                                         QStringLiteral("[table]"), QStringLiteral("末行")};
        QTest::newRow("included twice, the second on a new page")
            << QStringLiteral("include file=base.txt\ninclude file=base.txt variant=form break")
            << QStringList{QStringLiteral("模板第一行"), QStringLiteral("共同的一行"), QStringLiteral("[table]"),
                           QStringLiteral("末行"),       QStringLiteral("表格第一行"), QStringLiteral("共同的一行"),
                           QStringLiteral("[table]"),    QStringLiteral("末行")};
    }

    void variants()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, paragraphs);
        // Included names are resolved against the temporary folder.
        const ScriptResult r = parseDocumentScript(script, m_dir.path());
        QCOMPARE(texts(r.tree), paragraphs);
        // Only the paragraph that "break" names starts a page.
        int breaks = 0, at = -1;
        // In the third row, the first include contributes four items, so the break must fall on
        // index 4, the first item of the second include.
        for (int i = 0; i < r.tree.items.size(); ++i)
            if (!r.tree.items[i].isTable() &&
                (r.tree.items[i].paragraph.format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                ++breaks, at = i;
        QCOMPARE(breaks, script.contains(QStringLiteral("break")) ? 1 : 0);
        if (breaks)
            QCOMPARE(at, 4);
        // The table's cell holds the variant's paragraph.
        const TableTree& table = *r.tree.items[2].table;
        QCOMPARE(table.cells.size(), 1);
        QCOMPARE(table.cells[0].items.first().paragraph.runs.isEmpty(), script.endsWith(QStringLiteral("form")));
    }

    void badIncludes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        // The missing file is reported by its line in the script, the second line here.
        QTest::newRow("missing file") << QStringLiteral("p | 一\ninclude file=none.txt") << QStringLiteral("第 2 行");
        QTest::newRow("no file named") << QStringLiteral("include variant=form") << QStringLiteral("file");
        QTest::newRow("including itself") << QStringLiteral("include file=loop.txt") << QStringLiteral("嵌套");
    }

    void badIncludes()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        try {
            parseDocumentScript(script, m_dir.path());
            QFAIL("no error");
        } catch (const WordError& e) {
            // Every bad include raises the same BadFile code; only the description tells the cases
            // apart.
            QCOMPARE(e.number(), int(WordError::BadFile));
            QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
        }
    }

private:
    void write(const QString& name, const char* text)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // One folder serves the whole test case; its files are written once in initTestCase, and the
    // folder is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocumentScriptVariants)
#include "tst_document_script_variants.moc"
