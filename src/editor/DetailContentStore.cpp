/*
 * Reads and writes the six section-三 texts of one 申报书 row, on a connection of its own. openProject
 * selects only those columns and remembers the row's rowid. save checks every key, updates that
 * rowid through updateProjectRow, and copies the written values into the cached row, so field()
 * shows what was saved. save needs a successful openProject first; otherwise it throws.
 */
#include "editor/DetailContentStore.h"

#include "db/Database.h"
#include "editor/ProjectRowUpdate.h"

#include <sqlite3.h>

const QStringList& DetailContentStore::fields()
{
    static const QStringList names{QStringLiteral("立项背景"), QStringLiteral("详细内容"), QStringLiteral("发现发明"),
                                   QStringLiteral("保密要点"), QStringLiteral("综合比较"), QStringLiteral("应用效益")};
    return names;
}

DetailContentStore::DetailContentStore(const QString& databasePath) : m_db(std::make_unique<db::Database>(databasePath))
{
}

DetailContentStore::~DetailContentStore() = default;

bool DetailContentStore::openProject(const QString& projectNo)
{
    m_projectNo = projectNo;
    // Cleared before the query, so a failed open keeps nothing of an earlier project and a later
    // save throws.
    m_rowId = -1;
    m_row.clear();
    QStringList selected;
    for (const QString& f : fields())
        selected.append(db::quoteName(f));
    db::Statement q(
        *m_db,
        QStringLiteral("SELECT rowid, %1 FROM \"申报书\" WHERE \"项目编号\"=? ORDER BY \"项目编号\", rowid LIMIT 1")
            .arg(selected.join(QStringLiteral(", "))),
        {projectNo});
    if (!q.next())
        return false;
    m_rowId = q.integer(0);
    for (int i = 0; i < fields().size(); ++i)
        m_row.insert(fields().at(i), q.value(i + 1));
    return true;
}

QVariant DetailContentStore::field(const QString& name) const
{
    return m_row.value(name);
}

void DetailContentStore::save(const QVariantMap& texts)
{
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        // Every key is checked before anything is written, so one unknown name writes nothing.
        if (!fields().contains(it.key()))
            throw db::DbError(SQLITE_MISUSE, QStringLiteral("no field %1 in the detailed content").arg(it.key()));
    }
    if (m_rowId < 0)
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("没有找到编号 '%1' 的记录 !").arg(m_projectNo));
    updateProjectRow(*m_db, m_rowId, m_projectNo, fields(), texts);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        m_row.insert(it.key(), it.value());
}
