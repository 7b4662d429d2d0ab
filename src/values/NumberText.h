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

// The whole number a double is, when it is whole and of fewer than sixteen digits, so that it is written and compared
// as an integer (12, not 12.0); none for a fraction, a larger number (1e20, 1e300) or one that is no number at all.
std::optional<qint64> smallWholeNumber(double value);

} // namespace values
