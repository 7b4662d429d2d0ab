/*
 * ReferenceTableInfo::of maps each of the six ReferenceTable values in its switch to a window
 * name, a table, its code and name fields, and labels. ReferenceTableStore then lists, checks,
 * adds and removes rows in whichever table that info names. Table and field names from the info
 * are quoted with db::quoteName, and all values are bound as parameters.
 */
#include "reference/ReferenceTableStore.h"

#include "core/FieldFit.h"
#include "db/Database.h"

ReferenceTableInfo ReferenceTableInfo::of(ReferenceTable table)
{
    // Most tables keep their code in 编号; 成果类别 is the exception.
    const QString code = QStringLiteral("编号");
    // The same sixth value, 职务名称:, is shared by the four person tables.
    const QString post = QStringLiteral("职务名称:");
    switch (table) {
    case ReferenceTable::TaskSrc:
        return {QStringLiteral("frmTaskSrc"), QStringLiteral("任务来源"),  QStringLiteral("任务来源"), code,
                QStringLiteral("任务来源"),   QStringLiteral("任务来源:"), QStringLiteral("来源")};
    case ReferenceTable::ManParty:
        return {QStringLiteral("frmManParty"), QStringLiteral("政治面貌"),
                QStringLiteral("政治面貌"),    code,
                QStringLiteral("政治面貌"),    post,
                QStringLiteral("政治面貌")};
    case ReferenceTable::QxKind:
        // The category code lives in 类别编号, where every other reader of 成果类别 looks for it.
        return {QStringLiteral("frmQxKind"), QStringLiteral("成果类别"), QStringLiteral("成果类别"),
                QStringLiteral("类别编号"),  QStringLiteral("成果类别"), QStringLiteral("成果类别:"),
                QStringLiteral("成果类别")};
    case ReferenceTable::ManRank:
        return {QStringLiteral("frmManRank"), QStringLiteral("职务"),
                QStringLiteral("职务"),       code,
                QStringLiteral("职务"),       post,
                QStringLiteral("职务")};
    case ReferenceTable::ManTitle:
        return {QStringLiteral("frmManTitle"), QStringLiteral("职称"),
                QStringLiteral("职称"),        code,
                QStringLiteral("职称"),        post,
                QStringLiteral("职称")};
    case ReferenceTable::ManNation:
        return {QStringLiteral("frmManNation"), QStringLiteral("民族"),
                QStringLiteral("民族"),         code,
                QStringLiteral("民族"),         post,
                QStringLiteral("民族")};
    }
    // A value not covered by the switch yields an empty info.
    return {};
}

ReferenceTableStore::ReferenceTableStore(db::Database& db, const ReferenceTableInfo& info) : m_db(db), m_info(info) {}

QList<ReferenceTableStore::Entry> ReferenceTableStore::list()
{
    QList<Entry> entries;
    db::Statement q(
        m_db, QStringLiteral("SELECT rowid, %1, %2 FROM %3 ORDER BY rowid")
                  .arg(db::quoteName(m_info.codeField), db::quoteName(m_info.nameField), db::quoteName(m_info.table)));
    while (q.next())
        entries.append({q.integer(0), q.text(1), q.text(2)});
    return entries;
}

bool ReferenceTableStore::existsCodeOrName(const QString& upperCode, const QString& name)
{
    return m_db.exists(
        QStringLiteral("SELECT 1 FROM %1 WHERE UPPER(%2) = ? OR %3 = ? COLLATE NOCASE")
            .arg(db::quoteName(m_info.table), db::quoteName(m_info.codeField), db::quoteName(m_info.nameField)),
        {upperCode, name});
}

ReferenceTableStore::Entry ReferenceTableStore::add(const QString& code, const QString& name)
{
    Entry e;
    // Values that are too long are cut to the declared field sizes rather than refused, so the
    // returned Entry carries what was actually stored.
    e.code = cutToField(m_db, m_info.table, m_info.codeField, code);
    e.name = cutToField(m_db, m_info.table, m_info.nameField, name);
    m_db.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(db::quoteName(m_info.table), db::quoteName(m_info.codeField), db::quoteName(m_info.nameField)),
        {e.code, e.name});
    // The new row's rowid, for use by a later remove.
    e.rowId = m_db.lastInsertId();
    return e;
}

bool ReferenceTableStore::remove(qint64 rowId)
{
    // Returns true only when a row was deleted; an unknown rowid gives false.
    return m_db.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(db::quoteName(m_info.table)), {rowId}) > 0;
}
