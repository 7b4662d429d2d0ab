#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
}

// The ranked rows of one project in 完成人员 (name field 姓名) or 完成单位 (name field 完成单位), as the
// ranked pickers keep them. A row is addressed by its ID; the pickers write only 项目编号, 名次 and the name,
// so the details that the detail windows entered stay with the row. Failures reach the caller as db::DbError.
class RankedRowStore
{
public:
    enum class Table { Contributors, Units };

    struct Row
    {
        qint64 id = 0;
        QString rankText; // empty when 名次 is Null
        QString name;     // empty when Null
    };

    RankedRowStore(db::Database& db, Table table);

    // The project's rows by 名次 (a Null rank first), then in table order.
    QList<Row> rows(const QString& projectId);
    // The names of 单位代码 in 编号 order (a Null name as empty text).
    QStringList unitNames();

    qint64 add(const QString& projectId, int rank, const QString& name);
    // Rewrites 项目编号, 名次 and the name of the project's row id; false when that row is gone.
    bool update(qint64 id, const QString& projectId, int rank, const QString& name);
    // Deletes the project's row id; false when that row is gone.
    bool remove(qint64 id, const QString& projectId);

private:
    QString tableName() const;
    QString nameField() const;

    db::Database& m_db;
    Table m_table;
};
