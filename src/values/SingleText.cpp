#include "values/SingleText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace values {

namespace {

// value rounded half away from zero on its shortest decimal form, keeping its first `kept(exponent)` digits,
// where exponent is the power of ten of its first digit.
template <typename Kept> double roundedDecimal(double value, Kept kept)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // The shortest form that reads back as value: d.ddddde±x.
    char form[40];
    const auto written = std::to_chars(form, form + sizeof form, std::fabs(value), std::chars_format::scientific);
    const char* e = static_cast<const char*>(std::memchr(form, 'e', size_t(written.ptr - form)));
    char digits[24];
    int count = 0;
    for (const char* p = form; p < e; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);

    const int keep = kept(exponent);
    if (keep >= count)
        return value;
    if (keep < 0)
        return 0.0;
    const bool up = digits[keep] >= '5';
    count = keep;
    if (up) {
        int i = count - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            // All nines: one digit more in front, a power of ten higher.
            std::memmove(digits + 1, digits, size_t(count));
            digits[0] = '1';
            ++count;
            ++exponent;
        }
    }
    if (count == 0)
        return 0.0;
    // digits stand for 0.digits times ten to the power exponent + 1.
    char text[48] = "0.";
    std::memcpy(text + 2, digits, size_t(count));
    char* end = text + 2 + count;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent + 1).ptr;
    double rounded = 0;
    std::from_chars(text, end, rounded);
    return value < 0 ? -rounded : rounded;
}

// Whether value is already the nearest double of a decimal with `decimals` places (0 to 15): then value times
// ten to that power rounds to a whole number that gives value back. Cheap, and true for nearly every value the
// windows store, so that copying many rows costs little.
bool holdsDecimals(double value, int decimals)
{
    static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals < 0 || decimals > 15 || std::fabs(value) >= 1e15)
        return false;
    const double scale = powers[decimals];
    return std::round(value * scale) / scale == value;
}

// Whether single precision holds value exactly and value is the decimal its shortest single-precision form reads
// as: a number typed as it is (12345678, 16777216), which seven digits would change. A single-precision neighbour
// of a decimal (62.2999992370605 for 62.3) is not: its shortest form reads as the decimal.
bool isSingleAsTyped(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return false;
    const float single = float(value);
    if (double(single) != value)
        return false;
    char form[64];
    const auto written = std::to_chars(form, form + sizeof form, single);
    if (written.ec != std::errc())
        return false;
    double read = 0;
    std::from_chars(form, written.ptr, read);
    return read == value;
}

} // namespace

double decimalWithin(double value, int decimals)
{
    if (holdsDecimals(value, decimals))
        return value;
    return roundedDecimal(value, [decimals](int exponent) { return exponent + 1 + decimals; });
}

double singleDecimal(double value)
{
    // From 1 to 10^7 the seven significant digits are a fixed number of decimals.
    const double size = std::fabs(value);
    if (size >= 1 && size < 1e7 && holdsDecimals(value, SingleDigits - 1 - int(std::floor(std::log10(size)))))
        return value;
    if (isSingleAsTyped(value))
        return value;
    return roundedDecimal(value, [](int) { return SingleDigits; });
}

double storedSingle(const QString& field, double value)
{
    return isAmountField(field) ? decimalWithin(value, AmountDecimals) : singleDecimal(value);
}

bool isAmountField(const QString& field)
{
    return field.startsWith(u"投资额");
}

QString storedAmountText(double value)
{
    const double stored = decimalWithin(value, AmountDecimals);
    // A value that rounds to nothing is 0.00, not -0.00.
    return QString::number(stored == 0 ? 0.0 : stored, 'f', AmountDecimals);
}

QString storedScoreText(double value)
{
    const double stored = singleDecimal(value);
    return QString::number(stored == 0 ? 0.0 : stored, 'f', QLocale::FloatingPointShortest);
}

double amountTotal(const QList<double>& amounts)
{
    double total = 0;
    for (const double amount : amounts)
        total += decimalWithin(amount, AmountDecimals);
    return decimalWithin(total, AmountDecimals);
}

QString amountTotalText(const QList<double>& amounts)
{
    return storedAmountText(amountTotal(amounts));
}

QString storedSingleText(const QString& field, double value)
{
    return isAmountField(field) ? storedAmountText(value) : storedScoreText(value);
}

} // namespace values
