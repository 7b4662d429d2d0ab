#pragma once

#include <QList>
#include <QString>

namespace db {
class Database;
}

// The six code-name reference tables that have an editor of their own.
enum class ReferenceTable { TaskSrc, ManParty, QxKind, ManRank, ManTitle, ManNation };

// What distinguishes the editor of one reference table: its window, caption, table and fields, the label
// over the name box and the word that its input messages use.
struct ReferenceTableInfo
{
    QString windowName;
    QString caption;
    QString table;
    QString codeField;
    QString nameField;
    QString nameLabel;
    QString word;

    static ReferenceTableInfo of(ReferenceTable table);
};

// Rows of one reference table; rows are addressed by rowid. Failures reach the caller as db::DbError.
class ReferenceTableStore
{
public:
    struct Entry
    {
        qint64 rowId = 0;
        QString code;
        QString name;
    };

    ReferenceTableStore(db::Database& db, const ReferenceTableInfo& info);

    // Every row in table order; Null texts read as "".
    QList<Entry> list();
    // True when a row's code in upper case equals code (given in upper case) or its name equals name, the
    // name compared without regard to letter case.
    bool existsCodeOrName(const QString& upperCode, const QString& name);
    // Appends a row with code and name cut to their declared sizes; the other fields stay empty. Returns the
    // entry as stored.
    Entry add(const QString& code, const QString& name);
    // Deletes the row; false when it has gone.
    bool remove(qint64 rowId);

private:
    db::Database& m_db;
    ReferenceTableInfo m_info;
};
