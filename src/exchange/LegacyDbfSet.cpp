#include "exchange/LegacyDbfSet.h"

#include "platform/dbase/DbfReader.h"

#include <QDate>
#include <QDir>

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

std::optional<Table> read(const QString& path, QString* error)
{
    dbase::DbfReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    Table table;
    for (const dbase::DbfField& f : reader.fields())
        table.fieldNames.append(f.name);
    table.records.reserve(qsizetype(reader.recordCount()));
    while (reader.next())
        table.records.append(reader.values());
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    return table;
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
