#include "values/PeriodText.h"
#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QList>
#include <functional>

namespace {

bool isCertificateTable(const QString& firstCell)
{
    return LabelledTable::Labels::folded(firstCell) == QStringLiteral("项目名称");
}

} // namespace

bool certificateTableBelow(ImportContext& ctx)
{
    return LabelledTable::enterBelow(ctx, isCertificateTable, false);
}

// One application certificate: its table found below the title by its first cell ("项目名称"), wherever empty
// paragraphs stand; then read whole as the form's grid (LabelledTable): each value the cells after its label in its
// row, the labels known however a person words them ("起止时间", "经济效益（万元）"), and the description the cell
// that begins with its label ("推广应用情况："), or else the table's last cell. One row when the certificate names a
// project.
void ReadCertificate(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("推广应用证明");
    ImportRow row(Table);
    // A line that names the certificate without its table (a line of a list) is no certificate: the walk goes on.
    const int title = ctx.selection().start();
    if (!LabelledTable::enterBelow(ctx, isCertificateTable))
        return;
    ctx.partBegins(title);

    const auto fitted = [&](const QString& field, const QString& text) {
        ctx.setText(row, field, text, QStringLiteral("推广应用证明的“%1”").arg(field));
    };
    const auto plain = [&](const char* field) {
        return [&fitted, name = QString::fromUtf8(field)](const QString& text) { fitted(name, text); };
    };
    enum { Benefit = 4, Description = 9 };
    static const LabelledTable::Labels Labels{
        {u"项目名称"}, {u"推广单位"},   {u"通讯地址"},   {u"[推广应用]起止时间"}, {u"[新增]经济效益[（万元）]"},
        {u"年度"},     {u"[新增]产值"}, {u"[新增]利税"}, {u"增收节支[总额]"},     {u"推广应用情况", true},
    };
    using Put = std::function<void(const QString&)>;
    const QList<Put> puts{
        plain("项目名称"),
        plain("推广单位"),
        plain("通讯地址"),
        [&](const QString& text) {
            // Each part as written: no date reading on the certificate.
            const values::Period period = values::readPeriod(text);
            fitted(QStringLiteral("起始时间"), period.start);
            fitted(QStringLiteral("截止时间"), period.end.value_or(QString()));
            ctx.notePeriodLeftover(period, text, QStringLiteral("推广应用证明的“推广应用起止时间”"));
            ctx.consumed(text);
        },
        nullptr, // the heading of the four values below it
        plain("年度"),
        plain("新增产值"),
        plain("新增利税"),
        plain("增收节支总额"),
    };
    const QList<LabelledTable::Cell> cells = LabelledTable::read(ctx, Table, Labels);
    const QList<LabelledTable::Value> values = LabelledTable::values(cells, Labels);
    for (int i = 0; i < puts.size(); ++i) {
        const LabelledTable::Value& v = values[i];
        if (i != Benefit && v.found())
            LabelledTable::inCell(ctx, cells, v.cell, [&] { ctx.step([&] { puts[i](v.text); }); });
    }

    // The description: the cell whole, without its label and the seal and date lines that close it; the empty lines
    // around it are layout. Without its label, the table's last cell when it is no label's and no label's value.
    int describedIn = values[Description].labelCell;
    if (describedIn < 0 && !cells.isEmpty() && cells.back().label < 0) {
        describedIn = int(cells.size()) - 1;
        for (const LabelledTable::Value& v : values)
            if (v.cells.contains(describedIn))
                describedIn = -1;
    }
    if (describedIn >= 0) {
        const QString& cell = cells[describedIn].text;
        const QString text = describedIn == values[Description].labelCell ? Labels.after(Description, cell) : cell;
        const QString description =
            BlockTexts::trimLines(BlockTexts::beforeLine(text, QStringLiteral("应用单位（公章）")));
        LabelledTable::inCell(ctx, cells, describedIn, [&] {
            ctx.step([&] {
                row.set(QStringLiteral("推广应用情况"), description);
                ctx.account(description);
            });
        });
    }

    if (!row.text(QStringLiteral("项目名称")).isEmpty())
        ctx.addChildRow(row);
}
