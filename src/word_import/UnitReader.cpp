#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QStringList>
#include <functional>

using namespace docengine;

// One completing-unit block: the heading, a note line, then the table below them, wherever empty paragraphs stand;
// its cells in order, each value found by its label (the form's label texts) in the cell after the label's: the
// unit's name and, in the cell after it, its rank; the other values likewise, so that a row added or taken out of
// the table moves no value into another field. A label the table no longer holds leaves its field empty and is named
// in the closing message. A text longer than its field is refused with its field named, as everywhere in the import.
void ReadUnit(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成单位");
    Selection s = ctx.selection();
    ImportRow row(Table);
    QString who = QStringLiteral("完成单位");
    const auto put = [&](const char* field, const QString& text) {
        const QString name = QString::fromUtf8(field);
        ctx.setText(row, name, text, who + QStringLiteral("的“%1”").arg(name));
    };

    // The block's table below the heading and its note line, wherever empty paragraphs stand, its first cell
    // selected whole.
    if (!LabelledTable::enterBelow(ctx, [](const QString&) { return true; })) {
        // No block's table where it should begin (a document that ends, or another text): nothing to read.
        ctx.reportBound(QStringLiteral("八、主要完成单位情况表"));
        return;
    }

    QStringList texts; // every value read, to tell the form's blank block
    int rankNumber = -1;
    bool unreadable = false;
    const auto name = [&] {
        QString text;
        ctx.step([&] { text = ctx.cellText(1); });
        ctx.step([&] { put("完成单位", text); });
        texts << text;
        // Rank: the cell after the name, read whole as it stands.
        QString rank;
        ctx.step([&] {
            s.moveRight(Unit::Cell, 1);
            rank = ctx.copyRaw();
        });
        ctx.step([&] {
            rankNumber = BlockTexts::unitRank(rank);
            // As a contributor's: a rank typed but unreadable ("第一、二完成单位") stays empty and is named.
            unreadable = rankNumber == 0 && BlockTexts::typedRank(rank);
            row.set(QStringLiteral("名次"), unreadable ? QVariant() : QVariant(rankNumber));
            if (rankNumber > 0) {
                who = QStringLiteral("第%1完成单位").arg(rankNumber);
                // The rank stored; what else the cell holds is named.
                const QString rest = BlockTexts::beyondRank(rank, QStringLiteral("完成单位"));
                if (rest.isEmpty())
                    ctx.consumed(rank);
                else
                    ctx.note(QStringLiteral("%1的“名次”一栏中“%2”未存入").arg(who, rest), rank);
            } else if (unreadable) {
                ctx.note(QStringLiteral("完成单位的“名次”“%1”无法识别，未存入").arg(ReadingRules::squeezed(rank)),
                         rank);
            }
        });
    };
    const auto kind = [&] {
        QString text;
        ctx.step([&] { text = ctx.cellText(1); });
        ctx.step([&] { put("单位性质", BlockTexts::before(text, QStringLiteral(" "))); });
        texts << text;
    };
    const auto contact = [&](const char* field) {
        return [&, field] {
            QString text;
            ctx.step([&] { text = ctx.cellText(1); });
            texts << text;
            ctx.step([&] { put(field, text); });
        };
    };
    // Address: the cell whole; a post code at its end is the post code's.
    const auto address = [&] {
        QString text;
        ctx.step([&] { text = ctx.cellText(1); });
        const BlockTexts::Address a = BlockTexts::splitAddress(text);
        ctx.step([&] { put("通讯地址", a.address); });
        texts << text;
        ctx.step([&] {
            if (a.postCode) {
                put("邮政编码", *a.postCode);
                ctx.consumed(text);
            }
        });
    };
    // Contribution: the whole cell as a contributor's, without the empty paragraphs a form leaves in it around the
    // text.
    const auto contribution = [&] {
        QString text;
        ctx.step([&] { text = ctx.wholeCell(); });
        row.set(QStringLiteral("主要贡献"), text);
        texts << text;
    };
    const QList<QPair<QString, std::function<void()>>> labels{
        {QStringLiteral("单位名称"), name},
        {QStringLiteral("单位性质"), kind},
        {QStringLiteral("联系人"), contact("联系人")},
        {QStringLiteral("联系电话"), contact("联系电话")},
        {QStringLiteral("传真"), contact("传真")},
        {QStringLiteral("电子信箱"), contact("电子信箱")},
        {QStringLiteral("通讯地址"), address},
        {QStringLiteral("主要贡献"), contribution},
    };
    QList<bool> found(labels.size(), false);

    LabelledTable::readCells(ctx, QStringLiteral("八、主要完成单位情况表"), [&](const QString& cell) {
        for (int i = 0; i < labels.size(); ++i) {
            if (found[i] || !LabelledTable::isLabel(cell, labels[i].first))
                continue;
            found[i] = true;
            labels[i].second();
            return i < labels.size() - 1; // the contribution is the block's last value
        }
        return true;
    });

    // The block's table is its last line: the walk's next line is the one after the block, the next block's
    // heading or the line before section 九. A block with neither rank nor values is the empty form (the export
    // leaves it for a project without units): no unit.
    const bool blank = rankNumber == 0 && !unreadable && BlockTexts::trimLines(texts.join(QString())).isEmpty();
    if (blank)
        return;
    for (int i = 0; i < labels.size(); ++i)
        if (!found[i])
            ctx.note(who + QStringLiteral("：表中没有“%1”一栏").arg(labels[i].first));
    ctx.addChildRow(row);
}
