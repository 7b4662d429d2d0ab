/*
 * Reads dates, months and date-times from written text and writes them back in the stored forms.
 * Each reading narrows the text first, trimming it and turning full-width digits and separators
 * into ASCII. readParts then finds the year, month and optional day at the start of the text, and
 * timeAfter accepts only nothing or a valid time of day after them. readMoment leaves the calendar
 * check to QDate, and the other readings build on it, falling back to readParts for a month
 * written alone. The stored-form tests check raw bytes without building a QString.
 */
#include "values/DateText.h"

#include "values/Blanks.h"
#include "values/NumberText.h"

namespace values {

namespace {

// The text with its blanks around removed and its full-width digits and separators in ASCII, so that one pattern
// reads either width.
QString narrowed(QStringView text)
{
    QString s = trimBlanks(text);
    // The loop rewrites the copy in place; each replacement is one UTF-16 unit for one, so no
    // position shifts.
    for (QChar& c : s) {
        const int digit = digitOf(c);
        if (digit >= 0)
            c = QChar(u'0' + digit);
        else if (c == u'－')
            c = QLatin1Char('-');
        else if (c == u'／')
            c = QLatin1Char('/');
        else if (c == u'．')
            c = QLatin1Char('.');
        else if (c == u'：')
            c = QLatin1Char(':');
    }
    return s;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a run of 1..maxDigits ASCII digits at *at; -1 when there is none or it is longer.
int readNumber(const QString& s, qsizetype* at, int maxDigits)
{
    qsizetype i = *at;
    int value = 0;
    while (i < s.size() && isAsciiDigit(s[i])) {
        // The check comes before the digit is added, so a run longer than maxDigits fails rather
        // than stopping early: with maxDigits 2, "123" gives -1 and leaves *at unchanged.
        if (i - *at == maxDigits)
            return -1;
        value = value * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    if (i == *at)
        return -1;
    *at = i;
    return value;
}

// A year of exactly four digits at *at.
int readYear(const QString& s, qsizetype* at)
{
    const qsizetype start = *at;
    const int year = readNumber(s, at, 4);
    // The length check refuses a short year such as "201", which readNumber alone would accept;
    // "0000" is refused because QDate has no year 0.
    if (year < 0 || *at - start != 4 || year == 0)
        return -1;
    return year;
}

// The time of day that follows a date from `at`: nothing (midnight), or a blank or a T and a time that exists
// ("9:05", "9:5", "09:05:30", "9:5:7", "09:05:30.250"; hours 0-23, minutes and seconds 0-59, each of one or two
// digits, a fraction of a second kept to the millisecond). Nothing for anything else.
std::optional<QTime> timeAfter(const QString& s, qsizetype at)
{
    if (at == s.size())
        return QTime(0, 0);
    // Exactly one T may stand between date and time, but any number of blanks (at least one) may.
    if (s[at] == QLatin1Char('T')) {
        ++at;
    } else {
        if (!isBlank(s[at]))
            return std::nullopt;
        while (at < s.size() && isBlank(s[at]))
            ++at;
    }
    const int hour = readNumber(s, &at, 2);
    if (hour < 0 || hour > 23)
        return std::nullopt;
    // A time needs at least hours and minutes, so "9" alone after a date gives nothing.
    if (at >= s.size() || s[at] != QLatin1Char(':'))
        return std::nullopt;
    ++at;
    const int minute = readNumber(s, &at, 2);
    if (minute < 0 || minute > 59)
        return std::nullopt;
    int second = 0;
    int millisecond = 0;
    if (at < s.size() && s[at] == QLatin1Char(':')) {
        ++at;
        second = readNumber(s, &at, 2);
        if (second < 0 || second > 59)
            return std::nullopt;
        if (at < s.size() && s[at] == QLatin1Char('.')) {
            ++at;
            const qsizetype start = at;
            // Up to nine fraction digits are read and a tenth refuses the text; the digits beyond
            // the third only need to be digits.
            if (readNumber(s, &at, 9) < 0)
                return std::nullopt;
            // The first three digits, as many as there are.
            for (qsizetype i = start; i < start + 3; ++i)
                millisecond = millisecond * 10 + (i < at ? s[i].unicode() - u'0' : 0);
        }
    }
    // Anything left after the time, as in "9:05x", refuses the whole text.
    if (at != s.size())
        return std::nullopt;
    return QTime(hour, minute, second, millisecond);
}

// Where the date part of a narrowed text ends (end), for timeAfter to go on from; a year of -1
// means no written form matched.
struct Parts
{
    int year = -1;
    int month = -1;
    int day = -1; // -1: a month-only text
    qsizetype end = 0;
};

// The year, month and (where written) day at the start of s, and where they end; year < 0 when s starts with none
// of the written forms.
Parts readParts(const QString& s)
{
    Parts p;
    qsizetype at = 0;
    // Eight or six digits in a row: yyyyMMdd, yyyyMM.
    qsizetype run = 0;
    while (run < s.size() && isAsciiDigit(s[run]))
        ++run;
    // The compact forms are split by position alone: "20010503" gives 2001, 5, 3 and "200105"
    // gives 2001, 5. Neither is range-checked here: QDate or readYearMonth refuses a month 13.
    if (run == 8 || run == 6) {
        p.year = s.left(4).toInt();
        p.month = s.mid(4, 2).toInt();
        if (run == 8)
            p.day = s.mid(6, 2).toInt();
        if (p.year == 0)
            return {};
        p.end = run;
        return p;
    }
    // Any other leading run, such as the 2 digits of "01-05-2001", matches no form.
    if (run != 4)
        return {};
    p.year = readYear(s, &at);
    // A year with nothing after it gives nothing; this also keeps s[at] below in range.
    if (p.year < 0 || at == s.size())
        return {};
    qsizetype word = at;
    while (word < s.size() && isBlank(s[word]))
        ++word;
    if (word < s.size() && s[word] == u'年') {
        at = word + 1;
        while (at < s.size() && isBlank(s[at]))
            ++at;
        p.month = readNumber(s, &at, 2);
        if (p.month < 0)
            return {};
        while (at < s.size() && isBlank(s[at]))
            ++at;
        if (at == s.size() || s[at] != u'月')
            return {};
        ++at;
        qsizetype d = at;
        while (d < s.size() && isBlank(s[d]))
            ++d;
        // The day after 月 is optional, so "2001年5月" leaves day at -1, a month-only text.
        if (d < s.size() && isAsciiDigit(s[d])) {
            p.day = readNumber(s, &d, 2);
            if (p.day < 0)
                return {};
            while (d < s.size() && isBlank(s[d]))
                ++d;
            if (d < s.size() && (s[d] == u'日' || s[d] == u'号'))
                ++d;
            at = d;
        }
        p.end = at;
        return p;
    }
    const QChar separator = s[at];
    if (separator != QLatin1Char('-') && separator != QLatin1Char('/') && separator != QLatin1Char('.'))
        return {};
    ++at;
    p.month = readNumber(s, &at, 2);
    if (p.month < 0)
        return {};
    // The day is read only after the same separator again, so "2001-05/03" stops after the month
    // with no day and is refused by both readMoment and readYearMonth.
    if (at < s.size() && s[at] == separator) {
        ++at;
        p.day = readNumber(s, &at, 2);
        if (p.day < 0)
            return {};
    }
    p.end = at;
    return p;
}

} // namespace

std::optional<Moment> readMoment(QStringView text)
{
    const QString s = narrowed(text);
    const Parts p = readParts(s);
    // A text without a day is a month, not a moment.
    if (p.year < 0 || p.month < 0 || p.day < 0)
        return std::nullopt;
    // QDate refuses a month or day out of range, such as "2001/2/30" or month 13.
    const QDate date(p.year, p.month, p.day);
    if (!date.isValid())
        return std::nullopt;
    const auto time = timeAfter(s, p.end);
    if (!time)
        return std::nullopt;
    return Moment{date, *time};
}

std::optional<QDate> readDate(QStringView text)
{
    if (const auto moment = readMoment(text))
        return moment->date;
    return std::nullopt;
}

std::optional<YearMonth> readYearMonth(QStringView text)
{
    // The whole date comes first, so a date with a time of day still gives its month.
    if (const auto date = readDate(text))
        return YearMonth{date->year(), date->month()};
    const QString s = narrowed(text);
    const Parts p = readParts(s);
    // readParts checks no month range, and the month must end the text, so "2001-5x" or a text
    // with a day gives nothing here.
    if (p.year < 0 || p.month < 1 || p.month > 12 || p.day >= 0 || p.end != s.size())
        return std::nullopt;
    return YearMonth{p.year, p.month};
}

namespace {

// A whole date, else a month alone, as the text holds it.
FreeDate readDateThenMonth(QStringView text)
{
    if (const auto moment = readMoment(text))
        return {FreeDate::Whole, moment->date, moment->time};
    // The first day keeps the stored QDate valid; kind records that only the month was written.
    if (const auto month = readYearMonth(text))
        return {FreeDate::Month, QDate(month->year, month->month, 1)};
    return {};
}

} // namespace

std::optional<QDate> readDateOrMonth(QStringView text, MonthOnly policy, bool* dayAdded)
{
    if (policy == MonthOnly::Refuse) {
        // readDate never touches *dayAdded, so it is cleared here.
        if (dayAdded)
            *dayAdded = false;
        return readDate(text);
    }
    return readDateThenMonth(text).wholeDate(policy, dayAdded);
}

FreeDate readFreeDate(QStringView text)
{
    const QString trimmed = trimBlanks(text);
    QStringView t(trimmed);
    // The prefix is dropped after trimming; blanks between it and the date are trimmed again when
    // the rest is narrowed.
    if (t.startsWith(u'自') || t.startsWith(u'从'))
        t = t.mid(1);
    return readDateThenMonth(t);
}

std::optional<QString> FreeDate::storedText() const
{
    switch (kind) {
    case Whole:
        return storedDateText(date);
    case Month:
        return storedMonthText({date.year(), date.month()});
    case None:
        break;
    }
    return std::nullopt;
}

std::optional<QDate> FreeDate::wholeDate(MonthOnly policy, bool* dayAdded) const
{
    // Cleared first, so every return leaves *dayAdded defined.
    if (dayAdded)
        *dayAdded = false;
    if (kind == Whole)
        return date;
    // None, and a month under Refuse, give nothing.
    if (kind != Month || policy == MonthOnly::Refuse)
        return std::nullopt;
    if (dayAdded)
        *dayAdded = true;
    return date;
}

QString storedDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString storedMomentText(const Moment& moment)
{
    QString text = storedDateText(moment.date);
    // Midnight adds nothing and milliseconds appear only when nonzero, so each moment has one
    // text, the one isStoredMomentText accepts.
    if (moment.hasTimeOfDay())
        text += moment.time.toString(moment.time.msec() != 0 ? QStringLiteral(" HH:mm:ss.zzz")
                                                             : QStringLiteral(" HH:mm:ss"));
    return text;
}

bool isStoredDateText(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    // The day is checked against its own month's length: "2001-02-29" fails, that February having
    // 28 days.
    return parts[0] > 0 && parts[1] >= 1 && parts[1] <= 12 && parts[2] >= 1 &&
           parts[2] <= QDate(parts[0], parts[1], 1).daysInMonth();
}

bool isStoredMomentText(QByteArrayView text)
{
    if (text.size() == 10)
        return isStoredDateText(text);
    // 19 bytes carry seconds, 23 add ".zzz"; the date part is checked first as a day.
    if ((text.size() != 19 && text.size() != 23) || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        !isStoredDateText(text.first(10)))
        return false;
    const auto number = [&](qsizetype at, qsizetype length) {
        int n = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    if (text.size() == 19)
        return hour + minute + second > 0; // midnight is written as the day alone
    // ".000" is refused, matching storedMomentText, which leaves a zero fraction out.
    return text[19] == '.' && number(20, 3) > 0;
}

QString storedMonthText(YearMonth month)
{
    // Both fields are zero-padded: year 2001, month 5 gives "2001-05".
    return QStringLiteral("%1-%2").arg(month.year, 4, 10, QLatin1Char('0')).arg(month.month, 2, 10, QLatin1Char('0'));
}

} // namespace values
