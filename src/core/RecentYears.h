#pragma once

#include <QDate>
#include <QStringList>

// The years a window's year box offers: this year first, then each year before it, back to `back` years ago.
inline QStringList recentYears(int back, int currentYear = QDate::currentDate().year())
{
    QStringList years;
    for (int y = currentYear; y >= currentYear - back; --y)
        years.append(QString::number(y));
    return years;
}
