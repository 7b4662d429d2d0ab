#include "values/PeriodText.h"
#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QList>
#include <functional>

namespace {

// The reading both sheets share: the sheet's table below its subtitle, wherever empty paragraphs stand, read whole as
// the form's grid (LabelledTable); each value found by its label: the cells after a label's cell in its row, or, for
// the long texts and the periods, the text the label's own cell holds after the label.
class SheetReading
{
public:
    SheetReading(ImportContext& ctx, const QString& table) : ctx(ctx), row(table) {}

    // A label and its reading, given the value (the label's own cell whole for the long texts, whose readings cut
    // the value out of it themselves).
    struct Label
    {
        LabelledTable::Labels::Wording wording;
        std::function<void(const QString&)> read;
        bool wholeCell = false;
    };

    // Reads the sheet; false when no sheet's table stands below the subtitle.
    bool read(const LabelledTable::Labels& labels, const QList<Label>& readings)
    {
        static const QString What = QStringLiteral("主要完成人审查表");
        if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; }))
            return false;
        const QList<LabelledTable::Cell> cells = LabelledTable::read(ctx, What, labels);
        const QList<LabelledTable::Value> values = LabelledTable::values(cells, labels);
        for (int i = 0; i < readings.size(); ++i) {
            const LabelledTable::Value& v = values[i];
            if (!v.found())
                continue;
            const int cell = readings[i].wholeCell ? v.labelCell : v.cell;
            const QString text = readings[i].wholeCell ? cells[v.labelCell].text : v.text;
            LabelledTable::inCell(ctx, cells, cell, [&] { ctx.step([&] { readings[i].read(text); }); });
        }
        // A sheet whose table ends before its last opinion: what was read is kept, and the reader says so once.
        if (!values.back().found())
            ctx.reportBound(What);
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

    // A period cell, or the period typed into its label's cell after the label; what it holds beyond its two dates
    // is named with its label.
    values::Period period(const QString& label, const QString& text)
    {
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

LabelledTable::Labels labelsOf(const QList<SheetReading::Label>& readings)
{
    // The wordings outlive the labels made of them: they are the readers' static texts.
    QList<LabelledTable::Labels::Wording> wordings;
    for (const auto& r : readings)
        wordings.append(r.wording);
    return LabelledTable::Labels(wordings);
}

} // namespace

// A review sheet of the first kind.
void ReadReviewSheet1(ImportContext& ctx)
{
    SheetReading r(ctx, QStringLiteral("审查表1"));
    const auto fitted = [&r](const char* field) {
        return [&r, name = QString::fromUtf8(field)](const QString& text) { r.fitted(name, text); };
    };
    const QList<SheetReading::Label> readings{
        {{u"姓名", false, 1}, fitted("姓名")},
        {{u"职务", false, 1}, fitted("职务")},
        {{u"职称", false, 1}, fitted("职称")},
        {{u"所属司室", false, 2}, fitted("所属司室")},
        {{u"进入、离开局机关时间", true, 2},
         [&r](const QString& text) {
             const values::Period p = r.period(QStringLiteral("进入、离开局机关时间"), text);
             r.fitted(QStringLiteral("进入时间1"), p.start);
             r.fitted(QStringLiteral("进入时间2"), p.end.value_or(QString()));
         }},
        {{u"项目名称"}, fitted("项目名称")},
        {{u"参加项目起止时间", true, 3},
         [&r](const QString& text) {
             // Stored as the sheet shows them: no date reading on this sheet.
             const values::Period p = r.period(QStringLiteral("参加项目起止时间"), text);
             r.fitted(QStringLiteral("起始时间"), p.start);
             r.fitted(QStringLiteral("截止时间"), p.end.value_or(QString()));
         }},
        // The category the export writes on the sheet (the project's): the sheet's own field.
        {{u"成果类别", false, 3}, fitted("成果类别")},
        {{u"对项目的主要贡献", true},
         [&r](const QString& cell) { r.whole(QStringLiteral("主要贡献"), BlockTexts::sheet1Contribution(cell)); },
         true},
        {{u"所属司室意见", true},
         [&r](const QString& cell) {
             r.whole(QStringLiteral("司室意见"), SheetReading::blockValue(cell, QStringLiteral("主管领导签字")));
         },
         true},
        {{u"主管局长意见", true},
         [&r](const QString& cell) {
             r.whole(QStringLiteral("局长意见"), SheetReading::blockValue(cell, QStringLiteral("签字：")));
         },
         true},
    };
    static const LabelledTable::Labels labels = labelsOf(readings);
    if (r.read(labels, readings))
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
    const QList<SheetReading::Label> readings{
        {{u"姓名", false, 1}, fitted("姓名")},
        {{u"职务", false, 1}, fitted("职务")},
        {{u"职称", false, 1}, fitted("职称")},
        {{u"所在单位", false, 2}, fitted("所在单位")},
        {{u"参加项目起止时间", true, 2},
         [&r, &ctx, where](const QString& text) {
             // Each part stored as a date, or named.
             const values::Period p = r.period(QStringLiteral("参加项目起止时间"), text);
             r.row.set(QStringLiteral("起始时间"), ctx.readDateText(p.start, where));
             r.row.set(QStringLiteral("截止时间"), ctx.readDateText(p.end.value_or(QString()), where));
         }},
        {{u"项目名称"}, fitted("项目名称")},
        {{u"对项目的主要贡献", true},
         [&r](const QString& cell) {
             r.whole(QStringLiteral("主要贡献"), SheetReading::blockValue(cell, QStringLiteral("本人签字：")));
         },
         true},
        {{u"所属单位意见", true},
         [&r](const QString& cell) {
             r.whole(QStringLiteral("单位意见"), SheetReading::blockValue(cell, QStringLiteral("主管领导签字：")));
         },
         true},
    };
    static const LabelledTable::Labels labels = labelsOf(readings);
    if (r.read(labels, readings))
        r.finish();
}
