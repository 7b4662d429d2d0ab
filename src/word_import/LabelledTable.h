#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class ImportContext;

// The one reading of a form's table, for every reader of a table (the basic-information table, the list tables,
// the contributor and unit blocks, the review sheets and the application certificates): the table found below its
// heading by one search, then read whole as rows of cells, each cell decided as one of the form's labels or as typed
// text. A label's value is the cells after it in its row, up to the next label: a label followed directly by a label
// has an empty value, and no value is ever taken from another row. The block ends where its table ends.
namespace LabelledTable {

// What the search below a heading found.
enum class Below { Nothing, Table, Line };

// From the line that holds the selection (a heading, a title or a subtitle), down to the first table below it:
// empty paragraphs are passed over whatever their number, and at most a few lines of text (the form's note line and
// a line or two a person added); a heading the walk knows ends the search. When the table's first cell, as a label
// (BlockTexts::labelText), satisfies firstCell, that cell is selected whole and the result is Table. A line of text
// for which textLine holds (a header written as a line of its own) ends the search as well: the line is selected and
// the result is Line. Otherwise the selection goes back to the end of the line it started on and the result is
// Nothing. With enter false the table is only looked for: the selection goes back either way.
Below findBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter = true,
                const std::function<bool(const QString&)>& textLine = nullptr);
// findBelow() for a table alone: true when found.
bool enterBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter = true);

// The labels of one table of the form, as its template prints them. A label is written with the words people leave
// out in brackets ("[推广应用]起止时间", "[新增]经济效益[（万元）]"): a cell is that label when it holds the label's
// words with any of the bracketed parts, blanks, a colon at the end, full-width or ASCII signs alike. A label marked
// in-cell holds its value in its own cell after the label's words ("起始：2004.03", "对项目的主要贡献：…"): a cell
// that begins with them is that label.
class Labels
{
public:
    // row: the labels that share a row of the template share its number (0: a row of the label's own). A cell that
    // looks like a label of another row than the label before it in its row is typed text ("英文" typed as the Chinese
    // name).
    struct Wording
    {
        const char16_t* form;
        bool inCell = false;
        int row = 0;
    };
    Labels(std::initializer_list<Wording> wordings) : Labels(QList<Wording>(wordings)) {}
    explicit Labels(const QList<Wording>& wordings);

    int size() const { return int(m_labels.size()); }
    // The label a cell's text is (its index), or -1 for typed text. A label written down its cell a paragraph at a
    // time ("主\r要\r贡\r献"), with whatever a person typed in the paragraphs below it, is the label too.
    int of(const QString& cellText) const;
    bool inCell(int label) const { return m_labels[label].inCell; }
    int row(int label) const { return m_labels[label].row; }
    // The text an in-cell label's cell holds after the label's words (and a colon after them), blanks around it
    // removed; the empty text when the cell holds the label alone.
    QString after(int label, const QString& cellText) const;
    // A label as the template prints it.
    const QString& form(int label) const { return m_labels[label].printed; }

    // A text as labels are compared: no blanks or cell marks, full-width signs as ASCII, no colon at the end.
    static QString folded(QStringView text);

private:
    struct Label
    {
        QString printed;    // the form's own text
        QStringList shapes; // every accepted shape, folded
        bool inCell = false;
        int row = 0;
    };
    int shapeOf(const QString& folded, bool whole) const;
    QList<Label> m_labels;
};

// One cell of a table as read: its text whole (every paragraph, joined by CR LF, blanks and the empty paragraphs
// around it removed), the label it is (-1: typed text), its row (rows of a table split by empty paragraphs counted
// on), and the read that holds it, in which what is stored from it is marked (ImportContext::confineMarks).
struct Cell
{
    QString text;
    QString selected; // the selection's text of the cell, as the engine gives it
    int label = -1;
    int row = 0;
    int read = -1;
    int start = 0; // the cell's positions in the document
    int end = 0;
};

// The table's cells, from the one selected (with it, when withCurrent) to the table's end, across the empty
// paragraphs that split it (intoSplitTable); the selection is left in the last cell, so that the walk goes on below
// the table. Each cell is decided by labels; a label cell whose text is not the form's own (a label retyped with a
// colon or blanks, or worded otherwise) is marked read: a label is never stored and never named.
QList<Cell> read(ImportContext& ctx, const QString& what, const Labels& labels, bool withCurrent = true);

// Where each label stands and its value: the first cell of each label, the value cells after it in its row up to
// the next label, the value being the first of them that holds text (those after it stay unread, and the closing
// list names what they hold); an in-cell label's value is what its own cell holds after the label, else the cells
// after it.
struct Value
{
    int labelCell = -1; // -1: the table does not hold the label
    int cell = -1;      // the cell that gives the value (-1: none)
    QString text;       // the value as it stands in that cell
    QList<int> cells;   // every value cell after the label in its row
    bool found() const { return labelCell >= 0; }
};
QList<Value> values(const QList<Cell>& cells, const Labels& labels);

// What is stored from a cell is marked in that cell while store runs (ImportContext::confineMarks).
void inCell(ImportContext& ctx, const QList<Cell>& cells, int cell, const std::function<void()>& store);

// A cell whole as a long text is stored (a contribution): every paragraph, tables nested in it included, not cut and
// not trimmed but for the empty paragraphs around the text, with the footnotes and endnotes of its paragraphs; the
// cell is marked read whole.
QString wholeText(ImportContext& ctx, const Cell& cell);

} // namespace LabelledTable
