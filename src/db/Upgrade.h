#pragma once

#include <QList>
#include <QString>

namespace db {

// Field types by the codes that the upgrade steps use.
enum class FieldType : qint16 {
    Boolean = 1,
    Integer = 3,
    Long = 4,
    Single = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,
    Memo = 12,
};

// The declared SQLite type of a field of the given type ("TEXT(150)", "SMALLINT", "LONGTEXT", ...).
QString declaredTypeOf(FieldType type, int size);

struct UpgradeStep
{
    QString table;
    QString field;
    FieldType type;
    qint16 size;
};

// The nineteen fields that every start makes sure of, in their order.
const QList<UpgradeStep>& startupUpgradeSteps();

// One upgrade step on the database at databasePath. Removes the index named "成果类别" of the table; adds
// the field when it is missing (appended after the existing fields); re-creates a Text field whose declared
// size differs from size, keeping every row's value (matched by rowid; Null becomes ""). The whole step
// runs in one transaction: on failure nothing of it stays and DbError reaches the caller.
void EnsureField(const QString& databasePath, const QString& table, const QString& field, FieldType type, qint16 size);

// Runs every step of startupUpgradeSteps() in order, then adds the side-file journal table and the index over the
// trimmed 年度 of 申报书 when missing.
void runStartupUpgrade(const QString& databasePath);

} // namespace db
