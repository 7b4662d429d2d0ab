#pragma once

#include "query/QueryFieldTable.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {
class Database;
}

// The data of the query-result save window: the rows of 申报书 that a query condition selects, read on a
// connection of its own that is opened read-only, so that no text in the condition can change the database.
// The condition (the text the query windows leave in QueryCondition) goes through the catalogue's condition
// compiler: only fields of 申报书 can be named and every literal is bound.
class QuerySaveStore
{
public:
    // Opens the database read-only. Throws db::DbError when it cannot be opened.
    explicit QuerySaveStore(const QString& databasePath);
    ~QuerySaveStore();

    // The chosen fields of every row that condition selects, in the table's order. Values by the entry's type:
    // Text a QString, Integer a qlonglong, Single a double that is the stored decimal (storedSingle), Date the
    // stored text (blanks around it removed; the files read it, QueryResultFile); Null stays Null. On failure (an empty
    // or refused condition, a database error) false, with the reason in *error. Each row goes to take() as it is read,
    // so that the rows are never held together, with the number of the row's project (whether chosen or not), by
    // which a value the target cannot hold is named; when take() returns false the reading stops there (and select()
    // returns true: the caller knows why it stopped).
    bool select(const QList<QueryField>& fields, const QString& condition,
                const std::function<bool(const QVariantList&, const QString& projectNo)>& take, QString* error);

    // The declared size of a text field of 申报书 in bytes of the system code page (0 for other fields).
    int declaredSize(const QString& field);

private:
    std::unique_ptr<db::Database> m_db;
};
