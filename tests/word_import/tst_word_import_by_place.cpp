// What an import of the program's own export stores and names, decided by place: the full fixture project
// exported, one value changed in the document (python-docx), imported, and the rows read on a connection opened
// after the window closed. Each row a fault: a value stored in the wrong unit or under a rank nobody typed, a value
// neither stored nor named because its words occur elsewhere (in another stored field or in the form's texts), a
// project number the catalogue would refuse.

#include "DocxEdits.h"
#include "TestPart.h"

#include <QtTest>

using namespace docengine;

using docxedits::NewNumber;

// Runs one data-driven test, one row per place in the exported document where a single value is
// changed. changed_data pairs each edit plan and the answers to the number prompt with an SQL
// query, its expected text and the texts the closing list must name. changed hands the plan, the
// query and the answers to importEdited, then checks the stored value, the prompt's refusals and
// the closing list. initTestCase makes the Word application headless once, init skips rows that
// belong to another test part, and cleanup quits every Word application after each row so the next
// row starts fresh.
class TestImportByPlace : public QObject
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

    void changed_data();
    void changed();
};

void TestImportByPlace::changed_data()
{
    // A JSON list of edits given to importEdited; "[]" leaves the exported document as it is.
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("numbers"); // answers to the number prompt
    QTest::addColumn<QString>("query");       // an SQL value of the imported project (?1 its number)
    QTest::addColumn<QString>("expected");    // as text; "<null>" for Null, "<none>" when nothing was stored
    QTest::addColumn<QStringList>("listed");  // what the closing list names (empty: the plain success box)

    // Joins the category of every 审查表1 row of the project with '|'; both rows read 应用研究 unchanged,
    // and the edit at index 0 changes only the first.
    const QString sheet1 =
        QStringLiteral("SELECT group_concat(\"成果类别\", '|') FROM \"审查表1\" WHERE \"项目编号\" = ?1");
    QTest::newRow("review sheet's category, the project's words")
        << QStringLiteral("[]") << QStringList{NewNumber} << sheet1 << QStringLiteral("应用研究|应用研究")
        << QStringList{};
    QTest::newRow("review sheet's category typed over")
        << QStringLiteral(R"([["after", "成果类别", 0, "基础研究"]])") << QStringList{NewNumber} << sheet1
        << QStringLiteral("基础研究|应用研究") << QStringList{};
    // The group typed with its label is stored as Null in 评审组 and named in the closing list
    // instead.
    QTest::newRow("review group 3") << QStringLiteral(R"([["cell", "评审组：", 0, "评审组：3"]])")
                                    << QStringList{NewNumber}
                                    << QStringLiteral("SELECT \"评审组\" FROM \"申报书\" WHERE \"项目编号\" = ?1")
                                    << QStringLiteral("<null>") << QStringList{QStringLiteral("“评审组”“3”")};
    // Both added rows leave the unit count at 10, and their four cell texts are named.
    QTest::newRow("rows added to a unit's table")
        << QStringLiteral(
               R"([["row", "单位名称", ["单位负责人", "邓远"]], ["row", "单位名称", ["所在地区", "昆明市"]]])")
        << QStringList{NewNumber} << QStringLiteral("SELECT count(*) FROM \"完成单位\" WHERE \"项目编号\" = ?1")
        << QStringLiteral("10")
        << QStringList{QStringLiteral("单位负责人"), QStringLiteral("邓远"), QStringLiteral("所在地区"),
                       QStringLiteral("昆明市")};
    // The date adds no 审查表1 row, so the count stays at 2, and the list names the date.
    QTest::newRow("a date on the signature line")
        << QStringLiteral(R"([["line", "主管领导签字：.*", 0, "2020年5月1日"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"审查表1\" WHERE \"项目编号\" = ?1") << QStringLiteral("2")
        << QStringList{QStringLiteral("2020年5月1日")};
    // 5000元 is 5000 / 10000 = 0.5万元; the list then reports that the total no longer matches the
    // sum.
    QTest::newRow("5000元 in 投资额") << QStringLiteral(R"([["after", "A.国家投资", 0, "5000元"]])")
                                      << QStringList{NewNumber}
                                      << QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = ?1")
                                      << QStringLiteral("0.5")
                                      << QStringList{QStringLiteral("项目投资的“合计”“12.50”与各项投资额之和3.00不符")};
    // 3亿元 is 3 × 10000 = 30000万元, stored as 30000.0.
    QTest::newRow("3亿元 in 投资额") << QStringLiteral(R"([["after", "A.国家投资", 0, "3亿元"]])")
                                     << QStringList{NewNumber}
                                     << QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = ?1")
                                     << QStringLiteral("30000.0")
                                     << QStringList{
                                            QStringLiteral("项目投资的“合计”“12.50”与各项投资额之和30002.50不符")};
    // Beyond the field's two decimals of 万元: stored rounded, as every door stores it, and named.
    QTest::newRow("123元 in 投资额, beyond the field's decimals")
        << QStringLiteral(R"([["after", "A.国家投资", 0, "123元"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = ?1") << QStringLiteral("0.01")
        << QStringList{QStringLiteral("“投资额1”“123元”存为0.01万元")};
    // 1.234万元 is cut to the field's two decimals, 1.23, and the list names the change.
    QTest::newRow("three decimals of 万元 in 投资额")
        << QStringLiteral(R"([["after", "A.国家投资", 0, "1.234万元"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = ?1") << QStringLiteral("1.23")
        << QStringList{QStringLiteral("“投资额1”“1.234万元”存为1.23万元")};
    // An amount out of range is not stored, so 投资额1 reads Null, and the list names the amount.
    QTest::newRow("an amount beyond the range in 投资额")
        << QStringLiteral(R"([["after", "A.国家投资", 0, "1e20"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT \"投资额1\" FROM \"申报书\" WHERE \"项目编号\" = ?1") << QStringLiteral("<null>")
        << QStringList{QStringLiteral("“投资额1”“1e20”超出了金额的范围")};
    // A rank that can't be read, in words here or in digits in the next row, keeps the person
    // 完成人01 but stores 名次 as Null.
    QTest::newRow("an unreadable rank")
        << QStringLiteral(R"([["cell", "第0?1完成人", 0, "第一、二完成人"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"名次\" IS NULL "
                          "AND \"姓名\" = '完成人01'")
        << QStringLiteral("1") << QStringList{QStringLiteral("第一、二完成人")};
    QTest::newRow("two ranks in digits")
        << QStringLiteral(R"([["cell", "第0?1完成人", 0, "第1、2完成人"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"完成人员\" WHERE \"项目编号\" = ?1 AND \"名次\" IS NULL "
                          "AND \"姓名\" = '完成人01'")
        << QStringLiteral("1") << QStringList{QStringLiteral("第1、2完成人")};
    // instr gives 0 when 张三代签 is absent, so a result of 1 shows the name was kept out of 推荐意见.
    QTest::newRow("a name after the opinion's seal mark")
        << QStringLiteral(R"([["line", ".*（推荐单位公章）", 0, "张三代签"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT instr(\"推荐意见\", '张三代签') = 0 FROM \"申报书\" WHERE \"项目编号\" = ?1")
        << QStringLiteral("1") << QStringList{QStringLiteral("张三代签")};
    QTest::newRow("a date typed on the opinion's date line")
        << QStringLiteral(R"([["para", "年月日", 0, "2020年5月1日"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?1") << QStringLiteral("1")
        << QStringList{QStringLiteral("2020年5月1日")};
    // The emptied field still reads 1, and the list tells which grade was stored.
    QTest::newRow("an empty 推荐等级") << QStringLiteral(R"([["after", "推荐等级", 0, ""]])") << QStringList{NewNumber}
                                       << QStringLiteral("SELECT \"推荐等级\" FROM \"申报书\" WHERE \"项目编号\" = ?1")
                                       << QStringLiteral("1") << QStringList{QStringLiteral("存入了“一等”")};
    // A post code too long for its field refuses the whole project, so no 申报书 row exists; changed
    // returns before checking the list.
    QTest::newRow("a contributor's post code longer than its field")
        << QStringLiteral(R"([["after", "通讯地址", 0, "北京市海淀区01号  100081100081"]])") << QStringList{NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?1") << QStringLiteral("0")
        << QStringList{};
    // The lone surrogate is refused at the prompt, so NewNumber is answered next. The IN list also
    // counts any row stored under an empty string, '?' or U+FFFD, so the count is 1 only if
    // nothing was stored under the refused number.
    QTest::newRow("a lone surrogate as the number")
        << QStringLiteral("[]") << QStringList{QString(QChar(0xD800)), NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" IN (?1, '', '?', '\uFFFD')")
        << QStringLiteral("1") << QStringList{};
    // Seven characters are refused as a number; the count is 1 only if the row went under
    // NewNumber.
    QTest::newRow("a number of seven Chinese characters")
        << QStringLiteral("[]") << QStringList{QStringLiteral("七个汉字的编号"), NewNumber}
        << QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" IN (?1, '七个汉字的编号')")
        << QStringLiteral("1") << QStringList{};
}

void TestImportByPlace::changed()
{
    QFETCH(QString, plan);
    QFETCH(QStringList, numbers);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);

    // Exports, applies the plan, imports with the given answers and runs the query on a later
    // connection.
    const docxedits::Imported run = docxedits::importEdited(plan, query, numbers);
    // An error here means the run itself failed, apart from any value it stored.
    QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
    const QString shown = run.shown();
    QVERIFY2(run.value, qPrintable(shown));
    QCOMPARE(*run.value, expected);
    // More than one answer means the first one was refused, so the shown text must say 不能使用.
    if (numbers.size() > 1)
        QVERIFY2(shown.contains(QStringLiteral("不能使用")), qPrintable(shown));
    // Only the post-code row expects "0": the project is refused, so the shown text must name 邮政编码
    // and must not contain 祝贺你.
    if (expected == QStringLiteral("0")) { // refused whole
        QVERIFY2(shown.contains(QStringLiteral("邮政编码")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("祝贺你")));
        return;
    }
    docxedits::checkClosingList(run.texts, listed);
}

QTEST_MAIN(TestImportByPlace)
#include "tst_word_import_by_place.moc"
