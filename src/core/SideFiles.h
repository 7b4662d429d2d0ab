#pragma once

#include <QString>
#include <optional>

// The two side files of a project, kept in the work folder and named after the project number:
// work/<项目编号>_详细科学技术内容.wrd and work/<项目编号>_附件内容.wrd. No database row records them.
namespace SideFiles {

enum class Kind { DetailContent, Attachment };

// Why a project number cannot name a side file, or "" when it can. Refused: empty, longer than 9 characters,
// a path separator, "..", a control character, leading or trailing blanks or dots.
QString refusal(const QString& projectNo);

// The full path of a side file, or nothing when the project number is refused (see refusal()).
std::optional<QString> path(const QString& programFolder, const QString& projectNo, Kind kind);

// The file name alone ("<项目编号>_附件内容.wrd"), for copying beside an exchange file.
QString fileName(const QString& projectNo, Kind kind);

} // namespace SideFiles
