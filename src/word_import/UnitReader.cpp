#include "word_import/BlockTexts.h"
#include "word_import/ImportContext.h"
#include "word_import/LabelledTable.h"
#include "word_import/Readers.h"
#include "word_import/ReadingRules.h"

#include <QStringList>
#include <functional>

using namespace docengine;

// One completing-unit block: the heading, a note line, then the table below them, wherever empty paragraphs stand,
// read whole as the form's grid (LabelledTable): each value found by its label (the form's label texts) in the
// cells after the label's in its row: the unit's name and, in the last cell of its row, its rank; the other values
// likewise, so that a row or a column added or taken out of the table moves no value into another field. A label the
// table no longer holds leaves its field empty and is named in the closing message. A text longer than its field is
// refused with its field named, as everywhere in the import. The block ends where its table ends.
void ReadUnit(ImportContext& ctx)
{
    static const QString Table = QStringLiteral("完成单位");
    static const QString What = QStringLiteral("八、主要完成单位情况表");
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
        ctx.reportBound(What);
        return;
    }
    enum { Name, Kind, Contact, Phone, Fax, Mail, Address, Contribution };
    static const LabelledTable::Labels Labels{
        {u"单位名称"},       {u"单位性质", false, 1}, {u"联系人", false, 1}, {u"联系电话", false, 2},
        {u"传真", false, 2}, {u"电子信箱"},           {u"通讯地址"},         {u"主要贡献"},
    };
    const QList<LabelledTable::Cell> cells = LabelledTable::read(ctx, What, Labels);
    const QList<LabelledTable::Value> values = LabelledTable::values(cells, Labels);

    // The name and the rank: the cells after the name's label, the rank the last of them; without them, the cell
    // that holds "完成单位" beside a rank.
    QList<int> nameCells = values[Name].cells;
    int rankCell = nameCells.size() >= 2 ? nameCells.takeLast() : -1;
    for (int i = 0; i < cells.size() && rankCell < 0; ++i)
        if (cells[i].label < 0 && cells[i].text.contains(QStringLiteral("完成单位")) && !nameCells.contains(i))
            rankCell = i;
    int nameCell = nameCells.isEmpty() ? -1 : nameCells.front();
    for (const int i : nameCells)
        if (!BlockTexts::trimLines(cells[i].text).isEmpty()) {
            nameCell = i;
            break;
        }

    QStringList texts; // every value read, to tell the form's blank block
    int rankNumber = -1;
    bool unreadable = false;
    if (values[Name].found()) {
        const QString text = nameCell >= 0 ? cells[nameCell].text : QString();
        LabelledTable::inCell(ctx, cells, nameCell, [&] { ctx.step([&] { put("完成单位", text); }); });
        texts << text;
    }
    if (rankCell >= 0) {
        // Rank: the cell read whole as it stands.
        const QString rank = cells[rankCell].text;
        LabelledTable::inCell(ctx, cells, rankCell, [&] {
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
        });
    }
    const auto value = [&](int label, const std::function<void(const QString&)>& store) {
        const LabelledTable::Value& v = values[label];
        if (!v.found())
            return;
        texts << v.text;
        LabelledTable::inCell(ctx, cells, v.cell, [&] { ctx.step([&] { store(v.text); }); });
    };
    value(Kind, [&](const QString& t) { put("单位性质", BlockTexts::before(t, QStringLiteral(" "))); });
    value(Contact, [&](const QString& t) { put("联系人", t); });
    value(Phone, [&](const QString& t) { put("联系电话", t); });
    value(Fax, [&](const QString& t) { put("传真", t); });
    value(Mail, [&](const QString& t) { put("电子信箱", t); });
    // Address: the cell whole; a post code at its end is the post code's.
    value(Address, [&](const QString& t) {
        const BlockTexts::Address a = BlockTexts::splitAddress(t);
        put("通讯地址", a.address);
        if (a.postCode) {
            put("邮政编码", *a.postCode);
            ctx.consumed(t);
        }
    });
    // Contribution: the whole cell as a contributor's, without the empty paragraphs a form leaves in it around the
    // text.
    if (const LabelledTable::Value& v = values[Contribution]; v.found() && v.cell >= 0) {
        QString text;
        ctx.step([&] { text = LabelledTable::wholeText(ctx, cells[v.cell]); });
        row.set(QStringLiteral("主要贡献"), text);
        texts << text;
    }

    // A block with neither rank nor values is the empty form (the export leaves it for a project without units): no
    // unit.
    const bool blank = rankNumber <= 0 && !unreadable && BlockTexts::trimLines(texts.join(QString())).isEmpty();
    if (blank)
        return;
    for (int i = 0; i < Labels.size(); ++i)
        if (!values[i].found())
            ctx.note(who + QStringLiteral("：表中没有“%1”一栏").arg(Labels.form(i)));
    ctx.addChildRow(row);
}
