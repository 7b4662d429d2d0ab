/*
 * Reads and writes the 推广应用证明 rows of one project through db::Database, and every statement is
 * filtered by 项目编号, so an ID from another project matches nothing. fields() fixes the column order
 * once. fieldList() turns it into the column list of SELECT and INSERT, read() maps result columns
 * back to values in that order, and add() and update() bind values in the same order. Callers
 * therefore pass and receive values lists with one entry per field.
 */
#include "units/CertificateStore.h"

#include "core/FieldFit.h"
#include "db/Database.h"

namespace {

// Each name is quoted by db::quoteName and joined by commas without spaces, in fields() order.
QString fieldList()
{
    QStringList names;
    for (const QString& f : CertificateStore::fields())
        names.append(db::quoteName(f));
    return names.join(u',');
}

// Column 0 is ID, so field i sits at column i + 1.
CertificateStore::Certificate read(const db::Statement& q)
{
    CertificateStore::Certificate c;
    c.id = q.integer(0);
    for (int i = 0; i < CertificateStore::fields().size(); ++i)
        c.values.append(q.value(i + 1));
    return c;
}

} // namespace

const QStringList& CertificateStore::fields()
{
    static const QStringList names{QStringLiteral("项目名称"),     QStringLiteral("推广单位"),
                                   QStringLiteral("通讯地址"),     QStringLiteral("起始时间"),
                                   QStringLiteral("截止时间"),     QStringLiteral("年度"),
                                   QStringLiteral("新增利税"),     QStringLiteral("新增产值"),
                                   QStringLiteral("增收节支总额"), QStringLiteral("推广应用情况")};
    return names;
}

CertificateStore::CertificateStore(db::Database& db) : m_db(db) {}

QList<CertificateStore::Certificate> CertificateStore::certificates(const QString& projectId)
{
    QList<Certificate> result;
    db::Statement q(
        m_db,
        QStringLiteral("SELECT \"ID\", %1 FROM \"推广应用证明\" WHERE \"项目编号\"=? ORDER BY \"ID\"").arg(fieldList()),
        {projectId});
    while (q.next())
        result.append(read(q));
    return result;
}

std::optional<CertificateStore::Certificate> CertificateStore::certificate(qint64 id, const QString& projectId)
{
    db::Statement q(
        m_db,
        QStringLiteral("SELECT \"ID\", %1 FROM \"推广应用证明\" WHERE \"项目编号\"=? AND \"ID\"=?").arg(fieldList()),
        {projectId, id});
    // There is also no row when the ID belongs to another project.
    if (!q.next())
        return std::nullopt;
    return read(q);
}

qint64 CertificateStore::add(const QString& projectId, const QVariantList& values)
{
    QStringList marks;
    // Using <= gives one mark more than there are fields, for 项目编号: ten fields make eleven marks.
    for (int i = 0; i <= fields().size(); ++i)
        marks.append(QStringLiteral("?"));
    QVariantList params{projectId};
    params.append(values);
    m_db.execute(QStringLiteral("INSERT INTO \"推广应用证明\" (\"项目编号\", %1) VALUES (%2)")
                     .arg(fieldList(), marks.join(u',')),
                 params);
    return m_db.lastInsertId();
}

bool CertificateStore::update(qint64 id, const QString& projectId, const QVariantList& values)
{
    QStringList sets{QStringLiteral("\"项目编号\"=?")};
    for (const QString& f : fields())
        sets.append(db::quoteName(f) + QStringLiteral("=?"));
    QVariantList params{projectId};
    params.append(values);
    // Parameters follow the statement: 项目编号 for SET, then the field values, then the WHERE pair in
    // its own order, project before ID.
    params << projectId << id;
    return m_db.execute(
               QStringLiteral("UPDATE \"推广应用证明\" SET %1 WHERE \"项目编号\"=? AND \"ID\"=?").arg(sets.join(u',')),
               params) > 0;
}

bool CertificateStore::remove(qint64 id, const QString& projectId)
{
    return m_db.execute(QStringLiteral("DELETE FROM \"推广应用证明\" WHERE \"项目编号\"=? AND \"ID\"=?"),
                        {projectId, id}) > 0;
}

QString CertificateStore::fitField(const QString& field, const QString& text)
{
    return cutToFieldChars(m_db, QStringLiteral("推广应用证明"), field, text);
}
