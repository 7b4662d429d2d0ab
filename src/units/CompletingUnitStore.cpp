/*
 * Reads the list and detail columns of a project's 完成单位 rows, writes only the detail columns, and
 * deletes rows, each statement restricted to the given 项目编号. detailFields() fixes the order shared
 * by the SELECT of unit() and the SET of saveDetails(), so a details list read by one can be
 * written back by the other. ListColumns and listRowOf() must stay in step: column i of the one is
 * index i of the other.
 */
#include "units/CompletingUnitStore.h"

#include "core/FieldFit.h"
#include "db/Database.h"

namespace {

const QString ListColumns = QStringLiteral("\"ID\", \"名次\", \"完成单位\", \"联系人\", \"通讯地址\"");

CompletingUnitStore::ListRow listRowOf(const db::Statement& q)
{
    return {q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4)};
}

} // namespace

const QStringList& CompletingUnitStore::detailFields()
{
    static const QStringList fields{QStringLiteral("单位性质"), QStringLiteral("联系人"),   QStringLiteral("联系电话"),
                                    QStringLiteral("传真"),     QStringLiteral("电子信箱"), QStringLiteral("通讯地址"),
                                    QStringLiteral("邮政编码"), QStringLiteral("主要贡献")};
    return fields;
}

CompletingUnitStore::CompletingUnitStore(db::Database& db) : m_db(db) {}

QStringList CompletingUnitStore::unitKinds()
{
    QStringList kinds;
    // Code and name are joined with a dot; ordering by rowid keeps the table's stored order.
    db::Statement q(m_db, QStringLiteral("SELECT \"代码\", \"单位性质\" FROM \"单位性质\" ORDER BY rowid"));
    while (q.next())
        kinds.append(q.text(0) + QLatin1Char('.') + q.text(1));
    return kinds;
}

QList<CompletingUnitStore::ListRow> CompletingUnitStore::rows(const QString& projectId)
{
    QList<ListRow> result;
    // Rows tied on 名次 keep their insertion order through rowid.
    db::Statement q(
        m_db,
        QStringLiteral("SELECT %1 FROM \"完成单位\" WHERE \"项目编号\"=? ORDER BY \"名次\", rowid").arg(ListColumns),
        {projectId});
    while (q.next())
        result.append(listRowOf(q));
    return result;
}

std::optional<CompletingUnitStore::ListRow> CompletingUnitStore::listRow(qint64 id, const QString& projectId)
{
    db::Statement q(m_db,
                    QStringLiteral("SELECT %1 FROM \"完成单位\" WHERE \"ID\"=? AND \"项目编号\"=?").arg(ListColumns),
                    {id, projectId});
    if (!q.next())
        return std::nullopt;
    return listRowOf(q);
}

std::optional<CompletingUnitStore::Unit> CompletingUnitStore::unit(qint64 id, const QString& projectId)
{
    QStringList names;
    for (const QString& f : detailFields())
        names.append(db::quoteName(f));
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"完成单位\", %1 FROM \"完成单位\" WHERE \"ID\"=? AND \"项目编号\"=?")
                        .arg(names.join(u',')),
                    {id, projectId});
    if (!q.next())
        return std::nullopt;
    Unit u;
    u.name = q.value(0);
    // Column 0 is 完成单位, so detail i sits at column i + 1.
    for (int i = 0; i < detailFields().size(); ++i)
        u.details.append(q.value(i + 1));
    return u;
}

bool CompletingUnitStore::saveDetails(qint64 id, const QString& projectId, const QVariantList& details)
{
    QStringList sets;
    for (const QString& f : detailFields())
        sets.append(db::quoteName(f) + QStringLiteral("=?"));
    // details must hold one value per detail field, in detailFields() order; the WHERE pair here
    // binds ID before project, the reverse of CertificateStore.
    QVariantList params = details;
    params << id << projectId;
    return m_db.execute(
               QStringLiteral("UPDATE \"完成单位\" SET %1 WHERE \"ID\"=? AND \"项目编号\"=?").arg(sets.join(u',')),
               params) > 0;
}

bool CompletingUnitStore::remove(qint64 id, const QString& projectId)
{
    // True only when a row of this project was removed.
    return m_db.execute(QStringLiteral("DELETE FROM \"完成单位\" WHERE \"ID\"=? AND \"项目编号\"=?"), {id, projectId}) >
           0;
}

QString CompletingUnitStore::fitField(const QString& field, const QString& text)
{
    return cutToFieldChars(m_db, QStringLiteral("完成单位"), field, text);
}
