#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// Read-only access to the filling instructions 填报说明. Failures reach the caller as db::DbError.
class HelpTextStore
{
public:
    struct Heading
    {
        QString number;
        QString heading;
    };

    explicit HelpTextStore(db::Database& db);

    // Every entry in table order; a Null heading reads as "".
    QList<Heading> headings();
    // The instruction text of the first entry whose 编号 equals number (letter case ignored); a Null text
    // reads as ""; nothing when no entry has that number.
    std::optional<QString> text(const QString& number);

private:
    db::Database& m_db;
};
