/*
 * Builds and runs the SQL of one review-sheet table, choosing the table, the unit column and the
 * saved fields by the store's Kind. The list queries share one SELECT built by listSql and read by
 * readListRow, so the column order there and the reads by position must change together.
 * Single-sheet reads and updates go through ProjectRowSql; insert, remove and idOfName write their
 * own statements, and each of those is bound to the project ID.
 */
#include "contributors/ReviewSheetStore.h"

#include "contributors/ProjectRowSql.h"
#include "core/FieldFit.h"
#include "db/Database.h"

namespace {

// The trailing space lets callers append their WHERE clause directly.
QString listSql(const ReviewSheetStore& store)
{
    return QStringLiteral("SELECT \"ID\", \"姓名\", \"职务\", \"职称\", %1 FROM %2 ")
        .arg(db::quoteName(store.unitField()), db::quoteName(store.table()));
}

// Reads columns 0 to 4 in the order listSql selects them: ID, 姓名, 职务, 职称, then the unit field.
ReviewSheetStore::ListRow readListRow(const db::Statement& q)
{
    ReviewSheetStore::ListRow r;
    r.id = q.integer(0);
    r.name = q.text(1);
    r.post = q.text(2);
    r.title = q.text(3);
    r.unit = q.text(4);
    return r;
}

} // namespace

ReviewSheetStore::ReviewSheetStore(db::Database& db, Kind kind) : m_db(db), m_kind(kind) {}

QString ReviewSheetStore::table() const
{
    return m_kind == Kind::Organs ? QStringLiteral("审查表1") : QStringLiteral("审查表2");
}

QString ReviewSheetStore::unitField(Kind kind)
{
    return kind == Kind::Organs ? QStringLiteral("所属司室") : QStringLiteral("所在单位");
}

QStringList ReviewSheetStore::sheetFields() const
{
    // Eleven fields for Organs and seven for Leaders; in both lists the unit field comes first.
    if (m_kind == Kind::Organs)
        return {QStringLiteral("所属司室"),  QStringLiteral("职务"),     QStringLiteral("职称"),
                QStringLiteral("起始时间"),  QStringLiteral("截止时间"), QStringLiteral("进入时间1"),
                QStringLiteral("进入时间2"), QStringLiteral("成果类别"), QStringLiteral("主要贡献"),
                QStringLiteral("司室意见"),  QStringLiteral("局长意见")};
    return {QStringLiteral("所在单位"), QStringLiteral("职务"),     QStringLiteral("职称"),
            QStringLiteral("起始时间"), QStringLiteral("截止时间"), QStringLiteral("主要贡献"),
            QStringLiteral("单位意见")};
}

QList<ReviewSheetStore::ListRow> ReviewSheetStore::list(const QString& projectId)
{
    QList<ListRow> rows;
    // ORDER BY rowid gives insertion order, so an imported sheet with a duplicate name lists after
    // the earlier one.
    db::Statement q(m_db, listSql(*this) + QStringLiteral("WHERE \"项目编号\"=? ORDER BY rowid"), {projectId});
    while (q.next())
        rows.append(readListRow(q));
    return rows;
}

std::optional<ReviewSheetStore::ListRow> ReviewSheetStore::listRow(const QString& projectId, qint64 id)
{
    db::Statement q(m_db, listSql(*this) + QStringLiteral("WHERE \"项目编号\"=? AND \"ID\"=?"), {projectId, id});
    if (!q.next())
        return std::nullopt;
    return readListRow(q);
}

std::optional<QVariantMap> ReviewSheetStore::sheet(const QString& projectId, qint64 id)
{
    return ProjectRowSql::read(m_db, table(), projectId, id);
}

std::optional<qint64> ReviewSheetStore::idOfName(const QString& projectId, const QString& name)
{
    // When several sheets carry the name, the lowest rowid wins, matching the list order; a null
    // result means no sheet has it.
    const QVariant id =
        m_db.scalar(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"项目编号\"=? AND \"姓名\"=? ORDER BY rowid LIMIT 1")
                        .arg(db::quoteName(table())),
                    {projectId, name});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

qint64 ReviewSheetStore::insert(const QString& projectId, const QString& projectName, const QString& name,
                                const QVariantMap& values)
{
    QStringList names{QStringLiteral("\"项目编号\""), QStringLiteral("\"项目名称\""), QStringLiteral("\"姓名\"")};
    // Only these three values are cut by fitField; the sheetFields values are bound as given.
    QVariantList params{fitField(QStringLiteral("项目编号"), projectId),
                        fitField(QStringLiteral("项目名称"), projectName), fitField(QStringLiteral("姓名"), name)};
    // A field is inserted only when it is both in sheetFields and present in values, so other keys
    // are dropped and an absent field gets the column's default.
    for (const QString& field : sheetFields()) {
        if (!values.contains(field))
            continue;
        names.append(db::quoteName(field));
        params.append(values.value(field));
    }
    // One placeholder per column, e.g. the three fixed columns plus all eleven Organs fields give
    // fourteen marks.
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));
    m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(db::quoteName(table()), names.join(QLatin1Char(',')), marks),
                 params);
    return m_db.lastInsertId();
}

bool ReviewSheetStore::update(const QString& projectId, qint64 id, const QVariantMap& values)
{
    return ProjectRowSql::update(m_db, table(), sheetFields(), values, projectId, id);
}

bool ReviewSheetStore::remove(const QString& projectId, qint64 id)
{
    // A count above zero means the sheet existed; an ID already gone gives false.
    return m_db.execute(QStringLiteral("DELETE FROM %1 WHERE \"项目编号\"=? AND \"ID\"=?").arg(db::quoteName(table())),
                        {projectId, id}) > 0;
}

QString ReviewSheetStore::fitField(const QString& field, const QString& text)
{
    return cutToFieldChars(m_db, table(), field, text);
}
