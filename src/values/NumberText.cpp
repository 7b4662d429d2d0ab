#include "values/NumberText.h"

#include "values/Blanks.h"

#include <cmath>

namespace values {

int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'０' && u <= u'９')
        return u - u'０';
    return -1;
}

namespace {

// The ASCII form of a character that the number rule reads in either width, 0 for any other.
char asciiOf(QChar c)
{
    const int digit = digitOf(c);
    if (digit >= 0)
        return char('0' + digit);
    switch (c.unicode()) {
    case u'.':
    case u'．':
        return '.';
    case u'+':
    case u'＋':
        return '+';
    case u'-':
    case u'－':
        return '-';
    case u'e':
    case u'ｅ':
        return 'e';
    case u'E':
    case u'Ｅ':
        return 'e';
    default:
        return 0;
    }
}

// The length of the longest start of an ASCII form that is a number: sign? digits* (point digits*)? with at least one
// digit, then (e sign? digits+)?; -1 when no start is one.
qsizetype numberLength(const QByteArray& form)
{
    qsizetype i = 0;
    const qsizetype n = form.size();
    const auto isDigit = [&](qsizetype at) { return at < n && form[at] >= '0' && form[at] <= '9'; };
    if (i < n && (form[i] == '+' || form[i] == '-'))
        ++i;
    bool digits = false;
    for (; isDigit(i); ++i)
        digits = true;
    if (i < n && form[i] == '.')
        for (++i; isDigit(i); ++i)
            digits = true;
    if (!digits)
        return -1;
    if (i < n && form[i] == 'e') {
        qsizetype e = i + 1;
        if (e < n && (form[e] == '+' || form[e] == '-'))
            ++e;
        if (isDigit(e)) {
            while (isDigit(e))
                ++e;
            i = e;
        }
    }
    return i;
}

} // namespace

std::optional<qint64> smallWholeNumber(double value)
{
    // The range first: a double beyond the range of qint64 has no integer to convert to.
    if (!(std::fabs(value) < 1e15) || value != std::trunc(value))
        return std::nullopt;
    return qint64(value);
}

std::optional<double> numberInText(QStringView text)
{
    const QStringView trimmed = trimmedWhere(text, isBlank);
    QByteArray form;
    form.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        const char a = asciiOf(c);
        if (a == 0)
            return std::nullopt;
        form.append(a);
    }

    if (numberLength(form) != form.size())
        return std::nullopt;
    bool ok = false;
    const double value = QString::fromLatin1(form).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> groupedNumberInText(QStringView text)
{
    const auto isSeparator = [](QChar c) { return c == QLatin1Char(',') || c == QChar(u'，'); };
    qsizetype first = 0;
    while (first < text.size() && !isSeparator(text[first]))
        ++first;
    if (first == text.size())
        return numberInText(text);

    // The whole part: the digits before the point or the exponent, after the blanks and the sign.
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start < text.size() && (asciiOf(text[start]) == '+' || asciiOf(text[start]) == '-'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && (digitOf(text[end]) >= 0 || isSeparator(text[end])))
        ++end;

    // Groups of three digits after each separator, one to three before the first.
    QString plain;
    plain.reserve(text.size());
    plain.append(text.left(start));
    int group = 0;
    bool grouped = false;
    for (qsizetype i = start; i < end; ++i) {
        if (isSeparator(text[i])) {
            if (group == 0 || group > 3 || (grouped && group != 3))
                return std::nullopt;
            grouped = true;
            group = 0;
            continue;
        }
        ++group;
        plain.append(text[i]);
    }
    if (group != 3)
        return std::nullopt;
    plain.append(text.mid(end));
    return numberInText(plain);
}

std::optional<double> amountInText(QStringView text, AmountUnit unit, AmountUnit bare)
{
    struct Word
    {
        const char16_t* text;
        AmountUnit unit;
    };
    // The longer words first: "万元" before "元".
    static constexpr Word Words[] = {{u"万元", AmountUnit::TenThousandYuan},
                                     {u"万", AmountUnit::TenThousandYuan},
                                     {u"亿元", AmountUnit::HundredMillionYuan},
                                     {u"亿", AmountUnit::HundredMillionYuan},
                                     {u"元", AmountUnit::Yuan}};
    QStringView number = trimmedWhere(text, isBlank);
    AmountUnit written = bare;
    for (const Word& word : Words) {
        if (number.endsWith(QStringView(word.text))) {
            number = trimmedWhere(number.chopped(QStringView(word.text).size()), isBlank);
            written = word.unit;
            break;
        }
    }
    const std::optional<double> value = groupedNumberInText(number);
    if (!value)
        return std::nullopt;
    // By the whole ratio of the two units, so that an amount in its own unit is the number as written.
    const auto from = qint64(written);
    const auto to = qint64(unit);
    return from >= to ? *value * double(from / to) : *value / double(to / from);
}

WholeReading wholeNumberInText(QStringView text, qint64 min, qint64 max)
{
    const std::optional<double> value = numberInText(text);
    if (!value)
        return {std::nullopt, WholeFault::NoNumber};
    if (*value < double(min) || *value > double(max))
        return {std::nullopt, WholeFault::OutOfRange};
    if (*value != std::trunc(*value))
        return {std::nullopt, WholeFault::Fraction};
    return {qint64(*value), WholeFault::None};
}

std::optional<double> leadingNumberInText(QStringView text)
{
    QByteArray form;
    form.reserve(text.size());
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        const char a = asciiOf(c);
        if (a == 0)
            break;
        form.append(a);
    }
    const qsizetype end = numberLength(form);
    if (end < 0)
        return std::nullopt;
    return numberInText(QString::fromLatin1(form.left(end)));
}

} // namespace values
