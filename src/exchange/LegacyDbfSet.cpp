/*
 * Reads a dBASE table into compact rows of texts and leaves memo texts in their file as places, to
 * be read only when wanted. read() takes the field list, then has inParts run one worker per slice
 * of the records; each worker uses its own copy of the reader to build a Rows and a list of memo
 * places. The parts are then joined in record order, and the places go to a shared Memos. Rows
 * stores each row as one string plus the cumulative ends of its cells, which cell, setCell,
 * removeRow and reorder keep in step.
 */
#include "exchange/LegacyDbfSet.h"

#include "platform/dbase/DbfReader.h"
#include "values/Gbk.h"

#include <QDate>
#include <QDir>
#include <QMutex>
#include <algorithm>
#include <thread>
#include <vector>

namespace LegacyDbfSet {

QString findFile(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The exact spelling is tried first. Otherwise the first case-insensitive match in the
    // name-sorted listing wins, so for SB.DBF and sb.dbf the exact sb.dbf is returned.
    if (entries.contains(name))
        return name;
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fieldNames.size(); ++i)
        if (fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void inParts(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)>& work)
{
    // Below a few thousand rows a thread costs more than it saves.
    constexpr qsizetype SmallestPart = 2048;
    // hardware_concurrency may report 0, hence the floor of one core.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    // There is one part per 2048 records, at least one part, and at most four parts or the core
    // count. Example: 10,000 records on eight cores give 10000/2048 = 4 parts, cut at 0, 2500,
    // 5000, 7500 and 10000. Zero records give one part, which runs work(0, 0).
    const int parts = int(std::clamp<qsizetype>(count / SmallestPart, 1, std::min(cores, 4)));
    std::vector<std::thread> helpers;
    for (int p = 1; p < parts; ++p)
        helpers.emplace_back([&work, count, parts, p] { work(count * p / parts, count * (p + 1) / parts); });
    // The calling thread does part 0 itself; its end, count/parts, equals the start of part 1.
    work(0, count / parts);
    for (std::thread& t : helpers)
        t.join();
}

QStringView Rows::cell(qsizetype row, int column) const
{
    if (column < 0 || column >= m_columns)
        return {};
    // A row owns m_columns consecutive ends, and each cell starts where the one before it ends.
    // For ends [2, 4] over "12ab", column 1 has begin 2 and length 2, giving "ab". Only the column
    // is checked, so the row must be in range.
    const quint16* ends = m_ends.constData() + row * m_columns;
    const quint16 begin = column == 0 ? 0 : ends[column - 1];
    return QStringView(m_texts.at(row)).sliced(begin, ends[column] - begin);
}

void Rows::append(QString text, const QList<quint16>& ends)
{
    text.squeeze();
    m_texts.append(std::move(text));
    m_ends.append(ends);
}

void Rows::append(Rows&& more)
{
    m_texts.append(std::move(more.m_texts));
    m_ends.append(std::move(more.m_ends));
    more = Rows(more.m_columns); // its memory goes now
}

void Rows::reserve(qsizetype rows)
{
    m_texts.reserve(rows);
    m_ends.reserve(rows * m_columns);
}

bool Rows::setCell(qsizetype row, int column, QStringView text)
{
    if (row < 0 || row >= size() || column < 0 || column >= m_columns)
        return false;
    quint16* ends = m_ends.data() + row * m_columns;
    const quint16 begin = column == 0 ? 0 : ends[column - 1];
    // change may be negative. With ends [2, 4, 7] and column 1 set to "xyz" (was 2 characters),
    // change is +1 and the loop makes the ends [2, 5, 8].
    const qsizetype change = text.size() - qsizetype(ends[column] - begin);
    // This is checked before any edit, so a refused change leaves both text and ends untouched; a
    // quint16 end could not hold a longer row.
    if (m_texts[row].size() + change > MaxRowLength)
        return false;
    m_texts[row].replace(begin, ends[column] - begin, text.toString());
    for (int k = column; k < m_columns; ++k)
        ends[k] = quint16(ends[k] + change);
    return true;
}

void Rows::removeRow(qsizetype row)
{
    m_texts.removeAt(row);
    // A row's ends go with it, so each later row's ends stay at r * m_columns.
    m_ends.remove(row * m_columns, m_columns);
}

void Rows::reorder(const QList<int>& order)
{
    QList<QString> texts;
    QList<quint16> ends;
    texts.reserve(order.size());
    ends.reserve(order.size() * m_columns);
    // Texts are moved out of the old list, so each old row is expected once in order; a repeat
    // would find its text already moved.
    for (int old : order) {
        texts.append(std::move(m_texts[old]));
        const quint16* from = m_ends.constData() + qsizetype(old) * m_columns;
        ends.append(QList<quint16>(from, from + m_columns));
    }
    m_texts = std::move(texts);
    m_ends = std::move(ends);
}

std::optional<Table> read(const QString& path, QString* error)
{
    dbase::DbfReader reader;
    if (!reader.open(path, dbase::DbfReader::Memos::Places)) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    Table table;
    QList<int> memoFields;
    for (const dbase::DbfField& f : reader.fields()) {
        if (f.type == dbase::FieldType::Memo)
            memoFields.append(int(table.fieldNames.size()));
        table.fieldNames.append(f.name);
    }
    // Column 0 holds the running number, so a row has one column more than the table has fields.
    const int columns = int(table.fieldNames.size()) + 1;
    table.rows = Rows(columns);

    // Each part walks its records with a copy of the reader, which shares the file's bytes, and makes the rows'
    // texts at once: the records' values are not kept. The first part that fails gives the reason a reading from
    // the start would have stopped at.
    struct Part
    {
        qsizetype begin = 0;
        Rows rows;
        QList<dbase::MemoPlace> places;
        QString error;
    };
    QList<Part> parts;
    QMutex partsLock;
    inParts(qsizetype(reader.recordCount()), [&](qsizetype begin, qsizetype end) {
        Part part;
        part.begin = begin;
        part.rows = Rows(columns);
        part.rows.reserve(end - begin);
        part.places.reserve((end - begin) * memoFields.size());
        // Each worker seeks on its own copy, so the parts' read positions don't disturb one
        // another.
        dbase::DbfReader own = reader;
        QList<quint16> ends(columns);
        QString text;
        for (qsizetype i = begin; i < end; ++i) {
            if (!own.seek(i)) {
                part.error = own.errorString();
                break;
            }
            if (own.isDeleted())
                continue;
            // The running number counts the records before, the deleted ones too; should there be any, it is put
            // right once the rows of all parts are together.
            text.setNum(i + 1);
            // text is reused across records, and setNum replaces its contents, so each row starts
            // afresh with its number as cell 0.
            ends[0] = quint16(text.size());
            const QVariantList& values = own.values();
            for (int k = 0; k < values.size(); ++k) {
                const QVariant& v = values[k];
                // A memo field adds nothing, so its cell is empty, ending where the one before
                // ends; its place is kept apart below.
                if (v.metaType() != QMetaType::fromType<dbase::MemoPlace>())
                    text += valueText(v);
                // This is checked after each field, so no end exceeds what quint16 holds.
                if (text.size() > Rows::MaxRowLength) {
                    part.error = QStringLiteral("dBASE文件中第%1条记录的内容太长。").arg(i + 1);
                    break;
                }
                ends[k + 1] = quint16(text.size());
            }
            if (!part.error.isEmpty())
                break;
            part.rows.append(text, ends);
            for (int k : memoFields) {
                const QVariant& v = values[k];
                // Each kept row gets one place per memo field, in memoFields order, so row r's
                // places start at r * memoFields.size().
                part.places.append(v.isNull() ? dbase::MemoPlace() : v.value<dbase::MemoPlace>());
            }
        }
        const QMutexLocker locked(&partsLock);
        parts.append(std::move(part));
    });
    // Workers finish in any order. Sorting by start restores file order, so the joined rows follow
    // the records and the first error met below is the earliest in the file.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.begin < b.begin; });

    auto memos = std::make_shared<Memos>();
    memos->file = reader.memoFile();
    for (int k : std::as_const(memoFields))
        memos->columns.append(k + 1);
    table.rows.reserve(qsizetype(reader.recordCount()));
    for (Part& part : parts) {
        if (!part.error.isEmpty()) {
            if (error)
                *error = part.error;
            return std::nullopt;
        }
        table.rows.append(std::move(part.rows));
        memos->places.append(std::move(part.places));
    }
    // Fewer rows than records means some records were deleted, so the rows are renumbered.
    // Example: with record 3 of 5 deleted, the numbers 1, 2, 4, 5 become 1, 2, 3, 4; setCell
    // shifts a row's later ends when a number's length changes.
    if (table.rows.size() < reader.recordCount())
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            table.rows.setCell(r, 0, QString::number(r + 1));
    // Without a memo file or a memo field, table.memos stays null.
    if (memos->file && !memoFields.isEmpty())
        table.memos = std::move(memos);
    return table;
}

bool Memos::text(qsizetype record, int column, QString* text, QString* error) const
{
    const qsizetype m = columns.indexOf(column);
    const qsizetype at = record * columns.size() + m;
    // A column without memos gives m = -1 and is caught first. A record past the places, or an
    // empty place, reads as empty text without error.
    if (m < 0 || at >= places.size() || places[at].length == 0) {
        text->clear();
        return true;
    }
    return file->text(places[at], text, error);
}

bool Memos::texts(qsizetype record, QStringList* texts) const
{
    // A record's texts are read together only from a span no longer than this: texts that an edit moved apart
    // are read one by one rather than with what lies between them.
    constexpr qint64 LongestSpan = 256 * 1024;
    texts->clear();
    const qsizetype first = record * columns.size();
    if (record < 0 || first + columns.size() > places.size())
        return false;
    qint64 begin = -1;
    qint64 end = 0;
    for (qsizetype m = 0; m < columns.size(); ++m) {
        const dbase::MemoPlace& place = places[first + m];
        if (place.length == 0)
            continue;
        // Example: places at 1000 (200 bytes) and 1300 (100 bytes) give begin 1000 and end 1400,
        // so one read of 400 bytes is sliced at 0 and at 300. When every place is empty, begin
        // stays -1 and nothing is read.
        begin = begin < 0 ? place.offset : std::min(begin, place.offset);
        end = std::max(end, place.offset + place.length);
    }
    QByteArray bytes;
    if (begin >= 0 && (end - begin > LongestSpan || !file->read(begin, end - begin, &bytes)))
        return false;
    for (qsizetype m = 0; m < columns.size(); ++m) {
        const dbase::MemoPlace& place = places[first + m];
        texts->append(place.length == 0
                          ? QString()
                          : values::fromGbk(QByteArrayView(bytes).sliced(place.offset - begin, place.length)));
    }
    return true;
}

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::Double:
    case QMetaType::Float:
        // 'g' with 15 significant digits drops trailing zeros, so 12.50 gives "12.5" and 3.0 gives
        // "3".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString listText(QString text)
{
    // The old program's soft line breaks come through as "?"; our GBK reader gives the replacement character for
    // the same lone byte. Both are listed as the carriage return they stood for.
    text.replace(QLatin1Char('?'), QLatin1Char('\r'));
    text.replace(QChar(0xFFFD), QLatin1Char('\r'));
    return text;
}

} // namespace LegacyDbfSet
