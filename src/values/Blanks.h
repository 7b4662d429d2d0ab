#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// What the program counts as a blank, wherever a text is trimmed or compared without its blanks.
namespace values {

// Every blank: the ASCII space, tab, line feed, carriage return, vertical tab and form feed; the no-break space
// (U+00A0), the ideographic space (U+3000) and the other Unicode spaces and line separators; the zero-width
// space (U+200B) and the zero-width no-break space (U+FEFF), which pasted text carries unseen.
bool isBlank(QChar c);

// text without the characters at its start and its end for which isTrimmed holds.
template <typename Pred> QStringView trimmedWhere(QStringView text, Pred isTrimmed)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// text without the blanks at its start and its end.
QString trimBlanks(QStringView text);

// text without any blank.
QString withoutBlanks(QStringView text);

} // namespace values
