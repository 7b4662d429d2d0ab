#include "exchange/ImportValueRule.h"

#include "values/Gbk.h"
#include "values/SingleText.h"

namespace ImportValueRule {

std::optional<QString> cutToField(QByteArrayView utf8, int size)
{
    if (size <= 0 || utf8.size() <= size)
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    if (values::fitsGbk(text, size))
        return std::nullopt;
    return values::gbkLeft(text, size);
}

double storedDecimal(const QString& field, double value)
{
    return values::storedSingle(field, value);
}

} // namespace ImportValueRule
