/*
 * m_full keeps the whole date behind the year-month display, and m_day keeps the day to restore.
 * Changes made by code go through showByCode, which sets m_byCode so that the dateChanged handler
 * ignores them. A change the user makes reaches takeUserDate, which keeps m_day, sets the
 * user-changed flag and emits userChanged.
 */
#include "units/YearMonthEdit.h"

#include "core/ChildDates.h"

#include <algorithm>

namespace {

// Cuts day to the month's length: withDay(2023, 2, 31) gives 28 February, since that month has 28
// days.
QDate withDay(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

} // namespace

YearMonthEdit::YearMonthEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM"));
    setCalendarPopup(true);
    m_full = date();
    m_day = m_full.day();
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& shown) {
        if (!m_byCode)
            takeUserDate(shown);
    });
}

bool YearMonthEdit::setFullDate(const QDate& date)
{
    // Range is checked before anything changes, so a refused date leaves m_day and m_full as they
    // were.
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return false;
    m_day = date.day();
    showByCode(date);
    return true;
}

void YearMonthEdit::setYear(int year)
{
    const QDate d = withDay(year, m_full.month(), m_day);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        showByCode(d);
}

void YearMonthEdit::rememberStored(const QVariant& stored)
{
    m_stored = stored;
    m_userChanged = false;
}

bool YearMonthEdit::loadStored(const QVariant& stored)
{
    rememberStored(stored);
    if (stored.isNull())
        return false;
    const auto d = readChildDate(stored.toString());
    return d && setFullDate(*d);
}

QVariant YearMonthEdit::valueToStore() const
{
    if (m_stored && !m_userChanged)
        return *m_stored;
    return writeChildDate(m_full);
}

void YearMonthEdit::showByCode(const QDate& date)
{
    m_full = date;
    // The old flag is saved and restored rather than cleared, so a nested call does not end the
    // guard early.
    const bool was = m_byCode;
    m_byCode = true;
    setDate(date);
    m_byCode = was;
}

void YearMonthEdit::takeUserDate(const QDate& shown)
{
    // With m_day 31 and a shown date of 29 February 2024, withDay gives the same day, so 31 is
    // kept for a later longer month; a shown 10th differs and becomes the new day.
    QDate kept = withDay(shown.year(), shown.month(), m_day);
    if (shown.day() != kept.day()) {
        // A day chosen in the calendar: the user gave a whole date.
        kept = shown;
        m_day = shown.day();
    }
    // Clamping keeps the held date inside the picker's range even when the kept day would fall
    // outside it.
    kept = std::clamp(kept, minimumDate(), maximumDate());
    m_full = kept;
    m_userChanged = true;
    Q_EMIT userChanged();
}
