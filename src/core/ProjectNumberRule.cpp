#include "core/ProjectNumberRule.h"

#include "values/Gbk.h"

namespace ProjectNumberRule {

QString refusal(const QString& number, int declaredSize)
{
    if (declaredSize > 0 && values::gbkSize(number) > declaredSize)
        return QStringLiteral("项目编号字符太多，最多允许9个数字字符");
    return {};
}

} // namespace ProjectNumberRule
