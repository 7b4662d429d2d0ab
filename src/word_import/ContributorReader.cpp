#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

using namespace docengine;

// One contributor block: the heading, a note line, then the block's table, found below them wherever empty
// paragraphs stand. The rank cell is the table's first cell; then the cells are read in order and each value is
// found by its label (the label texts of the form), the value being the whole cell after the label's: a row added or
// taken out of the table moves no value into another field. The contribution is the cell after the label "主要贡献";
// a label the table no longer holds leaves its field empty and is named in the closing message.
void ReadContributor(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成人员");
    Selection s = ctx.selection();
    ImportRow row(Table);

    // The block's table below the heading and its note line, wherever empty paragraphs stand, its first cell selected
    // whole. A block whose table was deleted holds nothing to read: the walk goes on from its heading, to the next
    // block.
    if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; })) {
        ctx.reportBound(QStringLiteral("七、主要完成人情况表"));
        return;
    }

    // The rank cell: from the table's first cell, leftwards until a cell holds "第" and "完成人".
    QString rank;
    ctx.step([&] { rank = ctx.copyTrim(); });
    const auto isRankCell = [&] {
        return rank.contains(QStringLiteral("第")) && rank.contains(QStringLiteral("完成人"));
    };
    LoopGuard search(ctx, QStringLiteral("七、主要完成人情况表"), 40, LoopGuard::AtCap::Stop);
    while (!isRankCell() && search.next()) {
        rank.clear();
        ctx.step([&] {
            s.moveLeft(Unit::Cell, 1);
            rank = ctx.copyTrim();
        });
    }
    if (!isRankCell())
        return; // no block to read here: nothing is added, the walk goes on from where the search stopped

    int rankNumber = -1;
    bool unreadable = false;
    ctx.step([&] {
        rankNumber = BlockTexts::contributorRank(rank);
        // Something typed that gives no rank ("第一、二完成人") leaves the rank empty and is named; an empty place is
        // the form's own.
        unreadable = rankNumber == 0 && BlockTexts::typedRank(rank);
        row.set(QStringLiteral("名次"), unreadable ? QVariant() : QVariant(rankNumber));
        if (rankNumber > 0) {
            // The rank stored; what else the cell holds is named.
            const QString rest = BlockTexts::beyondRank(rank, QStringLiteral("完成人"));
            if (rest.isEmpty())
                ctx.consumed(rank);
            else
                ctx.note(QStringLiteral("第%1完成人的“名次”一栏中“%2”未存入").arg(rankNumber).arg(rest), rank);
        } else if (unreadable)
            ctx.note(QStringLiteral("完成人的“名次”“%1”无法识别，未存入").arg(ReadingRules::squeezed(rank)), rank);
    });
    // The form's blank block, as the export leaves it for a project without contributors.
    bool blank = rankNumber == 0 && !unreadable;
    const QString who = rankNumber > 0 ? QStringLiteral("第%1完成人").arg(rankNumber) : QStringLiteral("完成人");
    const auto date = [&](const QString& text, const char* field) {
        // The contributor's dates are texts: a year alone is kept as written.
        return ctx.readDateText(text, who + QStringLiteral("的“%1”").arg(QString::fromUtf8(field)));
    };

    const auto half = [&](const QString& field, const QString& text) {
        ctx.setText(row, field, text, who + QStringLiteral("的“%1”").arg(field));
    };
    const auto store = [&](const char* field) {
        return [&half, name = QString::fromUtf8(field)](const QString& text) { half(name, text); };
    };
    using Put = std::function<void(const QString&)>;
    const QList<QPair<QString, Put>> values{
        {QStringLiteral("姓名"), store("姓名")},
        {QStringLiteral("性别"), store("性别")},
        {QStringLiteral("民族"), store("民族")},
        {QStringLiteral("籍贯"), store("籍贯")},
        {QStringLiteral("出生年月"),
         [&](const QString& t) { row.set(QStringLiteral("出生年月"), date(t, "出生年月").left(7)); }},
        {QStringLiteral("政治面貌"), store("政治面貌")},
        {QStringLiteral("工作单位"), store("工作单位")},
        {QStringLiteral("联系电话"), store("联系电话")},
        {QStringLiteral("通讯地址"),
         [&](const QString& t) {
             const BlockTexts::Address a = BlockTexts::splitAddress(t);
             half(QStringLiteral("通讯地址"), a.address);
             if (a.postCode) {
                 half(QStringLiteral("邮政编码"), *a.postCode); // refused when longer than its field
                 ctx.consumed(t);
             }
         }},
        {QStringLiteral("家庭住址"), store("家庭住址")},
        {QStringLiteral("住宅电话"), store("住宅电话")},
        {QStringLiteral("电子信箱"), store("电子信箱")},
        {QStringLiteral("毕业学校"), store("毕业学校")},
        {QStringLiteral("文化程度"), store("文化程度")},
        {QStringLiteral("学位"), store("学位")},
        {QStringLiteral("职务、职称"),
         [&](const QString& t) {
             const BlockTexts::Split duty = BlockTexts::splitDuty(t);
             half(QStringLiteral("职务"), duty.first);
             if (duty.second)
                 half(QStringLiteral("职称"), *duty.second);
             ctx.consumed(t);
         }},
        {QStringLiteral("专业专长"), store("专业专长")},
        {QStringLiteral("毕业时间"),
         [&](const QString& t) {
             // A year alone stays a year; with its month the month is kept ("1995.07" as "1995-07").
             row.set(QStringLiteral("毕业时间"), date(t, "毕业时间").left(7));
         }},
        {QStringLiteral("奖励荣誉"), store("奖励荣誉")},
        {QStringLiteral("起止时间"),
         [&](const QString& t) {
             const values::Period period = values::readPeriod(t);
             if (!period.end)
                 return; // no period: the cell is named
             row.set(QStringLiteral("起始时间"), date(period.start, "起止时间"));
             row.set(QStringLiteral("截止时间"), date(*period.end, "起止时间"));
             ctx.notePeriodLeftover(period, t, who + QStringLiteral("的“起止时间”"));
             ctx.consumed(t); // each part stored or named
         }},
    };
    static const QString ContributionLabel = QStringLiteral("主要贡献");
    QList<bool> found(values.size(), false);
    bool contributionFound = false;

    // The cells in reading order up to the contribution (or the table's end): a cell that is a label not yet met
    // gives the value of the cell after it.
    LoopGuard cells(ctx, QStringLiteral("七、主要完成人情况表"));
    bool stay = false; // the selection holds the next cell already
    while (cells.next()) {
        int moved = 0;
        QString label;
        ctx.step([&] {
            moved = stay ? 1 : s.moveRight(Unit::Cell, 1);
            label = BlockTexts::labelText(s.text());
        });
        stay = false;
        // A table split by empty paragraphs (Enter pressed between two of its rows) is one.
        if (moved == 0 && intoSplitTable(ctx)) {
            stay = true;
            continue;
        }
        if (moved == 0)
            break;
        if (label == ContributionLabel) {
            // Every line of the cell, not cut and not trimmed; the empty paragraphs a form leaves in the cell
            // around the text are not part of it.
            ctx.step([&] { row.set(QStringLiteral("主要贡献"), ctx.wholeCell()); });
            contributionFound = true;
            break;
        }
        for (int i = 0; i < values.size(); ++i) {
            if (found[i] || label != values[i].first)
                continue;
            found[i] = true;
            QString text;
            ctx.step([&] { text = ctx.cellText(1); });
            blank = blank && text.isEmpty();
            ctx.step([&] { values[i].second(text); });
            break;
        }
    }
    blank = blank && BlockTexts::trimLines(row.text(QStringLiteral("主要贡献"))).isEmpty();

    if (contributionFound) // the closing row below the contribution: the walk goes on below the block
        ctx.step([&] { s.moveDown(Unit::Line, 4); });
    if (blank) // a block with neither rank nor values is the empty form, no contributor
        return;
    for (int i = 0; i < values.size(); ++i)
        if (!found[i])
            ctx.note(who + QStringLiteral("：表中没有“%1”一栏").arg(values[i].first));
    if (!contributionFound)
        ctx.note(who + QStringLiteral("：表中没有“主要贡献”一栏"));
    ctx.addChildRow(row);
}
