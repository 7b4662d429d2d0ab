#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QComboBox;
class QPlainTextEdit;
class YearMonthEdit;

// Helpers shared by the three sheets of the contributor window.
namespace SheetInputs {

// Pixels of a length given in twips (15 twips to a pixel at 96 dots per inch).
constexpr int px(int twips)
{
    return twips / 15;
}

// A control carrying its name as objectName.
template <class W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// The box is never lower than `lines` lines of its font (with its scroll bar, where it has one).
void setMinimumLines(QPlainTextEdit* box, int lines);

// A stored value as text: Null as empty text.
QString text(const QVariant& stored);

// Fills a pick-only list. emptyFirst: an empty entry first, always; otherwise an empty entry only when
// values is empty. Nothing is picked afterwards.
void fillPickList(QComboBox* box, const QStringList& values, bool emptyFirst);

// Shows a stored value in a pick-only list: the first entry equal to it is picked (the last one with
// lastEqual). A value that no entry holds (Null and empty text included, unless an entry is empty) is added
// as an extra entry and picked, so that saving an untouched list writes it back unchanged. Extra entries of
// an earlier record are removed first.
void showPickValue(QComboBox* box, const QVariant& stored, bool lastEqual = false);
// Drops the extra entries and picks nothing.
void clearPick(QComboBox* box);
// The picked entry's text; empty text when nothing is picked.
QString pickedText(const QComboBox* box);

// The date that a save will write for a picker: the picker's date once the user has changed it or when it
// shows what it will store; the kept stored text read as a date otherwise; nothing when the kept text is
// not a date.
std::optional<QDate> dateToStore(const YearMonthEdit* picker);
// False when both dates are known and the start lies after the end (whole dates, the hidden day included).
bool periodInOrder(const YearMonthEdit* start, const YearMonthEdit* end);

// A year-month text as typed ("2005-03", "2005.3", "2005年3月"), or a whole date: the date it stands for (a
// year and month alone read as the first of the month). A bare year is not a date.
std::optional<QDate> typedYearMonth(const QString& text);

} // namespace SheetInputs
