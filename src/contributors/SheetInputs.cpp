/*
 * Helpers that show and read stored values in the contributor sheets' pick-only lists, long-text
 * boxes and year-month pickers. fillPickList records in a widget property how many entries it put
 * in the list. showPickValue may append one extra entry for a stored value the list lacks, and
 * every later showPickValue or clearPick drops entries past the recorded count. The date helpers
 * work out what a save would write for a picker, so that the period can be checked before saving.
 */
#include "contributors/SheetInputs.h"

#include "core/ChildDates.h"
#include "units/YearMonthEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

namespace SheetInputs {

void setMinimumLines(QPlainTextEdit* box, int lines)
{
    // Only a horizontal bar that is always shown is counted; an as-needed bar is not.
    const int scrollBar =
        box->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? box->horizontalScrollBar()->sizeHint().height() : 0;
    const int margins = int(2 * box->document()->documentMargin()) + 2 * box->frameWidth();
    box->setMinimumHeight(lines * box->fontMetrics().lineSpacing() + margins + scrollBar);
}

namespace {

const char* const kBaseCount = "velkBaseCount";

int baseCount(const QComboBox* box)
{
    const QVariant v = box->property(kBaseCount);
    // A list never filled by fillPickList has no recorded count, so all its entries count as base
    // and none is dropped.
    return v.isValid() ? v.toInt() : box->count();
}

void dropExtras(QComboBox* box)
{
    const int base = baseCount(box);
    while (box->count() > base)
        box->removeItem(box->count() - 1);
}

} // namespace

QString text(const QVariant& stored)
{
    return stored.isNull() ? QString(QLatin1String("")) : stored.toString();
}

void fillPickList(QComboBox* box, const QStringList& values, bool emptyFirst)
{
    box->clear();
    if (emptyFirst || values.isEmpty())
        box->addItem(QString(QLatin1String("")));
    box->addItems(values);
    // Recorded after the empty entry, so that entry counts as base and is never dropped.
    box->setProperty(kBaseCount, box->count());
    box->setCurrentIndex(-1);
}

void showPickValue(QComboBox* box, const QVariant& stored, bool lastEqual)
{
    dropExtras(box);
    const QString value = text(stored);
    int found = -1;
    // With lastEqual the loop keeps going and keeps the last match; otherwise it stops at the
    // first.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == value) {
            found = i;
            if (!lastEqual)
                break;
        }
    }
    if (found < 0) {
        // E.g. a stored value that no base entry holds is appended, picked, and removed again by
        // the next show or clear.
        box->addItem(value);
        found = box->count() - 1;
    }
    box->setCurrentIndex(found);
}

void clearPick(QComboBox* box)
{
    dropExtras(box);
    box->setCurrentIndex(-1);
}

QString pickedText(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString(QLatin1String("")) : box->currentText();
}

std::optional<QDate> dateToStore(const YearMonthEdit* picker)
{
    if (picker->isUserChanged())
        return picker->fullDate();
    const QString stored = text(picker->valueToStore());
    // An untouched picker whose date formats to the kept stored text uses its own date; otherwise
    // the stored text is parsed, which may give nothing.
    if (stored == writeChildDate(picker->fullDate()))
        return picker->fullDate();
    return readChildDate(stored);
}

bool periodInOrder(const YearMonthEdit* start, const YearMonthEdit* end)
{
    const auto from = dateToStore(start);
    const auto to = dateToStore(end);
    // An unknown date on either side counts as in order.
    return !(from && to && *from > *to);
}

std::optional<QDate> typedYearMonth(const QString& typed)
{
    // The year must be followed by a month: "2005" alone is a number, not a date.
    static const QRegularExpression withMonth(QStringLiteral("^\\s*\\d{2,4}\\s*[-./年]\\s*\\d{1,2}"));
    if (!withMonth.match(typed).hasMatch())
        return std::nullopt;
    // E.g. "2005 年 3" matches, and with its spaces removed readChildDate receives "2005年3".
    return readChildDate(QString(typed).remove(QLatin1Char(' ')));
}

} // namespace SheetInputs
