// What an import of the program's own export stores and names when a person put symbols and notes into it: a symbol
// of a symbol font written in any of the ways word processors save one (its code as a letter of a run in the font,
// its Unicode code), a symbol no table knows in a contributor's, a unit's or a list's value, and a note referred to
// inside another note. The full fixture project exported, the document changed (python-docx, raw XML for the symbols
// and the notes, a save by LibreOffice where the row says so), imported, and the values read on a connection opened
// after the window closed; the closing list is compared whole.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

namespace {

const QString Project1 = QStringLiteral(" FROM \"申报书\" WHERE \"项目编号\" = ?1");

// The fields of one row joined by "|", as the query's one value.
QString joined(const QStringList& fields, const QString& from)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QStringLiteral("\"%1\"").arg(f);
    return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(" || '|' || ")) + from;
}

QString ranked(const char* table, int rank)
{
    return QStringLiteral(" FROM \"%1\" WHERE \"项目编号\" = ?1 AND \"名次\" = %2")
        .arg(QString::fromUtf8(table))
        .arg(rank);
}

const QString Listed = QStringLiteral("\n\n以下内容没有存入，请在项目中补填：\n");

} // namespace

class TestImportSymbolsNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WordApplication::setHeadless(true); }
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void cleanup() { WordApplication::quitAll(); }

    void edited_data();
    void edited();
};

void TestImportSymbolsNotes::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("resave");        // saved by LibreOffice Writer before the import
    QTest::addColumn<QString>("query");      // the fields of the edited row, joined by "|" (?1 the new number)
    QTest::addColumn<QString>("expected");   // as text
    QTest::addColumn<QStringList>("listed"); // the closing list, whole (empty: the plain success box)

    // The project's keywords with the fields around them in the same table.
    const QString keywords =
        joined({QStringLiteral("主题词"), QStringLiteral("中文名称"), QStringLiteral("英文名称")}, Project1);
    const QString around = QStringLiteral("|高原冻土路基稳定性监测技术研究|Permafrost Subgrade Stability Monitoring");
    const auto keywordsRow = [&](const char* name, const QString& plan, bool resave, const QString& stored,
                                 const QStringList& listed = {}) {
        QTest::newRow(name) << plan << resave << keywords << stored + around << listed;
    };
    const QString alpha = QStringLiteral("InSARα指数");

    // A symbol of Symbol is the character it shows, whichever way its code is written.
    keywordsRow("a letter in a Symbol run",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Symbol", "a", "指数"]])"), false, alpha);
    keywordsRow("Δ as a letter in a Symbol run",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Symbol", "D", "指数"]])"), false,
                QStringLiteral("InSARΔ指数"));
    keywordsRow("a sign of Latin-1 in a Symbol run",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Symbol", "\u00a3", "指数"]])"), false,
                QStringLiteral("InSAR≤指数"));
    keywordsRow("α inserted without its F0 byte",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "61", "指数"]])"), false, alpha);
    keywordsRow("α inserted without its F0 byte, saved by LibreOffice",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "61", "指数"]])"), true, alpha);
    keywordsRow("Δ inserted without its F0 byte, saved by LibreOffice",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "44", "指数"]])"), true,
                QStringLiteral("InSARΔ指数"));
    keywordsRow("α inserted by its Unicode code",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "03B1", "指数"]])"), false, alpha);
    keywordsRow("α inserted by its Unicode code, saved by LibreOffice",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Symbol", "03B1", "指数"]])"), true, alpha);
    // Wingdings keeps its characters, in a run of the font as LibreOffice saves them.
    keywordsRow("a Wingdings check mark without its F0 byte, saved by LibreOffice",
                QStringLiteral(R"([["sym", "主题词", 0, "InSAR", "Wingdings", "FC", "指数"]])"), true,
                QStringLiteral("InSAR✔指数"));
    keywordsRow("a Wingdings circle as a letter in its run",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Wingdings", "l", "指数"]])"), false,
                QStringLiteral("InSAR●指数"));
    // A letter of another font is the letter.
    keywordsRow("a letter in another font",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Arial", "aD", "指数"]])"), false,
                QStringLiteral("InSARaD指数"));
    // A code Symbol shows no character for is named, never stored as the letter it happens to be.
    keywordsRow("a code of Symbol without a character, as a letter",
                QStringLiteral(R"([["font", "主题词", 0, "InSAR", "Symbol", "`", "指数"]])"), false,
                QStringLiteral("InSAR指数"), {QStringLiteral("项目的“主题词”中的符号（U+F060）无法识别，未存入")});

    // An unknown symbol is named with whose value it stood in.
    QTest::newRow("an unknown symbol in the third contributor's 家庭住址")
        << QStringLiteral(R"([["sym", "家庭住址", 2, "北京市", "Wingdings 2", "F050", "朝阳区03号"]])") << false
        << joined({QStringLiteral("家庭住址"), QStringLiteral("姓名"), QStringLiteral("通讯地址")},
                  ranked("完成人员", 3))
        << QStringLiteral("北京市朝阳区03号|完成人03|北京市海淀区03号")
        << QStringList{QStringLiteral("第3完成人的“家庭住址”中的符号（U+F050）无法识别，未存入")};
    // A contributor whose rank could not be read, by its place among the blocks.
    QTest::newRow("an unknown symbol in the 家庭住址 of a contributor without a rank")
        << QStringLiteral(R"([["cell", "第3完成人", 0, "第三、四完成人"],
                              ["sym", "家庭住址", 2, "北京市", "Wingdings 2", "F050", "朝阳区03号"]])")
        << false
        << QStringLiteral("SELECT \"家庭住址\" || '|' || \"姓名\" || '|' || ifnull(\"名次\", 'null') FROM \"完成人员\" "
                          "WHERE \"项目编号\" = ?1 AND \"姓名\" = '完成人03'")
        << QStringLiteral("北京市朝阳区03号|完成人03|null")
        << QStringList{QStringLiteral("完成人的“名次”“第三、四完成人”无法识别，未存入"),
                       QStringLiteral("完成人（第3个）的“家庭住址”中的符号（U+F050）无法识别，未存入")};
    QTest::newRow("an unknown symbol in the second unit's 联系人")
        << QStringLiteral(R"([["sym", "联系人", 1, "联系", "Wingdings 2", "F050", "人02"]])") << false
        << joined({QStringLiteral("联系人"), QStringLiteral("完成单位"), QStringLiteral("联系电话")},
                  ranked("完成单位", 2))
        << QStringLiteral("联系人02|完成单位02|010-70000002")
        << QStringList{QStringLiteral("第2完成单位的“联系人”中的符号（U+F050）无法识别，未存入")};
    QTest::newRow("an unknown symbol in an award's 奖励名称")
        << QStringLiteral(R"([["sym", "获奖项目3", 0, "科技", "Wingdings 2", "F050", "进步奖"]])") << false
        << QStringLiteral(
               "SELECT \"奖励名称\" || '|' || \"获奖项目名称\" FROM \"曾获奖励情况\" WHERE \"项目编号\" = ?1 "
               "AND \"获奖项目名称\" = '获奖项目3'")
        << QStringLiteral("科技进步奖|获奖项目3")
        << QStringList{QStringLiteral("曾获奖励情况第3行的“奖励名称”中的符号（U+F050）无法识别，未存入")};

    // A note inside a note goes with the text that took the outer note, right after it, or is named beside it.
    const QString summaryText = QStringLiteral("简介第一段，说明项目所属领域。\r\n简介第二段，说明主要内容与特点。");
    QTest::newRow("an endnote inside a footnote in 项目简介")
        << QStringLiteral(R"([["note", "footnote", "para", "简介第一段，说明项目所属领域。", 0, "见附件三"],
                              ["innote", "endnote", "footnote", 1, "附件三在第五页"]])")
        << false << joined({QStringLiteral("项目简介"), QStringLiteral("主题词")}, Project1)
        << summaryText + QStringLiteral("\r\n脚注：见附件三\r\n尾注：附件三在第五页|冻土 路基 监测") << QStringList{};
    QTest::newRow("a footnote inside an endnote in a contributor's 主要贡献")
        << QStringLiteral(R"([["note", "endnote", "after", "主要贡献", 0, "另见附件"],
                              ["innote", "footnote", "endnote", 1, "附件二"]])")
        << false
        << QStringLiteral("SELECT instr(\"主要贡献\", '尾注：另见附件\r\n脚注：附件二') > 0 FROM \"完成人员\" "
                          "WHERE \"项目编号\" = ?1 AND \"名次\" = 1")
        << QStringLiteral("1") << QStringList{};
    QTest::newRow("an endnote inside a footnote on a contributor's name")
        << QStringLiteral(R"([["note", "footnote", "after", "姓名", 0, "曾用名张山"],
                              ["innote", "endnote", "footnote", 1, "见户籍证明"]])")
        << false << joined({QStringLiteral("姓名"), QStringLiteral("性别")}, ranked("完成人员", 1))
        << QStringLiteral("完成人01|男")
        << QStringList{QStringLiteral("脚注（在“完成人01”处）：曾用名张山"),
                       QStringLiteral("尾注（在“完成人01”处）：见户籍证明")};
}

void TestImportSymbolsNotes::edited()
{
    QFETCH(QString, plan);
    QFETCH(bool, resave);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    if (resave && soffice::path().isEmpty())
        QSKIP("no LibreOffice");

    const docxedits::Imported run =
        docxedits::importEdited(plan, query, {docxedits::NewNumber}, importkit::SideFiles::None, resave);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    QCOMPARE(*run.value, expected);
    QVERIFY(!run.texts.isEmpty());
    QCOMPARE(run.texts.last(), listed.isEmpty() ? docxedits::Done : docxedits::Done + Listed + listed.join(u'\n'));
}

QTEST_MAIN(TestImportSymbolsNotes)
#include "tst_word_import_symbols_notes.moc"
