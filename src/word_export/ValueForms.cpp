/*
 * Turns stored project texts and values into the forms the section writers type. Dates go through
 * readDate and come back as a month in one of two layouts, or as the text as stored when they do
 * not read as a date. Amounts are formatted and totalled through the values helpers. The joining
 * functions glue cell texts with fixed separators. The functions share no state and can be called
 * in any order.
 */
#include "word_export/ValueForms.h"

#include "core/ChildDates.h"
#include "core/TextRules.h"
#include "values/SingleText.h"

#include <cmath>

namespace ValueForms {

std::optional<QDate> readDate(const QString& text)
{
    return readChildDate(text);
}

QString dottedMonth(const QString& text)
{
    const auto d = readDate(text);
    return d ? d->toString(QStringLiteral("yyyy.MM")) : text;
}

QString compactMonth(const QString& text)
{
    const auto d = readDate(text);
    return d ? d->toString(QStringLiteral("yyyyMM")) : text;
}

double leadingNumber(const QString& text)
{
    return textNumber(text);
}

QString amountText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
        // Only the numeric variant types are formatted as a stored amount; any other type, such as
        // a string, is returned as stored, even when it is no number.
        return values::storedAmountText(value.toDouble());
    default:
        return value.toString();
    }
}

QString amountCell(const QString& amountText)
{
    // A text whose leading number is 0, such as "0.00" or "abc", gives an empty cell; "-5.00" is
    // kept because only exactly 0 is dropped.
    return leadingNumber(amountText) != 0 ? amountText : QString();
}

double amountTotal(const QStringList& amountTexts)
{
    QList<double> amounts;
    for (const QString& text : amountTexts)
        amounts.append(leadingNumber(text));
    return values::amountTotal(amounts);
}

QString totalCell(double total)
{
    if (total == 0)
        return {};
    // The sign is written separately, so the digits are formatted from the absolute value. Digits
    // of "0.50" lose their first character and become ".50", so 0.5 gives " .50" and -4 gives
    // "-4.00".
    QString digits = values::storedAmountText(std::fabs(total));
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (total < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

QString taskSources(const QString& first, const QString& second, const QString& third)
{
    QString joined = first;
    // The first source is used even when empty, so ("", "B", "") gives ",B"; only the second and
    // third are skipped when empty.
    for (const QString& more : {second, third})
        if (!more.isEmpty())
            joined += QLatin1Char(',') + more;
    return joined;
}

QString plan(const QString& name, const QString& number)
{
    return number.isEmpty() ? name : name + QLatin1Char(',') + number;
}

QString pair(const QString& first, const QString& second)
{
    return first + QStringLiteral("  ") + second;
}

QString contributorPeriod(const QString& start, const QString& end)
{
    return dottedMonth(start) + QStringLiteral(" 至 ") + dottedMonth(end);
}

QString certificatePeriod(const QString& start, const QString& end)
{
    return compactMonth(start) + QStringLiteral(" - ") + compactMonth(end);
}

} // namespace ValueForms
