/*
 * Flattens a value to one line with listedLine and, above QuotedHead + QuotedTail + 1 characters,
 * keeps only its head and tail around "…". The cuts are moved so that no surrogate pair is split.
 * Each kept part then passes through visibleText, which swaps characters that show nothing for
 * their "<U+XXXX>" codes.
 */
#include "values/QuotedText.h"

namespace {

// Where a cut at `at` falls between whole characters: never between the two halves of a surrogate pair.
qsizetype wholeCharacters(const QString& text, qsizetype at)
{
    // With a pair at 39 and 40, a cut at 40 becomes 39, so the high half moves to the dropped
    // part.
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        return at - 1;
    return at;
}

// The code of a character that visibleText writes out: "<U+200B>", four hexadecimal digits at least.
QString codeOf(char32_t c)
{
    // 0x200B gives "<U+200B>" and 0x7 gives "<U+0007>"; code points above FFFF take five or six
    // digits.
    return QStringLiteral("<U+%1>").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool showsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

} // namespace

QString visibleText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        // A lone half stays its own code unit, and its surrogate category gets it written as a
        // code.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (showsNothing(c))
            shown += codeOf(c);
        else
            shown += text.mid(i, length);
        i += length - 1;
    }
    return shown;
}

QString listedLine(QStringView entry)
{
    QString line;
    line.reserve(entry.size());
    for (qsizetype i = 0; i < entry.size(); ++i) {
        const QChar c = entry[i];
        // The CR is dropped and the LF after it becomes the one blank.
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
    // Up to 61 characters, the cut form ("…" between 40 and 20) would be no shorter.
    if (line.size() <= QuotedHead + QuotedTail + 1)
        return visibleText(line);
    const qsizetype headEnd = wholeCharacters(line, QuotedHead);
    qsizetype tailStart = line.size() - QuotedTail;
    // A tail starting on a pair's low half starts one later, so the tail keeps 19 units.
    if (tailStart > 0 && line[tailStart].isLowSurrogate() && line[tailStart - 1].isHighSurrogate())
        ++tailStart;
    return visibleText(QStringView(line).left(headEnd)) + QStringLiteral("…") +
           visibleText(QStringView(line).mid(tailStart));
}
