#include "core/ProjectNumberRule.h"

#include "core/SideFiles.h"
#include "values/Gbk.h"

#include <algorithm>

namespace ProjectNumberRule {

QString refusal(const QString& number, int declaredSize)
{
    if (declaredSize > 0 && values::gbkSize(number) > declaredSize)
        return QStringLiteral("项目编号字符太多，最多允许9个数字字符");
    return {};
}

QString characterRefusal(const QString& number)
{
    // A surrogate is half a character (not valid text) or half of one outside the plane GBK encodes.
    if (std::any_of(number.begin(), number.end(), [](QChar c) { return c.isSurrogate(); }))
        return QStringLiteral("项目编号含有无法保存的字符");
    return SideFiles::refusal(number);
}

QString refused(const QString& number, int declaredSize)
{
    if (const QString why = characterRefusal(number); !why.isEmpty())
        return why;
    return refusal(number, declaredSize);
}

} // namespace ProjectNumberRule
