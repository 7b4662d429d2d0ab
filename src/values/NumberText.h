#pragma once

#include <QStringView>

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

} // namespace values
