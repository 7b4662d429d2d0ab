/*
 * Reads a statement's current row into a map by column name, keeping Null columns as invalid
 * variants. Fields are looked up by name, throwing MissingFieldError for a name the map lacks.
 */
#include "word_export/ExportRecord.h"

#include "db/Database.h"

MissingFieldError::MissingFieldError(const QString& field)
    : std::runtime_error(field.toStdString()), m_description(QStringLiteral("记录中没有字段“%1”").arg(field))
{
}

ExportRecord ExportRecord::fromStatement(const db::Statement& statement)
{
    QVariantMap values;
    for (int i = 0; i < statement.columnCount(); ++i)
        values.insert(statement.columnName(i), statement.isNull(i) ? QVariant() : statement.value(i));
    return ExportRecord(values);
}

QVariant ExportRecord::value(const QString& field) const
{
    const auto it = m_values.constFind(field);
    if (it == m_values.constEnd())
        throw MissingFieldError(field);
    return it.value();
}

bool ExportRecord::isNull(const QString& field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

QString ExportRecord::text(const QString& field) const
{
    const QVariant v = value(field);
    // Null and invalid values both give empty text, the same test isNull uses.
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}
