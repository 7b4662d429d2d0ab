/*
 * Builds and runs the SQL for one project's child rows. table and fields map each List to its
 * table and column names, and every other method goes through them. The order of fields() is
 * therefore also the order of the cells passed in and returned. overflow and cutToFields measure
 * texts in GBK bytes against the sizes the database declares, so a page can check or trim its
 * cells before add. add inserts a row and reads it back by its new ID; remove deletes by ID within
 * the project.
 */
#include "editor/ChildListStore.h"

#include "core/FieldFit.h"
#include "core/TextRules.h"
#include "db/Database.h"
#include "values/Gbk.h"

#include <sqlite3.h>

ChildListStore::ChildListStore(db::Database& db, const QString& projectNo) : m_db(db), m_projectNo(projectNo) {}

QString ChildListStore::table(List list)
{
    switch (list) {
    case List::Awards:
        return QStringLiteral("曾获奖励情况");
    case List::Evaluations:
        return QStringLiteral("项目评价情况");
    case List::Patents:
        break;
    }
    // Patents falls out of the switch to this return, so every path returns a table name, even for
    // a value outside the enum.
    return QStringLiteral("申请获得专利情况");
}

const QStringList& ChildListStore::fields(List list)
{
    static const QStringList awards{QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"),
                                    QStringLiteral("奖励名称"), QStringLiteral("奖励等级"), QStringLiteral("授奖部门")};
    static const QStringList evaluations{QStringLiteral("评价时间"), QStringLiteral("项目名称"),
                                         QStringLiteral("评价形式"), QStringLiteral("评价水平"),
                                         QStringLiteral("组织评价单位")};
    static const QStringList patents{QStringLiteral("国别"), QStringLiteral("申请号"), QStringLiteral("专利号"),
                                     QStringLiteral("项目名称")};
    switch (list) {
    case List::Awards:
        return awards;
    case List::Evaluations:
        return evaluations;
    case List::Patents:
        break;
    }
    return patents;
}

int ChildListStore::declaredSize(List list, const QString& field)
{
    return m_db.declaredSize(table(list), field);
}

std::optional<ChildListStore::Overflow> ChildListStore::overflow(List list, const QStringList& cells)
{
    const QStringList& names = fields(list);
    // The loop stops at the shorter of names and cells, so cells beyond the fields are never
    // measured.
    for (int i = 0; i < names.size() && i < cells.size(); ++i) {
        const int size = declaredSize(list, names.at(i));
        const int bytes = values::gbkSize(cells.at(i));
        // A size of 0 or less means no declared size and is never an overflow. For example, a
        // declared size of 10 and six Chinese characters (12 GBK bytes) give Overflow{field, 10,
        // 12}.
        if (size > 0 && bytes > size)
            return Overflow{names.at(i), size, bytes};
    }
    return std::nullopt;
}

QStringList ChildListStore::cutToFields(List list, const QStringList& cells)
{
    const QStringList& names = fields(list);
    QStringList cut = cells;
    for (int i = 0; i < names.size() && i < cut.size(); ++i)
        cut[i] = cutToField(m_db, table(list), names.at(i), cut.at(i));
    return cut;
}

EditorChildRow ChildListStore::add(List list, const QStringList& cells)
{
    const QStringList& names = fields(list);
    // The count must match exactly, because cells are paired with fields by position.
    if (cells.size() != names.size())
        throw db::DbError(
            SQLITE_MISUSE,
            QStringLiteral("%1: %2 values for %3 fields").arg(table(list)).arg(cells.size()).arg(names.size()));
    // 项目编号 comes first and is bound to the store's project, followed by one placeholder per field.
    // Only quoted names go into the SQL text; every value is bound as a parameter.
    QStringList columns{db::quoteName(QStringLiteral("项目编号"))};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{m_projectNo};
    for (int i = 0; i < names.size(); ++i) {
        columns.append(db::quoteName(names.at(i)));
        marks.append(QStringLiteral("?"));
        params.append(cells.at(i));
    }
    m_db.execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(db::quoteName(table(list)), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        params);
    // The new ID is read right after the insert, on the same connection.
    const qint64 id = m_db.lastInsertId();

    // The row as the database holds it now.
    QStringList selected;
    for (const QString& f : names)
        selected.append(db::quoteName(f));
    // The row is read back so that the caller gets the texts as the database returns them, not as
    // they were passed in.
    db::Statement q(m_db,
                    QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\"=?")
                        .arg(selected.join(QStringLiteral(", ")), db::quoteName(table(list))),
                    {id});
    if (!q.next())
        throw db::DbError(SQLITE_NOTFOUND,
                          QStringLiteral("%1: the new row %2 cannot be read back").arg(table(list)).arg(id));
    EditorChildRow row;
    row.id = id;
    for (int i = 0; i < names.size(); ++i)
        row.cells.append(q.text(i));
    return row;
}

bool ChildListStore::remove(List list, qint64 id)
{
    // The project condition stops an ID of another project from being deleted. No affected rows
    // gives false.
    return m_db.execute(
               QStringLiteral("DELETE FROM %1 WHERE \"ID\"=? AND \"项目编号\"=?").arg(db::quoteName(table(list))),
               {id, m_projectNo}) > 0;
}
