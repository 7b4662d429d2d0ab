#pragma once

// Dates stored in each written form the program's one date reading reads, with the day each gives, for the tests
// of the files that write dates in a field of their own (the dBASE date field): every one must arrive as its day,
// and a time of day, which such a field cannot hold, must be named. Two texts that are no dates close the list.

#include <QList>
#include <QString>

#include <cstdio>

namespace stored_date_forms {

struct Form
{
    QString stored;
    QString day;            // yyyy-MM-dd; empty for a text that is no date
    bool timeOfDay = false; // a time the date field cannot hold
};

inline const QList<Form>& forms()
{
    static const QList<Form> list = {
        {QStringLiteral("2001-05-03"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001-5-3"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001/5/3"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001.5.3"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001年5月3日"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001年05月03"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001 年 5 月 3 日"), QStringLiteral("2001-05-03")},
        {QStringLiteral("20010503"), QStringLiteral("2001-05-03")},
        {QStringLiteral("２０２２-01-01"), QStringLiteral("2022-01-01")},
        {QStringLiteral("２００１年５月３日"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2022年1月1日"), QStringLiteral("2022-01-01")},
        {QStringLiteral("\t2001-05-03\u3000"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2001-05-03 00:00:00"), QStringLiteral("2001-05-03")},
        {QStringLiteral("2022-1-1 9:05"), QStringLiteral("2022-01-01"), true},
        {QStringLiteral("2001/05/02 10:00:00"), QStringLiteral("2001-05-02"), true},
        {QStringLiteral("2001-5-3 9:5:7"), QStringLiteral("2001-05-03"), true},
        {QStringLiteral("2022-01-01T09:05"), QStringLiteral("2022-01-01"), true},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral("2001年5月"), QString()},
    };
    return list;
}

// The project number of the form at `index`: 2005 and a running number, so that the rows can be matched.
inline QString numberOf(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "20059%04d", index);
    return QString::fromLatin1(text);
}

inline int timesOfDay()
{
    int n = 0;
    for (const Form& f : forms())
        n += f.timeOfDay ? 1 : 0;
    return n;
}

inline int notDates()
{
    int n = 0;
    for (const Form& f : forms())
        n += f.day.isEmpty() ? 1 : 0;
    return n;
}

// A dbfread script printing {number: date} for the fields named by argv[2] (the number) and argv[3] (the date).
inline QString dbfreadScript()
{
    return QStringLiteral("import sys, json\nfrom dbfread import DBF\n"
                          "t = DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict')\n"
                          "print(json.dumps({r[sys.argv[2]].strip(): (r[sys.argv[3]].isoformat() if r[sys.argv[3]] "
                          "else None) for r in t}, ensure_ascii=False))\n");
}

} // namespace stored_date_forms
