/*
 * Cuts an over-long text to LongTextChars units, one fewer where the cut would split a surrogate
 * pair or a CR LF.
 */
#include "values/LongText.h"

namespace values {

QString longTextKept(QStringView text)
{
    if (!isOverLong(text))
        return text.toString();
    qsizetype end = LongTextChars;
    if ((text[end - 1].isHighSurrogate() && text[end].isLowSurrogate()) ||
        (text[end - 1] == QLatin1Char('\r') && text[end] == QLatin1Char('\n')))
        --end;
    return text.left(end).toString();
}

} // namespace values
