#pragma once

#include <QList>
#include <QString>

namespace values {

// Numbers of the single-precision fields of 申报书 (declared FLOAT: the amounts 投资额1..3, the review scores,
// 基层申报等级) are stored as the decimal number the user typed, within the decimals the windows show for the
// field. Stored through single precision, a typed 62.3 became 62.2999992370605, which the windows show as 62.30 but
// which an equality query never matches; values of that kind, in older databases and exchange files, come back
// here as the decimal they were shown as.

// The decimals an amount in 万元 is shown and stored with ("##0.#0").
constexpr int AmountDecimals = 2;

// The significant digits a single-precision number shows, and to which any other single-precision field is kept.
constexpr int SingleDigits = 7;

// The decimal number that value stands for, rounded half away from zero to `decimals` places: value is taken as
// its shortest decimal form, the form it was typed in (12.345 gives 12.35, 62.2999992370605 gives 62.3). A value
// that is not finite is returned as it is.
double decimalWithin(double value, int decimals);

// The same, rounded to SingleDigits significant digits (85.5 stays 85.5, 0.100000001490116 gives 0.1); a number
// that single precision holds exactly as the decimal it reads as (12345678) is kept whole.
double singleDecimal(double value);

// A value of the single-precision field `field` of 申报书 as it is stored: an amount (投资额1..3) within
// AmountDecimals, any other field within SingleDigits.
double storedSingle(const QString& field, double value);

// Whether `field` of 申报书 is one of the amounts (投资额1..3).
bool isAmountField(const QString& field);

// The texts in which every file the program writes gives the stored value of a single-precision field, the text
// the windows show for it: the value is first taken as storedSingle keeps it, so the text is the decimal stored
// whatever binary form the value came in; never a value rounded through single precision.
// An amount with AmountDecimals decimals ("1234567.89", "62.30", "0.05").
QString storedAmountText(double value);
// Any other single-precision field (the review scores, 基层申报等级): its at most SingleDigits significant digits
// without trailing zeros or an exponent ("85.5", "80", "0.0001234567", "150000000", "12345678" for 12345678,
// "0.0000123"); the text every window shows for such a value.
QString storedScoreText(double value);
// The total of amounts (投资额1..3) that the editor shows as 合计 and the Word export writes below them: the sum
// of the amounts, each taken as stored, within AmountDecimals; added in double precision, never through single
// precision (-1234567.89 + 0.1 + 0.2 is -1234567.59).
double amountTotal(const QList<double>& amounts);
// The text of that total, the form of every amount: storedAmountText of amountTotal ("-1234567.59", "0.00").
QString amountTotalText(const QList<double>& amounts);
// storedAmountText or storedScoreText, by the field.
QString storedSingleText(const QString& field, double value);

} // namespace values
