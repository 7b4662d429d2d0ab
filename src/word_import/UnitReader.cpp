#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/Readers.h"

#include <QStringList>

using namespace docengine;

// One completing-unit block: the heading, a note line ending in the table's first cell ("单位名称"), then the
// unit's name and its rank in the two cells after it; the other values two cells apart. Nothing is shortened: a
// text longer than its field is refused and reported, and that field stays unset.
void ReadUnit(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成单位");
    Selection s = ctx.selection();
    ImportRow row(Table);
    const auto put = [&](const char* field, const QString& text) { ctx.setText(row, QString::fromUtf8(field), text); };

    // Name: the whole cell after the label cell.
    ctx.step([&] { s.moveDown(Unit::Line, 1); });
    ctx.step([&] { s.endKey(Unit::Line); });
    ctx.step([&] { s.moveRight(Unit::Character, 1); });
    if (!s.inTable()) {
        // No block's table where it should begin (a document that ends, or another text): nothing to read.
        ctx.reportBound(QStringLiteral("八、主要完成单位情况表"));
        return;
    }
    QString name;
    ctx.step([&] {
        s.moveRight(Unit::Cell, 1);
        name = ctx.copyTrim();
    });
    ctx.step([&] { put("完成单位", name); });
    QStringList texts{name}; // every value read, to tell the form's blank block

    // Rank: the whole cell, read as it stands.
    QString rank;
    ctx.step([&] {
        s.moveRight(Unit::Cell, 1);
        rank = ctx.copyRaw();
    });
    int rankNumber = -1;
    ctx.step([&] {
        rankNumber = BlockTexts::unitRank(rank);
        row.set(QStringLiteral("名次"), rankNumber);
    });

    // Kind of unit: up to its first blank.
    QString kind;
    ctx.step([&] { kind = ctx.cellRead(2); });
    ctx.step([&] { put("单位性质", BlockTexts::before(kind, QStringLiteral(" "))); });
    texts << kind;

    for (const char* field : {"联系人", "联系电话", "传真", "电子信箱"}) {
        QString text;
        ctx.step([&] { text = ctx.cellRead(2); });
        texts << text;
        ctx.step([&] { put(field, text); });
    }

    // Address: the cell's first paragraph, with the post code from its last six characters.
    QString address;
    ctx.step([&] { s.moveRight(Unit::Cell, 2); });
    ctx.step([&] { s.homeKey(Unit::Line); });
    ctx.step([&] { address = ctx.paragraphRead(); });
    ctx.step([&] { put("通讯地址", address); });
    texts << address;
    ctx.step([&] {
        if (const auto code = BlockTexts::postCodeOf(address))
            put("邮政编码", *code);
    });

    // Contribution: the whole cell, without the empty paragraphs a form leaves in it around the text.
    QString contribution;
    ctx.step([&] {
        s.moveRight(Unit::Cell, 2);
        contribution = BlockTexts::trimEmptyParagraphs(ctx.copyTrim());
    });
    ctx.step([&] { row.set(QStringLiteral("主要贡献"), contribution); });
    texts << contribution;

    // The block's table is its last line: the walk's next line is the one after the block, the next block's
    // heading or the line before section 九. A block with neither rank nor values is the empty form (the export
    // leaves it for a project without units): no unit.
    const bool blank = rankNumber == 0 && BlockTexts::trimLines(texts.join(QString())).isEmpty();
    if (!blank)
        ctx.addChildRow(row);
}
