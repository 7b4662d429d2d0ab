#include "exchange/LegacyImportStore.h"

#include "core/MyGlobal.h"
#include "db/Database.h"

#include <algorithm>

namespace {
const QString ProjectTable = QStringLiteral("申报书");
const QString ContributorTable = QStringLiteral("完成人员");
const QString UnitTable = QStringLiteral("完成单位");
const QString Number = QStringLiteral("\"项目编号\"=?");
} // namespace

LegacyImportStore::LegacyImportStore(db::Database& db) : m_db(db)
{
    m_projectFields = m_db.fieldNames(ProjectTable);
    m_contributorFields = m_db.fieldNames(ContributorTable);
    m_contributorFields.removeAll(QStringLiteral("ID"));
}

LegacyImportStore::~LegacyImportStore() = default;

std::optional<QString> LegacyImportStore::lookUp(QHash<QString, std::optional<QString>>& cache, const QString& table,
                                                 const QString& nameField, const QString& oldCode)
{
    const auto cached = cache.constFind(oldCode);
    if (cached != cache.cend())
        return *cached;
    std::optional<QString> entry;
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"编号\", %1 FROM %2 WHERE \"原编号\"=? ORDER BY rowid LIMIT 1")
                        .arg(db::quoteName(nameField), db::quoteName(table)),
                    {oldCode});
    if (q.next())
        entry = q.text(0) + QLatin1Char('.') + q.text(1);
    cache.insert(oldCode, entry);
    return entry;
}

std::optional<QString> LegacyImportStore::taskSource(const QString& oldCode)
{
    return lookUp(m_taskSources, QStringLiteral("任务来源"), QStringLiteral("任务来源"), oldCode);
}

std::optional<QString> LegacyImportStore::investor(const QString& oldCode)
{
    return lookUp(m_investors, QStringLiteral("投资单位"), QStringLiteral("投资单位"), oldCode);
}

int LegacyImportStore::declaredSize(const QString& table, const QString& field)
{
    const QString key = table + QLatin1Char('.') + field;
    auto it = m_sizes.constFind(key);
    if (it == m_sizes.cend())
        it = m_sizes.insert(key, m_db.declaredSize(table, field));
    return *it;
}

void LegacyImportStore::deleteProjectRows(const QString& id)
{
    if (!m_projectNumbers) {
        const QStringList all = m_db.texts(QStringLiteral("SELECT DISTINCT \"项目编号\" FROM \"申报书\""));
        m_projectNumbers.emplace(all.begin(), all.end());
    }
    if (m_projectNumbers->contains(id))
        MyGlobal::DeleteAllRecords(m_db, ProjectTable, Number, {id});
}

void LegacyImportStore::deleteContributors(const QString& id)
{
    MyGlobal::DeleteAllRecords(m_db, ContributorTable, Number, {id});
}

void LegacyImportStore::deleteUnits(const QString& id)
{
    MyGlobal::DeleteAllRecords(m_db, UnitTable, Number, {id});
}

void LegacyImportStore::insert(std::unique_ptr<db::Statement>& statement, const QString& table,
                               const QStringList& fields, const QVariantMap& values)
{
    if (!statement) {
        QStringList names;
        QStringList marks;
        for (const QString& f : fields) {
            names.append(db::quoteName(f));
            marks.append(QStringLiteral("?"));
        }
        statement = std::make_unique<db::Statement>(
            m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(db::quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }
    Q_ASSERT_X(std::all_of(values.keyBegin(), values.keyEnd(), [&](const QString& k) { return fields.contains(k); }),
               "LegacyImportStore::insert", "a field the table does not have");
    statement->reset();
    for (int i = 0; i < fields.size(); ++i)
        statement->bind(i + 1, values.value(fields[i]));
    statement->exec();
}

void LegacyImportStore::insertProject(const QVariantMap& values)
{
    insert(m_insertProject, ProjectTable, m_projectFields, values);
    if (m_projectNumbers)
        m_projectNumbers->insert(values.value(QStringLiteral("项目编号")).toString());
}

void LegacyImportStore::insertContributor(const QVariantMap& values)
{
    insert(m_insertContributor, ContributorTable, m_contributorFields, values);
}

void LegacyImportStore::insertUnit(const QString& id, int rank, const QString& name)
{
    if (!m_insertUnit)
        m_insertUnit = std::make_unique<db::Statement>(
            m_db, QStringLiteral("INSERT INTO \"完成单位\" (\"项目编号\", \"名次\", \"完成单位\") VALUES (?, ?, ?)"));
    m_insertUnit->reset();
    m_insertUnit->bindAll({id, rank, name});
    m_insertUnit->exec();
}
