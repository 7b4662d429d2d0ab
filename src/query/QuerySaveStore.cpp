/*
 * Reads the rows of 申报书 that a query condition selects, on a connection the constructor opens
 * read-only. select() compiles the condition and builds one SELECT of the chosen fields with 项目编号
 * as the last column. It hands each row to the caller's callback with that project number, each
 * value converted by typed() to its field's type. declaredSize() asks the database for a field's
 * declared size and answers 0 when the database raises an error.
 */
#include "query/QuerySaveStore.h"

#include "catalogue/QueryConditionCompiler.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "values/SingleText.h"

QuerySaveStore::QuerySaveStore(const QString& databasePath)
    : m_db(std::make_unique<db::Database>(databasePath, db::Database::Access::ReadOnly))
{
}

QuerySaveStore::~QuerySaveStore() = default;

namespace {

// A Null passes through unchanged, and a value that cannot be read as its field's type becomes
// Null.
QVariant typed(const QVariant& v, const QueryField& field)
{
    if (v.isNull())
        return v;
    switch (field.type) {
    case QueryField::Type::Text:
        return v.toString();
    case QueryField::Type::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return n;
        // A value that reads as a number but not as an integer is cut toward zero by the cast:
        // 12.7 becomes 12 and -3.9 becomes -3.
        const double d = v.toDouble(&ok);
        return ok ? QVariant(qlonglong(d)) : QVariant();
    }
    case QueryField::Type::Single: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // The decimal stored (an amount within its two decimals), however an older version left its binary form.
        return ok ? QVariant(values::storedSingle(field.field, d)) : QVariant();
    }
    case QueryField::Type::Date: {
        // The stored text: each file reads it by the one date reading in the form it writes (QueryResultFile), and
        // keeps the text where its form cannot hold the moment.
        const QString text = v.toString().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
    return v;
}

} // namespace

bool QuerySaveStore::select(const QList<QueryField>& fields, const QString& condition,
                            const std::function<bool(const QVariantList&, const QString&)>& take, QString* error)
{
    // A blank condition is refused before the compiler is reached, so an empty condition never
    // selects the whole table.
    if (condition.trimmed().isEmpty()) {
        *error = QStringLiteral("没有查询条件：请先在数据查询窗口中设置条件并查询。");
        return false;
    }
    try {
        const QueryConditionCompiler compiler(*m_db);
        QString reason;
        const std::optional<CompiledCondition> compiled = compiler.compile(condition, &reason);
        if (!compiled) {
            *error = reason;
            return false;
        }
        QStringList columns;
        for (const QueryField& f : fields)
            columns.append(db::quoteName(f.field));
        // The project number is read at index fields.size(), one past the chosen fields, whether
        // or not it is also among them.
        columns.append(db::quoteName(QStringLiteral("项目编号")));
        db::Statement q(*m_db,
                        QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                            db::quoteName(db::Schema::ProjectTable) + QueryConditionCompiler::whereClause(*compiled) +
                            QStringLiteral(" ORDER BY rowid"),
                        compiled->params);
        QVariantList row;
        row.reserve(fields.size());
        while (q.next()) {
            // The one list is cleared and refilled for each row, so take() must copy whatever it
            // keeps after returning.
            row.clear();
            for (int i = 0; i < fields.size(); ++i)
                row.append(typed(q.value(i), fields[i]));
            if (!take(row, q.text(int(fields.size()))))
                break;
        }
        return true;
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
}

// A database error while reading the size counts as no declared size.
int QuerySaveStore::declaredSize(const QString& field)
{
    try {
        return m_db->declaredSize(db::Schema::ProjectTable, field);
    } catch (const db::DbError&) {
        return 0;
    }
}
