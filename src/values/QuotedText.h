#pragma once

#include <QString>
#include <QStringView>

// An entry as one line of a list: its control characters (line breaks, tabs, Shift+Enter's vertical tab) and the
// Unicode line and paragraph separators become blanks, a CR LF one blank.
QString listedLine(QStringView entry);

// A value that a user typed, pasted or a file brought, as a box quotes it: a short value whole; a long one as its
// start, "…" and its end, whole characters, so that the box keeps to its screen however long the value. Line
// breaks and other control characters become blanks: the quote is one line. Every box or message that quotes such a
// value quotes it through here.
QString quotedValue(QStringView value);

// The characters a quote keeps of a long value: its first QuotedHead and its last QuotedTail.
inline constexpr int QuotedHead = 40;
inline constexpr int QuotedTail = 20;
