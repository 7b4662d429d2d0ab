/*
 * Tests the condition compiler against four projects inserted by init. select() compiles a
 * condition and builds a SELECT of project numbers from its WHERE clause, with optional extra
 * terms, ordered by number. It binds the compiled parameters first and any extra values after
 * them. A refusal shows as the single entry "<refused>". Data-driven slots check which rows each
 * condition picks, that every literal becomes a bound parameter, which texts are refused and by
 * what word, how dates are read, and that the database's date function agrees with the values
 * library.
 */
#include "TestProgramFolder.h"

#include "catalogue/QueryConditionCompiler.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "db/ValueFunctions.h"
#include "values/DateText.h"

#include <QRegularExpression>
#include <QtTest>

// The condition compiler: the fragments that the query windows write select the rows the user meant, every value
// is bound, and a text that would do anything but select rows of 申报书 is refused.
class TestQueryCondition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void selectsRows_data();
    void selectsRows();
    void bindsEveryLiteral_data();
    void bindsEveryLiteral();
    void orStaysInsideTheYearFilter();
    void emptyConditionSelectsEverything();
    void longChains_data();
    void longChains();
    void refuses_data();
    void refuses();
    void literalBuilders();
    void dates_data();
    void dates();
    void storedDateForms_data();
    void storedDateForms();
    void dateFunctionReadsAsTheLibrary_data();
    void dateFunctionReadsAsTheLibrary();

private:
    QStringList select(const QString& condition, const QStringList& moreTerms = {}, const QVariantList& more = {});

    // Made anew in init and dropped in cleanup, so each test function starts from the four rows
    // init inserts.
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestQueryCondition::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // Builds the column map for one project. A QVariant() argument leaves that column NULL, which
    // the Is Null and IsNull rows rely on.
    const auto row = [](const char* year, const char* kind, const char* code, const QString& cname,
                        const QVariant& ename, const QString& man, const QVariant& grass, const QVariant& money,
                        const QVariant& start) {
        return QVariantMap{{QStringLiteral("年度"), QString::fromUtf8(year)},
                           {QStringLiteral("成果类别"), QString::fromUtf8(kind)},
                           {QStringLiteral("类别编号"), QString::fromUtf8(code)},
                           {QStringLiteral("中文名称"), cname},
                           {QStringLiteral("英文名称"), ename},
                           {QStringLiteral("主要完成人"), man},
                           {QStringLiteral("基层奖励等级"), grass},
                           {QStringLiteral("投资额1"), money},
                           {QStringLiteral("起始时间"), start}};
    };
    // Every contributor starts with a blank, which the Trim and RTrim rows depend on.
    insertProject(QStringLiteral("200510101"),
                  row("2005", "理论与方法研究", "11", QStringLiteral("大气环流研究"),
                      QStringLiteral("Atmospheric Circulation"), QStringLiteral(" 张三 李四"), 1, 12.5,
                      QStringLiteral("2001-05-01")));
    // Its start time carries a time of day, so the rows comparing it with a plain date check that
    // midnight matches.
    insertProject(QStringLiteral("200520201"),
                  row("2005", "业务技术开发", "21", QStringLiteral("O'Brien 方法"), QStringLiteral("water model"),
                      QStringLiteral(" 王五"), 2, 3.0, QStringLiteral("2003-01-01 00:00:00")));
    insertProject(QStringLiteral("200630301"), row("2006", "公益服务", "31", QStringLiteral("服务系统"), QVariant(),
                                                   QStringLiteral(" ab'c"), QVariant(), QVariant(), QVariant()));
    // Its start, 2002-07-27, is a Saturday, which the Weekday rows expect as 7.
    insertProject(QStringLiteral("200610102"),
                  row("2006", "基础研究类", "10", QStringLiteral("研究"), QStringLiteral("Study"),
                      QStringLiteral(" 赵六"), 1, 0.5, QStringLiteral("2002-07-27")));
}

void TestQueryCondition::cleanup()
{
    m_folder.reset();
}

// Gives the matching project numbers in number order, or just "<refused>" when compilation fails,
// so a refusal shows as a mismatched list.
QStringList TestQueryCondition::select(const QString& condition, const QStringList& moreTerms, const QVariantList& more)
{
    db::Database db(MyGlobal::DatabasePath);
    QueryConditionCompiler compiler(db);
    QString error;
    const auto compiled = compiler.compile(condition, &error);
    if (!compiled) {
        // The reason is only logged; callers see only the "<refused>" entry.
        qWarning() << "refused:" << error;
        return {QStringLiteral("<refused>")};
    }
    db::Statement q(db,
                    QStringLiteral("SELECT \"项目编号\" FROM \"申报书\"") +
                        QueryConditionCompiler::whereClause(*compiled, moreTerms) +
                        QStringLiteral(" ORDER BY \"项目编号\""),
                    compiled->params + more);
    QStringList numbers;
    while (q.next())
        numbers.append(q.text(0));
    return numbers;
}

void TestQueryCondition::selectsRows_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("numbers");
    const QString p1 = QStringLiteral("200510101"), p2 = QStringLiteral("200520201"), p3 = QStringLiteral("200630301"),
                  p4 = QStringLiteral("200610102");

    // What the conditions tab of the query dialog writes.
    QTest::newRow("year equal") << QStringLiteral("年度='2005'") << QStringList{p1, p2};
    // Blanks of every kind between the words, as an input method types them.
    QTest::newRow("ideographic and no-break blanks")
        << QStringLiteral("年度\u3000=\u00A0'2005'\u3000") << QStringList{p1, p2};
    // Lists are in project number order, so 200610102 comes before 200630301 in every expected
    // list.
    QTest::newRow("year at least") << QStringLiteral("年度>='2006'") << QStringList{p4, p3};
    // InStr gives a 1-based position, or 0 when the text is absent, so >0 tests for containment.
    QTest::newRow("year contains") << QStringLiteral("InStr(年度,'06')>0") << QStringList{p4, p3};
    QTest::newRow("category group") << QStringLiteral("left$(类别编号,1)='1'") << QStringList{p1, p4};
    QTest::newRow("category name") << QStringLiteral("成果类别='公益服务'") << QStringList{p3};
    QTest::newRow("category contains") << QStringLiteral("InStr(1,成果类别,'服务')>0") << QStringList{p3};
    QTest::newRow("name contains, blank after comma")
        << QStringLiteral("InStr(中文名称, '研究')>0") << QStringList{p1, p4};
    // A doubled quote inside a text stands for one quote, so this matches the stored "O'Brien 方法".
    QTest::newRow("quote doubled") << QStringLiteral("中文名称='O''Brien 方法'") << QStringList{p2};
    QTest::newRow("contributor with quote") << QStringLiteral("主要完成人=' ab''c'") << QStringList{p3};
    QTest::newRow("two rows joined") << QStringLiteral("年度='2005' AND InStr(中文名称, '研究')>0") << QStringList{p1};
    // <> keeps every other row, including 200630301, whose other fields are NULL.
    QTest::newRow("different number") << QStringLiteral("项目编号<>'200510101'") << QStringList{p2, p4, p3};

    // What the free-expression tab and the data-query window write.
    QTest::newRow("contains ignores ASCII case") << QStringLiteral("InStr(1,英文名称,'WATER')>0") << QStringList{p2};
    QTest::newRow("equal ignores ASCII case") << QStringLiteral("英文名称='study'") << QStringList{p4};
    QTest::newRow("whole number") << QStringLiteral("基层奖励等级=1") << QStringList{p1, p4};
    QTest::newRow("single") << QStringLiteral("投资额1>=12.5") << QStringList{p1};
    // A number may start with its decimal point: .6 reads as 0.6, and only 0.5 lies below it.
    QTest::newRow("single below one") << QStringLiteral("投资额1<.6") << QStringList{p4};
    // 200630301, whose amount is NULL, is not picked even by >-1.
    QTest::newRow("negative number") << QStringLiteral("投资额1>-1") << QStringList{p1, p2, p4};
    // Dates go between # signs. The stored "2003-01-01 00:00:00" equals the date 2003-1-1.
    QTest::newRow("date against date with time") << QStringLiteral("起始时间=#2003-1-1#") << QStringList{p2};
    QTest::newRow("date from") << QStringLiteral("起始时间>=#2002/07/27#") << QStringList{p2, p4};
    // With the year last, the date reads month first, as 6/3/2005 reads as June 3 in dates_data.
    QTest::newRow("date before, US form") << QStringLiteral("起始时间<#1/1/2002#") << QStringList{p1};
    // Line breaks count as blanks between words.
    QTest::newRow("lines joined with blanks")
        << QStringLiteral("年度='2006' \r\n OR 基层奖励等级=2") << QStringList{p2, p4, p3};
    QTest::newRow("parentheses") << QStringLiteral(" (年度='2005' OR 年度='2006') AND (基层奖励等级=1)")
                                 << QStringList{p1, p4};

    // What a person may type by hand.
    QTest::newRow("not") << QStringLiteral("Not 年度='2005'") << QStringList{p4, p3};
    // And binds tighter than Or, so this is 2006 OR (2005 AND level 2): both 2006 rows and
    // 200520201.
    QTest::newRow("and binds before or") << QStringLiteral("年度='2006' or 年度='2005' and 基层奖励等级=2")
                                         << QStringList{p2, p4, p3};
    // In Like, * stands for any run of characters, # for one digit and [!…] for a character
    // outside the class.
    QTest::newRow("like") << QStringLiteral("主要完成人 Like '*张*'") << QStringList{p1};
    // 2005, one digit, 0 and three digits: this matches both 2005 projects.
    QTest::newRow("like digit") << QStringLiteral("项目编号 LIKE '2005#0###'") << QStringList{p1, p2};
    QTest::newRow("like negated class") << QStringLiteral("项目编号 Like '200[!5]*'") << QStringList{p4, p3};
    // Every English name except Study has an o; 200630301 has no English name at all and is not
    // picked.
    QTest::newRow("not like") << QStringLiteral("英文名称 Not Like '*o*'") << QStringList{p4};
    QTest::newRow("is null") << QStringLiteral("英文名称 Is Null") << QStringList{p3};
    QTest::newRow("is not null") << QStringLiteral("起始时间 IS NOT NULL AND 年度='2006'") << QStringList{p4};
    // Field names may be bracketed or prefixed with the table name, and double quotes delimit a
    // text just as single quotes do.
    QTest::newRow("bracketed and qualified names")
        << QStringLiteral("[中文名称]='研究' OR 申报书.[年度]=\"2005\"") << QStringList{p1, p2, p4};
    QTest::newRow("left without dollar") << QStringLiteral("Left(项目编号, 6)='200510'") << QStringList{p1};
    // 200510101 and 200610102 both have '1' at position 5; the others have their first '1' after
    // position 5, at 9.
    QTest::newRow("instr from a later start counts from the beginning")
        << QStringLiteral("InStr(5,项目编号,'1')=5") << QStringList{p1, p4};
    QTest::newRow("equalities on one field ignore ASCII case")
        << QStringLiteral("英文名称='study' OR 英文名称='WATER MODEL' OR 英文名称='none'") << QStringList{p2, p4};
    QTest::newRow("equalities on one field, literal first")
        << QStringLiteral("'2006'=年度 OR 年度='2004' OR '200510101'=项目编号") << QStringList{p1, p4, p3};
    QTest::newRow("equalities on a number field")
        << QStringLiteral("基层奖励等级=2 OR 基层奖励等级=7 OR 年度='2006'") << QStringList{p2, p4, p3};
    QTest::newRow("dates in a chain stay dates")
        << QStringLiteral("起始时间=#2003-1-1# OR 起始时间=#2001-5-1#") << QStringList{p1, p2};
    // The doubled quotes keep the whole tail inside one text, so the row compares a single name
    // and matches nothing.
    QTest::newRow("a quote that tries to close the literal")
        << QStringLiteral("中文名称='x'' OR ''1''=''1'") << QStringList{};

    // In, Between and the functions of the users' condition language.
    QTest::newRow("in") << QStringLiteral("年度 In ('2006', '2024')") << QStringList{p4, p3};
    QTest::newRow("in ignores ASCII case")
        << QStringLiteral("英文名称 IN ('STUDY', 'water model')") << QStringList{p2, p4};
    // The NULL English name of 200630301 is not picked by Not In.
    QTest::newRow("not in leaves out no value") << QStringLiteral("英文名称 Not In ('study')") << QStringList{p1, p2};
    QTest::newRow("in numbers") << QStringLiteral("基层奖励等级 In (2, 3)") << QStringList{p2};
    // Both date forms in one list; 5/1/2001 reads as May 1, the start of 200510101.
    QTest::newRow("in dates") << QStringLiteral("起始时间 In (#2003-1-1#, #5/1/2001#)") << QStringList{p1, p2};
    QTest::newRow("in with a function") << QStringLiteral("Left(项目编号, 4) In ('2006')") << QStringList{p4, p3};
    QTest::newRow("between texts, bounds included")
        << QStringLiteral("年度 Between '2005' And '2005'") << QStringList{p1, p2};
    QTest::newRow("between dates") << QStringLiteral("起始时间 Between #2002-1-1# And #2003-1-1#")
                                   << QStringList{p2, p4};
    // Not Between leaves out 3.0 and the NULL amount, so 12.5 and 0.5 remain.
    QTest::newRow("not between") << QStringLiteral("投资额1 Not Between 1 And 10") << QStringList{p1, p4};
    // Between takes its own And before the Ands and Ors around it: (2006 and a 2002 date) or level
    // 2.
    QTest::newRow("between inside and, or") << QStringLiteral("年度='2006' And 起始时间 Between #2002-1-1# And "
                                                              "#2002-12-31# Or 基层奖励等级 Between 2 And 2")
                                            << QStringList{p2, p4};
    QTest::newRow("mid") << QStringLiteral("Mid(项目编号, 5, 1) = '1'") << QStringList{p1, p4};
    QTest::newRow("mid to the end") << QStringLiteral("mid$(中文名称, 3) = '环流研究'") << QStringList{p1};
    // The start comes from InStr: in both names that hold 研, the two characters from there are 研究.
    QTest::newRow("mid from a computed start")
        << QStringLiteral("Mid(中文名称, InStr(中文名称, '研'), 2) = '研究'") << QStringList{p1, p4};
    QTest::newRow("len") << QStringLiteral("Len(中文名称) = 2") << QStringList{p4};
    QTest::newRow("right") << QStringLiteral("Right$(项目编号, 3) = '102'") << QStringList{p4};
    QTest::newRow("right longer than the text") << QStringLiteral("Right(中文名称, 10) = '研究'") << QStringList{p4};
    QTest::newRow("right of nothing") << QStringLiteral("Right(中文名称, 0) = ''") << QStringList{p1, p2, p4, p3};
    // Len(年度) is 4, so the last four characters are compared, and 0102 belongs to 200610102.
    QTest::newRow("right by a computed count")
        << QStringLiteral("Right(项目编号, Len(年度)) = '0102'") << QStringList{p4};
    QTest::newRow("trim") << QStringLiteral("Trim(主要完成人) = '张三 李四' OR LTrim(主要完成人) = '王五'")
                          << QStringList{p1, p2};
    // The leading blank survives RTrim, leaving " 王五", so nothing matches.
    QTest::newRow("rtrim keeps the leading blank") << QStringLiteral("RTrim(主要完成人) = '王五'") << QStringList{};
    QTest::newRow("case") << QStringLiteral("LCase(英文名称) = 'water model' AND UCase(英文名称) Like 'WATER*'")
                          << QStringList{p2};
    // Int rounds down and Fix toward zero: -2.5 gives -3 and -2. Sgn leaves out the NULL amount,
    // Int(12.5) is 12 and Int(0.5) is 0, so only 3.0 remains.
    QTest::newRow("abs, int, fix, sgn")
        << QStringLiteral("Int(-2.5) = -3 AND Fix(-2.5) = -2 AND Abs(-2) = 2 AND Sgn(投资额1) = 1 AND Int(投资额1) = 3")
        << QStringList{p2};
    QTest::newRow("int of a fraction") << QStringLiteral("Int(投资额1) = 0") << QStringList{p4};
    QTest::newRow("year") << QStringLiteral("Year(起始时间) = 2002") << QStringList{p4};
    // A text compared with Year's number is read as a number; bindsEveryLiteral binds '2022' as
    // the integer 2022.
    QTest::newRow("year against a text") << QStringLiteral("Year(起始时间) = '2003'") << QStringList{p2};
    QTest::newRow("year between") << QStringLiteral("Year(起始时间) Between 2001 And 2002") << QStringList{p1, p4};
    QTest::newRow("month and day") << QStringLiteral("Month(起始时间) = 1 AND Day(起始时间) In (1)") << QStringList{p2};
    // Weekday counts Sunday as 1. 2002-07-27 is a Saturday (7), and 2024-06-02 is a Sunday (1), so
    // the second half picks both 2005 rows.
    QTest::newRow("weekday from Sunday") << QStringLiteral("Weekday(起始时间) = 7 OR Weekday(#2024-06-02#) = 1 AND "
                                                           "年度 = '2005'")
                                         << QStringList{p1, p2, p4};
    QTest::newRow("date value drops the time") << QStringLiteral("DateValue(起始时间) = #2003-1-1#") << QStringList{p2};
    // Every stored start lies before today; the NULL one is never picked.
    QTest::newRow("before today") << QStringLiteral("起始时间 < Date() AND 起始时间 <= Now()")
                                  << QStringList{p1, p2, p4};
    // IsNull(…) = False compares a truth value; the two halves together pick all four rows.
    QTest::newRow("is null as a function")
        << QStringLiteral("IsNull(英文名称) OR IsNull(起始时间) = False") << QStringList{p1, p2, p4, p3};
    // A field compared with itself still leaves out the row whose date is NULL.
    QTest::newRow("two date fields") << QStringLiteral("起始时间 >= 起始时间") << QStringList{p1, p2, p4};
}

void TestQueryCondition::selectsRows()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    QCOMPARE(select(condition), numbers);
}

void TestQueryCondition::bindsEveryLiteral_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("text") << QStringLiteral("主要完成人=' ab''c'") << QVariantList{QStringLiteral(" ab'c")};
    // Numbers inside calls are bound as 64-bit integers; the count 1 is bound before the text.
    QTest::newRow("group") << QStringLiteral("left$(类别编号,1)='3'") << QVariantList{qint64(1), QStringLiteral("3")};
    // Only the text and the 0 are bound, so a start of 1 adds no parameter.
    QTest::newRow("instr from 1") << QStringLiteral("InStr(1,成果类别,'a')>0")
                                  << QVariantList{QStringLiteral("a"), qint64(0)};
    // Dates are bound as text; a date without a time has none added, while 8:05 below becomes
    // 08:05:00.
    QTest::newRow("number and date") << QStringLiteral("投资额2=12.5 AND 截止时间<=#2005-6-30#")
                                     << QVariantList{12.5, QStringLiteral("2005-06-30")};
    QTest::newRow("date with time") << QStringLiteral("起始时间>#2005-6-30 8:05#")
                                    << QVariantList{QStringLiteral("2005-06-30 08:05:00")};
    // The Like pattern is bound in the engine's form: [!a-c] becomes [^a-c], # becomes [0-9], and
    // * stays.
    QTest::newRow("like") << QStringLiteral("中文名称 Like '[!a-c]#*'") << QVariantList{QStringLiteral("[^a-c][0-9]*")};
    QTest::newRow("in") << QStringLiteral("年度 In ('2024','2025')")
                        << QVariantList{QStringLiteral("2024"), QStringLiteral("2025")};
    QTest::newRow("between dates") << QStringLiteral("起始时间 Between #2022-01-01# And #2023-12-31#")
                                   << QVariantList{QStringLiteral("2022-01-01"), QStringLiteral("2023-12-31")};
    QTest::newRow("year against a text") << QStringLiteral("Year(起始时间)='2022'") << QVariantList{qint64(2022)};
    QTest::newRow("mid") << QStringLiteral("Mid(中文名称, 2, 3)='a'")
                         << QVariantList{qint64(2), qint64(3), QStringLiteral("a")};
}

void TestQueryCondition::bindsEveryLiteral()
{
    QFETCH(QString, condition);
    QFETCH(QVariantList, params);
    db::Database db(MyGlobal::DatabasePath);
    const auto compiled = QueryConditionCompiler(db).compile(condition);
    QVERIFY(compiled);
    QCOMPARE(compiled->params, params);
    // Besides the values, the SQL must hold no quote, no # and exactly one ? per bound value, so
    // no literal is written into the text.
    QVERIFY2(!compiled->sql.contains(QLatin1Char('\'')) && !compiled->sql.contains(QLatin1Char('#')),
             qPrintable(compiled->sql));
    QCOMPARE(compiled->sql.count(QLatin1Char('?')), params.size());
}

void TestQueryCondition::orStaysInsideTheYearFilter()
{
    // The catalogue adds its working year to a condition that does not name the year itself.
    const QString condition = QStringLiteral("中文名称='大气环流研究' OR 中文名称='服务系统'");
    // Each year picks only its own row. If the year term attached to the second half of the OR
    // alone, 2006 would pick 200510101 as well.
    QCOMPARE(select(condition, {QStringLiteral("\"年度\" = ?")}, {QStringLiteral("2006")}),
             QStringList{QStringLiteral("200630301")});
    QCOMPARE(select(condition, {QStringLiteral("\"年度\" = ?")}, {QStringLiteral("2005")}),
             QStringList{QStringLiteral("200510101")});
}

void TestQueryCondition::emptyConditionSelectsEverything()
{
    // Built from an empty field list with no database; a blank condition needs no fields.
    const QueryConditionCompiler compiler(QList<QueryConditionCompiler::Field>{});
    for (const QString& blank : {QString(), QStringLiteral("  \r\n ")}) {
        const auto compiled = compiler.compile(blank);
        QVERIFY(compiled && compiled->isEmpty() && compiled->params.isEmpty());
        // A blank condition yields no WHERE text at all, so the query picks all four rows.
        QCOMPARE(QueryConditionCompiler::whereClause(*compiled), QString());
    }
    QCOMPARE(select(QString()).size(), 4);
}

// Conditions as long as a user makes them by adding one comparison after another (加入): hundreds of ORs, runs
// of equalities on one field among them, and long AND chains.
void TestQueryCondition::longChains_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("numbers");
    const QString p1 = QStringLiteral("200510101"), p2 = QStringLiteral("200520201"), p4 = QStringLiteral("200610102");
    QStringList numbers, mixed, ands;
    // 498 numbers that match nothing, padded to five digits, then the two that match; the second
    // has blanks around =.
    for (int i = 0; i < 498; ++i)
        numbers.append(QStringLiteral("项目编号='2099%1'").arg(i, 5, 10, QLatin1Char('0')));
    numbers.append(QStringLiteral("项目编号='200510101'"));
    numbers.append(QStringLiteral("项目编号 = '200610102'"));
    QTest::newRow("500 project numbers") << numbers.join(QStringLiteral(" OR ")) << QStringList{p1, p4};
    for (int i = 0; i < 250; ++i) {
        mixed.append(QStringLiteral("中文名称='无此名称%1'").arg(i));
        mixed.append(QStringLiteral("InStr(1,主要完成人,'无此人%1')>0").arg(i));
    }
    mixed.append(QStringLiteral("主要完成人 Like '*王五*'"));
    QTest::newRow("500 different comparisons") << mixed.join(QStringLiteral("\r\n OR ")) << QStringList{p2};
    // The bounds run 0, -1, …, -499, and every non-NULL amount meets them all, so three rows are
    // picked.
    for (int i = 0; i < 500; ++i)
        ands.append(QStringLiteral("投资额1>=%1").arg(-i));
    QTest::newRow("500 ANDs") << ands.join(QStringLiteral(" AND ")) << QStringList{p1, p2, p4};
    // The longest pattern the database takes: 50,000 bytes of UTF-8.
    QTest::newRow("like pattern at the database's limit")
        << QStringLiteral("中文名称 Like '*") + QString(16666, QChar(0x7814)) + QStringLiteral("*'") << QStringList{};
    // The same 500 Ors inside parentheses under an And; the 2005 term keeps 200520201.
    QTest::newRow("500 ORs in parentheses, within an AND")
        << QStringLiteral("年度='2005' AND (") + mixed.join(QStringLiteral(" OR ")) + QStringLiteral(")")
        << QStringList{p2};
}

void TestQueryCondition::longChains()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, numbers);
    QCOMPARE(select(condition), numbers);
}

void TestQueryCondition::refuses_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("reason"); // a word the refusal names
    QTest::newRow("subquery") << QStringLiteral("项目编号 IN (SELECT 项目编号 FROM 完成人员)")
                              << QStringLiteral("子查询");
    QTest::newRow("subquery as operand") << QStringLiteral("项目编号=(select max(项目编号) from 申报书)")
                                         << QStringLiteral("子查询");
    // A semicolon or a comment is refused outright, so a condition holds one expression and
    // nothing more.
    QTest::newRow("second statement") << QStringLiteral("年度='2005'; DELETE FROM 申报书") << QStringLiteral("分号");
    QTest::newRow("line comment") << QStringLiteral("年度='2005' -- rest") << QStringLiteral("注释");
    QTest::newRow("block comment") << QStringLiteral("年度='2005' /* rest */") << QStringLiteral("注释");
    // A name that is not a field is refused, and the refusal names it.
    QTest::newRow("unknown field") << QStringLiteral("口令='x'") << QStringLiteral("口令");
    QTest::newRow("rowid") << QStringLiteral("rowid>0") << QStringLiteral("rowid");
    QTest::newRow("unknown function") << QStringLiteral("DLookUp('姓名', '完成人员')='张三'")
                                      << QStringLiteral("DLookUp");
    // Len$ is refused although Len is accepted.
    QTest::newRow("string form of a number function") << QStringLiteral("Len$(中文名称)>3") << QStringLiteral("Len$");
    QTest::newRow("engine function") << QStringLiteral("load_extension('x')=1") << QStringLiteral("load_extension");
    QTest::newRow("another table") << QStringLiteral("完成人员.姓名='张三'") << QStringLiteral("完成人员");
    // A line break is only a blank, so these are two comparisons with no connective between them.
    QTest::newRow("two comparisons without a connective")
        << QStringLiteral("年度='2005'\r\n中文名称='研究'") << QStringLiteral("语法");
    QTest::newRow("text not closed") << QStringLiteral("年度='2005") << QStringLiteral("引号");
    // A date that does not exist is refused, just as parseDate gives no date for 2005-2-30.
    QTest::newRow("no such date") << QStringLiteral("起始时间=#2005-2-30#") << QStringLiteral("日期");
    QTest::newRow("date not closed") << QStringLiteral("起始时间=#2005-2-3") << QStringLiteral("#");
    QTest::newRow("dangling and") << QStringLiteral("年度='2005' AND") << QStringLiteral("不完整");
    QTest::newRow("unbalanced") << QStringLiteral("(年度='2005'") << QStringLiteral("不完整");
    QTest::newRow("like against a field") << QStringLiteral("中文名称 Like 英文名称") << QStringLiteral("Like");
    QTest::newRow("like class not closed") << QStringLiteral("中文名称 Like '[ab'") << QStringLiteral("]");
    // InStr's start counts from 1, so 0 is refused.
    QTest::newRow("instr start zero") << QStringLiteral("InStr(0,中文名称,'a')>0") << QStringLiteral("起始位置");
    QTest::newRow("arguments") << QStringLiteral("Left$(中文名称)='a'") << QStringLiteral("参数");
    QTest::newRow("concatenation") << QStringLiteral("中文名称='a' & 'b'") << QStringLiteral("&");
    QTest::newRow("engine operator") << QStringLiteral("中文名称='a' || 'b'") << QStringLiteral("|");
    // The refusal quotes the whole character, not one half of its surrogate pair.
    QTest::newRow("a character outside the basic plane is named whole")
        << QStringLiteral("中文名称=\U0001F600") << QStringLiteral("“\U0001F600”");
    QTest::newRow("blob literal") << QStringLiteral("中文名称=x'41'") << QStringLiteral("不是申报书的字段");
    // 200 opening parentheses exceed the nesting the compiler accepts.
    QTest::newRow("too deep") << QString(200, QLatin1Char('(')) << QStringLiteral("嵌套");
    QTest::newRow("subquery in an in list")
        << QStringLiteral("年度 In (SELECT 年度 FROM 申报书)") << QStringLiteral("子查询");
    QTest::newRow("empty in list") << QStringLiteral("年度 In ()") << QStringLiteral("语法");
    QTest::newRow("in without parentheses") << QStringLiteral("年度 In '2005'") << QStringLiteral("语法");
    QTest::newRow("between without and") << QStringLiteral("年度 Between '2005' Or '2006'") << QStringLiteral("And");
    QTest::newRow("between cut short") << QStringLiteral("年度 Between '2005'") << QStringLiteral("And");
    QTest::newRow("mid from zero") << QStringLiteral("Mid(中文名称, 0, 1)='a'") << QStringLiteral("起始位置");
    QTest::newRow("right of a negative count") << QStringLiteral("Right(中文名称, -1)='a'") << QStringLiteral("长度");
    QTest::newRow("arguments of a date function") << QStringLiteral("Year(起始时间, 1)=2001") << QStringLiteral("参数");
    QTest::newRow("today takes no argument") << QStringLiteral("起始时间<Date(1)") << QStringLiteral("参数");
    // One character over the longest pattern accepted in longChains: 16,667 three-byte characters
    // plus two * come to 50,003 bytes, while 16,666 come to exactly 50,000.
    QTest::newRow("like pattern longer than the database takes")
        << QStringLiteral("中文名称 Like '*") + QString(16667, QChar(0x7814)) + QStringLiteral("*'")
        << QStringLiteral("最多接受 50000 个字节");
    // 1,200 Ors exceed what the database takes; the refusal names its limit of 1000.
    QStringList many;
    for (int i = 0; i < 1200; ++i)
        many.append(QStringLiteral("InStr(中文名称,'%1')>0").arg(i));
    QTest::newRow("more ORs than the database takes") << many.join(QStringLiteral(" OR ")) << QStringLiteral("1000 层");
    // Thirty InStr calls, each wrapping the previous one.
    QString calls = QStringLiteral("中文名称");
    for (int i = 0; i < 30; ++i)
        calls = QStringLiteral("InStr(2, %1, 'a')").arg(calls);
    QTest::newRow("calls nested deeper than the database takes")
        << calls + QStringLiteral(">0") << QStringLiteral("括号嵌套太深");
    QString ints = QStringLiteral("投资额1"), rights = QStringLiteral("中文名称"), mids = QStringLiteral("中文名称");
    // Ten calls fill the parser's stack long before the parentheses are counted too many.
    for (int i = 0; i < 10; ++i)
        ints = QStringLiteral("Int(%1)").arg(ints);
    // Thirty Right calls and thirty Mid calls; each Mid also holds a Len, so its arguments nest
    // too.
    for (int i = 0; i < 30; ++i) {
        rights = QStringLiteral("Right(%1, 3)").arg(rights);
        mids = QStringLiteral("Mid(%1, 1, Len(年度))").arg(mids);
    }
    QTest::newRow("functions nested deeper than the database takes")
        << ints + QStringLiteral("=1") << QStringLiteral("数据库不能处理");
    QTest::newRow("text functions nested deeper than the database takes")
        << rights + QStringLiteral("='a'") << QStringLiteral("嵌套太深");
    QTest::newRow("arguments nested deeper than the database takes")
        << mids + QStringLiteral("='a'") << QStringLiteral("嵌套太深");
    QString dates = QStringLiteral("起始时间");
    // Seventy DateValue calls, deeper than the parser takes.
    for (int i = 0; i < 70; ++i)
        dates = QStringLiteral("DateValue(%1)").arg(dates);
    QTest::newRow("date functions nested deeper than the parser takes")
        << dates + QStringLiteral("=#2001-1-1#") << QStringLiteral("嵌套太深");
    // A thousand Not in a row are refused with a message of their own.
    QTest::newRow("a long run of Not") << QStringLiteral("Not ").repeated(1000) + QStringLiteral("年度='2005'")
                                       << QStringLiteral("连用的 Not 太多");
}

void TestQueryCondition::refuses()
{
    QFETCH(QString, condition);
    QFETCH(QString, reason);
    db::Database db(MyGlobal::DatabasePath);
    QString error;
    // The refusal must contain the expected word as well as fail.
    QVERIFY(!QueryConditionCompiler(db).compile(condition, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The user reads Chinese only: the engine's English (two words or more in a row) never reaches the refusal.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]+ +[A-Za-z]+"));
    QVERIFY2(!english.match(error).hasMatch(), qPrintable(error));
}

void TestQueryCondition::literalBuilders()
{
    QCOMPARE(QueryConditionCompiler::textLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    QCOMPARE(QueryConditionCompiler::textLiteral(QString()), QStringLiteral("''"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(12.5), QStringLiteral("12.5"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(0), QStringLiteral("0"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(-3), QStringLiteral("-3"));
    // Large and small numbers are written out in full with no exponent: 1e20 and 0.00001.
    QCOMPARE(QueryConditionCompiler::numberLiteral(1e20), QStringLiteral("100000000000000000000"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(0.00001), QStringLiteral("0.00001"));

    // Whatever the builders write is read back as the same value.
    db::Database db(MyGlobal::DatabasePath);
    const QueryConditionCompiler compiler(db);
    // "a'b''c" holds three quotes; textLiteral doubles each one, and compiling gives back the
    // original text.
    const auto c =
        compiler.compile(QStringLiteral("中文名称=") + QueryConditionCompiler::textLiteral(QStringLiteral("a'b''c")) +
                         QStringLiteral(" AND 投资额1=") + QueryConditionCompiler::numberLiteral(0.00001));
    QVERIFY(c);
    QCOMPARE(c->params, (QVariantList{QStringLiteral("a'b''c"), 0.00001}));
}

void TestQueryCondition::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date"); // empty: no date
    QTest::newRow("iso") << QStringLiteral("2005-06-30") << QStringLiteral("2005-06-30 00:00:00");
    QTest::newRow("short") << QStringLiteral("2005-6-3") << QStringLiteral("2005-06-03 00:00:00");
    QTest::newRow("slashes") << QStringLiteral("2005/6/3") << QStringLiteral("2005-06-03 00:00:00");
    QTest::newRow("dots") << QStringLiteral("2005.6.3") << QStringLiteral("2005-06-03 00:00:00");
    QTest::newRow("us") << QStringLiteral("6/3/2005") << QStringLiteral("2005-06-03 00:00:00");
    // Blanks around the text are dropped, and a time of day is kept to the second.
    QTest::newRow("time") << QStringLiteral(" 2005-6-3 14:30:15 ") << QStringLiteral("2005-06-03 14:30:15");
    QTest::newRow("one-digit time parts") << QStringLiteral("2005-6-3 9:5:7") << QStringLiteral("2005-06-03 09:05:07");
    // The separators must agree: a mix of - and / gives no date.
    QTest::newRow("mixed separators") << QStringLiteral("2005-6/3") << QString();
    QTest::newRow("30 February") << QStringLiteral("2005-2-30") << QString();
    QTest::newRow("hour 25") << QStringLiteral("2005-2-3 25:00") << QString();
    QTest::newRow("words") << QStringLiteral("明天") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestQueryCondition::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    // parseDate gives an optional date-time; having none is compared as the empty string.
    const auto parsed = QueryConditionCompiler::parseDate(text);
    QCOMPARE(parsed ? parsed->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), date);
}

// The date functions and date comparisons read every form the database holds a date in, and agree on it.
void TestQueryCondition::storedDateForms_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("iso") << QVariant(QStringLiteral("2002-07-27")) << true;
    QTest::newRow("one-digit month") << QVariant(QStringLiteral("2002-7-27")) << true;
    QTest::newRow("slashes") << QVariant(QStringLiteral("2002/7/27")) << true;
    QTest::newRow("dots") << QVariant(QStringLiteral("2002.07.27")) << true;
    QTest::newRow("midnight") << QVariant(QStringLiteral("2002-07-27 00:00:00")) << true;
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 2002-07-27 ")) << true;
    // A day that does not exist is not a date, so no condition picks it.
    QTest::newRow("no such day") << QVariant(QStringLiteral("2002-02-30")) << false;
    QTest::newRow("month alone") << QVariant(QStringLiteral("2002-07")) << false;
    // Any form the one date reading reads is a date for every condition, as a quoted date is.
    QTest::newRow("words") << QVariant(QStringLiteral("2002年7月27日")) << true;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("null") << QVariant() << false;
}

void TestQueryCondition::storedDateForms()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, isDate);
    // Only the start of 200610102 is replaced. Each condition must pick that row exactly when the
    // stored value is a date; no other row's date matches.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"起始时间\" = ? WHERE \"项目编号\" = '200610102'"), {stored});
    const QStringList found = isDate ? QStringList{QStringLiteral("200610102")} : QStringList{};
    // Year, Month, Day and Weekday, DateValue, equality, Between with a time bound, In and a
    // nested call must all agree.
    for (const char* condition :
         {"Year(起始时间)=2002 AND Month(起始时间)=7 AND Day(起始时间)=27 AND Weekday(起始时间)=7",
          "DateValue(起始时间)=#2002-7-27#", "起始时间=#7/27/2002#",
          "起始时间 Between #2002-7-27# And #2002-7-27 23:59# AND 起始时间 > #2002-07-26 23:59:59#",
          "起始时间 In (#2002-7-27#) AND 年度='2006'", "Year(DateValue(起始时间)) In (2002)"})
        QVERIFY2(select(QString::fromUtf8(condition)) == found, condition);
}

void TestQueryCondition::dateFunctionReadsAsTheLibrary_data()
{
    QTest::addColumn<QVariant>("stored");
    // Forms both readable and unreadable; the test does not say which are dates, only that the SQL
    // function gives the library's answer for each.
    for (const char* text : {"2001-05-03",
                             "2001-5-3",
                             "2001/5/3",
                             "2001.5.3",
                             "2001年5月3日",
                             "20010503",
                             "２００１－０５－０３",
                             " 2001-05-03\u3000",
                             "2001-05-03 00:00:00",
                             "2022-1-1 9:05",
                             "2022-1-1 9:5:7",
                             "2022-01-01T09:05",
                             "2022-01-01 09:05:07.25",
                             "2001-05/03",
                             "2001-5-3日",
                             "2001-5-3abc",
                             "2001年5月",
                             "2022-01-01 24:00",
                             "2022-01-01 9:60",
                             "2001-02-29",
                             "0000-01-01",
                             "2001-05-03Z",
                             "abc",
                             ""})
        QTest::newRow(text) << QVariant(QString::fromUtf8(text));
    // A stored number is read by the library through its text, "20010503".
    QTest::newRow("a number") << QVariant(20010503);
    QTest::newRow("null") << QVariant();
}

// The SQL function gives for every stored value exactly the moment the values library reads in it, in its one text.
void TestQueryCondition::dateFunctionReadsAsTheLibrary()
{
    QFETCH(QVariant, stored);
    // NULL gives no moment; any other value is read from its text by the values library.
    const auto moment = stored.isNull() ? std::nullopt : values::readMoment(stored.toString());
    db::Database db(MyGlobal::DatabasePath);
    // The SQL function named by db::DateFunction must give the library's stored text of the same
    // moment, or NULL when the library reads none.
    db::Statement q(db, QStringLiteral("SELECT %1(?)").arg(QLatin1String(db::DateFunction)), {stored});
    QVERIFY(q.next());
    QCOMPARE(q.value(0), moment ? QVariant(values::storedMomentText(*moment)) : QVariant());
}

// Nothing here needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestQueryCondition)
#include "tst_query_condition.moc"
