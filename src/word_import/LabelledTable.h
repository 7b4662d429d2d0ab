#pragma once

#include <QString>
#include <functional>

class ImportContext;

// The tables that the contributor and unit blocks, the review sheets and the application certificates are read
// from: found below their heading wherever empty paragraphs stand (a certificate's by the label of its first cell),
// then read cell by cell, each value found by its label, the whole text of the cell after the label's.
namespace LabelledTable {

// From the line that holds the selection (a heading, a title or a subtitle), down to the first table below it:
// empty paragraphs are passed over whatever their number, and at most a few lines of text (the form's note line
// among them); a heading the walk knows ends the search. When the table's first cell, as a label
// (BlockTexts::labelText), satisfies firstCell, that cell is selected whole and the result is true. Otherwise the
// selection goes back to the end of the line it started on and the result is false. With enter false the table is
// only looked for: the selection goes back either way.
bool enterBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter = true);

// The cells of the table from the one the selection holds on, in reading order, across the empty paragraphs that
// split the table (intoSplitTable). visit is given each cell's text as the selection gives it, with the cell
// selected; it may move the selection on into the cell after it (to read the value there), and returns false to end
// the reading. At the end of the table (or of a part of it, before the next part is looked for), lastCell, when
// given, is called with the last cell selected and ends the reading by returning false. The result: true when visit
// or lastCell ended the reading, false when the table ran out.
bool readCells(ImportContext& ctx, const QString& what, const std::function<bool(const QString& cell)>& visit,
               const std::function<bool()>& lastCell = nullptr);

// A cell (the selection's text of it) is the label's: the label alone, blanks and a closing colon aside
// (BlockTexts::labelText), or the label on paragraphs of its own (written a character a line, "主\r要\r贡\r献") with
// whatever a person typed in the paragraphs below it.
bool isLabel(const QString& cell, const QString& label);

// A cell that begins with its label and holds its value after it ("对项目的主要贡献：…"), blanks aside.
bool beginsWith(const QString& cell, const QString& label);

} // namespace LabelledTable
