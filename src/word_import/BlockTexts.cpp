#include "word_import/BlockTexts.h"

#include "values/Blanks.h"
#include "values/NumberText.h"
#include "word_import/ReadingRules.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace BlockTexts {

namespace {

const QChar CellMark(7);

int wholeNumber(const QString& text)
{
    // Digits of any width, or a Chinese numeral ("第一完成人", "第十五完成单位").
    // The whole text: "1、2" is no rank, and neither is "1名".
    const QString t = ReadingRules::squeezed(ReadingRules::asciiWidth(text));
    if (const int n = ReadingRules::numeralValue(t); n > 0)
        return n;
    const std::optional<double> v = values::numberInText(t);
    if (!v || *v != std::floor(*v) || *v < 1 || *v > 2147483647.0)
        return 0;
    return int(*v);
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\v');
}

[[noreturn]] void unreadableRank(const QString& text)
{
    throw std::runtime_error(QStringLiteral("名次“%1”无法读出。").arg(text).toStdString());
}

} // namespace

QString trimBlanks(const QString& text)
{
    return ReadingRules::trimBlanks(text);
}

int contributorRank(const QString& text)
{
    const qsizetype di = text.indexOf(QStringLiteral("第"));
    const qsizetype wan = text.indexOf(QStringLiteral("完"));
    if (di < 0 || wan < 0 || wan < di)
        unreadableRank(text);
    return wholeNumber(text.mid(di + 1, wan - di - 1));
}

bool typedRank(const QString& text)
{
    QString rest = ReadingRules::squeezed(text);
    for (const char16_t* formWord : {u"完成单位", u"完成人", u"第"})
        rest.remove(QString::fromUtf16(formWord));
    return !rest.isEmpty();
}

int unitRank(const QString& text)
{
    const qsizetype di = text.indexOf(QStringLiteral("第"));
    const qsizetype wan = text.indexOf(QStringLiteral("完"));
    if (di < 0 && wan < 0)
        unreadableRank(text);
    if (wan < di)
        return wholeNumber(text.mid(di + 1, 1));
    const qsizetype from = di < 0 ? 0 : di + 1;
    return wholeNumber(text.mid(from, wan - from));
}

QString beyondRank(const QString& text, const QString& formWord)
{
    QString rest = ReadingRules::squeezed(text);
    static const QRegularExpression rank(QStringLiteral("第[0-9０-９零〇一二三四五六七八九十]+|^[0-9０-９]+"));
    if (const auto m = rank.match(rest); m.hasMatch())
        rest.remove(m.capturedStart(), m.capturedLength());
    if (const qsizetype at = rest.indexOf(formWord); at >= 0)
        rest.remove(at, formWord.size());
    return rest;
}

namespace {

// The post code that ends a line of an address, and the line's text before it (the word 邮编 or 邮政编码 dropped).
struct LineCode
{
    QString before;
    QString code; // in ASCII digits
};

// Six digits standing alone (the line's only text, or after a blank) or after 邮编/邮政编码, never the digits after
// 电话, 手机 or 传真, nor the end of a longer number; the export's own join (the address, two blanks or more and the
// post code) gives back whatever digits it wrote.
std::optional<LineCode> lineCode(const QString& line)
{
    static const QRegularExpression tail(
        QStringLiteral("^(.*?)((?:邮政编码|邮编)[ \\x{3000}]*:?)?([ \\x{3000}]*)([0-9]+)$"));
    static const QRegularExpression phone(
        QStringLiteral("(?:电话|手机|传真)(?:号码|号)?[ \\x{3000}]*:?[ \\x{3000}]*$"));
    static const QRegularExpression numberEnd(QStringLiteral("[0-9+\\-]$"));
    const QString trimmed = trimBlanks(line);
    const QString ascii = ReadingRules::asciiWidth(trimmed);
    const auto m = tail.match(ascii);
    if (!m.hasMatch())
        return std::nullopt;
    const QString before = trimBlanks(m.captured(1));
    const bool labelled = m.capturedLength(2) > 0;
    const qsizetype blanks = m.capturedLength(3);
    const QString digits = m.captured(4);
    if (phone.match(before).hasMatch())
        return std::nullopt;
    const bool standsAlone = before.isEmpty() || (blanks >= 1 && !numberEnd.match(before).hasMatch());
    const bool exportJoin = !before.isEmpty() && !labelled && blanks >= 2;
    if (!exportJoin && !(digits.size() == 6 && (labelled || standsAlone)))
        return std::nullopt;
    return LineCode{trimBlanks(trimmed.left(m.capturedLength(1))), digits};
}

} // namespace

std::optional<QString> postCodeOf(const QString& address)
{
    if (address.size() <= 6)
        return std::nullopt;
    if (const auto found = lineCode(address); found && !found->before.isEmpty())
        return found->code;
    return std::nullopt;
}

Address splitAddress(const QString& cell)
{
    // The post code at the end of a line of the cell, or on a line of its own: wherever that line stands, the last
    // first.
    const QString t = trimBlanks(cell);
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList lines = t.split(lineEnd);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const std::optional<LineCode> found = lineCode(lines[i]);
        if (!found)
            continue;
        if (found->before.isEmpty())
            lines.removeAt(i);
        else
            lines[i] = found->before;
        return {trimBlanks(trimEmptyParagraphs(lines.join(lineEnd))), found->code};
    }
    return {t, std::nullopt};
}

QString labelText(const QString& cell)
{
    QString t = ReadingRules::squeezed(cell);
    while (t.endsWith(QStringLiteral("：")) || t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t;
}

Split splitDuty(const QString& text)
{
    qsizetype at = -1;
    for (const QString& sep : {QStringLiteral(" "), QStringLiteral(","), QStringLiteral("、")}) {
        const qsizetype p = text.indexOf(sep);
        if (p >= 0 && (at < 0 || p < at))
            at = p;
    }
    if (at < 0)
        return {trimBlanks(text), std::nullopt};
    // A dash beside the separator ("讲师 - 高级工程师") is part of it: neither value holds it.
    static const QRegularExpression dashBefore(QStringLiteral("[-‐–—―－−~～]+$"));
    static const QRegularExpression dashAfter(QStringLiteral("^[-‐–—―－−~～]+"));
    QString first = trimBlanks(text.left(at));
    QString second = trimBlanks(text.mid(at + 1));
    if (text.at(at) == QLatin1Char(' ')) {
        first = trimBlanks(first.remove(dashBefore));
        second = trimBlanks(second.remove(dashAfter));
    }
    return {first, second};
}

QString after(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

QString before(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.left(at);
}

QString beforeLine(const QString& text, const QString& marker)
{
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype at = lineStart;
        while (at < text.size() && values::isBlank(text.at(at)) && !isLineEnd(text.at(at)))
            ++at;
        if (QStringView(text).mid(at).startsWith(marker))
            return text.left(lineStart);
        qsizetype next = lineStart;
        while (next < text.size() && !isLineEnd(text.at(next)))
            ++next;
        if (next >= text.size())
            break;
        lineStart = next + 1;
    }
    return text;
}

QString trimLines(const QString& text)
{
    // Every blank but the tab and the ideographic space, which indent a paragraph's first line.
    const auto edge = [](QChar c) {
        return c == CellMark || (values::isBlank(c) && c != QLatin1Char('\t') && c != QChar(0x3000));
    };
    qsizetype a = 0, b = text.size();
    while (a < b && edge(text.at(a)))
        ++a;
    while (b > a && edge(text.at(b - 1)))
        --b;
    // Blanks alone, of whatever kind, are no text.
    if (values::trimmedWhere(QStringView(text).mid(a, b - a), values::isBlank).isEmpty())
        return {};
    return text.mid(a, b - a);
}

QString trimEmptyParagraphs(const QString& text)
{
    const QString mark = QStringLiteral("\r\n");
    QStringList paragraphs = text.split(mark);
    const auto empty = [](const QString& p) { return trimBlanks(p).isEmpty(); };
    while (!paragraphs.isEmpty() && empty(paragraphs.front()))
        paragraphs.removeFirst();
    while (!paragraphs.isEmpty() && empty(paragraphs.back()))
        paragraphs.removeLast();
    return paragraphs.join(mark);
}

void GatheredText::addLine(const QString& line, bool endsParagraph)
{
    m_text += line;
    if (endsParagraph)
        m_text += QStringLiteral("\r\n");
}

bool GatheredText::isEmpty() const
{
    return text().isEmpty();
}

QString GatheredText::text() const
{
    return trimEmptyParagraphs(m_text);
}

QString withoutTitleParagraph(const QString& text, const QString& title)
{
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    QString first = trimBlanks(end < 0 ? text : text.left(end));
    // The number in front of a title: digits and a full stop, full-width or ASCII.
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit())
        ++digits;
    if (digits > 0 && digits < first.size() &&
        (first.at(digits) == QLatin1Char('.') || first.at(digits) == QChar(0xFF0E)))
        first = trimBlanks(first.mid(digits + 1));
    if (first != title)
        return text;
    return end < 0 ? QString() : text.mid(end + 2);
}

QString storedCellText(const QString& selectionText)
{
    // A table inside the cell: each of its cells ends in "\r\a" and each of its rows in one more, an empty cell is
    // "\r\a" alone; its cells are lines of the text, one each, with no empty line after a row.
    static const QRegularExpression cellEnds(QStringLiteral("(?:\r\a){2,}"));
    QString t = selectionText;
    t.replace(cellEnds, QStringLiteral("\r\a"));
    if (t.endsWith(QStringLiteral("\r\a")))
        t.chop(2);
    t.remove(CellMark);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\v'), QLatin1Char('\r'));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    t.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    return t;
}

QString sheet1Contribution(const QString& block)
{
    const QString label = QStringLiteral("对项目的主要贡献：");
    const qsizetype at = block.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype from = at + label.size();
    // The signature is the form's line; a sentence of the contribution that mentions it stays.
    return trimLines(beforeLine(block.mid(from), QStringLiteral("本人签字：")));
}

} // namespace BlockTexts
