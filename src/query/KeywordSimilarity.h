#pragma once

#include <QString>
#include <QStringList>

// The rules of the keyword check of the formal review: how a 主题词 text splits into keyword items, when
// another project's 主题词 is similar enough to list, and how its share of found items is written.
namespace KeywordSimilarity {

// Splits a keyword text at ";", ",", blanks, "；" and "，": each part up to the first separator of what is left
// is an item, and what follows the separator is trimmed before the next split. Empty parts (two separators in a
// row, as in "a ;b") are no items; a text of separators only has none.
QStringList splitKeywords(const QString& text);

// How many of the items occur in keywords (case-sensitive substrings; a duplicate item counts each time).
int countFound(const QStringList& items, const QString& keywords);

// A project is listed when at least half of the items are found.
inline bool isSimilar(int found, int items)
{
    return items > 0 && 2 * found >= items;
}

// found / items as a percentage with one or two decimals, rounded half away from zero: 50.0, 66.67, 62.5, 100.0.
QString percentText(int found, int items);

} // namespace KeywordSimilarity
