#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Dates of child rows are text: "YY-MM-DD" from the windows, four-digit forms ("yyyy-mm-dd", "yyyy-mm",
// "yyyy") from the imports. One two-digit-year window is used everywhere.

// The full year of a two-digit year: this century unless that would lie after the current year.
int expandTwoDigitYear(int yy, int currentYear = QDate::currentDate().year());

// Reads a stored child-row date in any of the stored forms: the windows' "YY-MM-DD" (through the year window),
// and every form values::readDate reads ("yyyy-MM-dd", "yyyy/M/d", "yyyy年M月d日", "yyyyMMdd", with a time of
// day that exists); year and month alone (those forms and values::readYearMonth's) read as the first day of that
// month. Nothing for an empty or unreadable text, and for a bare year (a year is not a date).
std::optional<QDate> readChildDate(const QString& text);

// The form the windows store: "YY-MM-DD" (1 June 2005 -> "05-06-01").
QString writeChildDate(const QDate& date);
