#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

// The one reading of a written date. Every door that takes a date from a user, a document or an old file reads it
// here, and stores what it read in the one stored form (storedDateText).
namespace values {

// The date a whole text gives, blanks of any kind around it and digits of either width allowed:
//   "2001-05-03", "2001-5-3", "2001/5/3", "2001.5.3" (one separator throughout), "2001年5月3日" (the 日 may be
//   left out), "20010503" (eight digits);
// a date followed by a time of day, as a stored date-time is written ("2022-01-01 9:05", "2022-1-1 9:5:7",
// "2022-01-01 09:05:30", "2022-01-01T09:05"), gives its date when the time exists (hours 0-23, minutes and seconds
// 0-59). Nothing for a date that does not exist ("2001/2/30", "2001年13月1日"), an impossible time ("9:60",
// "24:00"), a month-only text, mixed separators ("2001-05/03"), anything after the date but a time ("2001-5-3日")
// or anything else.
std::optional<QDate> readDate(QStringView text);

// A date with its time of day: midnight for a date written alone.
struct Moment
{
    QDate date;
    QTime time = QTime(0, 0);

    bool hasTimeOfDay() const { return time != QTime(0, 0); }
    friend bool operator==(const Moment& a, const Moment& b) { return a.date == b.date && a.time == b.time; }
};

// What readDate reads, with the time of day the text writes (kept to the millisecond); the same texts.
std::optional<Moment> readMoment(QStringView text);

// A month of a year.
struct YearMonth
{
    int year = 0;
    int month = 0;

    friend bool operator==(const YearMonth& a, const YearMonth& b) { return a.year == b.year && a.month == b.month; }
};

// The month a text gives: a month written alone ("200105", "2001年5月", "2001-05", "2001-5", "2001/5", "2001.5")
// or a whole date that readDate reads (its year and month). Nothing for a month outside 1-12 or anything else.
std::optional<YearMonth> readYearMonth(QStringView text);

// What a door that stores a whole date does with a text that gives only a month. No door guesses silently: each
// names its policy where it reads the text.
enum class MonthOnly {
    Refuse,   // the text is not a date for this field; the door keeps or names it as it does any unread value
    FirstDay, // the month's first day is stored (the legacy import says that it did; the Word import's form asks
              // for months)
};

// The date a text gives for a field that stores whole dates: readDate's date; for a month-only text, by the policy,
// nothing or the month's first day (then *dayAdded, when given, is set).
std::optional<QDate> readDateOrMonth(QStringView text, MonthOnly policy, bool* dayAdded = nullptr);

// A date as people write one freely in a text (a birth date, a period's start): a whole date as readDate reads
// it, else a month alone as readYearMonth reads it. A leading 自 or 从 ("自1998年10月") only says that the date
// starts something, and is passed over.
struct FreeDate
{
    enum Kind { None, Whole, Month };
    Kind kind = None;
    QDate date;               // Whole: the date; Month: the month's first day
    QTime time = QTime(0, 0); // Whole: the time of day written after the date (readMoment), else midnight

    // The stored form of what was read: storedDateText for a whole date, storedMonthText for a month alone.
    std::optional<QString> storedText() const;
    // The date for a field that stores whole dates, a month alone by the policy, as readDateOrMonth gives it.
    std::optional<QDate> wholeDate(MonthOnly policy, bool* dayAdded = nullptr) const;
};
FreeDate readFreeDate(QStringView text);

// The program's one stored form of a date: "yyyy-MM-dd" (two-digit month and day), which sorts as the dates do.
QString storedDateText(QDate date);

// The one text of a moment: storedDateText for midnight, else "yyyy-MM-dd HH:mm:ss", with ".zzz" for a fraction of
// a second. These texts sort as the moments do, and a moment has only one of them, so that two moments compare as
// their texts.
QString storedMomentText(const Moment& moment);

// Whether UTF-8 bytes are a date in the stored form (storedDateText of a date readDate reads): the quick test
// before the whole reading, for the texts nearly every date is stored as.
bool isStoredDateText(QByteArrayView text);
// The same for the one text of a moment (storedMomentText of a moment readMoment reads): a stored day, or a stored
// day, a blank and "HH:mm:ss" (not midnight) with ".zzz" for a fraction of a second (not ".000").
bool isStoredMomentText(QByteArrayView text);

// The stored form of a month: "yyyy-MM".
QString storedMonthText(YearMonth month);

} // namespace values
