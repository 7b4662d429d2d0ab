#pragma once

#include <QList>
#include <QString>

namespace db {
class Database;
}

// The rows of 单位代码 as the unit-code editor keeps them. Rows are addressed by rowid, so that two codes
// which differ only in letter case are never changed or deleted together. Failures reach the caller as
// db::DbError.
class UnitCodeStore
{
public:
    struct Unit
    {
        qint64 rowId = 0;
        QString code;
        QString name;
    };

    explicit UnitCodeStore(db::Database& db);

    // Every unit ordered by 编号 (letter case ignored), ties in table order. A Null name reads as "".
    QList<Unit> list();
    // True when a row has this code or this name, letter case ignored.
    bool existsCodeOrName(const QString& code, const QString& name);
    // Appends a row with code and name as given; refuses texts longer than their fields. Returns the rowid.
    qint64 add(const QString& code, const QString& name);
    // Sets code and name of the row; false when the row has gone.
    bool update(qint64 rowId, const QString& code, const QString& name);
    // Deletes the row; false when it has gone.
    bool remove(qint64 rowId);

private:
    db::Database& m_db;
};
