#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

using namespace docengine;

bool certificateTableBelow(ImportContext& ctx)
{
    return tableBelow(ctx, [](const QString& label) { return label == QStringLiteral("项目名称"); });
}

// One application certificate: from the heading, the value cells of its table, each read whole, and the
// description as the whole last cell. One row when the certificate names a project.
void ReadCertificate(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("推广应用证明");
    Selection s = ctx.selection();
    ImportRow row(Table);
    // A line that names the certificate without its table (a line of a list) is no certificate: the walk goes on.
    const int title = s.start();
    if (!certificateTableBelow(ctx))
        return;
    ctx.partBegins(title);

    ctx.step([&] { s.moveDown(Unit::Line, 1); });
    ctx.step([&] { s.homeKey(Unit::Line); });
    ctx.step([&] { s.moveDown(Unit::Line, 1); });

    // A value cell whole: a value typed on two lines keeps both.
    const auto read = [&](int cells) {
        QString text;
        ctx.step([&] { text = ctx.cellText(cells); });
        return text;
    };
    const auto fitted = [&](const char* field, const QString& text) {
        const QString name = QString::fromUtf8(field);
        ctx.step([&] { ctx.setText(row, name, text, QStringLiteral("推广应用证明的“%1”").arg(name)); });
    };

    fitted("项目名称", read(1));
    fitted("推广单位", read(2));
    fitted("通讯地址", read(2));
    const QString periodText = read(2);
    const BlockTexts::Split period = BlockTexts::splitCertificatePeriod(periodText);
    fitted("起始时间", period.first);
    fitted("截止时间", period.second.value_or(QString()));
    ctx.consumed(periodText); // its two parts stored as typed
    fitted("年度", read(3));
    fitted("新增产值", read(2));
    fitted("新增利税", read(2));
    fitted("增收节支总额", read(2));
    // The description: the whole last cell, every paragraph of it, without the cell's label and the seal and date
    // lines that close it; the empty lines around it are layout.
    QString cell;
    ctx.step([&] { s.moveRight(Unit::Cell, 1); });
    ctx.step([&] { cell = ctx.copyTrim(); });
    const QString description = BlockTexts::trimLines(BlockTexts::beforeLine(
        BlockTexts::after(cell, QStringLiteral("推广应用情况：")), QStringLiteral("应用单位（公章）")));
    ctx.step([&] {
        row.set(QStringLiteral("推广应用情况"), description);
        ctx.account(description);
    });

    if (!row.text(QStringLiteral("项目名称")).isEmpty())
        ctx.addChildRow(row);
}
