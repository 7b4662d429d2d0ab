#pragma once

// Conditions as a user of the old condition language writes them (In, Between, its text, number and date
// functions), with the projects each must find: one table, run through both windows that take a typed condition.

#include "TestProgramFolder.h"

#include <QStringList>
#include <QtTest>

namespace written_conditions {

// Replaces the stored projects with the eight the table is about. Their start dates are stored in the forms the
// database holds, times of one-digit hours among them; some years and English names hold a number among blanks.
inline void storeProjects()
{
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    const auto project = [](const char* number, const char* year, const char* name, const QVariant& ename,
                            const QVariant& start) {
        insertProject(QString::fromLatin1(number),
                      {{QStringLiteral("年度"), year ? QVariant(QString::fromLatin1(year)) : QVariant()},
                       {QStringLiteral("成果类别"), QStringLiteral("理论与方法研究")},
                       {QStringLiteral("类别编号"), QStringLiteral("11")},
                       {QStringLiteral("中文名称"), QString::fromUtf8(name)},
                       {QStringLiteral("英文名称"), ename},
                       {QStringLiteral("起始时间"), start}});
    };
    project("202410101", "2024", "大气环流研究", QStringLiteral(" Study of Rain "), QStringLiteral("2022-03-15"));
    project("202520201", "2025", "雷达资料同化系统", QStringLiteral("Radar"), QStringLiteral("2023-1-5"));
    project("202330301", "2023", "台风", QVariant(), QStringLiteral("2021-12-31 00:00:00"));
    project("202410102", "2024", "暴雨", QStringLiteral("rain"), QVariant());
    project("202430401", " 2024", "甲", QStringLiteral(" 7 "), QStringLiteral("2022-1-1 9:05"));
    project("202430402", "2024 ", "乙", QVariant(), QStringLiteral("2022-01-01 9:05:00"));
    project("202230501", "2022", "丙", QStringLiteral("12abc"), QStringLiteral("2022/1/1"));
    project("202330601", "2023", "丁", QVariant(), QStringLiteral("abc"));
    // Two projects without a year whose start holds a time that does not exist.
    project("209950701", nullptr, "戊", QVariant(), QStringLiteral("2022-01-01 9:60"));
    project("209950702", nullptr, "己", QVariant(), QStringLiteral("2022-01-01 24:00"));
    // Keywords that hold a number among blanks of any kind, in full-width digits or with an exponent.
    const auto keyword = [](const char* number, const QString& text) {
        execSql(QStringLiteral("UPDATE \"申报书\" SET \"主题词\" = ? WHERE \"项目编号\" = ?"),
                {text, QString::fromLatin1(number)});
    };
    keyword("202410101", QStringLiteral("\uFF11\uFF12"));
    keyword("202520201", QStringLiteral("\t12"));
    keyword("202330301", QStringLiteral("12\u3000"));
    keyword("202410102", QStringLiteral("1e3"));
    keyword("202430401", QStringLiteral("12"));
    keyword("202230501", QStringLiteral("12abc"));
    keyword("209950701", QStringLiteral("\uFF16\uFF12.\uFF13"));
}

// Columns: the condition as typed, and the numbers of the projects it finds, in ascending order.
inline void addRows()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("numbers");
    const QString a = QStringLiteral("202410101"), b = QStringLiteral("202520201"), c = QStringLiteral("202330301"),
                  d = QStringLiteral("202410102"), e = QStringLiteral("202430401"), f = QStringLiteral("202430402"),
                  g = QStringLiteral("202230501"), h = QStringLiteral("202330601");

    QTest::newRow("in") << QStringLiteral("年度 In ('2024','2025')") << QStringList{a, d, b};
    QTest::newRow("not in") << QStringLiteral("年度 not in ('2024')") << QStringList{g, c, h, e, f, b};
    QTest::newRow("between texts") << QStringLiteral("年度 Between '2024' And '2025'") << QStringList{a, d, f, b};
    QTest::newRow("between dates") << QStringLiteral("起始时间 Between #2022-01-01# And #2023-12-31#")
                                   << QStringList{g, a, e, f, b};
    QTest::newRow("not between, then and")
        << QStringLiteral("起始时间 Not Between #2022-01-01# And #2023-12-31# And 年度='2023'") << QStringList{c};
    QTest::newRow("mid") << QStringLiteral("Mid(项目编号, 5, 1) = '2'") << QStringList{b};
    QTest::newRow("mid to the end") << QStringLiteral("Mid$(中文名称, 3) = '环流研究'") << QStringList{a};
    QTest::newRow("len") << QStringLiteral("Len(中文名称) > 4") << QStringList{a, b};
    QTest::newRow("right") << QStringLiteral("Right(中文名称, 2) = '系统'") << QStringList{b};
    QTest::newRow("trim and case") << QStringLiteral(
                                          "LCase(Trim(英文名称)) = 'study of rain' OR UCase$(英文名称) = 'RAIN'")
                                   << QStringList{a, d};
    QTest::newRow("year") << QStringLiteral("Year(起始时间) = 2023") << QStringList{b};
    QTest::newRow("month in") << QStringLiteral("Month(起始时间) In (12, 3)") << QStringList{c, a};
    QTest::newRow("day or no date") << QStringLiteral("Day(起始时间) = 5 Or IsNull(起始时间)") << QStringList{d, b};
    QTest::newRow("date value") << QStringLiteral("DateValue(起始时间) = #2021-12-31#") << QStringList{c};
    QTest::newRow("year as text") << QStringLiteral("Year(起始时间) = '2022'") << QStringList{g, a, e, f};

    // Times of one-digit hours are read as the times they are, not as midnight.
    QTest::newRow("one-digit hour, after the day")
        << QStringLiteral("起始时间 > #2022-01-01#") << QStringList{a, e, f, b};
    QTest::newRow("one-digit hour, at its minute")
        << QStringLiteral("起始时间 = #2022-01-01 9:05#") << QStringList{e, f};
    QTest::newRow("the day alone is midnight") << QStringLiteral("起始时间 = #2022-1-1#") << QStringList{g};
    // A number against a text field or a text function compares the number its trimmed text holds.
    QTest::newRow("year field against a number") << QStringLiteral("年度 = 2024") << QStringList{a, d, e, f};
    QTest::newRow("year field between numbers") << QStringLiteral("年度 > 999 And 年度 < 2024") << QStringList{g, c, h};
    QTest::newRow("left against a number") << QStringLiteral("Left(项目编号,4) = 2024") << QStringList{a, d, e, f};
    QTest::newRow("mid against a number") << QStringLiteral("Mid(项目编号,5,1) = 3") << QStringList{g, c, h, e, f};
    QTest::newRow("number first, in and between")
        << QStringLiteral("2025 = Trim(年度) Or 年度 In (2023) Or 年度 Between 2022 And 2022")
        << QStringList{g, c, h, b};
    QTest::newRow("a text that holds no number")
        << QStringLiteral("英文名称 < 100 Or 年度 = '2023'") << QStringList{c, h, e};
    // A quoted date against a date field compares dates.
    QTest::newRow("quoted date") << QStringLiteral("起始时间 = '2022-01-01'") << QStringList{g};
    QTest::newRow("quoted date through DateValue")
        << QStringLiteral("DateValue(起始时间) = '2022-01-01'") << QStringList{g, e, f};
    QTest::newRow("quoted date from") << QStringLiteral("起始时间 >= '2022-01-02'") << QStringList{a, b};

    const QString p = QStringLiteral("209950701"), q = QStringLiteral("209950702");
    // A quoted date in words is a date too, beside a date field or DateValue.
    QTest::newRow("quoted date in words") << QStringLiteral("起始时间 < '2022年1月1日'") << QStringList{c};
    QTest::newRow("quoted date in words through DateValue")
        << QStringLiteral("DateValue(起始时间) = '2022年1月1日'") << QStringList{g, e, f};
    QTest::newRow("quoted date in full-width digits")
        << QStringLiteral("起始时间 >= '\uFF12\uFF10\uFF12\uFF12年\uFF11月\uFF12日'") << QStringList{a, b};
    // A stored time that does not exist makes no date: not the day, nor the next one.
    QTest::newRow("impossible stored times are no dates")
        << QStringLiteral("起始时间 Is Not Null And DateValue(起始时间) Is Null") << QStringList{h, p, q};
    QTest::newRow("hour 24 is not the next day") << QStringLiteral("起始时间 >= #2022-01-02#") << QStringList{a, b};
    QTest::newRow("a minute 60 is not the day") << QStringLiteral("Year(起始时间) = 2022") << QStringList{g, a, e, f};
    // Numbers in stored texts and quoted ones are read by one rule: blanks of any kind, digits of any width.
    QTest::newRow("stored numbers among blanks of any kind, in full width")
        << QStringLiteral("主题词 = 12") << QStringList{c, a, e, b};
    QTest::newRow("a stored exponent") << QStringLiteral("主题词 > 999") << QStringList{d};
    QTest::newRow("a stored full-width point number")
        << QStringLiteral("主题词 > 62 And 主题词 < 63") << QStringList{p};
    // A quoted number too large for an integer is still the number it writes, compared as a number.
    QTest::newRow("a quoted number beyond any integer")
        << QStringLiteral("Year(起始时间) < '1e300' And Year(起始时间) > '-1e300'") << QStringList{g, c, a, e, f, b};
    QTest::newRow("a quoted number just beyond")
        << QStringLiteral("Len(中文名称) < '1e20'") << QStringList{g, c, h, a, d, e, f, b, p, q};
    QTest::newRow("a quoted number in full-width digits")
        << QStringLiteral("Year(起始时间) = '\uFF12\uFF10\uFF12\uFF13'") << QStringList{b};
    // In finds what the equalities joined by Or find.
    QTest::newRow("in, a number and a text that holds none")
        << QStringLiteral("主题词 In (12, '12abc')") << QStringList{g, c, a, e, b};
    QTest::newRow("the same as equalities")
        << QStringLiteral("主题词 = 12 Or 主题词 = '12abc'") << QStringList{g, c, a, e, b};
    QTest::newRow("not in, a number and a text that holds none")
        << QStringLiteral("主题词 Not In (12, '12abc')") << QStringList{d, p};
}

} // namespace written_conditions
