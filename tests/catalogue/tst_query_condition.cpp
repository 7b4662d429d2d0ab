#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "catalogue/QueryConditionCompiler.h"
#include "db/Database.h"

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

private:
    QStringList select(const QString& condition, const QStringList& moreTerms = {}, const QVariantList& more = {});

    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestQueryCondition::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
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
    insertProject(QStringLiteral("200510101"),
                  row("2005", "理论与方法研究", "11", QStringLiteral("大气环流研究"),
                      QStringLiteral("Atmospheric Circulation"), QStringLiteral(" 张三 李四"), 1, 12.5,
                      QStringLiteral("2001-05-01")));
    insertProject(QStringLiteral("200520201"),
                  row("2005", "业务技术开发", "21", QStringLiteral("O'Brien 方法"), QStringLiteral("water model"),
                      QStringLiteral(" 王五"), 2, 3.0, QStringLiteral("2003-01-01 00:00:00")));
    insertProject(QStringLiteral("200630301"), row("2006", "公益服务", "31", QStringLiteral("服务系统"), QVariant(),
                                                   QStringLiteral(" ab'c"), QVariant(), QVariant(), QVariant()));
    insertProject(QStringLiteral("200610102"),
                  row("2006", "基础研究类", "10", QStringLiteral("研究"), QStringLiteral("Study"),
                      QStringLiteral(" 赵六"), 1, 0.5, QStringLiteral("2002-07-27")));
}

void TestQueryCondition::cleanup()
{
    m_folder.reset();
}

QStringList TestQueryCondition::select(const QString& condition, const QStringList& moreTerms, const QVariantList& more)
{
    db::Database db(MyGlobal::DatabasePath);
    QueryConditionCompiler compiler(db);
    QString error;
    const auto compiled = compiler.compile(condition, &error);
    if (!compiled) {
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
    QTest::newRow("year at least") << QStringLiteral("年度>='2006'") << QStringList{p4, p3};
    QTest::newRow("year contains") << QStringLiteral("InStr(年度,'06')>0") << QStringList{p4, p3};
    QTest::newRow("category group") << QStringLiteral("left$(类别编号,1)='1'") << QStringList{p1, p4};
    QTest::newRow("category name") << QStringLiteral("成果类别='公益服务'") << QStringList{p3};
    QTest::newRow("category contains") << QStringLiteral("InStr(1,成果类别,'服务')>0") << QStringList{p3};
    QTest::newRow("name contains, blank after comma")
        << QStringLiteral("InStr(中文名称, '研究')>0") << QStringList{p1, p4};
    QTest::newRow("quote doubled") << QStringLiteral("中文名称='O''Brien 方法'") << QStringList{p2};
    QTest::newRow("contributor with quote") << QStringLiteral("主要完成人=' ab''c'") << QStringList{p3};
    QTest::newRow("two rows joined") << QStringLiteral("年度='2005' AND InStr(中文名称, '研究')>0") << QStringList{p1};
    QTest::newRow("different number") << QStringLiteral("项目编号<>'200510101'") << QStringList{p2, p4, p3};

    // What the free-expression tab and the data-query window write.
    QTest::newRow("contains ignores ASCII case") << QStringLiteral("InStr(1,英文名称,'WATER')>0") << QStringList{p2};
    QTest::newRow("equal ignores ASCII case") << QStringLiteral("英文名称='study'") << QStringList{p4};
    QTest::newRow("whole number") << QStringLiteral("基层奖励等级=1") << QStringList{p1, p4};
    QTest::newRow("single") << QStringLiteral("投资额1>=12.5") << QStringList{p1};
    QTest::newRow("single below one") << QStringLiteral("投资额1<.6") << QStringList{p4};
    QTest::newRow("negative number") << QStringLiteral("投资额1>-1") << QStringList{p1, p2, p4};
    QTest::newRow("date against date with time") << QStringLiteral("起始时间=#2003-1-1#") << QStringList{p2};
    QTest::newRow("date from") << QStringLiteral("起始时间>=#2002/07/27#") << QStringList{p2, p4};
    QTest::newRow("date before, US form") << QStringLiteral("起始时间<#1/1/2002#") << QStringList{p1};
    QTest::newRow("lines joined with blanks")
        << QStringLiteral("年度='2006' \r\n OR 基层奖励等级=2") << QStringList{p2, p4, p3};
    QTest::newRow("parentheses") << QStringLiteral(" (年度='2005' OR 年度='2006') AND (基层奖励等级=1)")
                                 << QStringList{p1, p4};

    // What a person may type by hand.
    QTest::newRow("not") << QStringLiteral("Not 年度='2005'") << QStringList{p4, p3};
    QTest::newRow("and binds before or") << QStringLiteral("年度='2006' or 年度='2005' and 基层奖励等级=2")
                                         << QStringList{p2, p4, p3};
    QTest::newRow("like") << QStringLiteral("主要完成人 Like '*张*'") << QStringList{p1};
    QTest::newRow("like digit") << QStringLiteral("项目编号 LIKE '2005#0###'") << QStringList{p1, p2};
    QTest::newRow("like negated class") << QStringLiteral("项目编号 Like '200[!5]*'") << QStringList{p4, p3};
    QTest::newRow("not like") << QStringLiteral("英文名称 Not Like '*o*'") << QStringList{p4};
    QTest::newRow("is null") << QStringLiteral("英文名称 Is Null") << QStringList{p3};
    QTest::newRow("is not null") << QStringLiteral("起始时间 IS NOT NULL AND 年度='2006'") << QStringList{p4};
    QTest::newRow("bracketed and qualified names")
        << QStringLiteral("[中文名称]='研究' OR 申报书.[年度]=\"2005\"") << QStringList{p1, p2, p4};
    QTest::newRow("left without dollar") << QStringLiteral("Left(项目编号, 6)='200510'") << QStringList{p1};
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
    QTest::newRow("a quote that tries to close the literal")
        << QStringLiteral("中文名称='x'' OR ''1''=''1'") << QStringList{};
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
    QTest::newRow("group") << QStringLiteral("left$(类别编号,1)='3'") << QVariantList{qint64(1), QStringLiteral("3")};
    QTest::newRow("instr from 1") << QStringLiteral("InStr(1,成果类别,'a')>0")
                                  << QVariantList{QStringLiteral("a"), qint64(0)};
    QTest::newRow("number and date") << QStringLiteral("投资额2=12.5 AND 截止时间<=#2005-6-30#")
                                     << QVariantList{12.5, QStringLiteral("2005-06-30")};
    QTest::newRow("date with time") << QStringLiteral("起始时间>#2005-6-30 8:05#")
                                    << QVariantList{QStringLiteral("2005-06-30 08:05:00")};
    QTest::newRow("like") << QStringLiteral("中文名称 Like '[!a-c]#*'") << QVariantList{QStringLiteral("[^a-c][0-9]*")};
}

void TestQueryCondition::bindsEveryLiteral()
{
    QFETCH(QString, condition);
    QFETCH(QVariantList, params);
    db::Database db(MyGlobal::DatabasePath);
    const auto compiled = QueryConditionCompiler(db).compile(condition);
    QVERIFY(compiled);
    QCOMPARE(compiled->params, params);
    QVERIFY2(!compiled->sql.contains(QLatin1Char('\'')) && !compiled->sql.contains(QLatin1Char('#')),
             qPrintable(compiled->sql));
    QCOMPARE(compiled->sql.count(QLatin1Char('?')), params.size());
}

void TestQueryCondition::orStaysInsideTheYearFilter()
{
    // The catalogue adds its working year to a condition that does not name the year itself.
    const QString condition = QStringLiteral("中文名称='大气环流研究' OR 中文名称='服务系统'");
    QCOMPARE(select(condition, {QStringLiteral("\"年度\" = ?")}, {QStringLiteral("2006")}),
             QStringList{QStringLiteral("200630301")});
    QCOMPARE(select(condition, {QStringLiteral("\"年度\" = ?")}, {QStringLiteral("2005")}),
             QStringList{QStringLiteral("200510101")});
}

void TestQueryCondition::emptyConditionSelectsEverything()
{
    const QueryConditionCompiler compiler(QList<QueryConditionCompiler::Field>{});
    for (const QString& blank : {QString(), QStringLiteral("  \r\n ")}) {
        const auto compiled = compiler.compile(blank);
        QVERIFY(compiled && compiled->isEmpty() && compiled->params.isEmpty());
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
    for (int i = 0; i < 500; ++i)
        ands.append(QStringLiteral("投资额1>=%1").arg(-i));
    QTest::newRow("500 ANDs") << ands.join(QStringLiteral(" AND ")) << QStringList{p1, p2, p4};
    // The longest pattern the database takes: 50,000 bytes of UTF-8.
    QTest::newRow("like pattern at the database's limit")
        << QStringLiteral("中文名称 Like '*") + QString(16666, QChar(0x7814)) + QStringLiteral("*'") << QStringList{};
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
    QTest::newRow("second statement") << QStringLiteral("年度='2005'; DELETE FROM 申报书") << QStringLiteral("分号");
    QTest::newRow("line comment") << QStringLiteral("年度='2005' -- rest") << QStringLiteral("注释");
    QTest::newRow("block comment") << QStringLiteral("年度='2005' /* rest */") << QStringLiteral("注释");
    QTest::newRow("unknown field") << QStringLiteral("口令='x'") << QStringLiteral("口令");
    QTest::newRow("rowid") << QStringLiteral("rowid>0") << QStringLiteral("rowid");
    QTest::newRow("unknown function") << QStringLiteral("Len(中文名称)>3") << QStringLiteral("Len");
    QTest::newRow("engine function") << QStringLiteral("load_extension('x')=1") << QStringLiteral("load_extension");
    QTest::newRow("another table") << QStringLiteral("完成人员.姓名='张三'") << QStringLiteral("完成人员");
    QTest::newRow("two comparisons without a connective")
        << QStringLiteral("年度='2005'\r\n中文名称='研究'") << QStringLiteral("语法");
    QTest::newRow("text not closed") << QStringLiteral("年度='2005") << QStringLiteral("引号");
    QTest::newRow("no such date") << QStringLiteral("起始时间=#2005-2-30#") << QStringLiteral("日期");
    QTest::newRow("date not closed") << QStringLiteral("起始时间=#2005-2-3") << QStringLiteral("#");
    QTest::newRow("dangling and") << QStringLiteral("年度='2005' AND") << QStringLiteral("不完整");
    QTest::newRow("unbalanced") << QStringLiteral("(年度='2005'") << QStringLiteral("不完整");
    QTest::newRow("like against a field") << QStringLiteral("中文名称 Like 英文名称") << QStringLiteral("Like");
    QTest::newRow("like class not closed") << QStringLiteral("中文名称 Like '[ab'") << QStringLiteral("]");
    QTest::newRow("instr start zero") << QStringLiteral("InStr(0,中文名称,'a')>0") << QStringLiteral("起始位置");
    QTest::newRow("arguments") << QStringLiteral("Left$(中文名称)='a'") << QStringLiteral("参数");
    QTest::newRow("concatenation") << QStringLiteral("中文名称='a' & 'b'") << QStringLiteral("&");
    QTest::newRow("engine operator") << QStringLiteral("中文名称='a' || 'b'") << QStringLiteral("|");
    QTest::newRow("blob literal") << QStringLiteral("中文名称=x'41'") << QStringLiteral("不是申报书的字段");
    QTest::newRow("too deep") << QString(200, QLatin1Char('(')) << QStringLiteral("嵌套");
    QTest::newRow("like pattern longer than the database takes")
        << QStringLiteral("中文名称 Like '*") + QString(16667, QChar(0x7814)) + QStringLiteral("*'")
        << QStringLiteral("最多接受 50000 个字节");
    QStringList many;
    for (int i = 0; i < 1200; ++i)
        many.append(QStringLiteral("InStr(中文名称,'%1')>0").arg(i));
    QTest::newRow("more ORs than the database takes") << many.join(QStringLiteral(" OR ")) << QStringLiteral("1000 层");
    QString calls = QStringLiteral("中文名称");
    for (int i = 0; i < 30; ++i)
        calls = QStringLiteral("InStr(2, %1, 'a')").arg(calls);
    QTest::newRow("calls nested deeper than the database takes")
        << calls + QStringLiteral(">0") << QStringLiteral("括号嵌套太深");
}

void TestQueryCondition::refuses()
{
    QFETCH(QString, condition);
    QFETCH(QString, reason);
    db::Database db(MyGlobal::DatabasePath);
    QString error;
    QVERIFY(!QueryConditionCompiler(db).compile(condition, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestQueryCondition::literalBuilders()
{
    QCOMPARE(QueryConditionCompiler::textLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    QCOMPARE(QueryConditionCompiler::textLiteral(QString()), QStringLiteral("''"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(12.5), QStringLiteral("12.5"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(0), QStringLiteral("0"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(-3), QStringLiteral("-3"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(1e20), QStringLiteral("100000000000000000000"));
    QCOMPARE(QueryConditionCompiler::numberLiteral(0.00001), QStringLiteral("0.00001"));

    // Whatever the builders write is read back as the same value.
    db::Database db(MyGlobal::DatabasePath);
    const QueryConditionCompiler compiler(db);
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
    QTest::newRow("time") << QStringLiteral(" 2005-6-3 14:30:15 ") << QStringLiteral("2005-06-03 14:30:15");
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
    const auto parsed = QueryConditionCompiler::parseDate(text);
    QCOMPARE(parsed ? parsed->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), date);
}

QTEST_GUILESS_MAIN(TestQueryCondition)
#include "tst_query_condition.moc"
