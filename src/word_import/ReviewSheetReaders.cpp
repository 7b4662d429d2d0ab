#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QList>
#include <functional>

namespace {

// The reading both sheets share: the sheet's table below its subtitle, wherever empty paragraphs stand; then its
// cells in reading order, each value found by its label: the cell after a label's cell
// whole (all its lines), or, for the long texts, the text the label's own cell holds after the label.
class SheetReading
{
public:
    SheetReading(ImportContext& ctx, const QString& table) : ctx(ctx), row(table) {}

    // A label whose value is the cell after its own, or whose value its own cell holds after it (inCell).
    struct Label
    {
        QString text;
        bool inCell;
        std::function<void(const QString&)> read; // given the value cell whole, or the label's own cell whole
        bool last = false;                        // the sheet's reading ends with it
    };

    // Reads the sheet; false when no sheet's table stands below the subtitle.
    bool read(const QList<Label>& labels)
    {
        if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; }))
            return false;
        QList<bool> found(labels.size(), false);
        const bool ended = LabelledTable::readCells(ctx, QStringLiteral("主要完成人审查表"), [&](const QString& cell) {
            for (int i = 0; i < labels.size(); ++i) {
                const Label& l = labels[i];
                if (found[i] ||
                    !(l.inCell ? LabelledTable::beginsWith(cell, l.text) : LabelledTable::isLabel(cell, l.text)))
                    continue;
                found[i] = true;
                QString text;
                ctx.step([&] { text = ctx.cellText(l.inCell ? 0 : 1); });
                ctx.step([&] { l.read(text); });
                return !l.last;
            }
            return true;
        });
        // A sheet whose table ends before its last opinion: what was read is kept, and the reader says so once.
        if (!ended)
            ctx.reportBound(QStringLiteral("主要完成人审查表"));
        return true;
    }

    void fitted(const QString& field, const QString& text)
    {
        ctx.setText(row, field, text, QStringLiteral("主要完成人审查表的“%1”").arg(field));
    }

    void whole(const QString& field, const QString& text)
    {
        row.set(field, text);
        ctx.account(text);
    }

    // A period cell, or the period typed into its label's cell after the label.
    values::Period period(const QString& label, const QString& cell)
    {
        const QString text = BlockTexts::after(cell, label);
        const values::Period period = values::readPeriod(text);
        ctx.notePeriodLeftover(period, text, QStringLiteral("主要完成人审查表的“%1”").arg(label));
        ctx.consumed(text); // both parts stored, or named
        return period;
    }

    // The value in an opinion's or a contribution's cell: after the label's full-width colon, before the closing
    // line, without the empty lines that the sheet puts around it.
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
    ImportRow row;
};

// The period's label and the value cell after it: the label's cell holds the dates when a person typed them there
// (then the cell after it, the form's "至", is not read for them).
SheetReading::Label periodLabel(SheetReading& r, const QString& label,
                                const std::function<void(const values::Period&)>& store)
{
    return {label, true, [&r, label, store](const QString& labelCell) {
                QString cell = labelCell;
                if (ReadingRules::squeezed(BlockTexts::after(labelCell, label)).isEmpty())
                    r.ctx.step([&] { cell = r.ctx.cellText(1); });
                store(r.period(label, cell));
            }};
}

} // namespace

// A review sheet of the first kind.
void ReadReviewSheet1(ImportContext& ctx)
{
    SheetReading r(ctx, QStringLiteral("审查表1"));
    const auto fitted = [&r](const char* field) {
        return [&r, name = QString::fromUtf8(field)](const QString& text) { r.fitted(name, text); };
    };
    const QList<SheetReading::Label> labels{
        {QStringLiteral("姓名"), false, fitted("姓名")},
        {QStringLiteral("职务"), false, fitted("职务")},
        {QStringLiteral("职称"), false, fitted("职称")},
        {QStringLiteral("所属司室"), false, fitted("所属司室")},
        periodLabel(r, QStringLiteral("进入、离开局机关时间"),
                    [&r](const values::Period& p) {
                        r.fitted(QStringLiteral("进入时间1"), p.start);
                        r.fitted(QStringLiteral("进入时间2"), p.end.value_or(QString()));
                    }),
        {QStringLiteral("项目名称"), false, fitted("项目名称")},
        periodLabel(r, QStringLiteral("参加项目起止时间"),
                    [&r](const values::Period& p) {
                        // Stored as the sheet shows them: no date reading on this sheet.
                        r.fitted(QStringLiteral("起始时间"), p.start);
                        r.fitted(QStringLiteral("截止时间"), p.end.value_or(QString()));
                    }),
        // The category the export writes on the sheet (the project's): the sheet's own field.
        {QStringLiteral("成果类别"), false, fitted("成果类别")},
        {QStringLiteral("对项目的主要贡献："), true,
         [&r](const QString& cell) { r.whole(QStringLiteral("主要贡献"), BlockTexts::sheet1Contribution(cell)); }},
        {QStringLiteral("所属司室意见："), true,
         [&r](const QString& cell) {
             r.whole(QStringLiteral("司室意见"), SheetReading::blockValue(cell, QStringLiteral("主管领导签字")));
         }},
        {QStringLiteral("主管局长意见："), true,
         [&r](const QString& cell) {
             r.whole(QStringLiteral("局长意见"), SheetReading::blockValue(cell, QStringLiteral("签字：")));
         },
         true},
    };
    if (r.read(labels))
        r.finish();
}

// A review sheet of the second kind.
void ReadReviewSheet2(ImportContext& ctx)
{
    SheetReading r(ctx, QStringLiteral("审查表2"));
    const auto fitted = [&r](const char* field) {
        return [&r, name = QString::fromUtf8(field)](const QString& text) { r.fitted(name, text); };
    };
    const QString where = QStringLiteral("主要完成人审查表的“参加项目起止时间”");
    const QList<SheetReading::Label> labels{
        {QStringLiteral("姓名"), false, fitted("姓名")},
        {QStringLiteral("职务"), false, fitted("职务")},
        {QStringLiteral("职称"), false, fitted("职称")},
        {QStringLiteral("所在单位"), false, fitted("所在单位")},
        periodLabel(r, QStringLiteral("参加项目起止时间"),
                    [&r, &ctx, where](const values::Period& p) {
                        // Each part stored as a date, or named.
                        r.row.set(QStringLiteral("起始时间"), ctx.readDateText(p.start, where));
                        r.row.set(QStringLiteral("截止时间"), ctx.readDateText(p.end.value_or(QString()), where));
                    }),
        {QStringLiteral("项目名称"), false, fitted("项目名称")},
        {QStringLiteral("对项目的主要贡献："), true,
         [&r](const QString& cell) {
             r.whole(QStringLiteral("主要贡献"), SheetReading::blockValue(cell, QStringLiteral("本人签字：")));
         }},
        {QStringLiteral("所属单位意见："), true,
         [&r](const QString& cell) {
             r.whole(QStringLiteral("单位意见"), SheetReading::blockValue(cell, QStringLiteral("主管领导签字：")));
         },
         true},
    };
    if (r.read(labels))
        r.finish();
}
