#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The one rule by which the exchange import stores a value of the file in a system field, whether a project is
// written row by row or copied with its group (whose SQL functions call it).
namespace ImportValueRule {

// A text (its UTF-8) longer than `size`, the declared size of its field in GBK bytes, cut to that size as the editor
// and the Word import keep their values (gbkLeft); nothing when it fits. A text within the size in UTF-8 bytes is
// within it in GBK: only a longer one is looked at as text.
std::optional<QString> cutToField(QByteArrayView utf8, int size);

// A text (its UTF-8) of a field without a declared size (a memo) longer than the program keeps
// (values::LongTextChars characters), cut to that beginning; nothing when it is within. A text of no more UTF-8 bytes
// than that is within it in characters: only a longer one is looked at as text.
std::optional<QString> cutLongText(QByteArrayView utf8);

// A real value of the single-precision field `field` as the decimal its field shows (storedSingle), so that a value
// another installation stored through single precision comes in as the decimal it was shown as.
double storedDecimal(const QString& field, double value);

// Whether a declared type makes its field a number field (an integer, a real, a single-precision number, a yes or
// no): the text a file holds for such a field is read as a number (numberOfText), never stored as text.
bool isNumberType(const QString& declared);

// The number that a text (its UTF-8) of the file holds for the number field `field`, by the one number rule
// (values::numberInText): a whole number as an integer, any other within the field's decimals when it is a
// single-precision field (single); for an amount field (投资额1..3) the amount it gives in 万元 by the amount rule of
// every door (values::readAmount: its unit word read, within its two decimals), a real, and one beyond the range
// throws. A text of blanks alone is no value (Null). Throws db::DbError, naming the field
// and the text, for a text that holds no number: the project is then not stored.
QVariant numberOfText(QByteArrayView utf8, const QString& field, bool single);

// Whether a declared type makes its field a date field (a date, a date and time).
bool isDateType(const QString& declared);

// The date that a value (its UTF-8: a text, or a number as the engine writes it) of the file gives for the date field
// `field`, by the one date reading (values::readMoment), with the time of day it writes, in the one text of a moment
// (values::storedMomentText: "2001-05-03" for a day, "2001-05-03 10:30:00" with its time, ".250" with a fraction of
// a second), since the date fields hold moments. A text of blanks alone is no value (Null). Throws db::DbError, naming
// the field and the text, for a value that is no date: the project is then not stored.
QVariant dateOfText(QByteArrayView utf8, const QString& field);

// Throws db::DbError, naming the field, for an infinite number (which a file may hold as a real): no number field
// stores one; nor does an amount field (投资额1..3) a number beyond the range of every door (values::LargestAmount).
void checkFinite(const QString& field, double value);

} // namespace ImportValueRule
