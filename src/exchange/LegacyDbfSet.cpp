#include "exchange/LegacyDbfSet.h"

#include "platform/dbase/DbfReader.h"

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
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int parts = int(std::clamp<qsizetype>(count / SmallestPart, 1, std::min(cores, 4)));
    std::vector<std::thread> helpers;
    for (int p = 1; p < parts; ++p)
        helpers.emplace_back([&work, count, parts, p] { work(count * p / parts, count * (p + 1) / parts); });
    work(0, count / parts);
    for (std::thread& t : helpers)
        t.join();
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
    table.memoFile = reader.memoFile();
    for (const dbase::DbfField& f : reader.fields()) {
        if (f.type == dbase::FieldType::Memo)
            table.memoFields.append(int(table.fieldNames.size()));
        table.fieldNames.append(f.name);
    }

    // Each part walks its records with a copy of the reader, which shares the file's bytes. The first part that
    // fails gives the reason a reading from the start would have stopped at.
    struct Part
    {
        qsizetype begin = 0;
        QList<QVariantList> records;
        QString error;
    };
    QList<Part> parts;
    QMutex partsLock;
    inParts(qsizetype(reader.recordCount()), [&](qsizetype begin, qsizetype end) {
        Part part;
        part.begin = begin;
        part.records.reserve(end - begin);
        dbase::DbfReader own = reader;
        for (qsizetype i = begin; i < end; ++i) {
            if (!own.seek(i)) {
                part.error = own.errorString();
                break;
            }
            if (!own.isDeleted())
                part.records.append(own.values());
        }
        const QMutexLocker locked(&partsLock);
        parts.append(std::move(part));
    });
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.begin < b.begin; });

    table.records.reserve(qsizetype(reader.recordCount()));
    for (Part& part : parts) {
        if (!part.error.isEmpty()) {
            if (error)
                *error = part.error;
            return std::nullopt;
        }
        table.records.append(std::move(part.records));
    }
    return table;
}

bool Memos::text(qsizetype record, int column, QString* text, QString* error) const
{
    const qsizetype m = columns.indexOf(column);
    const qsizetype at = record * columns.size() + m;
    if (m < 0 || at >= places.size() || places[at].length == 0) {
        text->clear();
        return true;
    }
    if (!file->text(places[at], text, error))
        return false;
    *text = listText(*text);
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
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString listText(const QVariant& value)
{
    QString text = valueText(value);
    // The old program's soft line breaks come through as "?"; our GBK reader gives the replacement character for
    // the same lone byte. Both are listed as the carriage return they stood for.
    text.replace(QLatin1Char('?'), QLatin1Char('\r'));
    text.replace(QChar(0xFFFD), QLatin1Char('\r'));
    return text;
}

} // namespace LegacyDbfSet
