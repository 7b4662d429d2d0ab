#pragma once

#include "platform/dbase/MemoFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The dBASE IV files of the previous version of the program: five tables in one folder, two of them with memo
// files. Found by name without regard to letter case, values as the dBASE reader gives them; a table is read whole,
// its memo texts are left in the memo file, which stays open, and read when they are wanted.
namespace LegacyDbfSet {

// The five tables in the order of the window's lists, and the two memo files.
inline const QStringList TableNames = {QStringLiteral("sb.dbf"), QStringLiteral("sbry.dbf"),
                                       QStringLiteral("sbwdw.dbf"), QStringLiteral("sbtdw.dbf"),
                                       QStringLiteral("tjxm.dbf")};
inline const QStringList MemoNames = {QStringLiteral("sb.dbt"), QStringLiteral("tjxm.dbt")};

// The name under which a file called `name` lies in folder, letter case ignored (as the file system spells it),
// or "" when there is none. An exact spelling wins over other spellings of the same name.
QString findFile(const QString& folder, const QString& name);

// One table: its field names in field order and its records in file order, each value Null when blank. The value
// of a memo field is the place of its text in memoFile (a dbase::MemoPlace), or Null.
struct Table
{
    QStringList fieldNames;
    QList<QVariantList> records;
    QList<int> memoFields; // the positions of the memo fields
    std::shared_ptr<const dbase::MemoFile> memoFile;

    int fieldIndex(const QString& name) const; // -1 when absent, case ignored
};

// The memo texts of a list, left in their file: the place of each record's text in each column that holds a memo
// field, read when it is wanted.
struct Memos
{
    std::shared_ptr<const dbase::MemoFile> file;
    QList<int> columns;             // the list's columns that hold memo fields
    QList<dbase::MemoPlace> places; // of record r in columns[m] at r * columns.size() + m; length 0 for none

    bool holds(int column) const { return columns.contains(column); }
    // The text of record r in column as the list shows it (listText); false, with a Chinese reason, when the
    // file no longer gives it.
    bool text(qsizetype record, int column, QString* text, QString* error) const;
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
