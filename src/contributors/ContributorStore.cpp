/*
 * Runs the SQL behind ContributorStore against the 完成人员 table and its reference tables. list() and
 * listRow() share one SELECT prefix and one reader, so both return lines of the same shape. Full
 * rows and detail updates go through ProjectRowSql, scoped by project number and ID. Reference
 * lists come from a fixed map of queries keyed by table name.
 */
#include "contributors/ContributorStore.h"

#include "contributors/ProjectRowSql.h"
#include "core/FieldFit.h"
#include "db/Database.h"

#include <QHash>

namespace {

const QString kTable = QStringLiteral("完成人员");

// Columns are read by position, so this order must match kListColumns: ID, 名次, 姓名, 性别, 学位, 工作单位,
// 家庭住址. The rank is read as a QVariant so that a Null rank stays null.
ContributorStore::ListRow readListRow(const db::Statement& q)
{
    ContributorStore::ListRow r;
    r.id = q.integer(0);
    r.rank = q.value(1);
    r.name = q.text(2);
    r.sex = q.text(3);
    r.degree = q.text(4);
    r.unit = q.text(5);
    r.homeAddress = q.text(6);
    return r;
}

// The trailing space lets list() and listRow() append their WHERE clause directly.
const QString kListColumns = QStringLiteral(
    "SELECT \"ID\", \"名次\", \"姓名\", \"性别\", \"学位\", \"工作单位\", \"家庭住址\" FROM \"完成人员\" ");

} // namespace

ContributorStore::ContributorStore(db::Database& db) : m_db(db) {}

const QStringList& ContributorStore::detailFields()
{
    // Built once on first use and returned by reference, so the list and its order stay the same
    // for every caller.
    static const QStringList fields = {
        QStringLiteral("性别"),     QStringLiteral("民族"),     QStringLiteral("籍贯"),     QStringLiteral("出生年月"),
        QStringLiteral("政治面貌"), QStringLiteral("工作单位"), QStringLiteral("联系电话"), QStringLiteral("通讯地址"),
        QStringLiteral("邮政编码"), QStringLiteral("家庭住址"), QStringLiteral("住宅电话"), QStringLiteral("电子信箱"),
        QStringLiteral("毕业学校"), QStringLiteral("文化程度"), QStringLiteral("学位"),     QStringLiteral("职务"),
        QStringLiteral("职称"),     QStringLiteral("专业专长"), QStringLiteral("毕业时间"), QStringLiteral("奖励荣誉"),
        QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("主要贡献")};
    return fields;
}

QList<ContributorStore::ListRow> ContributorStore::list(const QString& projectId)
{
    QList<ListRow> rows;
    // ID breaks ties between equal ranks, so contributors who share a rank or have none keep a
    // stable order in cboMC, lvw1 and ManNames.
    db::Statement q(m_db, kListColumns + QStringLiteral("WHERE \"项目编号\"=? ORDER BY \"名次\", \"ID\""), {projectId});
    while (q.next())
        rows.append(readListRow(q));
    return rows;
}

std::optional<QVariantMap> ContributorStore::row(const QString& projectId, qint64 id)
{
    return ProjectRowSql::read(m_db, kTable, projectId, id);
}

std::optional<ContributorStore::ListRow> ContributorStore::listRow(const QString& projectId, qint64 id)
{
    db::Statement q(m_db, kListColumns + QStringLiteral("WHERE \"项目编号\"=? AND \"ID\"=?"), {projectId, id});
    // Returns nothing both when the ID was deleted and when it belongs to another project.
    if (!q.next())
        return std::nullopt;
    return readListRow(q);
}

bool ContributorStore::saveDetails(const QString& projectId, qint64 id, const QVariantMap& values)
{
    return ProjectRowSql::update(m_db, kTable, detailFields(), values, projectId, id);
}

QString ContributorStore::fitField(const QString& field, const QString& text)
{
    return cutToFieldChars(m_db, kTable, field, text);
}

QStringList ContributorStore::referenceValues(const QString& table)
{
    // Table and field names come from this fixed list only.
    static const QHash<QString, QString> sql = {
        {QStringLiteral("民族"), QStringLiteral("SELECT \"民族\" FROM \"民族\" ORDER BY rowid")},
        {QStringLiteral("职称"), QStringLiteral("SELECT \"职称\" FROM \"职称\" ORDER BY rowid")},
        {QStringLiteral("职务"), QStringLiteral("SELECT \"职务\" FROM \"职务\" ORDER BY rowid")},
        {QStringLiteral("政治面貌"), QStringLiteral("SELECT \"政治面貌\" FROM \"政治面貌\" ORDER BY rowid")},
        {QStringLiteral("文化程度"),
         QStringLiteral("SELECT \"文化程度\" FROM \"文化程度\" ORDER BY \"编号\" DESC, rowid")},
        {QStringLiteral("学位"), QStringLiteral("SELECT \"学位\" FROM \"学位\" ORDER BY rowid")},
    };
    // A table name missing from the map is caught only in debug builds.
    Q_ASSERT(sql.contains(table));
    return m_db.texts(sql.value(table));
}

QStringList ContributorStore::unitNames()
{
    // rowid orders units that share the same 编号.
    return m_db.texts(QStringLiteral("SELECT \"名称\" FROM \"单位代码\" ORDER BY \"编号\", rowid"));
}
