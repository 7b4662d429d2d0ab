#pragma once

#include <QString>
#include <QStringView>

// An entry as one line of a list: its control characters (line breaks, tabs, Shift+Enter's vertical tab) and the
// Unicode line and paragraph separators become blanks, a CR LF one blank.
QString listedLine(QStringView entry);

// A value that a user typed, pasted or a file brought, as a box quotes it: a short value whole; a long one as its
// start, "…" and its end, whole characters, so that the box keeps to its screen however long the value. Line
// breaks and other control characters become blanks: the quote is one line. A character that shows nothing is shown
// by its code (visibleText). Every box or message that quotes such a value quotes it through here.
QString quotedValue(QStringView value);

// A text with every character that shows nothing, or nothing of its own, written as its code ("1234<U+200B>567"): the
// format characters (zero-width spaces and joiners, direction marks, the byte order mark, the soft hyphen), the
// control characters, half a character (a lone surrogate) and the code points Unicode assigns no character. What a
// box names then reads as what the value holds.
QString visibleText(QStringView text);

// The characters a quote keeps of a long value: its first QuotedHead and its last QuotedTail.
inline constexpr int QuotedHead = 40;
inline constexpr int QuotedTail = 20;
