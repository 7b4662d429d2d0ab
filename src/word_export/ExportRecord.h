#pragma once

#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace db {
class Statement;
}

// A field that the record does not hold was asked for (a writer run on a row of another table).
class MissingFieldError : public std::runtime_error
{
public:
    explicit MissingFieldError(const QString& field);
    QString description() const { return m_description; }

private:
    QString m_description;
};

// One row of a table as the writers read it: every column by its name, a Null value kept as Null. The writers
// never change it; the export writes nothing to the database.
class ExportRecord
{
public:
    ExportRecord() = default;
    explicit ExportRecord(const QVariantMap& values) : m_values(values) {}
    // The current row of a statement that has just stepped onto it.
    static ExportRecord fromStatement(const db::Statement& statement);

    bool isEmpty() const { return m_values.isEmpty(); }
    bool has(const QString& field) const { return m_values.contains(field); }
    // The value of a field; MissingFieldError when the row has no such column.
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    // The value as text; a Null value gives the empty text. Numbers read as their ordinary text.
    QString text(const QString& field) const;

    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};
