#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

using namespace docengine;

// One contributor block: the heading, a note line, then the block's table. The rank cell is the table's first
// cell, reached from the end of the note line; the values follow two cells apart (label cells between), each
// read as its cell's first paragraph; the contribution is the cell after the last value.
void ReadContributor(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成人员");
    Selection s = ctx.selection();
    ImportRow row(Table);

    // The rank cell: from the first cell reached, leftwards until a cell holds "第" and "完成人".
    QString rank;
    ctx.step([&] { s.moveDown(Unit::Line, 1); });
    ctx.step([&] { s.endKey(Unit::Line); });
    ctx.step([&] { s.moveRight(Unit::Character, 1); });
    ctx.step([&] { rank = ctx.paragraphRead(); });
    const auto isRankCell = [&] {
        return rank.contains(QStringLiteral("第")) && rank.contains(QStringLiteral("完成人"));
    };
    LoopGuard search(ctx, QStringLiteral("七、主要完成人情况表"), 40);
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
    ctx.step([&] {
        rankNumber = BlockTexts::contributorRank(rank);
        row.set(QStringLiteral("名次"), rankNumber);
    });
    bool blank = rankNumber == 0; // the form's blank block, as the export leaves it for a project without contributors

    const auto half = [&](const QString& field, const QString& text) {
        row.set(field, ctx.halfSize(Table, field, text));
    };
    // Telephone numbers: whole when they have at most as many characters as the field's size, else the half.
    const auto phone = [&](const QString& field, const QString& text) {
        const int size = ctx.declaredSize(Table, field);
        row.set(field, size > 0 && text.size() > size ? ctx.halfSize(Table, field, text) : text);
    };
    const auto store = [&](const char* field) {
        return [&half, name = QString::fromUtf8(field)](const QString& text) { half(name, text); };
    };
    const QList<std::function<void(const QString&)>> values{
        store("姓名"),
        [&](const QString& t) { row.set(QStringLiteral("性别"), t.left(2)); },
        store("民族"),
        store("籍贯"),
        [&](const QString& t) { row.set(QStringLiteral("出生年月"), ImportContext::importDate(t).left(7)); },
        store("政治面貌"),
        store("工作单位"),
        [&](const QString& t) { phone(QStringLiteral("联系电话"), t); },
        [&](const QString& t) {
            half(QStringLiteral("通讯地址"), t);
            if (const auto code = BlockTexts::postCodeOf(t))
                row.set(QStringLiteral("邮政编码"), *code);
        },
        store("家庭住址"),
        [&](const QString& t) { phone(QStringLiteral("住宅电话"), t); },
        store("电子信箱"),
        store("毕业学校"),
        store("文化程度"),
        store("学位"),
        [&](const QString& t) {
            const BlockTexts::Split duty = BlockTexts::splitDuty(t);
            half(QStringLiteral("职务"), duty.first);
            if (duty.second)
                half(QStringLiteral("职称"), *duty.second);
        },
        store("专业专长"),
        [&](const QString& t) { row.set(QStringLiteral("毕业时间"), ImportContext::importDate(t).left(4)); },
        store("奖励荣誉"),
        [&](const QString& t) {
            const BlockTexts::Split period = BlockTexts::splitAtTo(t);
            if (!period.second)
                return;
            row.set(QStringLiteral("起始时间"), ImportContext::importDate(period.first));
            row.set(QStringLiteral("截止时间"), ImportContext::importDate(*period.second));
        },
    };
    for (const auto& put : values) {
        QString text;
        ctx.step([&] { text = ctx.cellRead(2); });
        blank = blank && text.isEmpty();
        ctx.step([&] { put(text); });
    }

    // The contribution: every line of the cell, not cut and not trimmed; the empty paragraphs a form leaves in the
    // cell around the text are not part of it.
    ctx.step([&] {
        s.moveRight(Unit::Cell, 2);
        row.set(QStringLiteral("主要贡献"), BlockTexts::trimEmptyParagraphs(BlockTexts::storedCellText(s.text())));
    });
    blank = blank && BlockTexts::trimLines(row.text(QStringLiteral("主要贡献"))).isEmpty();

    ctx.step([&] { s.moveDown(Unit::Line, 4); });
    if (!blank) // a block with neither rank nor values is the empty form, no contributor
        ctx.addChildRow(row);
}
