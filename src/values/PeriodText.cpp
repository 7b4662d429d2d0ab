#include "values/PeriodText.h"

#include "values/Blanks.h"
#include "values/DateText.h"
#include "values/NumberText.h"

#include <QList>
#include <QRegularExpression>

namespace values {

namespace {

// The dashes and waves people write between the two ends of a period: the hyphen, the hyphens and dashes of
// Unicode (what automatic formatting makes of " - " and "--"; GBK's "—" among them), the minus sign, the tilde, the
// wave dash and their full-width forms.
bool isDash(QChar c)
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

// The character before `at` and the one from `at` on, blanks passed over; a null character where there is none.
QChar before(QStringView text, qsizetype at)
{
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    return at > 0 ? text[at - 1] : QChar();
}

QChar from(QStringView text, qsizetype at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at < text.size() ? text[at] : QChar();
}

// "一" stands for a dash where a person typed it between two dates: after a date's digit or its 年, 月, 日 or 号, and
// before a digit. Anywhere else it is the numeral of a word ("一直在岗", "一期").
bool isNumeralDash(QStringView text, qsizetype at)
{
    if (text[at] != u'一')
        return false;
    const QChar left = before(text, at);
    const QChar right = from(text, at + 1);
    const bool dateEnds = digitOf(left) >= 0 || left == u'年' || left == u'月' || left == u'日' || left == u'号';
    return dateEnds && digitOf(right) >= 0;
}

bool isPeriodDash(QStringView text, qsizetype at)
{
    return isDash(text[at]) || isNumeralDash(text, at);
}

// A hyphen that can as well stand inside a date ("2018-01").
bool isDateHyphen(QChar c)
{
    return c == QLatin1Char('-') || c.unicode() == 0xFF0D || c.unicode() == 0x2010 || c.unicode() == 0x2011;
}

// The text without blanks and the cell marks a copied table cell brings along.
QString squeezed(QStringView text)
{
    QString t = withoutBlanks(text);
    t.remove(QChar(7));
    return t;
}

// A date as a period's side writes one: a whole date, a month (readFreeDate), or a year alone ("2018", "2018年").
bool isPeriodDate(QStringView text)
{
    const QString t = squeezed(text);
    if (t.isEmpty())
        return false;
    if (readFreeDate(t).kind != FreeDate::None)
        return true;
    static const QRegularExpression year(QStringLiteral("^[0-9\\x{FF10}-\\x{FF19}]{4}年?$"));
    return year.match(t).hasMatch();
}

// The words that leave a period's end open.
bool isOpenEnd(QStringView squeezedText)
{
    return squeezedText == u"今" || squeezedText == u"至今";
}

// No date written with its words is longer than this ("２００１年１２月３１日 23:59:59.999").
constexpr qsizetype LongestDate = 32;

// A side of a period: its date, and what it holds besides (the leftover; empty when the side is a date, or holds
// none). A side that holds no date is kept whole.
struct Side
{
    QString text;
    QString leftover;
    bool dated = false;
};

Side readSide(QStringView side, bool end)
{
    const QString whole = trimBlanks(side);
    if (whole.isEmpty() || isPeriodDate(whole))
        return {whole, {}, !whole.isEmpty()};
    QStringView v(whole);
    if (end) {
        // An open end and a note after it ("至今（在岗）").
        for (qsizetype k = qMin<qsizetype>(v.size(), 4); k > 0; --k)
            if (isOpenEnd(squeezed(v.left(k))) && !isBlank(v[k - 1]))
                return {trimBlanks(v.left(k)), trimBlanks(v.mid(k)), true};
    }
    // The longest date at the side's start, then at its end.
    for (qsizetype k = qMin(v.size() - 1, LongestDate); k >= 4; --k)
        if (isPeriodDate(v.left(k)))
            return {trimBlanks(v.left(k)), trimBlanks(v.mid(k)), true};
    for (qsizetype k = qMin(v.size() - 1, LongestDate); k >= 4; --k)
        if (isPeriodDate(v.right(k)))
            return {trimBlanks(v.right(k)), trimBlanks(v.left(v.size() - k)), true};
    return {whole, {}, false};
}

// The sides around a separator, each a date and its leftover.
Period sides(QStringView start, QStringView end, bool keepOpenWords)
{
    const Side s = readSide(start, false);
    Side e = readSide(end, true);
    if (keepOpenWords && squeezed(e.text) == u"今")
        e.text = QStringLiteral("至今");
    QString leftover = s.leftover;
    if (!e.leftover.isEmpty())
        leftover += (leftover.isEmpty() ? QString() : QStringLiteral(" ")) + e.leftover;
    return {s.text, e.text, leftover};
}

// The text with blanks and period dashes removed at the end (atEnd) or at the start.
QStringView withoutDashes(QStringView v, bool atEnd)
{
    const auto edge = [](QChar c) { return isBlank(c) || isDash(c); };
    if (atEnd) {
        while (!v.isEmpty() && edge(v.back()))
            v.chop(1);
    } else {
        while (!v.isEmpty() && edge(v.front()))
            v = v.mid(1);
    }
    return v;
}

} // namespace

Period readPeriod(QStringView text)
{
    // 至 or 到, whichever comes first; the dashes beside it are neither side's.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'至' || text[i] == u'到')
            return sides(withoutDashes(text.left(i), true), withoutDashes(text.mid(i + 1), false), true);
    }
    // The runs of dashes: [from, to).
    struct Run
    {
        qsizetype from, to;
    };
    QList<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isPeriodDash(text, i))
            continue;
        qsizetype j = i;
        while (j < text.size() && isPeriodDash(text, j))
            ++j;
        runs.append({i, j});
        i = j;
    }
    const auto split = [&](const Run& r) { return sides(text.left(r.from), text.mid(r.to), false); };
    // The runs that stand apart from a date's own hyphens: blanks beside them, or of another kind.
    QList<Run> apart;
    for (const Run& r : runs) {
        const bool blankBeside =
            (r.from > 0 && isBlank(text[r.from - 1])) || (r.to < text.size() && isBlank(text[r.to]));
        if (blankBeside || r.to - r.from > 1 || !isDateHyphen(text[r.from]))
            apart.append(r);
    }
    const auto alone = [&] {
        const Side s = readSide(text, false);
        return Period{s.text, std::nullopt, s.leftover};
    };
    // One date written with hyphens ("2018-01") is no period.
    if (runs.isEmpty() || (apart.isEmpty() && isPeriodDate(text)))
        return alone();
    if (runs.size() == 1)
        return split(runs.front());
    if (apart.size() == 1)
        return split(apart.front());
    // Among hyphens that dates hold too: the one between two dates, else the one between two sides that each hold
    // a date and a note.
    for (const Run& r : runs)
        if (isPeriodDate(text.left(r.from)) && isPeriodDate(text.mid(r.to)))
            return split(r);
    for (const Run& r : runs)
        if (readSide(text.left(r.from), false).dated && readSide(text.mid(r.to), true).dated)
            return split(r);
    return alone();
}

} // namespace values
