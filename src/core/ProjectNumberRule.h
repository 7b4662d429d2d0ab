#pragma once

#include <QString>

// The rules for a project number that every way of making or renumbering a project applies: the catalogue, the
// Word import's prompt and the exchange import's 修改编号.
namespace ProjectNumberRule {

// The catalogue's rule for the number's size: "" when number fits declaredSize (the declared size of
// 申报书.项目编号 in GBK bytes; 0 or less: no size known), else the sentence that says it does not, in bytes.
QString refusal(const QString& number, int declaredSize);

// The rule for the number's characters: it names the project's side files (SideFiles::refusal: not empty, at most
// nine characters, no path separator, no control character, no blank or point at its ends) and holds no character
// that GBK does not store as itself (values::gbkHolds: an emoji, an invisible U+200B). "" when it does, else the
// reason.
QString characterRefusal(const QString& number);

// Both: the characters, then the size. "" when the number may be used.
QString refused(const QString& number, int declaredSize);

} // namespace ProjectNumberRule
