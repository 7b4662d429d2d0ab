#include "core/ProjectNumberRule.h"

#include "core/SideFiles.h"
#include "values/Gbk.h"

namespace ProjectNumberRule {

QString refusal(const QString& number, int declaredSize)
{
    if (declaredSize > 0 && values::gbkSize(number) > declaredSize)
        return QStringLiteral("项目编号字符太多，最多允许%1个字节（数字、字母各占1个字节，汉字占2个字节）")
            .arg(declaredSize);
    return {};
}

QString characterRefusal(const QString& number)
{
    // A character GBK stores as "?" (an emoji, an invisible U+200B alike) would not be the number typed.
    if (!values::gbkHolds(number))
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
