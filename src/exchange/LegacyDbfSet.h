#pragma once

#include "platform/dbase/HeldFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The dBASE IV files of the previous version of the program: five tables in one folder, two of them with memo
// files. Found by name without regard to letter case, values as the dBASE reader gives them; a table is read a
// window of records at a time into rows of texts, its memo texts are left in the memo file, which stays open, and
// read when they are wanted.
namespace LegacyDbfSet {

// The five tables in the order of the window's lists, and the two memo files.
inline const QStringList TableNames = {QStringLiteral("sb.dbf"), QStringLiteral("sbry.dbf"),
                                       QStringLiteral("sbwdw.dbf"), QStringLiteral("sbtdw.dbf"),
                                       QStringLiteral("tjxm.dbf")};
inline const QStringList MemoNames = {QStringLiteral("sb.dbt"), QStringLiteral("tjxm.dbt")};

// The name under which a file called `name` lies in folder, letter case ignored (as the file system spells it),
// or "" when there is none. An exact spelling wins over other spellings of the same name.
QString findFile(const QString& folder, const QString& name);

// The memo texts of a table, left in their file: the place of each record's text in each memo field, read when
// it is wanted.
struct Memos
{
    std::shared_ptr<const dbase::HeldFile> file;
    QList<int> columns;             // the columns of the rows (Table::rows) that hold memo fields
    QList<dbase::MemoPlace> places; // of record r in columns[m] at r * columns.size() + m; length 0 for none

    bool holds(int column) const { return columns.contains(column); }
    // The text of record r in column as valueText gives it; false, with a Chinese reason, when the file no
    // longer gives it.
    bool text(qsizetype record, int column, QString* text, QString* error) const;
    // The texts of every memo field of record r in the order of columns, read from the file in one piece when
    // they lie near each other, as the old program wrote them. False when they lie far apart or cannot be read:
    // text() then reads them one by one and says why.
    bool texts(qsizetype record, QStringList* texts) const;
};

// The texts of a table's records, held compactly: each row's cells one after another in one string, with where
// each cell ends, so that a large table costs a few allocations per row rather than one per cell. A row holds at
// most MaxRowLength characters (a dBASE record holds at most 65,535 bytes, blanks included).
class Rows
{
public:
    static constexpr qsizetype MaxRowLength = 65535;

    explicit Rows(int columns = 0) : m_columns(columns) {}

    int columns() const { return m_columns; }
    qsizetype size() const { return m_texts.size(); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    // Empty for a column past the last.
    QStringView cell(qsizetype row, int column) const;

    // A row whose cells are text, cell k ending at ends[k].
    void append(QString text, const QList<quint16>& ends);
    void append(Rows&& more);
    void reserve(qsizetype rows);
    // False, and the row left as it was, when the row would grow past MaxRowLength.
    bool setCell(qsizetype row, int column, QStringView text);
    void removeRow(qsizetype row);
    // Puts old row order[i] at position i.
    void reorder(const QList<int>& order);

private:
    int m_columns;
    QList<QString> m_texts;
    QList<quint16> m_ends; // of row r, column k at r * m_columns + k
};

// One table as its rows of texts: column 0 the running number of the record (1, 2, ...), column k the k-th field
// as valueText gives it; records marked deleted are left out. The cells of memo fields are empty: their texts are
// in memos (null when the table has none).
struct Table
{
    QStringList fieldNames;
    Rows rows;
    std::shared_ptr<const Memos> memos;

    int fieldIndex(const QString& name) const; // of the field, -1 when absent, case ignored; its column is one more
};

// Reads the table at path with its memo file. Nothing, and a Chinese reason in *error, when it cannot be read.
// A large table is read in parts side by side; the rows and the reason are those of a reading from the first
// record on.
std::optional<Table> read(const QString& path, QString* error);

// Runs work(begin, end) over [0, count) cut into consecutive parts, side by side on threads of their own when
// count is large; returns when every part is done. work must touch nothing outside its own part.
void inParts(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)>& work);

// A value as text: "" for Null, dates as 1998年5月3日 (which the date rules read back whole), numbers without
// trailing zeros, logicals as T or F.
QString valueText(const QVariant& value);

// A text as the window lists it: every "?" becomes a carriage return.
QString listText(QString text);

} // namespace LegacyDbfSet
