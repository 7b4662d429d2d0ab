// What the document holds besides its paragraphs' text: the footnotes and endnotes its paragraphs refer to, and the
// symbols of a symbol font that have no character of their own.

#include "word_import/ImportContext.h"

#include "values/QuotedText.h"

#include <algorithm>

namespace {

QString noteLabel(docengine::Note::Kind kind)
{
    return kind == docengine::Note::Endnote ? QStringLiteral("尾注") : QStringLiteral("脚注");
}

// A symbol font's code as the document engine keeps it when the font shows no character that it knows.
bool isSymbolCode(QChar c)
{
    return c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF;
}

// Whose values a row holds, as the closing message names them beside the readers' own entries: the project; a
// contributor or unit by the rank stored (第3完成人), one without a rank by its place among the blocks; a list's row
// by its number in the list; another table's row by its place when the table has several (第2份推广应用证明).
QString ownerOf(const ImportRow& row, int place, int rows)
{
    const QString& table = row.table();
    if (table == QStringLiteral("申报书"))
        return QStringLiteral("项目");
    if (table == QStringLiteral("完成人员") || table == QStringLiteral("完成单位")) {
        const QString who = table == QStringLiteral("完成人员") ? QStringLiteral("完成人") : QStringLiteral("完成单位");
        if (const int rank = row.value(QStringLiteral("名次")).toInt(); rank > 0)
            return QStringLiteral("第%1").arg(rank) + who;
        return who + QStringLiteral("（第%1个）").arg(place);
    }
    if (table == QStringLiteral("曾获奖励情况") || table == QStringLiteral("项目评价情况") ||
        table == QStringLiteral("申请获得专利情况"))
        return table + QStringLiteral("第%1行").arg(place);
    return rows > 1 ? QStringLiteral("第%1份").arg(place) + table : table;
}

} // namespace

QString ImportContext::withNotes(const QString& text, int start, int end)
{
    const auto& all = places();
    const auto first = std::upper_bound(all.begin(), all.end(), start,
                                        [](int p, const docengine::ParagraphPlace& place) { return p < place.start; });
    QString out = text;
    for (int i = first == all.begin() ? 0 : int(first - all.begin()) - 1; i < all.size() && all[i].start <= end; ++i) {
        if (all[i].notes.isEmpty() || m_notesTaken.contains(i) || all[i].start + all[i].text.size() < start)
            continue;
        m_notesTaken.insert(i);
        for (const docengine::Note& note : all[i].notes) {
            QString lines = note.text;
            lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            if (!out.isEmpty())
                out += QStringLiteral("\r\n");
            out += noteLabel(note.kind) + QStringLiteral("：") + lines;
        }
    }
    return out;
}

QStringList ImportContext::notesNotTaken()
{
    QStringList entries;
    const auto& all = places();
    for (int i = 0; i < all.size(); ++i) {
        if (m_notesTaken.contains(i))
            continue;
        for (const docengine::Note& note : all[i].notes)
            entries.append(QStringLiteral("%1（在“%2”处）：%3")
                               .arg(noteLabel(note.kind), quotedValue(all[i].text.simplified()),
                                    quotedValue(note.text.simplified())));
    }
    return entries;
}

QStringList ImportContext::dropUnreadSymbols()
{
    QStringList entries;
    const auto drop = [&](ImportRow& row, int place, int rows) {
        for (const auto& [field, value] : QList<QPair<QString, QVariant>>(row.fields())) {
            if (value.typeId() != QMetaType::QString)
                continue;
            QString text = value.toString();
            if (std::none_of(text.begin(), text.end(), isSymbolCode))
                continue;
            QStringList codes;
            for (const QChar c : std::as_const(text))
                if (isSymbolCode(c))
                    codes.append(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            text.removeIf(isSymbolCode);
            row.set(field, text);
            entries.append(QStringLiteral("%1的“%2”中的符号（%3）无法识别，未存入")
                               .arg(ownerOf(row, place, rows), field, codes.join(QStringLiteral("、"))));
        }
    };
    drop(m_projectRow, 1, 1);
    QHash<QString, int> rows;
    for (const ImportRow& row : std::as_const(m_childRows))
        ++rows[row.table()];
    QHash<QString, int> places;
    for (ImportRow& row : m_childRows)
        drop(row, ++places[row.table()], rows.value(row.table()));
    return entries;
}
