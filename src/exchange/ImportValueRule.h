#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The one rule by which the exchange import stores a value of the file in a system field, whether a project is
// written row by row or copied with its group (whose SQL functions call it).
namespace ImportValueRule {

// A text (its UTF-8) longer than `size`, the declared size of its field in GBK bytes, cut to that size as the editor
// and the Word import keep their values (gbkLeft); nothing when it fits. A text within the size in UTF-8 bytes is
// within it in GBK: only a longer one is looked at as text.
std::optional<QString> cutToField(QByteArrayView utf8, int size);

// A real value of the single-precision field `field` as the decimal its field shows (storedSingle), so that a value
// another installation stored through single precision comes in as the decimal it was shown as.
double storedDecimal(const QString& field, double value);

} // namespace ImportValueRule
