#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

using docengine::Movement;
using docengine::Unit;

namespace {

enum class List { Awards, Evaluations, Patents };

// The three list tables of sections 四 to 六: four data rows under a header row, the first data cell three lines
// below the heading; a row is read while its first cell holds text. Each reader replaces the project's rows
// of its table.
void readList(ImportContext& ctx, List kind)
{
    const QString table = kind == List::Awards        ? QStringLiteral("曾获奖励情况")
                          : kind == List::Evaluations ? QStringLiteral("项目评价情况")
                                                      : QStringLiteral("申请获得专利情况");
    const QStringList fields =
        kind == List::Awards
            ? QStringList{QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励名称"),
                          QStringLiteral("奖励等级"), QStringLiteral("授奖部门")}
        : kind == List::Evaluations
            ? QStringList{QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                          QStringLiteral("评价水平"), QStringLiteral("组织评价单位")}
            : QStringList{QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"),
                          QStringLiteral("项目名称")};

    ctx.step([&] {
        auto s = ctx.selection();
        s.moveDown(Unit::Line, 1);
        s.homeKey(Unit::Line);
        s.moveDown(Unit::Line, 2);
    });
    // A heading without its table below: nothing is read and the project's rows stay as they are.
    if (!ctx.selection().inTable())
        return;
    ctx.replaceProjectRows(table);

    int i = 1;
    for (; i <= 4; ++i) {
        QString first;
        ctx.step([&] {
            ctx.selection().moveDown(Unit::Paragraph, 1, Movement::Extend);
            first = ImportContext::dropParagraphMark(ctx.copyRaw());
        });
        // Awards test the text as copied: a first cell of blanks still makes a row.
        if ((kind == List::Awards ? first : ImportContext::trimBlanks(first)).isEmpty())
            break;
        first = ImportContext::trimBlanks(first);

        ImportRow row(table);
        ctx.step([&] {
            if (kind == List::Awards)
                ctx.setText(row, fields[0], ImportContext::importDate(first).left(4));
            else if (kind == List::Evaluations)
                ctx.setText(row, fields[0], ImportContext::importDate(first));
            else
                ctx.setText(row, fields[0], ctx.halfSize(table, fields[0], first));
        });
        for (int c = 1; c < fields.size(); ++c) {
            const QString& field = fields[c];
            ctx.step([&] {
                auto s = ctx.selection();
                s.moveRight(Unit::Cell, 1);
                QString text;
                if (kind == List::Awards) {
                    text = ctx.copyTrim();
                } else if (kind == List::Evaluations) {
                    // 评价水平 is the cell's first paragraph; the other cells their whole text.
                    if (c == 3)
                        s.moveDown(Unit::Paragraph, 1, Movement::Extend);
                    text = ctx.selectionText();
                    while (text.endsWith(QChar(7)) || text.endsWith(QLatin1Char('\r')))
                        text.chop(1);
                    text = ImportContext::trimBlanks(text);
                } else {
                    text = c == 3 ? ctx.copyTrim() : ctx.copyRaw();
                }
                // Application and patent numbers are kept as copied, blanks and all.
                const bool whole = kind == List::Patents && c < 3;
                ctx.setText(row, field, whole ? text : ctx.halfSize(table, field, text));
            });
        }
        ctx.addChildRow(row);
        if (i < 4)
            ctx.step([&] { ctx.selection().moveRight(Unit::Cell, 1); });
    }
    const int tail = (kind == List::Evaluations ? 6 : 5) - i;
    ctx.step([&] {
        auto s = ctx.selection();
        if (tail > 0)
            s.moveDown(Unit::Line, tail);
        s.homeKey(Unit::Line);
    });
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
