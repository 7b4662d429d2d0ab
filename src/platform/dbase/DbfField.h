#pragma once

#include <QList>
#include <QString>

namespace dbase {

// The field types of a dBASE IV table that this library reads and writes.
enum class FieldType : char {
    Character = 'C', // text, blank-padded, at most 254 bytes of GBK
    Numeric = 'N',   // a number as right-aligned ASCII text, with a fixed count of decimals
    Float = 'F',     // as Numeric
    Date = 'D',      // YYYYMMDD
    Logical = 'L',   // T/F, "?" or blank for no value
    Memo = 'M',      // the number of a block in the memo file beside the table (.dbt)
};

// One field of a table: its name (at most 10 bytes of GBK in the file), its type, its width in the record
// and its count of decimals (numbers only).
struct DbfField
{
    QString name;
    FieldType type = FieldType::Character;
    int length = 0;
    int decimals = 0;

    // A field as the writer would define it for these arguments; Date, Logical and Memo fields take their fixed
    // width (8, 1, 10) whatever length says.
    static DbfField character(const QString& name, int length) { return {name, FieldType::Character, length, 0}; }
    static DbfField numeric(const QString& name, int length, int decimals = 0)
    {
        return {name, FieldType::Numeric, length, decimals};
    }
    static DbfField date(const QString& name) { return {name, FieldType::Date, 8, 0}; }
    static DbfField logical(const QString& name) { return {name, FieldType::Logical, 1, 0}; }
    static DbfField memo(const QString& name) { return {name, FieldType::Memo, 10, 0}; }

    bool operator==(const DbfField&) const = default;
};

} // namespace dbase
