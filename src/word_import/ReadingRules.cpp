#include "word_import/ReadingRules.h"

#include "values/Blanks.h"
#include "values/DateText.h"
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

namespace {

// The dashes and waves people write between the two ends of a period: the hyphen, the hyphens and dashes of
// Unicode (what automatic formatting makes of " - " and "--"), the minus sign, the tilde, the wave dash and their
// full-width forms.
bool isPeriodDash(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'~':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2015: // horizontal bar
    case 0x2212: // minus sign
    case 0x301C: // wave dash
    case 0xFE58: // small em dash
    case 0xFE63: // small hyphen-minus
    case 0xFF0D: // full-width hyphen-minus
    case 0xFF5E: // full-width tilde
        return true;
    default:
        return false;
    }
}

// A hyphen that can as well stand inside a date ("2018-01").
bool isDateHyphen(QChar c)
{
    return c == QLatin1Char('-') || c.unicode() == 0xFF0D || c.unicode() == 0x2010 || c.unicode() == 0x2011;
}

// The text with blanks and period dashes removed at the end (atEnd) or at the start.
QString withoutDashes(const QString& text, bool atEnd)
{
    QStringView v(text);
    const auto edge = [](QChar c) { return values::isBlank(c) || isPeriodDash(c); };
    if (atEnd) {
        while (!v.isEmpty() && edge(v.back()))
            v.chop(1);
    } else {
        while (!v.isEmpty() && edge(v.front()))
            v = v.mid(1);
    }
    return trimBlanks(v);
}

bool isPeriodDate(const QString& text)
{
    const QString t = squeezed(text);
    if (values::readFreeDate(t).kind != values::FreeDate::None)
        return true;
    // A year alone ("2018", "2018年").
    static const QRegularExpression year(QStringLiteral("^[0-9\\x{FF10}-\\x{FF19}]{4}年?$"));
    return year.match(t).hasMatch();
}

// The open end as written: "至今" however the part after the separator says it.
QString periodEnd(const QString& text)
{
    const QString end = trimBlanks(text);
    return squeezed(end) == QStringLiteral("今") ? QStringLiteral("至今") : end;
}

} // namespace

Period period(const QString& text)
{
    if (const qsizetype to = text.indexOf(QChar(u'至')); to >= 0)
        return {withoutDashes(text.left(to), true), periodEnd(withoutDashes(text.mid(to + 1), false))};
    // The runs of dashes: [from, to).
    struct Run
    {
        qsizetype from, to;
    };
    QList<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isPeriodDash(text.at(i)))
            continue;
        qsizetype j = i;
        while (j < text.size() && isPeriodDash(text.at(j)))
            ++j;
        runs.append({i, j});
        i = j;
    }
    const auto split = [&](const Run& r) {
        return Period{trimBlanks(QStringView(text).left(r.from)), trimBlanks(QStringView(text).mid(r.to))};
    };
    // The runs that stand apart from a date's own hyphens: blanks beside them, or of another kind.
    QList<Run> apart;
    for (const Run& r : runs) {
        const bool blankBeside = (r.from > 0 && values::isBlank(text.at(r.from - 1))) ||
                                 (r.to < text.size() && values::isBlank(text.at(r.to)));
        if (blankBeside || r.to - r.from > 1 || !isDateHyphen(text.at(r.from)))
            apart.append(r);
    }
    // One date written with hyphens ("2018-01") is no period.
    if (runs.isEmpty() || (apart.isEmpty() && isPeriodDate(text)))
        return {trimBlanks(text), std::nullopt};
    if (runs.size() == 1)
        return split(runs.front());
    if (apart.size() == 1)
        return split(apart.front());
    for (const Run& r : runs) {
        const Period p = split(r);
        if (isPeriodDate(p.start) && isPeriodDate(*p.end))
            return p;
    }
    return {trimBlanks(text), std::nullopt};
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
