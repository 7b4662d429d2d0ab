// What a person types beside the form's own texts and the values the import reads: the full fixture project
// exported, edited as a person would (python-docx), imported, and the rows read on a connection opened after the
// window closed. Each row a fault: a text made only of characters the form also holds ("321", "中文", "2131", an
// award's level) neither stored nor named, a note typed beside a rank or the total dropped, a list entry placed by
// a value, a nested table named line by line, an attachment cut at a line that looks like a title, a period with
// "-" or a table split by an empty paragraph not read.

#include "DocxEdits.h"
#include "ImportTestKit.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

class TestImportTypedBeside : public QObject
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

void TestImportTypedBeside::edited_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("query");        // an SQL value of the imported project (?1 its number)
    QTest::addColumn<QString>("expected");     // as text; "<null>" for Null
    QTest::addColumn<QStringList>("listed");   // what the closing list names (empty: the plain success box)
    QTest::addColumn<QStringList>("unlisted"); // what no entry of the list may hold

    const QString projects = QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?1");
    const QString contributor1 = QStringLiteral("SELECT %1 FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"名次\" = 1");

    QTest::newRow("321 typed after table 一")
        << QStringLiteral(R"([["below", "项目起止时间", ["321"]]])") << projects << QStringLiteral("1")
        << QStringList{QStringLiteral("：321")} << QStringList{};
    QTest::newRow("中文 typed after table 一")
        << QStringLiteral(R"([["below", "项目起止时间", ["中文"]]])") << projects << QStringLiteral("1")
        << QStringList{QStringLiteral("：中文")} << QStringList{};
    QTest::newRow("a row 工号 | 2131 added to a contributor's table")
        << QStringLiteral(R"([["row", "第0?1完成人", ["工号", "2131"]]])") << projects << QStringLiteral("1")
        << QStringList{QStringLiteral("工号"), QStringLiteral("2131")} << QStringList{};
    QTest::newRow("an award's level typed without its time")
        << QStringLiteral(R"([["row", "获奖时间", ["", "获奖项目5", "科技进步奖", "2", "授奖部门5"]]])")
        << QStringLiteral("SELECT count(*) FROM \"曾获奖励情况\" WHERE \"项目编号\" = ?1") << QStringLiteral("4")
        << QStringList{QStringLiteral("获奖项目5"), QStringLiteral("：2\n")} << QStringList{QStringLiteral("“2”")};

    QTest::newRow("a note beside a contributor's rank")
        << QStringLiteral(R"([["cell", "第0?2完成人", 0, "第2完成人（项目联系人）"]])")
        << QStringLiteral("SELECT \"名次\" FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"姓名\" = '完成人02'")
        << QStringLiteral("2") << QStringList{QStringLiteral("（项目联系人）")} << QStringList{};
    QTest::newRow("a note beside a unit's rank")
        << QStringLiteral(R"([["cell", "第0?1完成单位", 0, "第1完成单位（牵头单位）"]])")
        << QStringLiteral("SELECT \"名次\" FROM \"完成单位\" WHERE \"项目编号\" = ?1 AND \"完成单位\" = '完成单位01'")
        << QStringLiteral("1") << QStringList{QStringLiteral("（牵头单位）")} << QStringList{};
    QTest::newRow("a note beside the total")
        << QStringLiteral(R"([["after", "合计", 0, "173.50（另有配套资金20万元未计入）"]])") << projects
        << QStringLiteral("1") << QStringList{QStringLiteral("另有配套资金20万元未计入")} << QStringList{};
    // A total that is not the amounts' sum (10.00 and 2.50) is named.
    QTest::newRow("a total typed over") << QStringLiteral(R"([["after", "合计", 0, "173.50"]])") << projects
                                        << QStringLiteral("1")
                                        << QStringList{QStringLiteral(
                                               "项目投资的“合计”“173.50”与各项投资额之和12.50不符")}
                                        << QStringList{};

    QTest::newRow("a total below one 万元, as the export writes it")
        << QStringLiteral(
               R"([["after", "A.国家投资", 0, ".50"], ["after", "C.自筹", 0, ""], ["after", "合计", 0, " .50"]])")
        << projects << QStringLiteral("1") << QStringList{} << QStringList{};

    QTest::newRow("a table in a unit's contribution")
        << QStringLiteral(R"([["nest", "主要贡献", -1, [["年份", "工作"], ["2019", "现场试验"]]]])")
        << QStringLiteral("SELECT instr(\"主要贡献\", '现场试验') > 0 AND instr(\"主要贡献\", '单位10承担试验') > 0 "
                          "FROM \"完成单位\" WHERE \"项目编号\" = ?1 AND \"名次\" = 10")
        << QStringLiteral("1") << QStringList{} << QStringList{};
    QTest::newRow("a certificate's caption in the attachment")
        << QStringLiteral(
               R"([["paras", "附件二：应用证明", 0, ["推广应用证明", "（扫描件见后页）", "某某局，2020年5月"]]])")
        << QStringLiteral("SELECT count(*) FROM \"推广应用证明\" WHERE \"项目编号\" = ?1") << QStringLiteral("0")
        << QStringList{} << QStringList{};

    QTest::newRow("a contributor's period split at -")
        << QStringLiteral(R"([["after", "起止时间", 0, "2018.01-2020.06"]])")
        << contributor1.arg(QStringLiteral("\"起始时间\" || '|' || \"截止时间\""))
        << QStringLiteral("2018-01-01|2020-06-01") << QStringList{} << QStringList{};
    QTest::newRow("a contributor's table split by an empty paragraph")
        << QStringLiteral(R"([["split", "第0?1完成人", 5]])")
        << contributor1.arg(QStringLiteral("\"姓名\" || '|' || \"家庭住址\" || '|' || \"电子信箱\" || '|' || "
                                           "\"起始时间\" || '|' || \"主要贡献\""))
        << QStringLiteral(
               "完成人01|北京市朝阳区01号|p01@example.cn|2001-03-01|完成人01负责总体方案。\r\n并完成现场试验。")
        << QStringList{} << QStringList{};
    QTest::newRow("a unit's table split by an empty paragraph")
        << QStringLiteral(R"([["split", "第0?1完成单位", 2]])")
        << QStringLiteral(
               "SELECT \"完成单位\" || '|' || \"联系人\" || '|' || \"传真\" || '|' || \"通讯地址\" || '|' || "
               "\"邮政编码\" || '|' || \"主要贡献\" FROM \"完成单位\" WHERE \"项目编号\" = ?1 AND \"名次\" = 1")
        << QStringLiteral("完成单位01|联系人01|010-80000001|北京市西城区01号|100001|单位01承担试验。\r\n提供场地。")
        << QStringList{} << QStringList{};
}

void TestImportTypedBeside::edited()
{
    QFETCH(QString, plan);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unlisted);

    // The fixture project holds the document's number: the import asks for a new one.
    const docxedits::Imported run =
        docxedits::importEdited(plan, query, {docxedits::NewNumber}, importkit::SideFiles::DetailAndAttachment);
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    QVERIFY2(run.value, qPrintable(run.shown()));
    QCOMPARE(*run.value, expected);
    docxedits::checkClosingList(run.texts, listed, unlisted);
}

QTEST_MAIN(TestImportTypedBeside)
#include "tst_word_import_typed_beside.moc"
