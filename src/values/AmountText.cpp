/*
 * Reads the amount fields and phrases their messages. readAmount turns text into a stored amount
 * or a fault, and the text builders name the range and rounding in the field's unit word.
 */
#include "values/AmountText.h"

#include "values/Blanks.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <cmath>

namespace values {

namespace {

QString unitWord(AmountUnit unit)
{
    switch (unit) {
    case AmountUnit::Yuan:
        return QStringLiteral("元");
    case AmountUnit::TenThousandYuan:
        return QStringLiteral("万元");
    case AmountUnit::HundredMillionYuan:
        return QStringLiteral("亿元");
    }
    // A value outside the three enumerators gets an empty unit word.
    return {};
}

} // namespace

bool isWithinAmountRange(double value)
{
    // isfinite excludes NaN and infinities, so they count as out of range.
    return std::isfinite(value) && std::fabs(value) <= LargestAmount;
}

AmountReading readAmount(QStringView text, AmountUnit unit, AmountUnit bare)
{
    const std::optional<double> typed = amountInText(text, unit, bare);
    if (!typed)
        return {std::nullopt, AmountFault::NoAmount, false};
    // The range before the rounding: a number too large for the decimals has none to round.
    if (!(std::fabs(*typed) < LargestAmount + 1))
        return {std::nullopt, AmountFault::OutOfRange, false};
    double stored = decimalWithin(*typed, AmountDecimals);
    if (!isWithinAmountRange(stored))
        return {std::nullopt, AmountFault::OutOfRange, false};
    if (stored == 0)
        stored = 0.0; // -0.004 is stored as 0, not as -0
    // rounded compares the stored value with the typed one. For example, 0.004 stores 0 with
    // rounded set, and 12.5 stores 12.5 with rounded clear.
    return {stored, AmountFault::None, stored != *typed};
}

QString amountRangeClause(AmountUnit unit)
{
    return QStringLiteral("超出了金额的范围（绝对值最大为%1%2）").arg(storedAmountText(LargestAmount), unitWord(unit));
}

QString amountRefusal(const QString& field, QStringView text, AmountFault fault, AmountUnit unit)
{
    if (fault == AmountFault::OutOfRange)
        return QStringLiteral("%1的值“%2”%3！").arg(field, quotedValue(text), amountRangeClause(unit));
    // Every fault other than OutOfRange, None included, gets the not-a-number sentence.
    return QStringLiteral("%1的值必须是一个数字，“%2”不是数字！").arg(field, quotedValue(text));
}

QString amountRoundedNote(QStringView text, double stored, AmountUnit unit)
{
    return QStringLiteral("“%1”存为%2%3").arg(quotedValue(trimBlanks(text)), storedAmountText(stored), unitWord(unit));
}

} // namespace values
