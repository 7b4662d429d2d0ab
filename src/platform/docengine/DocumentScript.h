#pragma once

#include "platform/docengine/DocTree.h"
#include "platform/docengine/Props.h"

#include <QString>

// A readable, line-based description of a document, from which the build makes the template and form
// files of the program folder (and tests make their fixtures). One statement per line; leading blanks
// are ignored; "#" starts a comment line.
//
//   page width=21cm height=29.7cm top=2.54cm bottom=2.54cm left=3.17cm right=3.17cm
//   default font=宋体 latin="Times New Roman" size=10.5      format of the paragraphs and runs below
//   p align=center size=16 bold | 标题文字                   a paragraph; text after "|"
//   + italic | 接在上一段后面的文字                            a further run of the last paragraph
//   p break |                                               an empty paragraph that starts a new page
//   table widths=4cm,6cm,4cm borders=yes indent=0           a table (widths give the grid)
//     row
//       cell span=2 rowspan=1 | 第一格                      a cell; its first paragraph after "|"
//         p | 同一格的第二段                                  more paragraphs of that cell
//       cell vmerge |                                       "vmerge": the cell continues the one above
//   end                                                     closes the table
//   image file=logo.png width=2cm height=1cm                an inline image in the last paragraph
//   include file=other.txt variant=form break               the statements of another description, read
//                                                           here ("break": its first paragraph starts a page)
//
// Variants: any statement may carry only=NAME (kept only when read as variant NAME) or except=NAME (left out
// when read as NAME). A description read on its own is no variant; include's variant= names the one its
// statements are read as (else they are read as the including description's). So one description can give
// a template and a form that differ in a few statements.
//
// Formatting attributes (on default, p, + and cell): font= (an East Asian name sets both names),
// latin=, eastasia=, size= (points), bold, italic, underline, align=left|center|right|justify, indent=, right=,
// first= (measures with pt, cm, mm, in or em of the current size), break (page break before), keep (printed
// on the same page as the next paragraph).
// Values with blanks are quoted. In text, "\t" is a tab, "\n" a line break, "\\" a backslash.
namespace docengine {

struct ScriptResult
{
    DocTree tree;
    PageSetup page;
};

// Throws WordError(BadFile) naming the line of the first mistake. baseDir resolves image files.
ScriptResult parseDocumentScript(const QString& text, const QString& baseDir = QString());

} // namespace docengine
