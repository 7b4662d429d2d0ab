#include "word_import/LabelledTable.h"

#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QStringList>

using namespace docengine;

namespace LabelledTable {

bool enterBelow(ImportContext& ctx, const std::function<bool(const QString&)>& firstCell, bool enter)
{
    // The lines of text a table may stand below: the form's note line ("（每个单位填写一张）") and a line or two a
    // person added.
    constexpr int TextLines = 3;
    // The lines looked at in all, empty ones included.
    constexpr int Lines = 64;
    Selection s = ctx.selection();
    bool found = false;
    int down = 0;
    ctx.step([&] {
        int textLines = 0;
        for (int i = 0; i < Lines; ++i) {
            if (s.moveDown(Unit::Line, 1) == 0)
                return;
            ++down;
            if (s.inTable())
                break;
            ctx.selectLine();
            const QString line = s.text();
            if (isWalkHeading(line))
                return;
            if (!ReadingRules::squeezed(line).isEmpty() && ++textLines > TextLines)
                return;
            s.endKey(Unit::Line);
        }
        if (!s.inTable())
            return;
        // The table's first cell, selected whole as the cell moves select the others.
        s.tables(1).select();
        s.moveLeft(Unit::Character, 1);
        if (s.moveRight(Unit::Cell, 1) > 0)
            s.moveLeft(Unit::Cell, 1);
        found = firstCell(BlockTexts::labelText(s.text()));
    });
    if ((!found || !enter) && down > 0)
        ctx.step([&] {
            s.homeKey(Unit::Line);
            s.moveUp(Unit::Line, down);
            s.endKey(Unit::Line);
        });
    return found;
}

bool readCells(ImportContext& ctx, const QString& what, const std::function<bool(const QString& cell)>& visit,
               const std::function<bool()>& lastCell)
{
    Selection s = ctx.selection();
    LoopGuard cells(ctx, what);
    while (cells.next()) {
        QString cell;
        ctx.step([&] { cell = s.text(); });
        if (!visit(cell))
            return true;
        int moved = 0;
        ctx.step([&] { moved = s.moveRight(Unit::Cell, 1); });
        if (moved > 0)
            continue;
        if (lastCell && !lastCell())
            return true;
        // A table split by empty paragraphs (Enter pressed between two of its rows) is one.
        if (!intoSplitTable(ctx))
            break;
    }
    return false;
}

bool isLabel(const QString& cell, const QString& label)
{
    if (BlockTexts::labelText(cell) == label)
        return true;
    QString joined;
    for (const QString& paragraph : BlockTexts::storedCellText(cell).split(QStringLiteral("\r\n"))) {
        joined += ReadingRules::squeezed(paragraph);
        if (joined.isEmpty())
            continue;
        if (BlockTexts::labelText(joined) == label)
            return true;
        if (!label.startsWith(joined))
            return false;
    }
    return false;
}

bool beginsWith(const QString& cell, const QString& label)
{
    return ReadingRules::squeezed(cell).startsWith(ReadingRules::squeezed(label));
}

} // namespace LabelledTable
