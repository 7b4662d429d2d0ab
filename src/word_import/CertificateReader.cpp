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
    return firstCell == QStringLiteral("项目名称");
}

} // namespace

bool certificateTableBelow(ImportContext& ctx)
{
    return LabelledTable::enterBelow(ctx, isCertificateTable, false);
}

// One application certificate: its table found below the title by its first cell ("项目名称"), wherever empty
// paragraphs stand; then its cells in reading order, each value the whole cell after its label, and the description
// the cell that begins with its label ("推广应用情况："), or else the table's last cell. One row when the certificate
// names a project.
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
    using Put = std::function<void(const QString&)>;
    const QList<QPair<QString, Put>> labels{
        {QStringLiteral("项目名称"), plain("项目名称")},
        {QStringLiteral("推广单位"), plain("推广单位")},
        {QStringLiteral("通讯地址"), plain("通讯地址")},
        {QStringLiteral("推广应用起止时间"),
         [&](const QString& text) {
             // Each part as written: no date reading on the certificate.
             const values::Period period = values::readPeriod(text);
             fitted(QStringLiteral("起始时间"), period.start);
             fitted(QStringLiteral("截止时间"), period.end.value_or(QString()));
             ctx.notePeriodLeftover(period, text, QStringLiteral("推广应用证明的“推广应用起止时间”"));
             ctx.consumed(text);
         }},
        {QStringLiteral("年度"), plain("年度")},
        {QStringLiteral("新增产值"), plain("新增产值")},
        {QStringLiteral("新增利税"), plain("新增利税")},
        {QStringLiteral("增收节支总额"), plain("增收节支总额")},
    };
    static const QString DescriptionLabel = QStringLiteral("推广应用情况：");
    // The description: the cell whole, without its label and the seal and date lines that close it; the empty lines
    // around it are layout.
    const auto describe = [&] {
        QString cell;
        ctx.step([&] { cell = ctx.cellText(0); });
        const QString description = BlockTexts::trimLines(
            BlockTexts::beforeLine(BlockTexts::after(cell, DescriptionLabel), QStringLiteral("应用单位（公章）")));
        ctx.step([&] {
            row.set(QStringLiteral("推广应用情况"), description);
            ctx.account(description);
        });
    };

    QList<bool> found(labels.size(), false);
    bool read = false; // the cell visited last was read as a label, or as its value: it is no description
    LabelledTable::readCells(
        ctx, Table,
        [&](const QString& cell) {
            if (LabelledTable::beginsWith(cell, DescriptionLabel)) {
                describe();
                return false;
            }
            read = LabelledTable::isLabel(cell, QStringLiteral("新增经济效益（万元）"));
            for (int i = 0; i < labels.size() && !read; ++i) {
                if (found[i] || !LabelledTable::isLabel(cell, labels[i].first))
                    continue;
                found[i] = read = true;
                QString text;
                ctx.step([&] { text = ctx.cellText(1); });
                ctx.step([&] { labels[i].second(text); });
            }
            return true;
        },
        [&] {
            // The table's last cell: the description when it is no label's.
            if (read)
                return true;
            describe();
            return false;
        });

    if (!row.text(QStringLiteral("项目名称")).isEmpty())
        ctx.addChildRow(row);
}
