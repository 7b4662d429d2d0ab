/*
 * Holds the editor's connection and the open project's 申报书 row. openProject caches every column of
 * the first row with the number, together with its rowid. readChoices and the child-row readers
 * fill the pick lists and the lists. save checks the keys and the field sizes against that cache,
 * writes both field groups in one transaction, and then updates the cache, so later size checks
 * compare with what is now stored. database() exposes the same connection to other code.
 */
#include "editor/EditorStore.h"

#include "core/TextRules.h"
#include "db/Database.h"
#include "editor/ProjectRowUpdate.h"
#include "values/Gbk.h"

#include <sqlite3.h>

namespace {

const QString ProjectTable = QStringLiteral("申报书");

// "编号.name" entries of a code-name table.
QStringList readCodeNames(db::Database& db, const QString& sql)
{
    QStringList list;
    db::Statement q(db, sql);
    while (q.next())
        list.append(q.text(0) + QLatin1Char('.') + q.text(1));
    return list;
}

} // namespace

const QStringList& EditorStore::basicFields()
{
    static const QStringList fields{
        QStringLiteral("主要完成人"),       QStringLiteral("主要完成单位"), QStringLiteral("推荐单位"),
        QStringLiteral("项目名称可否公布"), QStringLiteral("密级"),         QStringLiteral("保密期限"),
        QStringLiteral("推荐等级"),         QStringLiteral("基层申报等级"), QStringLiteral("基层奖励等级"),
        QStringLiteral("审定等级"),         QStringLiteral("主题词"),       QStringLiteral("任务来源1"),
        QStringLiteral("任务来源2"),        QStringLiteral("任务来源3"),    QStringLiteral("计划名称"),
        QStringLiteral("投资单位1"),        QStringLiteral("投资单位2"),    QStringLiteral("投资单位3"),
        QStringLiteral("投资额1"),          QStringLiteral("投资额2"),      QStringLiteral("投资额3"),
        QStringLiteral("起始时间"),         QStringLiteral("截止时间")};
    return fields;
}

const QStringList& EditorStore::longTextFields()
{
    static const QStringList fields{QStringLiteral("项目简介"), QStringLiteral("资料目录"), QStringLiteral("推荐意见"),
                                    QStringLiteral("评审意见")};
    return fields;
}

EditorStore::EditorStore(const QString& databasePath) : m_db(std::make_unique<db::Database>(databasePath)) {}

EditorStore::~EditorStore() = default;

db::Database& EditorStore::database()
{
    return *m_db;
}

bool EditorStore::openProject(const QString& projectNo)
{
    m_projectNo = projectNo;
    m_rowId = -1;
    m_row.clear();
    db::Statement q(*m_db,
                    QStringLiteral("SELECT rowid AS \"rowid\", * FROM \"申报书\" WHERE \"项目编号\"=? "
                                   "ORDER BY \"项目编号\", rowid LIMIT 1"),
                    {projectNo});
    if (!q.next())
        return false;
    m_rowId = q.integer(0);
    for (int i = 1; i < q.columnCount(); ++i)
        m_row.insert(q.columnName(i), q.value(i));
    return true;
}

EditorChoices EditorStore::readChoices()
{
    EditorChoices c;
    // The task sources and the evaluation lists keep table order; the other lists are ordered by
    // 编号, with rowid breaking ties.
    c.taskSources =
        readCodeNames(*m_db, QStringLiteral("SELECT \"编号\", \"任务来源\" FROM \"任务来源\" ORDER BY rowid"));
    c.investingBodies = readCodeNames(
        *m_db, QStringLiteral("SELECT \"编号\", \"投资单位\" FROM \"投资单位\" ORDER BY \"编号\", rowid"));
    c.unitNames = m_db->texts(QStringLiteral("SELECT \"名称\" FROM \"单位代码\" ORDER BY \"编号\", rowid"));
    c.evaluationForms = m_db->texts(QStringLiteral("SELECT \"评价形式\" FROM \"评价形式\" ORDER BY rowid"));
    c.evaluationLevels = m_db->texts(QStringLiteral("SELECT \"评价水平\" FROM \"评价水平\" ORDER BY rowid"));
    c.awardNames = m_db->texts(QStringLiteral("SELECT \"奖励名称\" FROM \"曾获奖励名称\" ORDER BY \"编号\", rowid"));
    return c;
}

QList<EditorChildRow> EditorStore::childRows(const QString& table, const QStringList& fields)
{
    QStringList names;
    for (const QString& f : fields)
        names.append(db::quoteName(f));
    QList<EditorChildRow> rows;
    db::Statement q(*m_db,
                    QStringLiteral("SELECT \"ID\", %1 FROM %2 WHERE \"项目编号\"=? ORDER BY rowid")
                        .arg(names.join(QStringLiteral(", ")), db::quoteName(table)),
                    {m_projectNo});
    while (q.next()) {
        EditorChildRow row;
        row.id = q.integer(0);
        // Column 0 is the ID, so the cells are columns 1 to fields.size(), in the order of fields.
        for (int i = 1; i <= fields.size(); ++i)
            row.cells.append(q.text(i));
        rows.append(row);
    }
    return rows;
}

QList<EditorChildRow> EditorStore::awards()
{
    return childRows(QStringLiteral("曾获奖励情况"),
                     {QStringLiteral("获奖时间"), QStringLiteral("获奖项目名称"), QStringLiteral("奖励名称"),
                      QStringLiteral("奖励等级"), QStringLiteral("授奖部门")});
}

QList<EditorChildRow> EditorStore::evaluations()
{
    return childRows(QStringLiteral("项目评价情况"),
                     {QStringLiteral("评价时间"), QStringLiteral("项目名称"), QStringLiteral("评价形式"),
                      QStringLiteral("评价水平"), QStringLiteral("组织评价单位")});
}

QList<EditorChildRow> EditorStore::patents()
{
    return childRows(QStringLiteral("申请获得专利情况"), {QStringLiteral("国别"), QStringLiteral("申请号"),
                                                          QStringLiteral("专利号"), QStringLiteral("项目名称")});
}

int EditorStore::contributorCount()
{
    // Counts the contributors of the open project; the count is taken from the database on each
    // call.
    return int(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"完成人员\" WHERE \"项目编号\"=?"), {m_projectNo})
                   .toLongLong());
}

int EditorStore::declaredSize(const QString& field)
{
    return m_db->declaredSize(ProjectTable, field);
}

void EditorStore::checkSizes(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Only strings are measured; numbers, dates and nulls always pass.
        if (it.value().typeId() != QMetaType::QString)
            continue;
        const int size = declaredSize(it.key());
        // A field with no declared size has no limit.
        if (size <= 0)
            continue;
        const QString text = it.value().toString();
        const QVariant stored = m_row.value(it.key());
        // A text equal to its stored, non-null value is accepted even when too long, so a row that
        // already holds an oversized value can be saved unchanged.
        if (!stored.isNull() && stored.toString() == text)
            continue;
        const int bytes = values::gbkSize(text);
        // The 汉字 count in the message assumes two bytes per character: a size of 100 is shown as
        // 50.
        if (bytes > size)
            throw db::DbError(
                SQLITE_TOOBIG,
                QStringLiteral("“%1”的内容太长：最多允许 %2 个字节（%3 个汉字），现有 %4 个字节，请修改！")
                    .arg(it.key())
                    .arg(size)
                    .arg(size / 2)
                    .arg(bytes));
    }
}

void EditorStore::save(const QVariantMap& values)
{
    // The row check, the key check and the size check all come before the transaction, so a
    // refused save writes nothing.
    if (m_rowId < 0)
        throw db::DbError(SQLITE_NOTFOUND, QStringLiteral("没有找到编号 '%1' 的记录 !").arg(m_projectNo));
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!basicFields().contains(it.key()) && !longTextFields().contains(it.key()))
            throw db::DbError(SQLITE_MISUSE, QStringLiteral("no field %1 in the editor's save").arg(it.key()));
    checkSizes(values);

    // The basic data and the long texts are two updates, as the window presents them, but they succeed or
    // fail together.
    db::Transaction t(*m_db);
    for (const QStringList* group : {&basicFields(), &longTextFields()})
        updateProjectRow(*m_db, m_rowId, m_projectNo, *group, values);
    t.commit();

    // The cache is updated only after the commit, so a save that throws leaves the cache as it was
    // read.
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant v = it.value();
        // Dates are cached as ISO text (yyyy-MM-dd), not as QDate values.
        if (v.typeId() == QMetaType::QDate)
            v = v.toDate().toString(Qt::ISODate);
        m_row.insert(it.key(), v);
    }
}
