#include "app/InitStore.h"

#include "core/MyGlobal.h"
#include "db/FaultPoint.h"

const QStringList& InitStore::tables()
{
    static const QStringList list = {
        QStringLiteral("申报书"),       QStringLiteral("完成人员"),     QStringLiteral("完成单位"),
        QStringLiteral("曾获奖励情况"), QStringLiteral("项目评价情况"), QStringLiteral("申请获得专利情况"),
        QStringLiteral("审查表1"),      QStringLiteral("审查表2"),      QStringLiteral("推广应用证明")};
    return list;
}

InitStore::InitStore(const QString& databasePath) : m_db(databasePath) {}

qint64 InitStore::count(const QString& table)
{
    Q_ASSERT(tables().contains(table));
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table)).toLongLong();
}

void InitStore::empty(const QStringList& list)
{
    // The freed pages of a large database outgrow memory: they may go to the log before the commit. Nothing here
    // is taken back in part; a failure rolls the whole transaction back.
    db::CacheSpillScope spilling(m_db);
    db::Transaction transaction(m_db);
    for (const QString& table : list) {
        Q_ASSERT(tables().contains(table));
        db::faultPoint(db::fault::InitTable, table);
        MyGlobal::DeleteAllRecords(m_db, table);
    }
    transaction.commit();
}
