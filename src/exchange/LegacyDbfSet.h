#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The dBASE IV files of the previous version of the program: five tables in one folder, two of them with memo
// files. Found by name without regard to letter case, read whole, values as the dBASE reader gives them.
namespace LegacyDbfSet {

// The five tables in the order of the window's lists, and the two memo files.
inline const QStringList TableNames = {QStringLiteral("sb.dbf"), QStringLiteral("sbry.dbf"),
                                       QStringLiteral("sbwdw.dbf"), QStringLiteral("sbtdw.dbf"),
                                       QStringLiteral("tjxm.dbf")};
inline const QStringList MemoNames = {QStringLiteral("sb.dbt"), QStringLiteral("tjxm.dbt")};

// The name under which a file called `name` lies in folder, letter case ignored (as the file system spells it),
// or "" when there is none. An exact spelling wins over other spellings of the same name.
QString findFile(const QString& folder, const QString& name);

// One table: its field names in field order and its records in file order, each value Null when blank.
struct Table
{
    QStringList fieldNames;
    QList<QVariantList> records;

    int fieldIndex(const QString& name) const; // -1 when absent, case ignored
};

// Reads the table at path with its memo file. Nothing, and a Chinese reason in *error, when it cannot be read.
// A large table is decoded in parts side by side; the records and the reason are those of a reading from the
// first record on.
std::optional<Table> read(const QString& path, QString* error);

// Runs work(begin, end) over [0, count) cut into consecutive parts, side by side on threads of their own when
// count is large; returns when every part is done. work must touch nothing outside its own part.
void inParts(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)>& work);

// A value as text: "" for Null, dates as 1998年5月3日 (which the date rules read back whole), numbers without
// trailing zeros, logicals as T or F.
QString valueText(const QVariant& value);

// A value as the window lists it: "" for Null, dates as 1998年5月3日 (which the date rules read back whole),
// numbers without trailing zeros, logicals as T or F; every "?" of a text becomes a carriage return.
QString listText(const QVariant& value);

} // namespace LegacyDbfSet
