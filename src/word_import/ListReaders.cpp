#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

using docengine::Movement;
using docengine::Unit;

namespace {

enum class List { Awards, Evaluations, Patents };

// A cell's first paragraph from its copied text.
QString firstParagraph(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n') &&
           text.at(end) != QLatin1Char('\v') && text.at(end) != QChar(7))
        ++end;
    return text.left(end);
}

// From the table's last cell to where the walk goes on: the line above the first line after the table that
// holds text (the next heading), or, when every row of the table holds text, one line higher, where the form's
// counts put it. Either way the walk's next reads meet the heading.
void leaveTable(ImportContext& ctx, const QList<QStringList>& grid)
{
    bool full = grid.size() > 1;
    for (int r = 1; r < grid.size() && full; ++r)
        full = !BlockTexts::trimLines(grid[r].join(QString())).isEmpty();
    auto s = ctx.selection();
    int empty = 0;
    bool text = false;
    LoopGuard guard(ctx, QStringLiteral("表格之后"));
    while (guard.next()) {
        int moved = 0;
        ctx.step([&] { moved = s.moveDown(Unit::Line, 1); });
        if (moved == 0)
            return; // the document ends below the table
        QString line;
        ctx.step([&] { line = ctx.lineText(); });
        if (!line.isEmpty()) {
            text = true;
            break;
        }
        ++empty;
    }
    if (!text)
        return;
    ctx.step([&] {
        s.moveUp(Unit::Line, full && empty > 0 ? 2 : 1);
        s.homeKey(Unit::Line);
    });
}

// The three list tables of sections 四 to 六: a header row of labels and data rows under it. Each column's value
// is found by its label in the header row, and every row under the header that holds text is one row of the
// table, so that a row added or taken out moves no value into another field and drops none. A label the header
// no longer holds leaves its field empty and is named in the closing message. Each reader replaces the project's
// rows of its table.
void readList(ImportContext& ctx, List kind)
{
    const QString table = kind == List::Awards        ? QStringLiteral("曾获奖励情况")
                          : kind == List::Evaluations ? QStringLiteral("项目评价情况")
                                                      : QStringLiteral("申请获得专利情况");
    // Each field with its label in the header row.
    const QList<QPair<QString, QString>> fields =
        kind == List::Awards
            ? QList<QPair<QString, QString>>{{QStringLiteral("获奖时间"), QStringLiteral("获奖时间")},
                                             {QStringLiteral("获奖项目名称"), QStringLiteral("获奖项目名称")},
                                             {QStringLiteral("奖励名称"), QStringLiteral("奖励名称")},
                                             {QStringLiteral("奖励等级"), QStringLiteral("奖励等级")},
                                             {QStringLiteral("授奖部门"), QStringLiteral("授奖部门")}}
        : kind == List::Evaluations
            ? QList<QPair<QString, QString>>{{QStringLiteral("评价时间"), QStringLiteral("评价时间")},
                                             {QStringLiteral("项目名称"), QStringLiteral("项目名称")},
                                             {QStringLiteral("评价形式"), QStringLiteral("评价形式")},
                                             {QStringLiteral("评价水平"), QStringLiteral("评价水平")},
                                             {QStringLiteral("组织评价单位"), QStringLiteral("组织评价单位")}}
            : QList<QPair<QString, QString>>{{QStringLiteral("国别"), QStringLiteral("国别")},
                                             {QStringLiteral("申请号"), QStringLiteral("申请号")},
                                             {QStringLiteral("专利号"), QStringLiteral("专利号")},
                                             {QStringLiteral("项目名称"), QStringLiteral("项目名称")}};

    // The table below the heading and its note line, wherever empty paragraphs stand, its first cell selected whole
    // as the moves select the others. A heading without its table below (the table deleted): nothing is read and the
    // project's rows stay as they are; the walk goes on from the heading.
    auto s = ctx.selection();
    if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; }))
        return;
    ctx.replaceProjectRows(table);

    // Every cell, row by row, as copied.
    int columns = 0;
    ctx.step([&] { columns = s.tables(1).columns(); });
    if (columns <= 0)
        return;
    QList<QStringList> grid;
    QList<QList<int>> reads; // the read of each cell, where its value is marked read
    QStringList current;
    QList<int> currentReads;
    LoopGuard cells(ctx, table);
    while (cells.next()) {
        QString text;
        currentReads.append(ctx.readCount());
        ctx.step([&] { text = ctx.copyRaw(); });
        current.append(text);
        if (current.size() == columns) {
            grid.append(current);
            reads.append(currentReads);
            current.clear();
            currentReads.clear();
        }
        int moved = 0;
        ctx.step([&] { moved = s.moveRight(Unit::Cell, 1); });
        if (moved == 0)
            break;
    }
    if (!current.isEmpty()) {
        grid.append(current);
        reads.append(currentReads);
    }
    leaveTable(ctx, grid);

    // The header row: the first row that holds one of the labels. Without one, the first row is the header and
    // the columns stand in the form's order.
    int header = -1;
    QList<int> columnOf(fields.size(), -1);
    for (int r = 0; r < grid.size() && header < 0; ++r) {
        for (int f = 0; f < fields.size(); ++f)
            for (int c = 0; c < grid[r].size(); ++c)
                if (columnOf[f] < 0 && BlockTexts::labelText(grid[r][c]) == fields[f].second)
                    columnOf[f] = c;
        if (columnOf.count(-1) < fields.size())
            header = r;
    }
    if (header < 0) {
        header = 0;
        for (int f = 0; f < fields.size(); ++f)
            columnOf[f] = f < columns ? f : -1;
    } else {
        // A label the header does not hold (a header worded otherwise): the form's column, when no other label
        // stands in it; else the field stays empty and is named.
        for (int f = 0; f < fields.size(); ++f) {
            if (columnOf[f] >= 0)
                continue;
            if (f < columns && !columnOf.contains(f))
                columnOf[f] = f;
            else
                ctx.note(table + QStringLiteral("：表中没有“%1”一栏").arg(fields[f].second));
        }
    }

    int number = 0;
    for (int r = header + 1; r < grid.size(); ++r) {
        const QStringList& cellsOfRow = grid[r];
        const auto cell = [&](int f) { return columnOf[f] >= 0 ? cellsOfRow.value(columnOf[f]) : QString(); };
        // Each value is marked read in its own cell.
        const auto inCell = [&](int f) { ctx.confineMarks(columnOf[f] >= 0 ? reads[r].value(columnOf[f], -1) : -1); };
        // A row is one whose first cell holds text (awards take a first cell of blanks for text, as copied); a
        // row without is the form's empty line or one the person added, passed over: the rows below it are read.
        const QString key = firstParagraph(cell(0));
        if ((kind == List::Awards ? key : ImportContext::trimBlanks(key)).isEmpty())
            continue;
        ++number;
        const QString where = table + QStringLiteral("第%1行的“%2”").arg(number).arg(fields[0].second);

        ImportRow row(table);
        const QString first = ImportContext::trimBlanks(firstParagraph(cell(0)));
        inCell(0);
        ctx.step([&] {
            if (kind == List::Awards)
                ctx.setText(row, fields[0].first, ctx.readDateText(first, where).left(4));
            else if (kind == List::Evaluations)
                ctx.setText(row, fields[0].first, ctx.readDateText(first, where));
            else
                ctx.setText(row, fields[0].first, first, where);
        });
        for (int f = 1; f < fields.size(); ++f) {
            const QString& field = fields[f].first;
            const QString raw = cell(f);
            inCell(f);
            ctx.step([&] {
                QString text;
                if (kind == List::Awards) {
                    text = ImportContext::trimBlanks(raw);
                    // The level in words or digits ("一等", "二等奖", "３") as its number, the form the export writes.
                    if (const std::optional<int> level = ReadingRules::prizeLevel(text); f == 3 && level) {
                        ctx.consumed(text);
                        text = QString::number(*level);
                    }
                } else if (kind == List::Evaluations) {
                    // 评价水平 is the cell's first paragraph; the other cells their whole text.
                    text = f == 3 ? firstParagraph(raw) : raw;
                    while (text.endsWith(QChar(7)) || text.endsWith(QLatin1Char('\r')) ||
                           text.endsWith(QLatin1Char('\n')))
                        text.chop(1);
                    text = ImportContext::trimBlanks(text);
                } else {
                    text = f == 3 ? ImportContext::trimBlanks(raw) : raw;
                }
                // Application and patent numbers are kept as copied, blanks and all.
                ctx.setText(row, field, text, table + QStringLiteral("第%1行的“%2”").arg(number).arg(fields[f].second));
            });
        }
        ctx.confineMarks(-1);
        ctx.addChildRow(row);
    }
}

} // namespace

void ReadAwards(ImportContext& ctx)
{
    readList(ctx, List::Awards);
}

void ReadEvaluations(ImportContext& ctx)
{
    readList(ctx, List::Evaluations);
}

void ReadPatents(ImportContext& ctx)
{
    readList(ctx, List::Patents);
}
