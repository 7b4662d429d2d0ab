#include "exchange/ImportValueRule.h"

#include "core/TextRules.h"
#include "core/TypedDecimal.h"

namespace ImportValueRule {

std::optional<QString> cutToField(QByteArrayView utf8, int size)
{
    if (size <= 0 || utf8.size() <= size)
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    if (fitsGbk(text, size))
        return std::nullopt;
    return gbkLeft(text, size);
}

double storedDecimal(const QString& field, double value)
{
    return storedSingle(field, value);
}

} // namespace ImportValueRule
