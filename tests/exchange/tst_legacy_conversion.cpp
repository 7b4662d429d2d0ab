// The legacy import end to end: a set of old dBASE files written by an independent writer, loaded and imported
// through the window, read back from the database field by field.

#include "LegacyTestKit.h"
#include "OutsideReader.h"
#include "TestPart.h"
#include "core/MyGlobal.h"
#include "exchange/LegacyConversion.h"
#include "platform/dbase/DbfWriter.h"
#include "values/LongText.h"

#include <QtTest>

using namespace legacy;

namespace {

QJsonObject fullProject()
{
    const QString memo = QString(QStringLiteral("简介")).repeated(300);
    return project(QStringLiteral("981234"), {{"MJ", "秘密"},
                                              {"XMMC", "第一行?第二行"},
                                              {"YWMC", "Rice breeding"},
                                              {"RWLY1", "01国家计划项目"},
                                              {"RWLY2", "77已撤销的来源"},
                                              {"JHMC", "攻关计划"},
                                              {"JHBH", "96-01"},
                                              {"QSSJ", "1996年3月"},
                                              {"JZSJ", "1998-12-31"},
                                              {"SCSJ", "1998年6月"},
                                              {"CGLB", "11农业技术"},
                                              {"CGJD", "完成"},
                                              {"GBFS", "期刊"},
                                              {"JDDW", "鉴定委员会"},
                                              {"JDSJ", "不详"},
                                              {"TJDW", "推荐甲"},
                                              {"TJRQ", "1999年1月5日"},
                                              {"JCSBDJ", "2"},
                                              {"JCJLDJ", 1},
                                              {"ZTC", "水稻;育种"},
                                              {"XMSP", "国内领先"},
                                              {"XMJJ", memo},
                                              {"LXBJ", "背景"},
                                              {"XXNR", "内容?续"},
                                              {"ZHBJ", "比较"},
                                              {"YYXY", "效益"},
                                              {"PSYJ", "评审"},
                                              {"ZLML", "目录"}});
}

QJsonObject contributor(const QString& number, const QString& name, int rank, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("SBH"), number);
    fields.insert(QStringLiteral("SCNAME"), name);
    fields.insert(QStringLiteral("SRMC"), rank);
    return fields;
}

// The main set, under upper-case file names.
QList<Table> mainSet()
{
    return {
        {"sb", "SB.DBF", {fullProject(), project("990001", {{"RWLY1", "01"}, {"XMMC", "第二个项目"}})}},
        {"sbry",
         "SBRY.DBF",
         {contributor(
              "981234", "张三", 1,
              {{"SRXB", "2女"},         {"SRMZ", "01汉族"},      {"SRJG", "北京"},     {"SRCNY", "1960年5月"},
               {"SRMM", "01中共党员"},  {"SRDW", "研究所?一室"}, {"SRDH", "010-1234"}, {"SRDZ", "海淀路1号"},
               {"SRYM", "100081"},      {"SRXDW", "家"},         {"SRXX", "农大"},     {"SRWH", "01大学"},
               {"SRXW", "02硕士"},      {"SRZW", "01处长"},      {"SRZC", "02研究员"}, {"SRYW", "育种"},
               {"SRBSJ", "1982-07-01"}, {"SRJL1", "一等奖"},     {"SRJL3", "劳模"},    {"SRSJ", "1990年1月—1995年12月"},
               {"SRGX1", "甲"},         {"SRGX3", "丙"},         {"SRGX14", "末"}}),
          contributor("990001", "李四", 1), contributor("981234", "王五", 2, {{"SRXB", "1男"}}),
          contributor("981234", "赵六", 3)}},
        {"sbwdw",
         "SBWDW.DBF",
         {QJsonArray{"981234", "甲单位"}, QJsonArray{"990001", "别家"}, QJsonArray{"981234", "乙单位"}}},
        {"sbtdw",
         "SBTDW.DBF",
         {QJsonArray{"981234", "01投资甲", "25000"}, QJsonArray{"981234", "03无此代码", "1000元"},
          QJsonArray{"981234", "02名称为空", "abc"}, QJsonArray{"981234", "01第四", "7"},
          QJsonArray{"981234", "01第五", "9"}, QJsonArray{"990001", "01", "500"}}},
        {"tjxm",
         "TJXM.DBF",
         {QJsonObject{{"SBH", "981234"}, {"TJDJ", "1"}, {"SDDJ", "2"}, {"TJYJ", "推荐意见?正文"}},
          QJsonObject{{"SBH", "981234"}, {"TJDJ", "3"}, {"SDDJ", "3"}, {"TJYJ", "第二行不算"}}}},
    };
}

// The closing message of a run over the main set: the start 1996年3月 of a date field is stored as the month's
// first day and named with it; the appraisal date 不详 is kept as it stands and named; the amount abc holds no
// number by the one amount rule and is named, its field left empty (1000元 is read with its unit). The heading says
// what was done (it used to say that none was stored above lines that said they were).
const QString MainSetClosing = QStringLiteral(
    "OK，数据记录转换顺利完成 ！\r\n\r\n以下 3 项日期或数值未能完整读出，各行注明了存入的内容，请在项目中核对补填："
    "\r\n"
    "编号 981234：项目的“起始时间”“1996年3月”只有年月，存为 1996-03-01\r\n"
    "编号 981234：项目的“鉴定时间”“不详”不是日期，按原文存入\r\n"
    "编号 981234：项目的“投资额3”“abc”不是数值，未存入");

} // namespace

class TestLegacyConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void projectFieldByField();
    void contributorFieldByField();
    void unitsAndTheirNames();
    void investmentAmounts_data();
    void investmentAmounts();
    void amountIsTheNumberOfItsText_data();
    void amountIsTheNumberOfItsText();
    void ranksAndLevelsAreWholeNumbers_data();
    void ranksAndLevelsAreWholeNumbers();
    void periodSplit_data();
    void periodSplit();
    void emptyDatesStayEmpty();
    void dateForms_data();
    void dateForms();
    void yearOfNumber_data();
    void yearOfNumber();
    void renumberedProjectKeepsItsRows();
    void contributorListRules();
    void contributorsAsTheFileHoldsThemAtImport();
    void namesCutToHalfTheField();
    void replacesAndRepeats();
    void failedProjectIsLeftAsItWas();
    void failuresOfALongRunInListOrder();
    void overLongMemoRefusesItsProject_data();
    void overLongMemoRefusesItsProject();
    void failedWritesLeaveTheirProjectsAlone_data();
    void failedWritesLeaveTheirProjectsAlone();
    void unreadableLookupFailsItsProjectsAlone();
    void moreRowsThanSixteenBits();
    void contributorFileWithoutItsColumnsIsRefused();
    void runThatStoredNothingIsCritical();

private:
    // Writes the main set, loads it into a fresh window, ticks every project and imports.
    void importMainSet(bool yuan = false);
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_setDir;
    QString setFolder()
    {
        m_setDir = std::make_unique<QTemporaryDir>();
        return m_setDir->path();
    }
};

void TestLegacyConversion::importMainSet(bool yuan)
{
    m_folder.reset(); // the old folder puts the shared variables back when it goes
    m_folder = std::make_unique<TestProgramFolder>();
    setLookups();
    const QString folder = setFolder();
    QVERIFY(writeSet(folder, mainSet()));
    frmOldDbf w(m_folder->dialogs);
    load(w, folder);
    QCOMPARE(w.Text1[0]->text(), QStringLiteral("SB.DBF"));
    QCOMPARE(w.txtMemo1->text(), QStringLiteral("SB.DBT"));
    QCOMPARE(w.txtMemo2->text(), QStringLiteral("TJXM.DBT"));
    tick(w);
    import(w, m_folder->dialogs, yuan);
    QCOMPARE(closingText(m_folder->dialogs.last()), MainSetClosing);
}

void TestLegacyConversion::projectFieldByField()
{
    importMainSet();
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    const QList<std::pair<const char*, QVariant>> expected = {
        {"年度", "1998"},
        {"密级", "秘密"},
        {"中文名称", "第一行\r第二行"},
        {"英文名称", "Rice breeding"},
        {"任务来源1", "A.国家计划"},
        {"任务来源2", "M.其他"},
        {"任务来源3", QVariant()},
        {"计划名称", "攻关计划 96-01"},
        {"计划编号", "96-01"},
        {"起始时间", "1996-03-01"},
        {"截止时间", "1998-12-31"},
        {"用于生产时间", "1998-06"}, // a month alone stays a month: no day is made up
        {"成果类别", "11农业技术"},
        {"类别编号", "11"},
        {"成果进度", "完成"},
        {"论著公布时间", ""},
        {"项目名称可否公布", 0},
        {"公布方式", "期刊"},
        {"鉴定单位", "鉴定委员会"},
        {"鉴定时间", "不详"},
        {"推荐单位", "推荐甲"},
        {"推荐日期", "1999-01-05"}, // the stored form: two-digit month and day
        {"基层申报等级", 2.0},
        {"基层奖励等级", 1},
        {"主题词", "水稻;育种"},
        {"项目水平", "国内领先"},
        {"项目简介", QString(QStringLiteral("简介")).repeated(300)},
        {"立项背景", "背景"},
        {"详细内容", "内容\r续"},
        {"综合比较", "比较"},
        {"应用效益", "效益"},
        {"评审意见", "评审"},
        {"评审时间", ""},
        {"资料目录", "目录"},
        {"推荐等级", "1"},
        {"审定等级", "2"},
        {"推荐意见", "推荐意见\r正文"},
        {"主要完成人", " 张三 王五 赵六"},
        {"主要完成单位", " 甲单位 乙单位"},
        {"评审组", QVariant()},
    };
    for (const auto& [field, value] : expected) {
        const QVariant got = p.value(QString::fromUtf8(field));
        if (value.isNull())
            QVERIFY2(got.isNull(), field);
        else if (value.typeId() == QMetaType::Double)
            QCOMPARE(got.toDouble(), value.toDouble());
        else
            QVERIFY2(got.toString() == value.toString(),
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(field), got.toString())));
    }

    // The second project: a two-character task source leaves the field unset; without an opinion row the
    // levels are empty and the opinion unset.
    const QVariantMap q = projectRow(QStringLiteral("990001"));
    QCOMPARE(q.value("年度").toString(), QStringLiteral("1999"));
    QVERIFY(q.value("任务来源1").isNull());
    QCOMPARE(q.value("推荐等级").toString(), QString());
    QVERIFY(!q.value("推荐等级").isNull());
    QVERIFY(q.value("推荐意见").isNull());
    QCOMPARE(q.value("主要完成人").toString(), QStringLiteral(" 李四"));
}

void TestLegacyConversion::contributorFieldByField()
{
    importMainSet();
    const auto people = rows(QStringLiteral("SELECT * FROM \"完成人员\" WHERE \"项目编号\"=? ORDER BY \"ID\""),
                             {QStringLiteral("981234")});
    QCOMPARE(people.size(), 3);
    const QVariantMap a = people[0];
    const QList<std::pair<const char*, QVariant>> expected = {
        {"姓名", "张三"},
        {"性别", "女"},
        {"名次", 1},
        {"民族", "汉族"},
        {"籍贯", "北京"},
        {"出生年月", "1960-05"},
        {"政治面貌", "中共党员"},
        {"工作单位", "研究所?一室"},
        {"联系电话", "010-1234"},
        {"住宅电话", "010-1234"},
        {"通讯地址", "海淀路1号"},
        {"邮政编码", "100081"},
        {"家庭住址", "家"},
        {"电子信箱", ""},
        {"毕业学校", "农大"},
        {"文化程度", "大学"},
        {"学位", "硕士"},
        {"职务", "处长"},
        {"职称", "研究员"},
        {"专业专长", "育种"},
        {"毕业时间", "1982-07-01"},
        {"奖励荣誉", "一等奖劳模"},
        {"起始时间", "1990-01"},
        {"截止时间", "1995-12"},
        {"主要贡献", "甲丙末"},
    };
    for (const auto& [field, value] : expected)
        QVERIFY2(a.value(QString::fromUtf8(field)).toString() == value.toString(),
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(field), a.value(field).toString())));
    QVERIFY(!a.value("电子信箱").isNull());

    // Ranks as SRMC gives them; a sex without 女 is 男; blank dates stay blank.
    QCOMPARE(people[1].value("姓名").toString(), QStringLiteral("王五"));
    QCOMPARE(people[1].value("名次").toInt(), 2);
    QCOMPARE(people[1].value("性别").toString(), QStringLiteral("男"));
    QCOMPARE(people[2].value("性别").toString(), QStringLiteral("男"));
    QVERIFY(people[1].value("毕业时间").isNull());
    QVERIFY(people[1].value("出生年月").isNull());
    QVERIFY(people[1].value("起始时间").isNull());
    QCOMPARE(people[2].value("名次").toInt(), 3);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("990001")), 1);
}

void TestLegacyConversion::unitsAndTheirNames()
{
    importMainSet();
    const auto units = rows(QStringLiteral("SELECT \"名次\", \"完成单位\" FROM \"完成单位\" WHERE \"项目编号\"=? "
                                           "ORDER BY \"ID\""),
                            {QStringLiteral("981234")});
    QCOMPARE(units.size(), 2);
    QCOMPARE(units[0].value("名次").toInt(), 1);
    QCOMPARE(units[0].value("完成单位").toString(), QStringLiteral("甲单位"));
    QCOMPARE(units[1].value("名次").toInt(), 2);
    QCOMPARE(units[1].value("完成单位").toString(), QStringLiteral("乙单位"));
}

void TestLegacyConversion::investmentAmounts_data()
{
    QTest::addColumn<bool>("yuan");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("withUnit"); // "1000元"
    QTest::addColumn<double>("twoCharacterCode");
    QTest::newRow("元 to 万元") << true << 2.5 << 0.1 << 0.05;
    QTest::newRow("as given") << false << 25000.0 << 1000.0 << 500.0;
}

void TestLegacyConversion::investmentAmounts()
{
    QFETCH(bool, yuan);
    QFETCH(double, amount);
    QFETCH(double, withUnit);
    QFETCH(double, twoCharacterCode);
    importMainSet(yuan);
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    // The first three rows of the project fill the three slots; a code without its 原编号 is J.其他; an empty
    // look-up name leaves the code and the full stop.
    QCOMPARE(p.value("投资单位1").toString(), QStringLiteral("X.部委"));
    QCOMPARE(p.value("投资单位2").toString(), QStringLiteral("J.其他"));
    QCOMPARE(p.value("投资单位3").toString(), QStringLiteral("Y."));
    QCOMPARE(p.value("投资额1").toDouble(), amount);
    // "1000元" is read with its unit; "abc" holds no number: its amount is left empty (and named in the closing
    // message).
    QCOMPARE(p.value("投资额2").toDouble(), withUnit);
    QVERIFY(p.value("投资额3").isNull());

    // A two-character column 2 gives no name but its amount; the empty slots give 0.
    const QVariantMap q = projectRow(QStringLiteral("990001"));
    QVERIFY(q.value("投资单位1").isNull());
    QCOMPARE(q.value("投资额1").toDouble(), twoCharacterCode);
    QCOMPARE(q.value("投资额2").toDouble(), 0.0);
    QCOMPARE(q.value("投资额3").toDouble(), 0.0);
}

void TestLegacyConversion::amountIsTheNumberOfItsText_data()
{
    QTest::addColumn<QStringList>("texts"); // the amount column of the project's three 投资单位 rows
    QTest::addColumn<bool>("yuan");
    QTest::addColumn<QVariantList>("amounts"); // Null: the text holds no number, the amount is left empty
    // Read by the one number rule: "1500.5E3" is 1500500, the exponent part of the number; a second decimal point
    // or a word after the number leaves the text without one.
    const QStringList odd{"1500.5E3", " -2500e2", "1200.3.4"};
    QTest::newRow("as given") << odd << false << QVariantList{1500500.0, -250000.0, QVariant()};
    QTest::newRow("元 to 万元") << odd << true << QVariantList{150.05, -25.0, QVariant()};
    // The one amount rule: thousands separators and a unit word are read, any other word is not.
    QTest::newRow("words after") << QStringList{"12abc", "1,234", "３万"} << false
                                 << QVariantList{QVariant(), 1234.0, 30000.0};
    // The old system's amounts with their unit, in 元 or 万元: in 万元 when the user answers 是, else in 元.
    const QStringList inYuan{"250000元", "3000.5元", " 80000 元"};
    QTest::newRow("元 written, to 万元") << inYuan << true << QVariantList{25.0, 0.3, 8.0};
    QTest::newRow("元 written, as given") << inYuan << false << QVariantList{250000.0, 3000.5, 80000.0};
    const QStringList inTenThousands{"25万元", "0.5万", "约5000元"};
    QTest::newRow("万元 written, to 万元") << inTenThousands << true << QVariantList{25.0, 0.5, QVariant()};
    QTest::newRow("万元 written, as given") << inTenThousands << false << QVariantList{250000.0, 5000.0, QVariant()};
    // Stored as the decimals written, within the two decimals the editor shows: never 62.2999992370605, and a
    // sum in 元 that is no whole number of 100 元 is rounded to the amount shown.
    QTest::newRow("decimals as given") << QStringList{"62.3", "253.45", "12.345"} << false
                                       << QVariantList{62.3, 253.45, 12.35};
    QTest::newRow("元 to 万元 within two decimals")
        << QStringList{"623000", "2534500", "12345"} << true << QVariantList{62.3, 253.45, 1.23};
}

void TestLegacyConversion::amountIsTheNumberOfItsText()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, yuan);
    QFETCH(QVariantList, amounts);
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234")}},
                                  {"sbtdw",
                                   "sbtdw.dbf",
                                   {QJsonArray{"981234", "01甲", texts[0]}, QJsonArray{"981234", "01乙", texts[1]},
                                    QJsonArray{"981234", "01丙", texts[2]}}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs, yuan);
    } // read back once the window and its connection are gone
    QVERIFY(folder.dialogs.last().message.text.startsWith(QStringLiteral("OK，数据记录转换顺利完成 ！")));
    const QString closing = closingText(folder.dialogs.last());
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    for (int i = 0; i < 3; ++i) {
        const QString field = QStringLiteral("投资额%1").arg(i + 1);
        const QString named =
            QStringLiteral("编号 981234：项目的“%1”“%2”不是数值，未存入").arg(field, texts[i].trimmed());
        QCOMPARE(closing.contains(named), amounts[i].isNull());
        if (amounts[i].isNull()) {
            QVERIFY(p.value(field).isNull());
            continue;
        }
        QCOMPARE(p.value(field).toDouble(), amounts[i].toDouble());
        QCOMPARE(querySql(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE %1 = ?").arg(db::quoteName(field)),
                          {amounts[i].toDouble()})
                     .toInt(),
                 1);
    }
}

void TestLegacyConversion::ranksAndLevelsAreWholeNumbers_data()
{
    QTest::addColumn<QString>("text");   // a contributor's SRMC and the project's JCJLDJ, both text fields here
    QTest::addColumn<QVariant>("value"); // 名次 and 基层奖励等级 as stored; Null: left empty and named
    QTest::addColumn<QString>("why");    // how the closing message names it
    QTest::newRow("whole") << "3" << QVariant(3) << QString();
    QTest::newRow("whole with a point") << "62.0" << QVariant(62) << QString();
    QTest::newRow("exponent") << "1e2" << QVariant(100) << QString();
    QTest::newRow("negative") << "-3" << QVariant(-3) << QString();
    // A fraction is never rounded.
    QTest::newRow("fraction") << "62.3" << QVariant() << "不是整数";
    QTest::newRow("leading point") << ".5" << QVariant() << "不是整数";
    QTest::newRow("negative fraction") << "-3.25" << QVariant() << "不是整数";
    QTest::newRow("small exponent") << "1e-3" << QVariant() << "不是整数";
    // A number out of range is a number.
    QTest::newRow("out of range") << "99999999.99" << QVariant() << "超出可存的范围（-32768～32767）";
    QTest::newRow("one above") << "32768" << QVariant() << "超出可存的范围（-32768～32767）";
    QTest::newRow("no number") << "第三" << QVariant() << "不是数值";
}

void TestLegacyConversion::ranksAndLevelsAreWholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, why);
    TestProgramFolder folder;
    setLookups();
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234", {{"JCJLDJ", text}})}, {{"JCJLDJ", "C(12)"}}},
                                  {"sbry",
                                   "sbry.dbf",
                                   {QJsonObject{{"SBH", "981234"}, {"SCNAME", "张三"}, {"SRMC", text}}},
                                   {{"SRMC", "C(12)"}}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    const QString closing = closingText(folder.dialogs.last());
    QVERIFY2(closing.startsWith(QStringLiteral("OK，数据记录转换顺利完成 ！")), qPrintable(closing));
    const QVariant rank =
        row(QStringLiteral("SELECT \"名次\" FROM \"完成人员\" WHERE \"项目编号\"='981234'")).value("名次");
    const QVariant level = projectRow(QStringLiteral("981234")).value("基层奖励等级");
    QCOMPARE(rank.isNull(), value.isNull());
    QCOMPARE(level.isNull(), value.isNull());
    if (!value.isNull()) {
        QCOMPARE(rank.toLongLong(), value.toLongLong());
        QCOMPARE(level.toLongLong(), value.toLongLong());
        QVERIFY2(!closing.contains(QStringLiteral("名次")) && !closing.contains(QStringLiteral("基层奖励等级")),
                 qPrintable(closing));
        return;
    }
    QVERIFY2(closing.contains(QStringLiteral("编号 981234：完成人张三的“名次”“%1”%2，未存入").arg(text, why)),
             qPrintable(closing));
    QVERIFY2(closing.contains(QStringLiteral("编号 981234：项目的“基层奖励等级”“%1”%2，未存入").arg(text, why)),
             qPrintable(closing));
}

void TestLegacyConversion::periodSplit_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QVariant>("end");
    QTest::addColumn<QString>("named"); // what the closing message names of the period; empty: nothing
    const QVariant none;
    // A contributor's period is split between its two dates, each stored in the stored form, a month as a month.
    QTest::newRow("dash") << "1990年1月—1995年12月" << QVariant("1990-01") << QVariant("1995-12") << QString();
    QTest::newRow("到") << "1990年1月到1995年12月" << QVariant("1990-01") << QVariant("1995-12") << QString();
    QTest::newRow("wave") << "1990年1月～1995年12月" << QVariant("1990-01") << QVariant("1995-12") << QString();
    QTest::newRow("一") << "1990年3月一1992年4月" << QVariant("1990-03") << QVariant("1992-04") << QString();
    QTest::newRow("至") << "1990年3月至1992年4月" << QVariant("1990-03") << QVariant("1992-04") << QString();
    // The separators inside the dates are not where the period splits (it was cut at the first and the last).
    QTest::newRow("hyphens inside") << "1990-01-1995-12" << QVariant("1990-01") << QVariant("1995-12") << QString();
    QTest::newRow("whole date to month") << "2001-05-03到2009年12月" << QVariant("2001-05-03") << QVariant("2009-12")
                                         << QString();
    QTest::newRow("month to whole date") << "1990年1月到2001-05-03" << QVariant("1990-01") << QVariant("2001-05-03")
                                         << QString();
    QTest::newRow("dashed dates") << "2001-05-03-2009-12-31" << QVariant("2001-05-03") << QVariant("2009-12-31")
                                  << QString();
    QTest::newRow("一 between slashed dates")
        << "2001/5/3一2002/6/4" << QVariant("2001-05-03") << QVariant("2002-06-04") << QString();
    QTest::newRow("eight digits") << "20010503-20090101" << QVariant("2001-05-03") << QVariant("2009-01-01")
                                  << QString();
    QTest::newRow("no separator") << "1990年5月" << QVariant("1990-05") << QVariant("1990-05") << QString();
    QTest::newRow("no date") << "多年" << QVariant("多年") << QVariant("多年") << QString();
    QTest::newRow("open end") << "1990年5月—" << QVariant("1990-05") << none << QString();
    QTest::newRow("blank") << "" << none << none << QString();
    // The Chinese dash as GBK writes it (A1AA), twice, is one separator.
    QTest::newRow("the Chinese dash twice")
        << "2001.03——2004.12" << QVariant("2001-03") << QVariant("2004-12") << QString();
    QTest::newRow("full-width tilde") << "2001.03～2004.12" << QVariant("2001-03") << QVariant("2004-12") << QString();
    // A note beyond the two dates is named, the dates stored.
    QTest::newRow("a note after the end")
        << "2018.01-2020.06（在岗）" << QVariant("2018-01") << QVariant("2020-06")
        << QStringLiteral(
               "编号 981234：第1完成人张三的“起止时间”“2018.01-2020.06（在岗）”中的“（在岗）”不是日期，未存入");
}

void TestLegacyConversion::periodSplit()
{
    QFETCH(QString, period);
    QFETCH(QVariant, start);
    QFETCH(QVariant, end);
    QFETCH(QString, named);
    TestProgramFolder folder;
    QTemporaryDir set;
    QJsonObject person = contributor("981234", "张三", 1);
    if (!period.isEmpty())
        person.insert("SRSJ", period);
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234")}}, {"sbry", "sbry.dbf", {person}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    const QVariantMap a = row(QStringLiteral("SELECT * FROM \"完成人员\""));
    QCOMPARE(a.value("起始时间").isNull(), start.isNull());
    QCOMPARE(a.value("截止时间").isNull(), end.isNull());
    QCOMPARE(a.value("起始时间").toString(), start.toString());
    QCOMPARE(a.value("截止时间").toString(), end.toString());
    const QString closing = closingText(folder.dialogs.last());
    if (!named.isEmpty())
        QVERIFY2(closing.contains(named), qPrintable(closing));
}

void TestLegacyConversion::emptyDatesStayEmpty()
{
    // No date is invented: blank dates stay blank, and a text that names no date is kept in a text field and
    // left Null in a date field.
    TestProgramFolder folder;
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234", {{"QSSJ", "不详"}, {"SCSJ", "待定"}})}},
                                  {"sbry", "sbry.dbf", {contributor("981234", "张三", 1, {{"SRCNY", "不详"}})}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    QVERIFY(p.value("起始时间").isNull());
    QVERIFY(p.value("截止时间").isNull());
    QCOMPARE(p.value("用于生产时间").toString(), QStringLiteral("待定"));
    for (const char* f : {"论著公布时间", "鉴定时间", "推荐日期", "评审时间"})
        QVERIFY2(p.value(QString::fromUtf8(f)).toString().isEmpty(), f);
    const QVariantMap a = row(QStringLiteral("SELECT * FROM \"完成人员\""));
    QCOMPARE(a.value("出生年月").toString(), QStringLiteral("不详"));
    QVERIFY(a.value("毕业时间").isNull());
    QVERIFY(a.value("起始时间").isNull());
    QVERIFY(a.value("截止时间").isNull());
}

// Every written form of a date through the one reader, in a date field (起始时间), in the project's text fields and
// in a contributor's: a whole date in the stored form, a month alone as a month (its first day in the date field,
// named), and a text that is no date kept in a text field and left Null in the date field. Before, "2001/5/3",
// "20010503", "200105", "2001年13月" and "2001/2/30" all gave 2001-01-01, "2001-05-03" lost its day in the
// project's dates and "2001.5.3" was no date for the date field.
void TestLegacyConversion::dateForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inText");  // in a text field
    QTest::addColumn<QVariant>("inDate"); // in the date field
    const QVariant none;
    for (const char* form : {"2001/5/3", "20010503", "2001.5.3", "2001-05-03", "2001-5-3", "2001年5月3日",
                             "２００１年５月３日", " 2001-05-03　"})
        QTest::newRow(form) << QString::fromUtf8(form) << "2001-05-03" << QVariant("2001-05-03");
    QTest::newRow("month in six digits") << "200105"
                                         << "2001-05" << QVariant("2001-05-01");
    QTest::newRow("month in words") << "2001年5月"
                                    << "2001-05" << QVariant("2001-05-01");
    QTest::newRow("month 13") << "2001年13月"
                              << "2001年13月" << none;
    QTest::newRow("30 February") << "2001/2/30"
                                 << "2001/2/30" << none;
    QTest::newRow("impossible time") << "2001-05-03 24:00"
                                     << "2001-05-03 24:00" << none;
    QTest::newRow("year alone") << "2001"
                                << "2001" << none;
}

void TestLegacyConversion::dateForms()
{
    QFETCH(QString, text);
    QFETCH(QString, inText);
    QFETCH(QVariant, inDate);
    TestProgramFolder folder;
    QTemporaryDir set;
    QVERIFY(
        writeSet(set.path(), {{"sb", "sb.dbf", {project("981234", {{"QSSJ", text}, {"SCSJ", text}, {"JDSJ", text}})}},
                              {"sbry", "sbry.dbf", {contributor("981234", "张三", 1, {{"SRCNY", text}})}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    }
    // Read back once the window and its connection are gone.
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    QCOMPARE(p.value("起始时间").isNull(), inDate.isNull());
    QCOMPARE(p.value("起始时间").toString(), inDate.toString());
    QCOMPARE(p.value("用于生产时间").toString(), inText);
    QCOMPARE(p.value("鉴定时间").toString(), inText);
    const QVariantMap a = row(QStringLiteral("SELECT * FROM \"完成人员\""));
    QCOMPARE(a.value("出生年月").toString(), inText);
    // A whole date is named nowhere; anything else is named in the closing message.
    const QString closing = closingText(folder.dialogs.last());
    QCOMPARE(closing.contains(QStringLiteral("起始时间")), inDate.toString() != QStringLiteral("2001-05-03"));
}

void TestLegacyConversion::yearOfNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    QTest::newRow("81") << "811"
                        << "1981";
    QTest::newRow("99") << "99001"
                        << "1999";
    QTest::newRow("80") << "8000"
                        << "2080";
    QTest::newRow("05") << "05123"
                        << "2005";
    QTest::newRow("letter") << "A1234"
                            << "2000";
    QTest::newRow("one digit") << "7"
                               << "2007";
}

void TestLegacyConversion::yearOfNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, year);
    QCOMPARE(LegacyConversion::yearOfNumber(number), year);
}

void TestLegacyConversion::renumberedProjectKeepsItsRows()
{
    m_folder.reset(); // the old folder puts the shared variables back when it goes
    m_folder = std::make_unique<TestProgramFolder>();
    setLookups();
    const QString folder = setFolder();
    QVERIFY(writeSet(folder, mainSet()));
    {
        frmOldDbf w(m_folder->dialogs);
        load(w, folder);
        QTreeView* projects = list(w, 0);
        projects->setCurrentIndex(projects->model()->index(0, 0));
        m_folder->dialogs.answerInput(QStringLiteral("051234"));
        w.mnuModifyID->trigger();
        tick(w, {QStringLiteral("051234")});
        import(w, m_folder->dialogs);
    } // read back once the window and its connection are gone

    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("981234")), 0);
    const QVariantMap p = projectRow(QStringLiteral("051234"));
    QCOMPARE(p.value("年度").toString(), QStringLiteral("2005"));
    QCOMPARE(p.value("主要完成人").toString(), QStringLiteral(" 张三 王五 赵六"));
    QCOMPARE(p.value("主要完成单位").toString(), QStringLiteral(" 甲单位 乙单位"));
    QCOMPARE(p.value("投资单位1").toString(), QStringLiteral("X.部委"));
    QCOMPARE(p.value("推荐等级").toString(), QStringLiteral("1"));
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("051234")), 3);
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("051234")), 2);
}

void TestLegacyConversion::contributorListRules()
{
    // Without a contributor file the earlier contributors stay; with one that holds none of the project, they go.
    TestProgramFolder folder;
    insertProject(QStringLiteral("981234"));
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('981234', '旧人')"));
    execSql(QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"完成单位\") VALUES ('981234', '旧单位')"));
    QTemporaryDir only;
    QVERIFY(writeSet(only.path(), {{"sb", "sb.dbf", {project("981234")}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, only.path());
        tick(w);
        import(w, folder.dialogs);
    }
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 1);
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("981234")), 1);
    QCOMPARE(projectRow(QStringLiteral("981234")).value("主要完成人").toString(), QString());

    QTemporaryDir others;
    QVERIFY(writeSet(others.path(), {{"sb", "sb.dbf", {project("981234")}},
                                     {"sbry", "sbry.dbf", {contributor("990001", "别人", 1)}},
                                     {"sbwdw", "sbwdw.dbf", {inOrder({"990001", "别家"})}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, others.path());
        tick(w);
        import(w, folder.dialogs);
    }
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 0);
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("981234")), 0);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("990001")), 0);
}

void TestLegacyConversion::contributorsAsTheFileHoldsThemAtImport()
{
    // The contributors' values come from sbry.dbf as it is when the import runs, not as it was loaded.
    TestProgramFolder folder;
    QTemporaryDir set;
    QVERIFY(writeSet(
        set.path(), {{"sb", "sb.dbf", {project("981234")}}, {"sbry", "sbry.dbf", {contributor("981234", "张三", 1)}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        QVERIFY(writeSet(set.path(), {{"sbry", "sbry.dbf", {contributor("981234", "李四改名后", 1)}}}));
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    QCOMPARE(row(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\"")).value("姓名").toString(),
             QStringLiteral("李四改名后"));
    QCOMPARE(projectRow(QStringLiteral("981234")).value("主要完成人").toString(), QStringLiteral(" 李四改名后"));
}

void TestLegacyConversion::namesCutToHalfTheField()
{
    TestProgramFolder folder;
    QTemporaryDir set;
    QJsonArray people;
    QJsonArray units;
    for (int i = 1; i <= 30; ++i) {
        people.append(contributor("981234", QStringLiteral("名字%1").arg(i, 2, 10, QLatin1Char('0')), i));
        units.append(QJsonArray{"981234", QStringLiteral("完成单位名称%1").arg(i, 2, 10, QLatin1Char('0'))});
    }
    QVERIFY(
        writeSet(set.path(),
                 {{"sb", "sb.dbf", {project("981234")}}, {"sbry", "sbry.dbf", people}, {"sbwdw", "sbwdw.dbf", units}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    const QVariantMap p = projectRow(QStringLiteral("981234"));
    const QString names = p.value("主要完成人").toString();
    QCOMPARE(names.size(), 75);
    QVERIFY(names.startsWith(QStringLiteral(" 名字01 名字02")));
    QCOMPARE(p.value("主要完成单位").toString().size(), 100);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 30);
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("981234")), 30);
}

void TestLegacyConversion::replacesAndRepeats()
{
    // Every 申报书 row of the number is replaced, and a second run gives what the first gave.
    m_folder.reset(); // the old folder puts the shared variables back when it goes
    m_folder = std::make_unique<TestProgramFolder>();
    setLookups();
    insertProject(QStringLiteral("981234"), {{QStringLiteral("中文名称"), QStringLiteral("旧一")}});
    insertProject(QStringLiteral("981234"), {{QStringLiteral("中文名称"), QStringLiteral("旧二")}});
    const QString folder = setFolder();
    QVERIFY(writeSet(folder, mainSet()));
    // The project as another program reads it: the first run's is read while the window still has the database
    // open, between the two runs.
    const auto stored = [this] {
        return outside::rows(m_folder->databasePath(),
                             QStringLiteral("SELECT * FROM \"申报书\" WHERE \"项目编号\"='981234'"));
    };
    QJsonArray first;
    {
        frmOldDbf w(m_folder->dialogs);
        load(w, folder);
        tick(w);
        import(w, m_folder->dialogs);
        first = stored();
        QCOMPARE(first.size(), 1);
        import(w, m_folder->dialogs);
        QCOMPARE(closingText(m_folder->dialogs.last()), MainSetClosing);
    }
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("981234")), 1);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 3);
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("981234")), 2);
    QCOMPARE(stored(), first);
}

void TestLegacyConversion::failedProjectIsLeftAsItWas()
{
    // A project that the database refuses stops that project alone: its earlier rows stay as they were, the other
    // project arrives, and the closing message names the failure instead of reporting success.
    TestProgramFolder folder;
    insertProject(QStringLiteral("981234"), {{QStringLiteral("中文名称"), QStringLiteral("旧名称")}});
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('981234', '旧人')"));
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"申报书\" WHEN NEW.\"项目编号\" = '981234' "
                           "BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(),
                     {{"sb", "sb.dbf", {project("981234"), project("990001")}},
                      {"sbry", "sbry.dbf", {contributor("981234", "新人", 1), contributor("990001", "李四", 1)}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone

    const QString closing = closingText(folder.dialogs.last());
    QVERIFY(!closing.contains(QStringLiteral("顺利完成")));
    QVERIFY(closing.contains(QStringLiteral("已导入 1 个项目")));
    QVERIFY(closing.contains(QStringLiteral("981234")));
    QVERIFY(closing.contains(QStringLiteral("拒绝")));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Warning);
    QCOMPARE(projectRow(QStringLiteral("981234")).value("中文名称").toString(), QStringLiteral("旧名称"));
    QCOMPARE(
        row(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\" WHERE \"项目编号\"='981234'")).value("姓名").toString(),
        QStringLiteral("旧人"));
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("990001")), 1);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("990001")), 1);
}

void TestLegacyConversion::overLongMemoRefusesItsProject_data()
{
    QTest::addColumn<QString>("layout"); // the table whose memo holds the text
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("named");  // how the closing list names the text
    QTest::addColumn<QString>("stored"); // the text of the other project, as stored
    QTest::newRow("the project's 评审意见")
        << "sb"
        << "PSYJ" << QStringLiteral("“评审意见”")
        << QStringLiteral("SELECT \"评审意见\" FROM \"申报书\" WHERE \"项目编号\"='990001'");
    QTest::newRow("a contributor's 主要贡献")
        << "sbry"
        << "SRGX1" << QStringLiteral("第1完成人张三的“主要贡献”")
        << QStringLiteral("SELECT \"主要贡献\" FROM \"完成人员\" WHERE \"项目编号\"='990001'");
}

void TestLegacyConversion::overLongMemoRefusesItsProject()
{
    // A memo text longer than the program keeps (values::LongTextChars characters), the project's or a
    // contributor's, is named and its project not taken over cut short, as a text too long for its field; the other
    // project arrives with its text of just that length.
    QFETCH(QString, layout);
    QFETCH(QString, column);
    QFETCH(QString, named);
    QFETCH(QString, stored);
    TestProgramFolder folder;
    QTemporaryDir set;
    const auto text = [&](const QString& table, qsizetype length) {
        return table == layout ? QJsonObject{{column, QString(length, QChar(0x8BC4))}} : QJsonObject();
    };
    QVERIFY(writeSet(set.path(), {{"sb",
                                   "sb.dbf",
                                   {project("981234", text("sb", values::LongTextChars + 1)),
                                    project("990001", text("sb", values::LongTextChars))}},
                                  {"sbry",
                                   "sbry.dbf",
                                   {contributor("981234", "张三", 1, text("sbry", values::LongTextChars + 1)),
                                    contributor("990001", "李四", 1, text("sbry", values::LongTextChars))},
                                   layout == QLatin1String("sbry") ? QJsonObject{{column, "M"}} : QJsonObject()}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    }
    const QString closing = closingText(folder.dialogs.last());
    QVERIFY2(closing.contains(named + QStringLiteral("的内容太长（%1 个字符，最多 %2 个字符）")
                                          .arg(values::LongTextChars + 1)
                                          .arg(values::LongTextChars)),
             qPrintable(closing.left(2000)));
    QVERIFY(closing.contains(QStringLiteral("981234")));
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("981234")), 0);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 0);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("990001")), 1);
    QCOMPARE(row(stored).first().toString().size(), values::LongTextChars);
}

void TestLegacyConversion::failuresOfALongRunInListOrder()
{
    // Far more projects than are composed ahead of the writing: every one arrives once with its contributor, and
    // the failures are named in the order of the list.
    TestProgramFolder folder;
    QJsonArray projects;
    QJsonArray people;
    QStringList refused;
    for (int i = 0; i < 700; ++i) {
        const QString id = QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 100 == 37)
            refused.append(QLatin1Char('\'') + id + QLatin1Char('\''));
        projects.append(project(id));
        people.append(contributor(id, QStringLiteral("人%1").arg(i), 1));
    }
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"申报书\" WHEN NEW.\"项目编号\" IN (%1) "
                           "BEGIN SELECT RAISE(ABORT, '拒绝'); END")
                .arg(refused.join(QLatin1Char(','))));
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", projects}, {"sbry", "sbry.dbf", people}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone

    const QStringList lines = closingText(folder.dialogs.last()).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("已导入 693 个项目；以下 7 个项目没有导入")),
             qPrintable(lines.value(0)));
    for (int k = 0; k < 7; ++k)
        QVERIFY2(
            lines.value(k + 1).startsWith(QStringLiteral("编号 99%1：").arg(k * 100 + 37, 4, 10, QLatin1Char('0'))),
            qPrintable(lines.value(k + 1)));
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM \"申报书\"")).toInt(), 693);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(DISTINCT \"项目编号\") FROM \"完成人员\"")).toInt(), 693);
    QCOMPARE(
        row(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\" WHERE \"项目编号\"='990699'")).value("姓名").toString(),
        QStringLiteral("人699"));
}

void TestLegacyConversion::failedWritesLeaveTheirProjectsAlone_data()
{
    QTest::addColumn<QString>("raise");
    // The refused statement alone is undone; or the engine ends the whole transaction with it, as it may on a full
    // disk, and the projects written before it in the same group went with it.
    QTest::newRow("statement refused") << QStringLiteral("ABORT");
    QTest::newRow("transaction ended by the engine") << QStringLiteral("ROLLBACK");
}

void TestLegacyConversion::failedWritesLeaveTheirProjectsAlone()
{
    // The database refuses the units of two projects of a long run, after their contributors and project rows
    // were written: those two keep the rows they had, every other project arrives whole, and the failures are
    // named in list order with the database's reason.
    QFETCH(QString, raise);
    TestProgramFolder folder;
    insertProject(QStringLiteral("990300"), {{QStringLiteral("中文名称"), QStringLiteral("旧名称")}});
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('990300', '旧人')"));
    execSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"完成单位\" "
                           "WHEN NEW.\"项目编号\" IN ('990300', '990650') BEGIN SELECT RAISE(%1, '拒绝'); END")
                .arg(raise));
    QJsonArray projects;
    QJsonArray people;
    QJsonArray units;
    for (int i = 0; i < 700; ++i) {
        const QString id = QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0'));
        projects.append(project(id));
        people.append(contributor(id, QStringLiteral("人%1").arg(i), 1));
        units.append(QJsonArray{id, QStringLiteral("单位%1").arg(i)});
    }
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(),
                     {{"sb", "sb.dbf", projects}, {"sbry", "sbry.dbf", people}, {"sbwdw", "sbwdw.dbf", units}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone

    const QStringList lines = closingText(folder.dialogs.last()).split(QStringLiteral("\r\n"));
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("已导入 698 个项目；以下 2 个项目没有导入")),
             qPrintable(lines.value(0)));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("编号 990300：")) &&
                 lines.value(1).contains(QStringLiteral("拒绝")),
             qPrintable(lines.value(1)));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("编号 990650：")), qPrintable(lines.value(2)));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(projectRow(QStringLiteral("990300")).value("中文名称").toString(), QStringLiteral("旧名称"));
    QCOMPARE(querySql(QStringLiteral("SELECT group_concat(\"姓名\") FROM \"完成人员\" WHERE \"项目编号\"='990300'"))
                 .toString(),
             QStringLiteral("旧人"));
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("990650")), 0);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("990650")), 0);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM \"申报书\"")).toInt(), 699);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM \"完成人员\"")).toInt(), 699);
    QCOMPARE(querySql(QStringLiteral("SELECT COUNT(*) FROM \"完成单位\"")).toInt(), 698);
    for (const QString& id :
         {QStringLiteral("990000"), QStringLiteral("990299"), QStringLiteral("990301"), QStringLiteral("990699")}) {
        QCOMPARE(count(QStringLiteral("申报书"), id), 1);
        QCOMPARE(count(QStringLiteral("完成人员"), id), 1);
        QCOMPARE(count(QStringLiteral("完成单位"), id), 1);
    }
}

void TestLegacyConversion::unreadableLookupFailsItsProjectsAlone()
{
    // Without the task-source table a project naming an old task source cannot be converted; one without goes
    // in all the same.
    TestProgramFolder folder;
    execSql(QStringLiteral("DROP TABLE \"任务来源\""));
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(),
                     {{"sb", "sb.dbf", {project("981234", {{"RWLY1", "01国家计划项目"}}), project("990001")}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    const QString closing = closingText(folder.dialogs.last());
    QVERIFY2(closing.startsWith(QStringLiteral("已导入 1 个项目；以下 1 个项目没有导入")), qPrintable(closing));
    QVERIFY2(closing.contains(QStringLiteral("编号 981234：")), qPrintable(closing));
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("981234")), 0);
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("990001")), 1);
}

void TestLegacyConversion::moreRowsThanSixteenBits()
{
    // 33,000 unit rows: the list holds them all and the project at the end still finds its own.
    TestProgramFolder folder;
    QTemporaryDir set;
    QJsonArray units;
    for (int i = 0; i < 33000; ++i)
        units.append(QJsonArray{"970001", QStringLiteral("单位%1").arg(i)});
    units.append(QJsonArray{"981234", "最后一家"});
    QVERIFY(writeSet(set.path(),
                     {{"sb", "sb.dbf", {project("970001"), project("981234")}}, {"sbwdw", "sbwdw.dbf", units}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        QCOMPARE(rowsOf(list(w, 2))->rowCount(), 33001);
        QCOMPARE(rowsOf(list(w, 2))->text(33000, 0), QStringLiteral("33001"));
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("OK，数据记录转换顺利完成 ！"));
    QCOMPARE(count(QStringLiteral("完成单位"), QStringLiteral("970001")), 33000);
    QCOMPARE(projectRow(QStringLiteral("981234")).value("主要完成单位").toString(), QStringLiteral(" 最后一家"));
}

void TestLegacyConversion::contributorFileWithoutItsColumnsIsRefused()
{
    // A contributor file with other columns than the old program's: its records would become blank contributors
    // in place of the project's own. The run is refused, naming the field, before anything is written.
    TestProgramFolder folder;
    insertProject(QStringLiteral("981234"), {{QStringLiteral("中文名称"), QStringLiteral("旧名称")}});
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES ('981234', '旧人')"));
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234"), project("990001")}}}));
    dbase::DbfWriter foreign({dbase::DbfField::character(QStringLiteral("../../evil"), 12),
                              dbase::DbfField::character(QStringLiteral("NAME"), 20)});
    QVERIFY(foreign.addRecord({QStringLiteral("981234"), QStringLiteral("某人")}));
    QVERIFY(foreign.addRecord({QStringLiteral("990001"), QStringLiteral("某人")}));
    QVERIFY2(foreign.save(set.filePath(QStringLiteral("sbry.dbf"))), qPrintable(foreign.errorString()));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        QCOMPARE(rowsOf(list(w, LegacyLists::Contributors))->rowCount(), 2);
        tick(w);
        import(w, folder.dialogs);
    } // read back once the window and its connection are gone

    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    const QString text = folder.dialogs.last().message.text;
    QVERIFY2(text.contains(QStringLiteral("完成人员文件中没有字段“SCNAME”")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("没有导入任何记录")), qPrintable(text));
    QCOMPARE(projectRow(QStringLiteral("981234")).value("中文名称").toString(), QStringLiteral("旧名称"));
    QCOMPARE(rows(QStringLiteral("SELECT \"姓名\" FROM \"完成人员\"")).size(), 1);
    QCOMPARE(count(QStringLiteral("完成人员"), QStringLiteral("981234")), 1);
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("990001")), 0);
}

void TestLegacyConversion::runThatStoredNothingIsCritical()
{
    // Another program holds the database's write lock for the whole run: no project is stored, and the closing
    // box says so as a failure.
    TestProgramFolder folder;
    QTemporaryDir set;
    QVERIFY(writeSet(set.path(), {{"sb", "sb.dbf", {project("981234")}}}));
    {
        frmOldDbf w(folder.dialogs);
        load(w, set.path());
        tick(w);
        db::Database other(MyGlobal::DatabasePath);
        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
        import(w, folder.dialogs);
        other.execute(QStringLiteral("ROLLBACK"));
    } // read back once the window and its connection are gone

    const QString text = closingText(folder.dialogs.last());
    QVERIFY2(text.startsWith(QStringLiteral("已导入 0 个项目")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("正被其他窗口或程序使用")), qPrintable(text));
    QCOMPARE(folder.dialogs.last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(count(QStringLiteral("申报书"), QStringLiteral("981234")), 0);
}

QTEST_MAIN(TestLegacyConversion)
#include "tst_legacy_conversion.moc"
