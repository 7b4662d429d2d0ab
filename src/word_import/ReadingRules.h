#pragma once

#include <QString>
#include <QStringList>

// Text rules of the walk and the readers that do not touch the document.
namespace ReadingRules {

// The walk's line rules: at most one leading and one trailing tab dropped, blanks trimmed again after each.
QString dropOneTab(QString text);

// The task sources of one cell: the codes "A." to "L." as written, in order, separated by ",", "，", "、" or
// blanks; at most three. A text that does not begin with such a code gives none.
QStringList taskSources(const QString& cell);

// The text after the colon: after the first ":" and the first "：" positions added (each 0 when absent); a
// text without a colon is taken whole.
QString afterColon(const QString& text);

// A line of the form itself (a title, a hint, a seal or date line), told from a person's sentence that mentions
// it: the whole line, blanks, full-width blanks and tabs trimmed at both ends, is formText, alone or behind the
// form's own numbering ("3．", "4.", "十一、"). A line that merely holds formText among other words is not it.
bool isFormLine(const QString& line, const QString& formText);

// A line that begins (after blanks, full-width blanks and tabs) with a form's label, as a label line with what a
// person wrote after it ("主管领导签字：张三").
bool beginsWithLabel(const QString& line, const QString& label);

// The form's date line below a seal ("年　　月　　日", or with the date written into it): nothing on the line
// but an optional year, month and day and the three characters 年, 月 and 日.
bool isDateLine(const QString& line);

} // namespace ReadingRules
