#include "platform/dialogs/QuotedValue.h"

#include "platform/dialogs/ListedBox.h"

namespace {

// Where a cut at `at` falls between whole characters: never between the two halves of a surrogate pair.
qsizetype wholeCharacters(const QString& text, qsizetype at)
{
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        return at - 1;
    return at;
}

} // namespace

QString quotedValue(QStringView value)
{
    const QString line = listedLine(value);
    if (line.size() <= QuotedHead + QuotedTail + 1)
        return line;
    const qsizetype headEnd = wholeCharacters(line, QuotedHead);
    qsizetype tailStart = line.size() - QuotedTail;
    if (tailStart > 0 && line[tailStart].isLowSurrogate() && line[tailStart - 1].isHighSurrogate())
        ++tailStart;
    return line.left(headEnd) + QStringLiteral("…") + line.mid(tailStart);
}
