#include "word_import/ReadingRules.h"

#include "values/Blanks.h"
#include "values/NumberText.h"

#include <QRegularExpression>

namespace ReadingRules {

namespace {

const QChar CellMark(7);

// A blank or the cell mark that a copied cell brings along.
bool isBlankOrCellMark(QChar c)
{
    return values::isBlank(c) || c == CellMark;
}

// A blank that a copied value loses at its ends: every blank but those that carry the document's layout.
bool isEdgeBlank(QChar c)
{
    return values::isBlank(c) && !isLayoutBlank(c);
}

// The value of a Chinese numeral from 一 to 九十九 ("十五", "二十"), or -1.
int chineseNumber(QStringView t)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    const auto digit = [&](QChar c) { return int(digits.indexOf(c)); };
    if (t.isEmpty() || t.size() > 3)
        return -1;
    const qsizetype ten = t.indexOf(QChar(u'十'));
    if (ten < 0)
        return t.size() == 1 ? digit(t.front()) : -1;
    const int tens = ten == 0 ? 1 : ten == 1 ? digit(t.front()) : -1;
    const int ones = ten + 1 == t.size() ? 0 : ten + 2 == t.size() ? digit(t.back()) : -1;
    if (tens <= 0 || ones < 0)
        return -1;
    return tens * 10 + ones;
}

} // namespace

int numeralValue(QStringView text)
{
    return qMax(0, chineseNumber(text));
}

bool isLayoutBlank(QChar c)
{
    if (!values::isBlank(c))
        return false;
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x3000:
        return true;
    default:
        return false;
    }
}

QString trimBlanks(QStringView text)
{
    const QStringView kept = values::trimmedWhere(text, isEdgeBlank);
    // Blanks alone, of whatever kind, are no value: what an empty cell holds.
    if (values::trimmedWhere(kept, values::isBlank).isEmpty())
        return {};
    return kept.toString();
}

QString dropOneTab(QString text)
{
    if (text.startsWith(QLatin1Char('\t')))
        text = trimBlanks(text.mid(1));
    if (text.endsWith(QLatin1Char('\t')))
        text = trimBlanks(text.chopped(1));
    return text;
}

QString squeezed(QStringView text)
{
    QString t = values::withoutBlanks(text);
    t.remove(CellMark);
    return t;
}

QString asciiWidth(QStringView text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text)
        t += c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E ? QChar(c.unicode() - 0xFEE0) : c;
    return t;
}

std::optional<double> amount(const QString& text)
{
    // The amount fields count 万元; the cell marks a copied cell brings along are no part of the value.
    return values::amountInText(QString(text).remove(CellMark), values::AmountUnit::TenThousandYuan);
}

values::AmountReading storedAmount(const QString& text)
{
    return values::readAmount(QString(text).remove(CellMark));
}

std::optional<bool> yesNo(const QString& text)
{
    const QString t = squeezed(text);
    for (const char16_t* yes : {u"是", u"可", u"可以", u"公布", u"可公布", u"可以公布", u"能", u"Y", u"y", u"1"})
        if (t == QStringView(yes))
            return true;
    for (const char16_t* no : {u"否", u"不", u"不可", u"不可以", u"不公布", u"不可公布", u"不能", u"N", u"n", u"0"})
        if (t == QStringView(no))
            return false;
    return std::nullopt;
}

std::optional<int> prizeLevel(const QString& text)
{
    QString t = squeezed(asciiWidth(text));
    if (t.endsWith(QChar(u'奖')))
        t.chop(1);
    if (t.endsWith(QChar(u'等')))
        t.chop(1);
    int n = chineseNumber(t);
    if (n < 0) {
        bool ok = false;
        n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return n >= 1 && n <= 3 ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> rankNumber(const QString& text)
{
    const QString t = squeezed(asciiWidth(text));
    const qsizetype di = t.indexOf(QChar(u'第'));
    qsizetype end = di + 1;
    while (end < t.size() && t.at(end) != QChar(u'完') && t.at(end) != QChar(u'名'))
        ++end;
    if (di < 0 || end == di + 1)
        return std::nullopt;
    const QString number = t.mid(di + 1, end - di - 1);
    bool ok = false;
    int n = number.toInt(&ok);
    if (!ok)
        n = chineseNumber(number);
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

QStringList taskSources(const QString& cell)
{
    static const QRegularExpression separators(QStringLiteral("[,，、 \\t]+"));
    QStringList sources;
    for (const QString& part : cell.split(separators, Qt::SkipEmptyParts)) {
        const QChar first = part.front().toUpper();
        if (first < QLatin1Char('A') || first > QLatin1Char('L'))
            break;
        sources.append(part);
        if (sources.size() == 3)
            break;
    }
    return sources;
}

QString afterColon(const QString& text)
{
    // The label ends at its colon: a colon in the value (a time of day) is the value's.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(':') || text.at(i) == QChar(u'：'))
            return text.mid(i + 1);
    return text;
}

namespace {

QStringView trimmedForm(const QString& line)
{
    QStringView v(line);
    while (!v.isEmpty() && isBlankOrCellMark(v.front()))
        v = v.mid(1);
    while (!v.isEmpty() && isBlankOrCellMark(v.back()))
        v.chop(1);
    return v;
}

} // namespace

bool isFormLine(const QString& line, const QString& formText)
{
    const QString v = squeezed(line);
    const QString form = squeezed(formText);
    if (v == form)
        return true;
    if (!v.endsWith(form))
        return false;
    // The part before the form's text is its numbering: digits or Chinese numerals and one stop mark.
    static const QRegularExpression numbering(QStringLiteral("^[0-9\\x{FF10}-\\x{FF19}一二三四五六七八九十]+[、．.]$"));
    return numbering.match(v.left(v.size() - form.size())).hasMatch();
}

bool beginsWithLabel(const QString& line, const QString& label)
{
    return trimmedForm(line).startsWith(label);
}

bool isDateLine(const QString& line)
{
    static const QRegularExpression date(QStringLiteral("^[0-9]*年[0-9]*月[0-9]*日$"));
    return date.match(squeezed(line)).hasMatch();
}

} // namespace ReadingRules
