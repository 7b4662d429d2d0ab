/*
 * Writes converted legacy projects into the SQLite database through statements prepared on first
 * use and reused for the run. The constructor reads each table's field list into a Shape and loads
 * both code look-ups whole, keeping any read failure to throw when a code is asked for. For each
 * project, the caller deletes the earlier 申报书, 完成人员 and 完成单位 rows by 项目编号 and then inserts the new
 * rows. m_projectNumbers lets the 申报书 delete be skipped for numbers that have no row.
 */
#include "exchange/LegacyImportStore.h"

#include "core/MyGlobal.h"
#include "db/Database.h"

#include <sqlite3.h>

namespace {
const QString ProjectTable = QStringLiteral("申报书");
const QString ContributorTable = QStringLiteral("完成人员");
// This WHERE condition is shared by the deletes; its one parameter is the project number.
const QString Number = QStringLiteral("\"项目编号\"=?");
} // namespace

int LegacyImportStore::Shape::at(const QString& field) const
{
    const int i = index.value(field, -1);
    // Throwing, rather than returning -1, stops the conversion with a message naming the table and
    // field the schema lacks.
    if (i < 0)
        throw db::DbError(SQLITE_ERROR, QStringLiteral("数据库中没有字段 %1.%2").arg(table, field));
    return i;
}

// m_db is declared before m_project and m_contributor, so it is bound before shapeOf uses it in
// this list.
LegacyImportStore::LegacyImportStore(db::Database& db)
    : m_db(db), m_project(shapeOf(ProjectTable)), m_contributor(shapeOf(ContributorTable))
{
    m_taskSources = readLookup(QStringLiteral("任务来源"), QStringLiteral("任务来源"));
    m_investors = readLookup(QStringLiteral("投资单位"), QStringLiteral("投资单位"));
}

LegacyImportStore::Shape LegacyImportStore::shapeOf(const QString& table)
{
    Shape shape;
    shape.table = table;
    // The automatic key is the database's to give.
    for (const QString& f : m_db.fieldNames(table)) {
        if (f == QLatin1String("ID"))
            continue;
        // A field's position in fields is also its parameter number minus one in insert.
        shape.index.insert(f, int(shape.fields.size()));
        shape.fields.append(f);
        shape.sizes.append(m_db.declaredSize(table, f));
    }
    return shape;
}

db::Statement& LegacyImportStore::prepared(std::unique_ptr<db::Statement>& statement, const QString& sql)
{
    // The statement is made once on first use and reset on every use.
    if (!statement)
        statement = std::make_unique<db::Statement>(m_db, sql);
    statement->reset();
    return *statement;
}

LegacyImportStore::~LegacyImportStore() = default;

LegacyImportStore::Lookup LegacyImportStore::readLookup(const QString& table, const QString& nameField)
{
    Lookup lookup;
    try {
        db::Statement q(
            m_db, QStringLiteral("SELECT \"原编号\", \"编号\", %1 FROM %2 WHERE \"原编号\" IS NOT NULL ORDER BY rowid")
                      .arg(db::quoteName(nameField), db::quoteName(table)));
        while (q.next()) {
            const QString code = q.text(0);
            // Rows come in rowid order and only the first row with a code is kept, so later rows
            // with the same 原编号 are ignored.
            if (!lookup.entries.contains(code))
                lookup.entries.insert(code, q.text(1) + QLatin1Char('.') + q.text(2));
        }
    } catch (const db::DbError& e) {
        // A failed read leaves no partial entries. Its message is kept so that lookUp throws it at
        // asking time, as a live query would have.
        lookup.entries.clear();
        lookup.failure = e.message();
    }
    return lookup;
}

std::optional<QString> LegacyImportStore::lookUp(const Lookup& lookup, const QString& oldCode)
{
    if (!lookup.failure.isEmpty())
        throw db::DbError(SQLITE_ERROR, lookup.failure);
    const auto it = lookup.entries.constFind(oldCode);
    if (it == lookup.entries.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> LegacyImportStore::taskSource(const QString& oldCode) const
{
    return lookUp(m_taskSources, oldCode);
}

std::optional<QString> LegacyImportStore::investor(const QString& oldCode) const
{
    return lookUp(m_investors, oldCode);
}

int LegacyImportStore::declaredSize(const QString& table, const QString& field)
{
    const QString key = table + QLatin1Char('.') + field;
    auto it = m_sizes.constFind(key);
    // Each table.field is asked of the database once; later calls come from the cache.
    if (it == m_sizes.cend())
        it = m_sizes.insert(key, m_db.declaredSize(table, field));
    return *it;
}

void LegacyImportStore::deleteProjectRows(const QString& id)
{
    // The existing numbers are read on the first delete only.
    if (!m_projectNumbers) {
        const QStringList all = m_db.texts(QStringLiteral("SELECT DISTINCT \"项目编号\" FROM \"申报书\""));
        m_projectNumbers.emplace(all.begin(), all.end());
    }
    // A number never seen can have no 申报书 row, so its delete is skipped.
    if (m_projectNumbers->contains(id))
        MyGlobal::DeleteAllRecords(m_db, ProjectTable, Number, {id});
}

// The child rows go once per project: their statements are kept for the run.
void LegacyImportStore::deleteContributors(const QString& id)
{
    db::Statement& q = prepared(m_deleteContributors, QStringLiteral("DELETE FROM \"完成人员\" WHERE ") + Number);
    q.bind(1, id);
    q.exec();
}

void LegacyImportStore::deleteUnits(const QString& id)
{
    db::Statement& q = prepared(m_deleteUnits, QStringLiteral("DELETE FROM \"完成单位\" WHERE ") + Number);
    q.bind(1, id);
    q.exec();
}

void LegacyImportStore::insert(std::unique_ptr<db::Statement>& statement, const Shape& shape,
                               const QVariantList& values)
{
    Q_ASSERT(values.size() == shape.fields.size());
    // The INSERT is built from the first row and names every field of the shape. Each statement
    // member is used with one shape only, so the column list fits every later row.
    if (!statement) {
        QStringList names;
        QStringList marks;
        for (const QString& f : shape.fields) {
            names.append(db::quoteName(f));
            marks.append(QStringLiteral("?"));
        }
        prepared(statement,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(db::quoteName(shape.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }
    statement->reset();
    // A parameter left unbound is Null: reset() has cleared the last row's.
    for (int i = 0; i < values.size(); ++i)
        if (values[i].isValid())
            statement->bind(i + 1, values[i]);
    statement->exec();
    statement->reset(); // texts bound as db::Utf8Text belong to the caller
}

void LegacyImportStore::insertProject(const QString& id, const QVariantList& values)
{
    insert(m_insertProject, m_project, values);
    // Before the set exists nothing needs adding, because the first deleteProjectRows reads the
    // table, this row included.
    if (m_projectNumbers)
        m_projectNumbers->insert(id);
}

void LegacyImportStore::insertContributor(const QVariantList& values)
{
    insert(m_insertContributor, m_contributor, values);
}

void LegacyImportStore::insertUnit(const QString& id, int rank, const QVariant& name)
{
    db::Statement& q =
        prepared(m_insertUnit,
                 QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"));
    // Parameters are bound in the order 项目编号, 名次, 完成单位; the reset afterwards works as in insert.
    q.bindAll({id, rank, name});
    q.exec();
    q.reset();
}
