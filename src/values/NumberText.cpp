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

} // namespace

std::optional<double> numberInText(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;

    QByteArray form;
    form.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        const char a = asciiOf(text[i]);
        if (a == 0)
            return std::nullopt;
        form.append(a);
    }

    // sign? digits* (point digits*)? with at least one digit, then (e sign? digits+)?
    qsizetype i = 0;
    const qsizetype n = form.size();
    if (i < n && (form[i] == '+' || form[i] == '-'))
        ++i;
    bool digits = false;
    while (i < n && form[i] >= '0' && form[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < n && form[i] == '.') {
        ++i;
        while (i < n && form[i] >= '0' && form[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && form[i] == 'e') {
        ++i;
        if (i < n && (form[i] == '+' || form[i] == '-'))
            ++i;
        bool exponentDigits = false;
        while (i < n && form[i] >= '0' && form[i] <= '9') {
            ++i;
            exponentDigits = true;
        }
        if (!exponentDigits)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double value = QString::fromLatin1(form).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace values
