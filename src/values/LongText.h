#pragma once

#include <QString>
#include <QStringView>

namespace values {

// The longest text, in characters, that the program shows in a window and stores from an import: a memo field's
// text as a form's box takes it (65,535 characters), far beyond what any part of the document holds (a brief of
// 800 characters, an opinion of a page, a technical part of some pages). A window lays such a text out in a moment
// even as one paragraph; an import names a longer text and stores its beginning, and a window shows the beginning
// of a longer one that is stored.
inline constexpr qsizetype LongTextChars = 65535;

// Whether text is longer than LongTextChars.
inline bool isOverLong(QStringView text)
{
    return text.size() > LongTextChars;
}

// The beginning of text that is kept: its first LongTextChars characters (one fewer where the last would be half
// of a pair beyond the plane or of a line break CR LF), or the whole text when it is no longer.
QString longTextKept(QStringView text);

} // namespace values
