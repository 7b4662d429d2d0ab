#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The achievement categories of the table 成果类别 as the catalogue windows read them. A code whose last
// character is "0" marks a group; the members of a group share the first character of its code.
// Failures reach the caller as db::DbError.
class CategoryStore
{
public:
    struct Category
    {
        QString code; // 类别编号
        QString name; // 成果类别, as stored (a Null name reads as empty text)
    };

    explicit CategoryStore(db::Database& db);

    // Every category name in table order.
    QStringList names();
    // The groups in table order.
    QList<Category> groups();
    // The members of the group whose code begins with firstChar, sorted by code.
    QList<Category> members(const QString& firstChar);

private:
    db::Database& m_db;
};
