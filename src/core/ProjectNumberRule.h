#pragma once

#include <QString>

// The catalogue's rule for the size of a project number, which every way of making a project applies: the number
// takes no more GBK bytes than 申报书.项目编号 is declared to hold.
namespace ProjectNumberRule {

// "" when number fits declaredSize (the declared size of 申报书.项目编号; 0 or less: no size known), else the
// sentence that says it does not.
QString refusal(const QString& number, int declaredSize);

} // namespace ProjectNumberRule
