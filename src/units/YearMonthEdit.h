#pragma once

#include <QDate>
#include <QDateEdit>
#include <QVariant>
#include <optional>

// A date picker that shows year and month ("yyyy-MM") and always holds a whole date: the day it was given
// stays with it while the user changes year and month (cut to the month's last day where needed, and back
// again in a longer month). A day picked in the calendar replaces it.
//
// Changes made by code (setFullDate, setYear, loadStored) are not user changes; every change by the user
// sets isUserChanged() and emits userChanged().
//
// Stored values: loadStored() remembers the value read from the database. While the user has not changed
// the picker, valueToStore() gives that value back untouched (so a text the picker cannot show, or Null, is
// not rewritten); after a user change it gives the picker's date as "YY-MM-DD". forgetStored() drops the
// remembered value, for a new record.
class YearMonthEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit YearMonthEdit(QWidget* parent = nullptr);

    QDate fullDate() const { return m_full; }
    // Shows date and holds its day. A date outside the picker's range changes nothing and returns false.
    bool setFullDate(const QDate& date);
    // Changes only the year; month and the held day stay.
    void setYear(int year);

    bool isUserChanged() const { return m_userChanged; }
    void clearUserChanged() { m_userChanged = false; }

    // Remembers the stored value without showing it (the caller shows its fallback); clears the user-changed
    // flag.
    void rememberStored(const QVariant& stored);
    // Remembers the stored value and shows it when it reads as a child-row date inside the range. Returns
    // whether the picker now shows it; when not, the picker keeps its date (the caller applies its fallback).
    bool loadStored(const QVariant& stored);
    void forgetStored() { m_stored.reset(); }
    // The stored value while untouched since loadStored(); otherwise writeChildDate(fullDate()).
    QVariant valueToStore() const;

Q_SIGNALS:
    void userChanged();

private:
    void showByCode(const QDate& date);
    void takeUserDate(const QDate& shown);

    QDate m_full;
    int m_day = 1;
    bool m_userChanged = false;
    bool m_byCode = false;
    std::optional<QVariant> m_stored;
};
