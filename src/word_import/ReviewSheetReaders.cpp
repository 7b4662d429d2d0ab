#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

using namespace docengine;
using ReadingRules::beginsWithLabel;

namespace {

// The reading both sheets share: the cells of the first rows, the text blocks under the labels below them.
class SheetReading
{
public:
    SheetReading(ImportContext& ctx, const QString& table) : ctx(ctx), s(ctx.selection()), table(table), row(table) {}

    // From the subtitle: one line down into the row "基本情况", one character on into the name label.
    void enterTable()
    {
        ctx.step([&] { s.moveDown(Unit::Line, 1); });
        ctx.step([&] { s.moveRight(Unit::Character, 1); });
    }

    QString cell(int cells)
    {
        QString text;
        ctx.step([&] { text = ctx.cellRead(cells); });
        return text;
    }

    void fitted(const QString& field, const QString& text)
    {
        ctx.step([&] { ctx.setText(row, field, text, QStringLiteral("主要完成人审查表的“%1”").arg(field)); });
    }

    void whole(const QString& field, const QString& text)
    {
        ctx.step([&] {
            row.set(field, text);
            ctx.account(text);
        });
    }

    // The block below a label: one screen down from where the selection stands, extended, copied and trimmed;
    // then the selection goes back to the start of the line it came from, so that the reading goes on inside
    // the sheet and never past the next sheet's subtitle.
    QString screenBlock()
    {
        QString block;
        ctx.step([&] {
            s.moveDown(Unit::Screen, 1, Movement::Extend);
            block = ctx.copyTrim();
        });
        ctx.step([&] { s.homeKey(Unit::Line); });
        return block;
    }

    // The value in a block: after the first full-width colon, before the closing marker, without the empty lines
    // that the sheet puts around it.
    static QString blockValue(const QString& block, const QString& closing)
    {
        return BlockTexts::trimLines(BlockTexts::beforeLine(BlockTexts::after(block, QStringLiteral("：")), closing));
    }

    void finish()
    {
        if (!row.text(QStringLiteral("项目名称")).isEmpty())
            ctx.addChildRow(row);
    }

    ImportContext& ctx;
    Selection s;
    const QString table;
    ImportRow row;
};

} // namespace

// A review sheet of the first kind: the cells by position, then the labels cell by cell up to the sheet's note.
void ReadReviewSheet1(ImportContext& ctx)
{
    SheetReading r(ctx, QStringLiteral("审查表1"));
    r.enterTable();
    r.fitted(QStringLiteral("姓名"), r.cell(1));
    r.fitted(QStringLiteral("职务"), r.cell(2));
    r.fitted(QStringLiteral("职称"), r.cell(2));
    r.fitted(QStringLiteral("所属司室"), r.cell(2));
    const QString entryText = r.cell(2);
    const BlockTexts::Split entry = BlockTexts::splitAtTo(entryText);
    r.fitted(QStringLiteral("进入时间1"), entry.first);
    r.fitted(QStringLiteral("进入时间2"), entry.second.value_or(QString()));
    ctx.consumed(entryText); // its two parts stored as typed
    r.fitted(QStringLiteral("项目名称"), r.cell(2));

    LoopGuard guard(ctx, QStringLiteral("主要完成人审查表"), 40, LoopGuard::AtCap::Stop);
    while (guard.next()) {
        QString t = r.cell(1);
        if (beginsWithLabel(t, QStringLiteral("参加项目起止时间"))) {
            t = r.cell(1);
            const BlockTexts::Split period = BlockTexts::splitAtTo(t);
            r.fitted(QStringLiteral("起始时间"), period.first);
            r.fitted(QStringLiteral("截止时间"), period.second.value_or(QString()));
            ctx.consumed(t);
        } else if (beginsWithLabel(t, QStringLiteral("成果类别"))) {
            // The category the export writes on the sheet (the project's): the sheet's own field.
            t = r.cell(1);
            r.fitted(QStringLiteral("成果类别"), t);
        } else if (beginsWithLabel(t, QStringLiteral("对项目的主要贡献："))) {
            // The label's cell holds the contribution and the signature line below it, as one paragraph or, once
            // the contribution has paragraphs of its own, several: the block from the label on holds them all. Without
            // the signature line the block has no end inside the cell, and the cell's first paragraph is taken.
            ctx.step([&] { r.s.homeKey(Unit::Line); });
            const QString block = r.screenBlock();
            r.whole(QStringLiteral("主要贡献"),
                    BlockTexts::sheet1Contribution(block.contains(QStringLiteral("本人签字：")) ? block : t));
        } else if (beginsWithLabel(t, QStringLiteral("所属司室意见："))) {
            ctx.step([&] { r.s.homeKey(Unit::Line); });
            ctx.step([&] { r.s.moveDown(Unit::Line, 1); });
            t = SheetReading::blockValue(r.screenBlock(), QStringLiteral("主管领导签字"));
            r.whole(QStringLiteral("司室意见"), t);
        } else if (beginsWithLabel(t, QStringLiteral("主管局长意见："))) {
            ctx.step([&] { r.s.homeKey(Unit::Line); });
            ctx.step([&] { r.s.moveDown(Unit::Line, 1); });
            r.whole(QStringLiteral("局长意见"), SheetReading::blockValue(r.screenBlock(), QStringLiteral("签字：")));
            break;
        }
        if (beginsWithLabel(t, QStringLiteral("注：1．司级以下机关工作人员审查表由所属司室签署意见并加盖公章")))
            break;
    }
    r.finish();
}

// A review sheet of the second kind: the cells by position with the period before the project name, then the
// lines up to the signature of the unit's opinion.
void ReadReviewSheet2(ImportContext& ctx)
{
    SheetReading r(ctx, QStringLiteral("审查表2"));
    r.enterTable();
    r.fitted(QStringLiteral("姓名"), r.cell(1));
    r.fitted(QStringLiteral("职务"), r.cell(2));
    r.fitted(QStringLiteral("职称"), r.cell(2));
    r.fitted(QStringLiteral("所在单位"), r.cell(2));

    // The period: in the label's cell after the label, or in the cell after it.
    const QString label = r.cell(1);
    BlockTexts::Split period;
    const bool inLabel = label.contains(QStringLiteral("至"));
    if (inLabel) {
        period = BlockTexts::splitAtTo(label);
        if (period.first.contains(QStringLiteral("间")))
            period.first = ImportContext::trimBlanks(BlockTexts::after(period.first, QStringLiteral("间")));
        ctx.consumed(BlockTexts::after(label, QStringLiteral("间")));
    } else {
        const QString periodText = r.cell(1);
        period = BlockTexts::splitAtTo(periodText);
        ctx.consumed(periodText);
    }
    // Each part stored as a date, or named.
    const QString where = QStringLiteral("主要完成人审查表的“参加项目起止时间”");
    r.whole(QStringLiteral("起始时间"), ctx.readDateText(period.first, where));
    r.whole(QStringLiteral("截止时间"), ctx.readDateText(period.second.value_or(QString()), where));
    // The project name is two cells after the period's own cell, which dates typed into the label leave behind.
    r.fitted(QStringLiteral("项目名称"), r.cell(inLabel ? 3 : 2));

    LoopGuard guard(ctx, QStringLiteral("主要完成人审查表"));
    while (guard.next()) {
        QString t;
        int moved = 1;
        ctx.step([&] { moved = r.s.moveDown(Unit::Line, 1); });
        if (moved == 0) {
            ctx.reportBound(QStringLiteral("主要完成人审查表"));
            break;
        }
        ctx.step([&] { t = ctx.lineText(); });
        if (beginsWithLabel(t, QStringLiteral("对项目的主要贡献："))) {
            ctx.step([&] { r.s.endKey(Unit::Line); });
            t = SheetReading::blockValue(r.screenBlock(), QStringLiteral("本人签字："));
            r.whole(QStringLiteral("主要贡献"), t);
        } else if (beginsWithLabel(t, QStringLiteral("所属单位意见："))) {
            ctx.step([&] { r.s.endKey(Unit::Line); });
            r.whole(QStringLiteral("单位意见"),
                    SheetReading::blockValue(r.screenBlock(), QStringLiteral("主管领导签字：")));
            break;
        }
        if (beginsWithLabel(t, QStringLiteral("主管领导签字")))
            break;
    }
    r.finish();
}
