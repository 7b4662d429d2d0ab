#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace values {

// The digit a character stands for, ASCII (0-9) or full width (０-９, what Chinese input methods type); -1 for any
// other character.
int digitOf(QChar c);

// The number a whole text holds: blanks of any kind around it, an optional sign, digits of any width with at most
// one point ('.' or the full-width '．'), then an optional exponent ('e' or 'E', an optional sign, digits).
// Nothing else may stand in the text: "12abc", "1.2.3", "", a lone sign or point hold no number; so does a number
// too large for a double. "１２", "\t12", "12\u3000", "1e3", "-.5" are numbers.
std::optional<double> numberInText(QStringView text);

// numberInText, where the whole part of the number may also be grouped in threes by thousands separators (',' or
// the full-width '，'), as a form's amount cell is typed: "1,234.56", "１２，３４５", "-1,000e2". A separator
// anywhere else ("12,34", "1,2345", "1.234,5", ",123") leaves the text without a number.
std::optional<double> groupedNumberInText(QStringView text);

// The units an amount may be written in, each as the number of 元 it stands for.
enum class AmountUnit : qint64 { Yuan = 1, TenThousandYuan = 10000, HundredMillionYuan = 100000000 };

// The amount a person's text gives, in `unit`: the number as groupedNumberInText reads it (blanks around it, never
// inside it: "12 34" holds none), then a unit word, blanks between them or not: "元", "万元" or "万", "亿元" or "亿".
// A number without a unit word counts `bare`. "5000元" is 0.5 in 万元 and "1.5万" 15000 in 元. A text that holds no
// number, or more than the number and its unit ("约5000元", "5000元整"), gives none.
std::optional<double> amountInText(QStringView text, AmountUnit unit, AmountUnit bare);
inline std::optional<double> amountInText(QStringView text, AmountUnit unit)
{
    return amountInText(text, unit, unit);
}

// Why a text gives no whole number within a range: it holds no number, its number has a fraction, or its number
// lies outside the range.
enum class WholeFault { None, NoNumber, Fraction, OutOfRange };

// The whole number a text holds by numberInText, within [min, max] (a rank, a level): "62", "６２", "6.2e1" and
// "62.0" are 62. A number outside the range is refused as such ("99999999.99"), one inside it with a fraction
// ("62.3", ".5", "1e-3") as a fraction: never rounded.
struct WholeReading
{
    std::optional<qint64> value;
    WholeFault fault = WholeFault::None;
};
WholeReading wholeNumberInText(QStringView text, qint64 min, qint64 max);

// The number with which a text begins, read as numberInText reads a whole one (digits of either width, the point
// of either width, a sign, an exponent) once every blank is passed over, wherever it stands: the first characters
// that make such a number, reading stopping at the first one that cannot continue it ("２００６", "1 2.5", "12.5万元"
// give 2006, 12.5, 12.5; "1.2.3" 1.2, "2e" 2). None when the text does not begin with a number ("约12", "", ".").
// The reading of the boxes that take a year, a score, a level or a rank as typed.
std::optional<double> leadingNumberInText(QStringView text);

// The whole number a double is, when it is whole and of fewer than sixteen digits, so that it is written and compared
// as an integer (12, not 12.0); none for a fraction, a larger number (1e20, 1e300) or one that is no number at all.
std::optional<qint64> smallWholeNumber(double value);

} // namespace values
