#include "word_export/ValueForms.h"

#include "core/ChildDates.h"
#include "core/TextRules.h"

#include <QRegularExpression>
#include <cmath>

namespace ValueForms {

std::optional<QDate> readDate(const QString& text)
{
    // Date fields of 申报书 come as ISO text, with or without a time.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T][0-9:.]+)?\\s*$"));
    const auto m = iso.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    // The child-row forms; a month must be given, so that a bare year stays a year.
    static const QRegularExpression withMonth(QStringLiteral("^\\s*(\\d{2}|\\d{4})[-./年]\\d{1,2}"));
    if (!withMonth.match(text).hasMatch())
        return std::nullopt;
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

QString numberText(float value)
{
    if (value == 0.0f || !std::isfinite(value))
        return value == 0.0f ? QStringLiteral("0") : QString::number(double(value));
    const double v = double(value);
    const int magnitude = int(std::floor(std::log10(std::fabs(v)))) + 1;
    const int decimals = std::max(0, 7 - magnitude);
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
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
        return numberText(float(value.toDouble()));
    default:
        return value.toString();
    }
}

QString amountCell(const QString& amountText)
{
    return leadingNumber(amountText) > 0 ? amountText : QString();
}

QString totalCell(float total)
{
    if (total == 0.0f)
        return {};
    QString digits = numberText(std::fabs(total));
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (total < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

QString taskSources(const QString& first, const QString& second, const QString& third)
{
    QString joined = first;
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
