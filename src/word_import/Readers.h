#pragma once

#include <QString>
#include <functional>

class ImportContext;

// The section walk and the section readers of the Word import. The walk calls a reader with the selection on
// the line of its heading; the reader reads its section through the context's reading operations, fills
// NewProjectRow or adds pending child rows, reports its own failures through the context and returns, leaving
// the selection where the walk is to go on (the walk's next move is one line down). No reader writes to the
// database: the import writes everything at the end (ImportContext::commit).
//
// Pages (the number in a reader's failure title "Word—>数据库：PageN"):
//   1 ReadBasicInfo   2 ReadSummary   3 ReadDetailedContent   4 ReadAwards   5 ReadEvaluations   6 ReadPatents
//   7 ReadContributor   8 ReadUnit   9 ReadRecommendOpinion   10 ReadMaterialList   11 ReadCertificate
//   12 ReadReviewSheet1   13 ReadReviewSheet2

// The walk: from the title line, line by line, calling the reader of each heading met, to the end of the
// document. Returns true when the walk ran to its end (not abandoned).
bool ReadDocument(ImportContext& ctx);

// A line of the document that the walk takes for a section heading (its line rules, then the exact text of one
// of the headings it knows). The text readers end a section at such a line and leave it to the walk.
bool isWalkHeading(const QString& line);

// Section 一: header (category, review group, project number), the number check, the basic-information table.
void ReadBasicInfo(ImportContext& ctx);
// Section 二 and section 三 (with the detailed-content table saved as the project's side file).
void ReadSummary(ImportContext& ctx);
void ReadDetailedContent(ImportContext& ctx);
// Sections 四, 五 and 六: the list tables; each replaces the project's rows of its table.
void ReadAwards(ImportContext& ctx);
void ReadEvaluations(ImportContext& ctx);
void ReadPatents(ImportContext& ctx);
// Section 七: one contributor block per heading, one 完成人员 row.
void ReadContributor(ImportContext& ctx);
// Section 八: one unit block per heading, one 完成单位 row.
void ReadUnit(ImportContext& ctx);
// Sections 九 and 十: 推荐意见 and 资料目录 of NewProjectRow.
void ReadRecommendOpinion(ImportContext& ctx);
void ReadMaterialList(ImportContext& ctx);
// One application certificate: a 推广应用证明 row when its 项目名称 is not empty.
void ReadCertificate(ImportContext& ctx);
// A block's table split in two by empty paragraphs (Enter pressed between two of its rows) is one table. With
// the selection in the first part's last cell: true, and the next table's first cell selected, when only empty
// lines stand between the two; else false, and the selection moved back up to the first part's last line.
bool intoSplitTable(ImportContext& ctx);
// The line that holds the selection is a certificate's title: its table ("项目名称" first) stands below it. A line
// of a list that merely names the certificate is not its title.
bool certificateTableBelow(ImportContext& ctx);
// One review sheet of each kind: a 审查表1 / 审查表2 row when its 项目名称 is not empty.
void ReadReviewSheet1(ImportContext& ctx);
void ReadReviewSheet2(ImportContext& ctx);

// One line as the readers of text sections gather it (sections 二, 三, 九 and 十): the line that holds the
// insertion point is selected (HomeKey, EndKey extend) and read as the selection's own text, blanks included;
// the selection is then left collapsed at the line's end. endsParagraph tells a line that a paragraph mark, a
// line break or the end of a cell closes from one that ends at a soft wrap and goes on in the line below.
struct TextLine
{
    QString text;
    bool endsParagraph = true;
    bool drawingsOnly = false; // the line shows pictures or drawings and no text
};
TextLine readTextLine(ImportContext& ctx);

// A table met by a text section's line step (a table pasted between the paragraphs of 二, 三, 九 or 十): every
// cell of it, in reading order, one paragraph each (empty cells left out), added to gathered; the selection is
// left in the table's last cell, so that the next line step reaches the line after the table. False, and nothing
// read, when the selection is not in a table.
bool gatherTable(ImportContext& ctx, QString* text);
