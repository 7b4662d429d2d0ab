/*
 * Decides which characters count as blanks and removes them, either at the two ends of a text or
 * from anywhere within it.
 */
#include "values/Blanks.h"

namespace values {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x200B) || c == QChar(0xFEFF);
}

QString trimBlanks(QStringView text)
{
    return trimmedWhere(text, isBlank).toString();
}

QString withoutBlanks(QStringView text)
{
    QString out;
    // Reserving the whole input length covers the case of a text with no blanks, so the loop never
    // reallocates.
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

} // namespace values
