#pragma once

#include <QString>

class ExportRecord;
class QFont;
namespace docengine {
class Selection;
}

// One project's block of the brief project list: an empty paragraph, the centred heading with the project's
// name, and seventeen labelled paragraphs, each ending with a paragraph break. Labels are bold (switched with
// the toggle on just before a label and off just after it), values are not.
namespace BriefBlock {

// "主审   " and the three chief reviewers' levels three blanks apart, "   副审  " and the deputy's level; a Null
// level but the first is four blanks.
QString levelsLine(const ExportRecord& row);
// Twelve blanks and the first chief reviewer's score, the next two five blanks apart, eleven blanks and the
// deputy's score; a Null score but the first is four blanks.
QString scoresLine(const ExportRecord& row);

// Writes the block of the 申报书 row at the insertion point. The body paragraphs take font's family, size,
// italic and underline (never its bold or strikeout).
void write(docengine::Selection& sel, const ExportRecord& row, const QFont& font);

} // namespace BriefBlock
