/*
 * Turns the raw UTF-8 bytes of an import file into values a field can store: texts are cut to a
 * field's GBK byte size or to the memo length, numbers and dates are read from text, and reals are
 * checked before they are stored. isNumberType and isDateType decide which reader a field's text
 * goes through. The readers return Null for a blank text and throw db::DbError naming the field
 * when the text holds no value, which stops that project.
 */
#include "exchange/ImportValueRule.h"

#include "db/Database.h"
#include "values/AmountText.h"
#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/Gbk.h"
#include "values/LongText.h"
#include "values/NumberText.h"
#include "values/QuotedText.h"
#include "values/SingleText.h"

#include <cmath>

namespace ImportValueRule {

std::optional<QString> cutToField(QByteArrayView utf8, int size)
{
    // A size of 0 or below is treated as no limit, so nothing is cut.
    if (size <= 0 || utf8.size() <= size)
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    if (values::fitsGbk(text, size))
        return std::nullopt;
    return values::gbkLeft(text, size);
}

std::optional<QString> cutLongText(QByteArrayView utf8)
{
    if (utf8.size() <= values::LongTextChars)
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    if (!values::isOverLong(text))
        return std::nullopt;
    return values::longTextKept(text);
}

double storedDecimal(const QString& field, double value)
{
    return values::storedSingle(field, value);
}

bool isNumberType(const QString& declared)
{
    const QString type = declared.toUpper();
    // Text, date and binary words are ruled out first, so a type that holds both such a word and a
    // number word is not a number type.
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")) ||
        type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")))
        return false;
    // These are substring matches: "INTEGER" and "BIGINT" match INT, "FLOAT" matches FLOA,
    // "NUMERIC" matches NUM, "DECIMAL" matches DEC, and "BOOLEAN" matches BOOL.
    for (const char* kind : {"INT", "REAL", "FLOA", "DOUB", "BOOL", "NUM", "DEC", "BIT"})
        if (type.contains(QLatin1String(kind)))
            return true;
    return false;
}

QVariant numberOfText(QByteArrayView utf8, const QString& field, bool single)
{
    const QString text = QString::fromUtf8(utf8);
    if (values::trimBlanks(text).isEmpty())
        return {};
    // Amount fields return the amount reading directly and never take the whole-number and
    // single-precision steps below.
    if (values::isAmountField(field)) {
        // An amount as every door reads it: its unit word ("12.5万元", "5000元"), within the two decimals of 万元
        // and the range of every door.
        const values::AmountReading amount = values::readAmount(text);
        // The range fault is tested before the missing value, so a text out of range names the
        // range rather than saying it is not a number.
        if (amount.fault == values::AmountFault::OutOfRange)
            throw db::DbError(
                0, QStringLiteral("“%1”的值“%2”%3").arg(field, quotedValue(text), values::amountRangeClause()));
        if (!amount.value)
            throw db::DbError(0, QStringLiteral("“%1”的值“%2”不是数值").arg(field, quotedValue(text)));
        return *amount.value;
    }
    const auto number = values::numberInText(text);
    if (!number)
        throw db::DbError(0, QStringLiteral("“%1”的值“%2”不是数值").arg(field, quotedValue(text)));
    // A whole number returns before any single-precision rounding, so "12" comes back as an
    // integer, while "12.3" in a single field goes through storedDecimal.
    if (const auto whole = values::smallWholeNumber(*number))
        return *whole;
    return single ? storedDecimal(field, *number) : *number;
}

bool isDateType(const QString& declared)
{
    const QString type = declared.toUpper();
    // Besides any type containing DATE, only the exact names TIME and TIMESTAMP count, so
    // "DATETIME" qualifies through DATE.
    return type.contains(QLatin1String("DATE")) || type == QLatin1String("TIME") || type == QLatin1String("TIMESTAMP");
}

QVariant dateOfText(QByteArrayView utf8, const QString& field)
{
    const QString text = QString::fromUtf8(utf8);
    if (values::trimBlanks(text).isEmpty())
        return {};
    // The field holds moments: a time of day stays with its date, to the fraction of a second.
    const auto moment = values::readMoment(text);
    if (!moment)
        throw db::DbError(0, QStringLiteral("“%1”的值“%2”不是日期").arg(field, quotedValue(text)));
    // The result is the stored text of the moment rather than a date value, so a time of day and
    // its fraction of a second are kept.
    return values::storedMomentText(*moment);
}

void checkFinite(const QString& field, double value)
{
    if (!std::isfinite(value))
        throw db::DbError(0, QStringLiteral("“%1”的值不是有限的数值").arg(field));
    // The range test uses the value as the single-precision field would store it, so it sees the
    // decimal that is shown, not the raw double.
    if (values::isAmountField(field) && !values::isWithinAmountRange(values::storedSingle(field, value)))
        throw db::DbError(0,
                          QStringLiteral("“%1”的值%2%3")
                              .arg(field, quotedValue(values::storedAmountText(value)), values::amountRangeClause()));
}

} // namespace ImportValueRule
