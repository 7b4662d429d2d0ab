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
        insertProject(QString::fromLatin1(number), {{QStringLiteral("年度"), QString::fromLatin1(year)},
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
}

} // namespace written_conditions
