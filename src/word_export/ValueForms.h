#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The forms in which the writers type the values of a project. None of them cuts or trims what it is given.
namespace ValueForms {

// A stored date text read as a date, as readChildDate reads it: the child-row forms ("YY-MM-DD", "yyyy-mm-dd",
// "yyyy-mm", "yyyy.mm", "yyyy年m月d日" ...) and the text of a date field, with a time of day that exists. A text
// without a month (a bare year such as 2003), an impossible date or time and an unreadable text are no date.
std::optional<QDate> readDate(const QString& text);

// "YYYY.MM" when the text reads as a date, otherwise the text as stored (empty stays empty).
QString dottedMonth(const QString& text);
// "YYYYMM" when the text reads as a date, otherwise the text as stored.
QString compactMonth(const QString& text);

// The number with which a text begins after any blanks; 0 for a text that begins with no number.
double leadingNumber(const QString& text);

// The text of an amount field: the stored decimal with its two decimals as the windows show it ("1234567.89",
// "62.30"), empty for Null and empty values; a text that is no number as it is stored.
QString amountText(const QVariant& value);
// An amount cell of the basic-information table: the amount's text when its leading number is not 0, a negative
// amount included ("-5.00"), so that the cells add up to the total below them; else the empty text.
QString amountCell(const QString& amountText);

// The total of the amounts' texts (their leading numbers), the total the editor shows (values::amountTotal).
double amountTotal(const QStringList& amountTexts);

// The total of the investment block: empty for 0, otherwise a sign character (a blank, or "-") and the amount's
// two decimals without a 0 before the point (" 35.50", " 100.00", " .50", "-4.00").
QString totalCell(double total);

// The task sources joined by "," (the first always, the others when not empty).
QString taskSources(const QString& first, const QString& second, const QString& third);

// The plan name, and "," with the plan number when there is one.
QString plan(const QString& name, const QString& number);

// Two values of one cell: first, two blanks, second (address with post code, duty with title).
QString pair(const QString& first, const QString& second);

// The period of a contributor: start, " 至 ", end, each as dottedMonth.
QString contributorPeriod(const QString& start, const QString& end);

// The period of an application certificate: start, " - ", end, each as compactMonth.
QString certificatePeriod(const QString& start, const QString& end);

} // namespace ValueForms
