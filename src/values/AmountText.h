#pragma once

#include "values/NumberText.h"

#include <QString>
#include <QStringView>

#include <optional>

// The amount fields (投资额1..3) as every door stores them: the editor's boxes, the condition windows' builders and
// typed literals, the Word, exchange and legacy imports. One reading of the text (amountInText, its unit word
// read), one precision (the two decimals the field keeps, AmountDecimals) and one range.
namespace values {

// The largest amount a door stores, in the unit of the field: 99,999,999,999.99, a hundred thousand million 万元
// less one fen of a 万. Every output holds it with its two decimals exactly: the stored double, the workbook's fifteen
// significant digits, the dBASE numeric field of 20 places; and, counted in 元, it is a whole number of fifteen
// digits. A number beyond it ("1e20", a forty-digit number, "9999999999999999元") is no amount any door takes.
constexpr double LargestAmount = 99999999999.99;

// Why a text gives no amount a door can store.
enum class AmountFault { None, NoAmount, OutOfRange };

struct AmountReading
{
    std::optional<double> value; // the amount as it is stored: within AmountDecimals and LargestAmount
    AmountFault fault = AmountFault::None;
    bool rounded = false; // value is not the amount as typed: the text had more decimals than the field keeps
};

// The amount a text gives in `unit` (a bare number counting `bare`), as it is stored: read by amountInText, rounded
// half away from zero to AmountDecimals ("123元" is 0.01 in 万元, "0.004万元" 0.00, rounded set), and refused when it
// lies beyond LargestAmount. A text of blanks alone gives no amount (NoAmount): a door that takes it as 0 says so.
AmountReading readAmount(QStringView text, AmountUnit unit, AmountUnit bare);
inline AmountReading readAmount(QStringView text)
{
    return readAmount(text, AmountUnit::TenThousandYuan, AmountUnit::TenThousandYuan);
}

// Whether a number (a real a file brings, a stored value) lies within the range of the amount fields.
bool isWithinAmountRange(double value);

// The sentences of every door, the field named by its name ("投资额1") and the text quoted by quotedValue.
// A text that gives no amount: "投资额1的值必须是一个数字，“12abc”不是数字！".
// A text beyond the range: "投资额1的值“1e20”超出了金额的范围（绝对值最大为99999999999.99万元）！".
QString amountRefusal(const QString& field, QStringView text, AmountFault fault,
                      AmountUnit unit = AmountUnit::TenThousandYuan);
// The range as a clause: "超出了金额的范围（绝对值最大为99999999999.99万元）".
QString amountRangeClause(AmountUnit unit = AmountUnit::TenThousandYuan);
// A text stored rounded, as the imports name it: "“123元”存为0.01万元".
QString amountRoundedNote(QStringView text, double stored, AmountUnit unit = AmountUnit::TenThousandYuan);

} // namespace values
