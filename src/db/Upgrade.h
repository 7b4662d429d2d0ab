#pragma once

#include <QList>
#include <QString>

namespace db {

class Database;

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

// The database version (PRAGMA user_version) from which the single-precision fields of 申报书 hold the decimals
// the user typed (values/SingleText.h). Older versions stored them through single precision.
constexpr int DecimalsStoredVersion = 1;

// Puts every value of a single-precision field of 申报书 (declared FLOAT) that is stored as a real number back to
// the decimal its field shows (storedSingle: 62.2999992370605 becomes 62.3), so that an equality query finds
// what the windows show; then records DecimalsStoredVersion. Does nothing on a database at that version or later.
// Runs in one transaction: on failure nothing of it stays and DbError reaches the caller.
void mendStoredDecimals(Database& db);

// Runs every step of startupUpgradeSteps() in order, adds the side-file journal table and the index over the
// trimmed 年度 of 申报书 when missing, and mends the stored decimals (mendStoredDecimals).
void runStartupUpgrade(const QString& databasePath);

} // namespace db
