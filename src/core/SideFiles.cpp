/*
 * Decides whether a project number can name a side file and builds that file's name and its path
 * in the work folder. path() returns nothing for any number that refusal() rejects, so a refused
 * number never reaches ProgramFolder::resolve.
 */
#include "core/SideFiles.h"

#include "core/ProgramFolder.h"
#include "values/Blanks.h"

namespace SideFiles {

QString refusal(const QString& projectNo)
{
    if (projectNo.isEmpty())
        return QStringLiteral("项目编号为空");
    // size() counts UTF-16 code units, so a character outside the basic plane counts as two of the
    // nine.
    if (projectNo.size() > 9)
        return QStringLiteral("项目编号超过9个字符");
    if (projectNo.contains(QLatin1Char('/')) || projectNo.contains(QLatin1Char('\\')) ||
        projectNo.contains(QLatin1Char(':')))
        return QStringLiteral("项目编号含有路径分隔符");
    if (projectNo.contains(QStringLiteral("..")))
        return QStringLiteral("项目编号含有“..”");
    for (QChar c : projectNo)
        if (c.category() == QChar::Other_Control || c.unicode() < 0x20)
            return QStringLiteral("项目编号含有控制字符");
    // Blanks are whatever values::isBlank accepts. For example, " 12" and "12." are refused, while
    // "1.2" passes.
    const auto edge = [](QChar c) { return values::isBlank(c) || c == QLatin1Char('.'); };
    if (edge(projectNo.front()) || edge(projectNo.back()))
        return QStringLiteral("项目编号的首尾不能是空格或句点");
    return {};
}

QString fileName(const QString& projectNo, Kind kind)
{
    return projectNo +
           (kind == Kind::DetailContent ? QStringLiteral("_详细科学技术内容.wrd") : QStringLiteral("_附件内容.wrd"));
}

std::optional<QString> path(const QString& programFolder, const QString& projectNo, Kind kind)
{
    if (!refusal(projectNo).isEmpty())
        return std::nullopt;
    return ProgramFolder::resolve(programFolder, QStringLiteral("work/") + fileName(projectNo, kind));
}

} // namespace SideFiles
