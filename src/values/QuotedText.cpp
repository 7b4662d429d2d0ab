#include "values/QuotedText.h"

namespace {

// Where a cut at `at` falls between whole characters: never between the two halves of a surrogate pair.
qsizetype wholeCharacters(const QString& text, qsizetype at)
{
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        return at - 1;
    return at;
}

} // namespace

QString listedLine(QStringView entry)
{
    QString line;
    line.reserve(entry.size());
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry[i];
        if (c == QLatin1Char('\r') && i + 1 < entry.size() && entry[i + 1] == QLatin1Char('\n'))
            continue; // one break, one blank
        line += c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
                    ? QLatin1Char(' ')
                    : c;
    }
    return line;
}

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
