#pragma once

#include <QString>

// Text rules shared by every window: the half-size rule of the Word import, the numeric value of a text. The texts
// of stored amounts and scores are values/SingleText.h, byte lengths in the system code page values/Gbk.h.

// The number of characters that the Word import keeps of a field of the given declared size: half of it,
// an exact half rounded to even (9 -> 4, 11 -> 6).
int importCharLimit(int declaredSize);

// Numeric value of a text: the number with which the text begins, by the values library's reading
// (values::leadingNumberInText: digits of either width, blanks of any kind passed over anywhere, a point of either
// width, an optional sign and exponent); 0 when the text does not begin with a number.
double textNumber(const QString& text);

// The recommended level (推荐等级) that a level text counts as for the contributor and unit limits: 1 to 3 as
// written; 0 for empty text or 0; 1 for anything else. A stored value outside the list ("4", a letter) is shown as
// stored, but counts as "1", the entry the level list would show for it.
int recommendedLevelOf(const QString& levelText);

// True when text is not empty and holds the digits 0-9 only.
bool isDigitsOnly(const QString& text);
