#pragma once

#include <QString>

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

// The same, rounded to SingleDigits significant digits (85.5 stays 85.5, 0.100000001490116 gives 0.1).
double singleDecimal(double value);

// A value of the single-precision field `field` of 申报书 as it is stored: an amount (投资额1..3) within
// AmountDecimals, any other field within SingleDigits.
double storedSingle(const QString& field, double value);
