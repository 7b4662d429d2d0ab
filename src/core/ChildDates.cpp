#include "core/ChildDates.h"

#include <QRegularExpression>

int expandTwoDigitYear(int yy, int currentYear)
{
    const int century = (currentYear / 100) * 100;
    int year = century + yy;
    if (year > currentYear)
        year -= 100;
    return year;
}

std::optional<QDate> readChildDate(const QString& input)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{2}|\\d{4})[-./年](\\d{1,2})(?:[-./月](\\d{1,2})日?)?月?\\s*$"));
    const auto m = form.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.captured(1).size() == 2)
        year = expandTwoDigitYear(year);
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString writeChildDate(const QDate& date)
{
    return date.toString(QStringLiteral("yy-MM-dd"));
}
