#pragma once

// Conditions as a user of the old condition language writes them (In, Between, its text, number and date
// functions), with the projects each must find: one table, run through both windows that take a typed condition.

#include "TestProgramFolder.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <QtTest>
#include <functional>
#include <optional>
#include <utility>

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

// Date conditions against one oracle: projects whose start is stored as a day, a moment or a text in words, each
// with the moment a person means by it (none for a text that is no date), and conditions that compare it with a
// day or a moment written quoted and between #…#. A day is its midnight; a moment is that moment.
// A day and its time of day, ordered as the moments are.
using Moment = std::pair<QDate, QTime>;

struct DatedStart
{
    const char* number;
    QVariant stored;
    std::optional<Moment> moment;
};

inline Moment at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return {QDate(y, mo, d), QTime(h, mi, s)};
}

inline const QList<DatedStart>& datedStarts()
{
    static const QList<DatedStart> starts = {
        {"202210001", QStringLiteral("2022-01-01"), at(2022, 1, 1)},
        {"202210002", QStringLiteral("2022-01-01 9:05:00"), at(2022, 1, 1, 9, 5)},
        {"202210003", QStringLiteral("2022-1-1 9:05:30"), at(2022, 1, 1, 9, 5, 30)},
        {"202210004", QStringLiteral("2022年1月1日"), at(2022, 1, 1)},
        {"202210005", QStringLiteral("2022/01/01 23:59:59"), at(2022, 1, 1, 23, 59, 59)},
        {"202210006", QStringLiteral("2022-01-01T09:05"), at(2022, 1, 1, 9, 5)},
        {"202210007", QStringLiteral("\uFF12\uFF10\uFF12\uFF12-01-02"), at(2022, 1, 2)},
        {"200110001", QStringLiteral("2001/05/02 10:00:00"), at(2001, 5, 2, 10)},
        {"200110002", QStringLiteral("2001-05-02"), at(2001, 5, 2)},
        {"200110003", QStringLiteral("２００１年５月３日"), at(2001, 5, 3)},
        {"200110004", QStringLiteral("2001-5-3 9:5:7"), at(2001, 5, 3, 9, 5, 7)},
        {"200110005", QStringLiteral("2001-05-03 00:00:00"), at(2001, 5, 3)},
        {"200110006", QStringLiteral(" 2001.5.3 "), at(2001, 5, 3)},
        {"200110007", QStringLiteral("20010503"), at(2001, 5, 3)},
        // Texts that are no date: mixed separators, words after the day, a month alone, an hour 24, letters.
        {"209910001", QStringLiteral("2001-05/03"), std::nullopt},
        {"209910002", QStringLiteral("2001-5-3日"), std::nullopt},
        {"209910003", QStringLiteral("2001年5月"), std::nullopt},
        {"209910004", QStringLiteral("2022-01-01 24:00"), std::nullopt},
        {"209910005", QStringLiteral("abc"), std::nullopt},
        {"209910006", QVariant(), std::nullopt},
    };
    return starts;
}

// Replaces the stored projects with those of datedStarts().
inline void storeDatedProjects()
{
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    for (const DatedStart& start : datedStarts())
        insertProject(QString::fromLatin1(start.number),
                      {{QStringLiteral("年度"), QString::fromLatin1(start.number).left(4)},
                       {QStringLiteral("成果类别"), QStringLiteral("理论与方法研究")},
                       {QStringLiteral("类别编号"), QStringLiteral("11")},
                       {QStringLiteral("中文名称"), QString::fromLatin1(start.number)},
                       {QStringLiteral("起始时间"), start.stored}});
}

// The numbers of the projects of datedStarts() whose moment holds, sorted: the oracle's answer.
inline QStringList foundWhere(const std::function<bool(const Moment&)>& holds)
{
    QStringList numbers;
    for (const DatedStart& start : datedStarts())
        if (start.moment && holds(*start.moment))
            numbers.append(QString::fromLatin1(start.number));
    numbers.sort();
    return numbers;
}

// Columns: the condition, and the numbers of the projects the oracle says it finds, sorted.
inline void addDateRows()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("numbers");
    const auto found = foundWhere;
    // Each written value with the moment it writes; every one is tried quoted and between #…#.
    struct Written
    {
        const char* text;
        Moment moment;
    };
    const Written written[] = {
        {"2022-1-1 9:05", at(2022, 1, 1, 9, 5)},       {"2022-01-01 9:5", at(2022, 1, 1, 9, 5)},
        {"2022-1-1 9:5:59", at(2022, 1, 1, 9, 5, 59)}, {"2022-01-01", at(2022, 1, 1)},
        {"2022年1月1日 9:05", at(2022, 1, 1, 9, 5)},   {"1/1/2022 23:59:59", at(2022, 1, 1, 23, 59, 59)},
        {"2001-05-02 23:59", at(2001, 5, 2, 23, 59)},  {"2001-5-3 9:5:7", at(2001, 5, 3, 9, 5, 7)},
    };
    const struct
    {
        const char* op;
        std::function<bool(const Moment&, const Moment&)> holds;
    } ops[] = {
        {"=", [](const Moment& a, const Moment& b) { return a == b; }},
        {"<>", [](const Moment& a, const Moment& b) { return a != b; }},
        {"<", [](const Moment& a, const Moment& b) { return a < b; }},
        {">=", [](const Moment& a, const Moment& b) { return a >= b; }},
    };
    for (const Written& w : written) {
        const QString text = QString::fromUtf8(w.text);
        for (const auto& op : ops) {
            const QStringList numbers = found([&](const Moment& m) { return op.holds(m, w.moment); });
            for (const QString& literal :
                 {QLatin1Char('\'') + text + QLatin1Char('\''), QLatin1Char('#') + text + QLatin1Char('#')}) {
                const QString condition = QStringLiteral("起始时间 %1 %2").arg(QLatin1String(op.op), literal);
                QTest::newRow(qPrintable(condition)) << condition << numbers;
            }
        }
        // DateValue takes the day on either side.
        const QDate day = w.moment.first;
        const QStringList sameDay = found([&](const Moment& m) { return m.first == day; });
        for (const QString& literal :
             {QLatin1Char('\'') + text + QLatin1Char('\''), QLatin1Char('#') + text + QLatin1Char('#')}) {
            const QString condition = QStringLiteral("DateValue(起始时间) = DateValue(%1)").arg(literal);
            QTest::newRow(qPrintable(condition)) << condition << sameDay;
        }
    }
    // Between two moments, written in either form or one of each.
    const auto between = [&](const char* from, const char* to, const Moment& a, const Moment& b) {
        const QString condition =
            QStringLiteral("起始时间 Between %1 And %2").arg(QString::fromUtf8(from), QString::fromUtf8(to));
        QTest::newRow(qPrintable(condition)) << condition << found([&](const Moment& m) { return m >= a && m <= b; });
    };
    between("#2022-01-01 9:5#", "'2022-1-1 9:5:59'", at(2022, 1, 1, 9, 5), at(2022, 1, 1, 9, 5, 59));
    between("'2022-01-01 9:5'", "#2022-1-1 9:5:59#", at(2022, 1, 1, 9, 5), at(2022, 1, 1, 9, 5, 59));
    between("'2001-05-02 10:00'", "'2001年5月3日'", at(2001, 5, 2, 10), at(2001, 5, 3));
    between("#2001-5-2#", "#2001-5-2 23:59:59#", at(2001, 5, 2), at(2001, 5, 2, 23, 59, 59));
    // In, Year and the day of a stored moment.
    const QString in = QStringLiteral("起始时间 In ('2022-1-1 9:05', #2001-5-3#)");
    QTest::newRow(qPrintable(in)) << in << found([](const Moment& m) {
        return m == at(2022, 1, 1, 9, 5) || m == at(2001, 5, 3);
    });
    const QString year = QStringLiteral("Year(起始时间) = 2001 And Day(起始时间) = 3");
    QTest::newRow(qPrintable(year)) << year << found([](const Moment& m) {
        return m.first.year() == 2001 && m.first.day() == 3;
    });
}

// Conditions that a builder makes of 起始时间, a comparison and a day picked or typed, against the same oracle: the
// day a stored value falls on compared with the day given, so that "=" finds the moments of that day and "<" and ">"
// fall at its bounds. A builder given a time of day compares that moment. Columns: the comparison, the date as the
// builder is given it, the line it makes and the numbers the oracle says it lists, sorted.
inline void addBuilderDateRows()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("numbers");
    const auto found = foundWhere;
    const struct
    {
        const char* op;
        std::function<bool(const QDate&, const QDate&)> holds;
    } ops[] = {
        {"=", [](const QDate& a, const QDate& b) { return a == b; }},
        {"<", [](const QDate& a, const QDate& b) { return a < b; }},
        {">", [](const QDate& a, const QDate& b) { return a > b; }},
        {"<=", [](const QDate& a, const QDate& b) { return a <= b; }},
        {">=", [](const QDate& a, const QDate& b) { return a >= b; }},
        {"<>", [](const QDate& a, const QDate& b) { return a != b; }},
    };
    for (const QDate day : {QDate(2001, 5, 3), QDate(2001, 5, 2), QDate(2022, 1, 1)}) {
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        for (const auto& op : ops) {
            const QString line = QStringLiteral("DateValue(起始时间)%1#%2#").arg(QLatin1String(op.op), date);
            QTest::newRow(qPrintable(line)) << QString::fromLatin1(op.op) << date << line
                                            << found([&](const Moment& m) { return op.holds(m.first, day); });
        }
    }
}

// A builder given a day and its time of day compares that moment, as a typed condition does.
inline void addBuilderMomentRows()
{
    QTest::newRow("a moment, =") << QStringLiteral("=") << QStringLiteral("2022-01-01 9:05")
                                 << QStringLiteral("起始时间=#2022-01-01 9:05#")
                                 << QStringList{QStringLiteral("202210002"), QStringLiteral("202210006")};
    QTest::newRow("a moment, >") << QStringLiteral(">") << QStringLiteral("2022-01-01 9:05")
                                 << QStringLiteral("起始时间>#2022-01-01 9:05#")
                                 << QStringList{QStringLiteral("202210003"), QStringLiteral("202210005"),
                                                QStringLiteral("202210007")};
}

} // namespace written_conditions
