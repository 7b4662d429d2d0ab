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

} // namespace ReadingRules
