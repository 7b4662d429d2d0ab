#pragma once

#include "values/AmountText.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Text rules of the walk and the readers that do not touch the document.
namespace ReadingRules {

// Blanks are the program's one kind (values::isBlank). Of them, a value copied from the document keeps at its ends
// those that carry the document's layout: the tab (the walk's one-tab rule reads it), the line ends (the lines of
// a text of several paragraphs) and the ideographic space (the indentation of a Chinese paragraph).
bool isLayoutBlank(QChar c);

// The import's trimming of a copied value: the blanks at both ends removed, but for the layout blanks
// (isLayoutBlank); a text of blanks alone, of whatever kind (values::isBlank), is the empty text, as an empty cell
// is. The one trimming rule of the whole import.
QString trimBlanks(QStringView text);

// The walk's line rules: at most one leading and one trailing tab dropped, blanks trimmed again after each.
QString dropOneTab(QString text);

// A text without any blank (values::withoutBlanks) and without the cell marks a copied cell brings along.
// Headings, titles and labels of the form are known by this text, so that a blank typed before, after or inside
// one changes nothing.
QString squeezed(QStringView text);

// Full-width digits, letters and signs ("１２．５") as their ASCII forms; everything else as it stands.
QString asciiWidth(QStringView text);

// An amount as typed, in 万元 (the unit of the amount fields), by the one amount rule (values::amountInText): "12.5",
// "1,234.56", "12.5万元", "5000元" (0.5), "1.2亿" (12000); a text that holds no number, or more than the number and its
// unit, gives nothing.
std::optional<double> amount(const QString& text);
// The same amount as an amount field stores it (values::readAmount): within its two decimals, a rounding noted, and
// none beyond the range of every door.
values::AmountReading storedAmount(const QString& text);

// A yes-or-no cell: 是/可/可以/公布 give true, 否/不/不可/不公布 false; anything else nothing.
std::optional<bool> yesNo(const QString& text);

// A prize level written in words or digits ("二等", "二等奖", "2", "２", "三等奖"): 1 to 3; anything else nothing.
std::optional<int> prizeLevel(const QString& text);

// The value of a Chinese numeral from 一 to 九十九 ("三", "十五", "二十"), or 0.
int numeralValue(QStringView text);

// A rank as the blocks' rank cells hold it ("第1完成人", "第 10 完成单位", "第一完成人", "第十五完成单位"): the number
// after "第" in digits of any width or in Chinese numerals (一 to 九十九); nothing when no number stands there.
std::optional<int> rankNumber(const QString& text);

// The task sources of one cell: the codes "A." to "L." as written, in order, separated by ",", "，", "、" or
// blanks; at most three. A text that does not begin with such a code gives none.
QStringList taskSources(const QString& cell);

// The text after the label's colon: after the first ":" or "：", whichever comes first; a text without a colon is
// taken whole.
QString afterColon(const QString& text);

// A line of the form itself (a title, a hint, a seal or date line), told from a person's sentence that mentions
// it: the whole line, its blanks and cell marks trimmed at both ends, is formText, alone or behind the
// form's own numbering ("3．", "4.", "十一、"). A line that merely holds formText among other words is not it.
bool isFormLine(const QString& line, const QString& formText);

// A line that begins (after blanks and cell marks) with a form's label, as a label line with what a
// person wrote after it ("主管领导签字：张三").
bool beginsWithLabel(const QString& line, const QString& label);

// The form's date line below a seal ("年　　月　　日", or with the date written into it): nothing on the line
// but an optional year, month and day and the three characters 年, 月 and 日.
bool isDateLine(const QString& line);

} // namespace ReadingRules
