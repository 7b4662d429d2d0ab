/*
 * Small text rules: the import's half-size limit, a text's leading number, a digits-only check and
 * the level a text counts as.
 */
#include "core/TextRules.h"

#include "values/NumberText.h"

int importCharLimit(int declaredSize)
{
    if (declaredSize % 2 == 0)
        return declaredSize / 2;
    // An odd size gives down as the half rounded down: 9 gives 4, which is even and kept; 11 gives
    // 5, which is odd, so the result is 6.
    const int down = declaredSize / 2; // x.5: round half to even
    return (down % 2 == 0) ? down : down + 1;
}

double textNumber(const QString& text)
{
    return values::leadingNumberInText(text).value_or(0.0);
}

bool isDigitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int recommendedLevelOf(const QString& levelText)
{
    const QString text = levelText.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Parsed values count, so "2.0" gives 2, while "2.5" or "4" fall through to 1.
    if (ok && (value == 0 || value == 1 || value == 2 || value == 3))
        return int(value);
    return 1;
}
