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

std::optional<QString> postCodeOf(const QString& address)
{
    if (address.size() <= 6)
        return std::nullopt;
    // Six digits that end the address after something else than a digit: a post code is never made up.
    static const QRegularExpression code(QStringLiteral("(?<![0-9])[0-9]{6}$"));
    const QString ascii = ReadingRules::asciiWidth(address);
    if (const auto m = code.match(ascii); m.hasMatch())
        return m.captured(0);
    return std::nullopt;
}

Address splitAddress(const QString& cell)
{
    // The post code at the end of a line of the cell, after the address and blanks (the export's two, or one before
    // six digits), or six digits on a line of their own: wherever that line stands, the last first.
    static const QRegularExpression joined(
        QStringLiteral("^(?:(.*\\S)(?:[ \\x{3000}]{2,}(\\d+)|[ \\x{3000}]+(\\d{6}))|(\\d{6}))$"));
    const QString t = trimBlanks(cell);
    const QString lineEnd = QStringLiteral("\r\n");
    QStringList lines = t.split(lineEnd);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const auto m = joined.match(trimBlanks(lines[i]));
        if (!m.hasMatch())
            continue;
        QString code;
        for (const int n : {2, 3, 4})
            if (code.isEmpty())
                code = m.captured(n);
        if (m.captured(1).isEmpty())
            lines.removeAt(i);
        else
            lines[i] = m.captured(1);
        return {trimBlanks(trimEmptyParagraphs(lines.join(lineEnd))), code};
    }
    return {t, postCodeOf(t)};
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
