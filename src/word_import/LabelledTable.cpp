#include "word_import/LabelledTable.h"

#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QStringList>
#include <algorithm>

using namespace docengine;

namespace LabelledTable {

Below findBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter,
                const std::function<bool(const QString&)>& textLine)
{
    // The lines of text a table may stand below: the form's note line ("（每个单位填写一张）", "（限填四项）") and a
    // line or two a person added. Empty lines are passed over whatever their number: each is a line down, so the
    // document's lines bound the search.
    constexpr int TextLines = 3;
    Selection s = ctx.selection();
    Below found = Below::Nothing;
    int down = 0;
    ctx.step([&] {
        int textLines = 0;
        for (;;) {
            if (s.moveDown(Unit::Line, 1) == 0)
                return;
            ++down;
            if (s.inTable())
                break;
            ctx.selectLine();
            const QString line = s.text();
            if (isWalkHeading(line))
                return;
            if (textLine && textLine(line)) {
                found = Below::Line;
                return;
            }
            if (!ReadingRules::squeezed(line).isEmpty() && ++textLines > TextLines)
                return;
            s.endKey(Unit::Line);
        }
        // The table's first cell, selected whole as the cell moves select the others.
        s.tables(1).select();
        s.moveLeft(Unit::Character, 1);
        if (s.moveRight(Unit::Cell, 1) > 0)
            s.moveLeft(Unit::Cell, 1);
        if (firstCell(BlockTexts::labelText(s.text())))
            found = Below::Table;
    });
    if ((found == Below::Nothing || (!enter && found == Below::Table)) && down > 0)
        ctx.step([&] {
            s.homeKey(Unit::Line);
            s.moveUp(Unit::Line, down);
            s.endKey(Unit::Line);
        });
    return found;
}

bool enterBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter)
{
    return findBelow(ctx, firstCell, enter) == Below::Table;
}

// --- Labels ----------------------------------------------------------------------------------------------------

namespace {

// Every shape of a label written with optional parts in brackets, unfolded.
QStringList shapesOf(const QString& form)
{
    QStringList shapes{QString()};
    qsizetype i = 0;
    while (i < form.size()) {
        if (form.at(i) == QLatin1Char('[')) {
            const qsizetype close = form.indexOf(QLatin1Char(']'), i);
            const QString part = form.mid(i + 1, close - i - 1);
            const QStringList without = shapes;
            for (QString& shape : shapes)
                shape += part;
            shapes += without;
            i = close + 1;
        } else {
            for (QString& shape : shapes)
                shape += form.at(i);
            ++i;
        }
    }
    return shapes;
}

bool isColon(QChar c)
{
    return c == QLatin1Char(':') || c == QChar(u'：');
}

} // namespace

QString Labels::folded(QStringView text)
{
    QString t = ReadingRules::asciiWidth(ReadingRules::squeezed(text));
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t;
}

Labels::Labels(const QList<Wording>& wordings)
{
    for (const Wording& wording : wordings) {
        const QString form = QString::fromUtf16(wording.form);
        Label label;
        label.inCell = wording.inCell;
        label.row = wording.row > 0 ? wording.row : 1000 + int(m_labels.size());
        label.printed = QString(form).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (const QString& shape : shapesOf(form))
            label.shapes.append(folded(shape));
        m_labels.append(label);
    }
}

int Labels::shapeOf(const QString& text, bool whole) const
{
    // The longest shape that the text is (or, for an in-cell label, begins with).
    int best = -1;
    qsizetype bestLength = 0;
    for (int i = 0; i < m_labels.size(); ++i)
        for (const QString& shape : m_labels[i].shapes) {
            const bool matches = shape == text || (!whole && m_labels[i].inCell && text.startsWith(shape));
            if (matches && shape.size() > bestLength) {
                best = i;
                bestLength = shape.size();
            }
        }
    return best;
}

int Labels::of(const QString& cellText) const
{
    const QString text = folded(cellText);
    if (text.isEmpty())
        return -1;
    if (const int label = shapeOf(text, false); label >= 0)
        return label;
    // The label on paragraphs of its own ("主\r要\r贡\r献"), with what a person typed below it.
    QString joined;
    for (const QString& paragraph : BlockTexts::storedCellText(cellText).split(QStringLiteral("\r\n"))) {
        joined += folded(paragraph);
        if (joined.isEmpty())
            continue;
        if (const int label = shapeOf(joined, true); label >= 0)
            return label;
        const bool begun = std::any_of(m_labels.begin(), m_labels.end(), [&](const Label& l) {
            return std::any_of(l.shapes.begin(), l.shapes.end(),
                               [&](const QString& s) { return s.startsWith(joined); });
        });
        if (!begun)
            return -1;
    }
    return -1;
}

QString Labels::after(int label, const QString& cellText) const
{
    // The longest shape the cell begins with, its characters matched in the cell as typed (blanks and cell marks
    // passed over, full-width and ASCII signs alike).
    const Label& l = m_labels[label];
    const QString text = folded(cellText);
    QString shape;
    for (const QString& s : l.shapes)
        if (text.startsWith(s) && s.size() > shape.size())
            shape = s;
    qsizetype at = 0;
    for (qsizetype k = 0; k < shape.size() && at < cellText.size(); ++at)
        if (!ReadingRules::squeezed(QStringView(cellText).mid(at, 1)).isEmpty())
            ++k;
    while (at < cellText.size() && ReadingRules::squeezed(QStringView(cellText).mid(at, 1)).isEmpty())
        ++at;
    if (at < cellText.size() && isColon(cellText.at(at)))
        ++at;
    return BlockTexts::trimLines(cellText.mid(at));
}

// --- Reading --------------------------------------------------------------------------------------------------

namespace {

// The part of a label cell that is the label: the cell whole, or the paragraphs that spell the label out when a
// person typed more below them.
QString labelPart(const Labels& labels, int label, const QString& cellText)
{
    if (labels.inCell(label))
        return {}; // the reader marks the label with its value
    const QStringList paragraphs = BlockTexts::storedCellText(cellText).split(QStringLiteral("\r\n"));
    QString joined;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        joined += Labels::folded(paragraphs[i]);
        if (!joined.isEmpty() && labels.of(joined) == label && i + 1 < paragraphs.size())
            return paragraphs.mid(0, i + 1).join(QStringLiteral("\r\n"));
    }
    return cellText;
}

} // namespace

QList<Cell> read(ImportContext& ctx, const QString& what, const Labels& labels, bool withCurrent)
{
    Selection s = ctx.selection();
    QList<Cell> cells;
    int part = 0;       // the parts of a table split by empty paragraphs: their rows are rows of their own
    int labelsRow = -1; // the template's row of the labels met so far in the table's row
    const auto take = [&] {
        if (cells.size() % 16 == 15)
            ctx.pumpEvents(); // the window painted now and then, not at every cell
        Cell cell;
        cell.read = ctx.readCount();
        ctx.step([&] {
            // The cell whole as ImportContext::cellText reads it (selected whole first: a table's only cell is
            // reached by no move), from one read of the selection.
            s.moveRight(Unit::Cell, 0);
            cell.selected = ctx.selectionRaw();
            cell.text =
                ImportContext::trimBlanks(BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(cell.selected)));
            cell.start = s.start();
            cell.end = s.end();
            cell.row = (part << 16) + s.rowIndex();
        });
        cell.label = labels.of(cell.text);
        if (cells.isEmpty() || cells.back().row != cell.row)
            labelsRow = -1;
        if (cell.label >= 0 && labelsRow >= 0 && labels.row(cell.label) != labelsRow)
            cell.label = -1;
        if (cell.label >= 0) {
            labelsRow = labels.row(cell.label);
            // The label is the form's: read, never stored and never named, however it was retyped.
            const QString label = labelPart(labels, cell.label, cell.text);
            ctx.confineMarks(cell.read);
            ctx.consumed(label);
            ctx.confineMarks(-1);
        }
        cells.append(cell);
    };
    if (withCurrent)
        take();
    LoopGuard guard(ctx, what);
    while (guard.next()) {
        int moved = 0;
        ctx.step([&] { moved = s.moveRight(Unit::Cell, 1); });
        if (moved == 0) {
            // A table split by empty paragraphs (Enter pressed between two of its rows) is one.
            if (!intoSplitTable(ctx))
                break;
            ++part;
        }
        take();
    }
    return cells;
}

QList<Value> values(const QList<Cell>& cells, const Labels& labels)
{
    QList<Value> found(labels.size());
    for (int i = 0; i < cells.size(); ++i) {
        const int label = cells[i].label;
        if (label < 0 || found[label].found())
            continue;
        Value& v = found[label];
        v.labelCell = i;
        if (labels.inCell(label)) {
            v.cell = i;
            v.text = labels.after(label, cells[i].text);
        }
        for (int j = i + 1; j < cells.size() && cells[j].row == cells[i].row && cells[j].label < 0; ++j) {
            v.cells.append(j);
            if (BlockTexts::trimLines(v.text).isEmpty() && !BlockTexts::trimLines(cells[j].text).isEmpty()) {
                v.cell = j;
                v.text = cells[j].text;
            }
        }
        if (v.cell < 0 && !v.cells.isEmpty())
            v.cell = v.cells.front();
    }
    return found;
}

void inCell(ImportContext& ctx, const QList<Cell>& cells, int cell, const std::function<void()>& store)
{
    ctx.confineMarks(cell >= 0 && cell < cells.size() ? cells[cell].read : -1);
    store();
    ctx.confineMarks(-1);
}

QString wholeText(ImportContext& ctx, const Cell& cell)
{
    const QString text =
        ctx.withNotes(BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(cell.selected)), cell.start, cell.end);
    ctx.markRange(cell.start, cell.end);
    return text;
}

} // namespace LabelledTable
