#include "values/PeriodText.h"
#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

using namespace docengine;

// One contributor block: the heading, a note line, then the block's table, found below them wherever empty
// paragraphs stand. The table is read whole as the form's grid (LabelledTable): the rank cell is the first that
// holds "第" and "完成人", and each value is found by its label, the cells after the label's in its row, so that a
// row or a column added or taken out of the table moves no value into another field. The contribution is the cell
// after the label "主要贡献"; a label the table no longer holds leaves its field empty and is named in the closing
// message. The block ends where its table ends: the walk goes on below it.
void ReadContributor(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成人员");
    static const QString What = QStringLiteral("七、主要完成人情况表");
    ImportRow row(Table);

    // The block's table below the heading and its note line, wherever empty paragraphs stand, its first cell selected
    // whole. A block whose table was deleted holds nothing to read: the walk goes on from its heading, to the next
    // block.
    if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; })) {
        ctx.reportBound(What);
        return;
    }

    // The form's labels, in the order of the form; the contribution last.
    static const LabelledTable::Labels Labels{
        {u"姓名", false, 1},     {u"性别", false, 1},     {u"民族", false, 2},     {u"籍贯", false, 2},
        {u"出生年月", false, 3}, {u"政治面貌", false, 3}, {u"工作单位", false, 4}, {u"联系电话", false, 4},
        {u"通讯地址"},           {u"家庭住址"},           {u"住宅电话", false, 5}, {u"电子信箱", false, 5},
        {u"毕业学校", false, 6}, {u"文化程度", false, 6}, {u"学位", false, 7},     {u"职务、职称", false, 7},
        {u"专业专长", false, 8}, {u"毕业时间", false, 8}, {u"奖励荣誉", false, 9}, {u"起止时间", false, 9},
        {u"主要贡献"},
    };
    const QList<LabelledTable::Cell> cells = LabelledTable::read(ctx, What, Labels);
    const QList<LabelledTable::Value> values = LabelledTable::values(cells, Labels);

    // The rank cell: the first cell that holds "第" and "完成人" (the table's first row).
    int rankCell = -1;
    for (int i = 0; i < cells.size() && rankCell < 0; ++i)
        if (cells[i].label < 0 && cells[i].text.contains(QStringLiteral("第")) &&
            cells[i].text.contains(QStringLiteral("完成人")))
            rankCell = i;
    if (rankCell < 0) {
        ctx.reportBound(What);
        return; // no block to read here: nothing is added, the walk goes on below the table
    }
    const QString rank = cells[rankCell].text;

    int rankNumber = -1;
    bool unreadable = false;
    LabelledTable::inCell(ctx, cells, rankCell, [&] {
        ctx.step([&] {
            rankNumber = BlockTexts::contributorRank(rank);
            // Something typed that gives no rank ("第一、二完成人") leaves the rank empty and is named; an empty place
            // is the form's own.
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
    // Each label's reading, in the order of Labels.
    const QList<Put> puts{
        store("姓名"),
        store("性别"),
        store("民族"),
        store("籍贯"),
        [&](const QString& t) { row.set(QStringLiteral("出生年月"), date(t, "出生年月").left(7)); },
        store("政治面貌"),
        store("工作单位"),
        store("联系电话"),
        [&](const QString& t) {
            const BlockTexts::Address a = BlockTexts::splitAddress(t);
            half(QStringLiteral("通讯地址"), a.address);
            if (a.postCode) {
                half(QStringLiteral("邮政编码"), *a.postCode); // refused when longer than its field
                ctx.consumed(t);
            }
        },
        store("家庭住址"),
        store("住宅电话"),
        store("电子信箱"),
        store("毕业学校"),
        store("文化程度"),
        store("学位"),
        [&](const QString& t) {
            const BlockTexts::Split duty = BlockTexts::splitDuty(t);
            half(QStringLiteral("职务"), duty.first);
            if (duty.second)
                half(QStringLiteral("职称"), *duty.second);
            ctx.consumed(t);
        },
        store("专业专长"),
        [&](const QString& t) {
            // A year alone stays a year; with its month the month is kept ("1995.07" as "1995-07").
            row.set(QStringLiteral("毕业时间"), date(t, "毕业时间").left(7));
        },
        store("奖励荣誉"),
        [&](const QString& t) {
            const values::Period period = values::readPeriod(t);
            if (!period.end)
                return; // no period: the cell is named
            row.set(QStringLiteral("起始时间"), date(period.start, "起止时间"));
            row.set(QStringLiteral("截止时间"), date(*period.end, "起止时间"));
            ctx.notePeriodLeftover(period, t, who + QStringLiteral("的“起止时间”"));
            ctx.consumed(t); // each part stored or named
        },
    };
    const int Contribution = int(puts.size());
    for (int i = 0; i < puts.size(); ++i) {
        const LabelledTable::Value& v = values[i];
        if (!v.found())
            continue;
        blank = blank && v.text.isEmpty();
        LabelledTable::inCell(ctx, cells, v.cell, [&] { ctx.step([&] { puts[i](v.text); }); });
    }
    // Every line of the contribution's cell, not cut and not trimmed; the empty paragraphs a form leaves in the cell
    // around the text are not part of it.
    const LabelledTable::Value& contribution = values[Contribution];
    if (contribution.found() && contribution.cell >= 0)
        ctx.step([&] { row.set(QStringLiteral("主要贡献"), LabelledTable::wholeText(ctx, cells[contribution.cell])); });
    blank = blank && BlockTexts::trimLines(row.text(QStringLiteral("主要贡献"))).isEmpty();

    if (blank) // a block with neither rank nor values is the empty form, no contributor
        return;
    for (int i = 0; i <= Contribution; ++i)
        if (!values[i].found())
            ctx.note(who + QStringLiteral("：表中没有“%1”一栏").arg(Labels.form(i)));
    ctx.addChildRow(row);
}
