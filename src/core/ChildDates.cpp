#include "core/ChildDates.h"

#include "values/DateText.h"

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
    // The windows' own form has a two-digit year, which the one date reading leaves alone: read here with the
    // year window ("05-06-01", a month alone "05-06").
    static const QRegularExpression windowForm(
        QStringLiteral("^\\s*(\\d{2})[-./年](\\d{1,2})(?:[-./月](\\d{1,2})日?)?月?\\s*$"));
    const auto m = windowForm.match(input);
    if (!m.hasMatch())
        return values::readDateOrMonth(input, values::MonthOnly::FirstDay);
    const int year = expandTwoDigitYear(m.captured(1).toInt());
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
