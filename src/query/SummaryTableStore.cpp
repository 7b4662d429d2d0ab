/*
 * Gathers the projects a unit recommends in a year and keeps them in the scratch table 项目汇总表 for
 * the summary report, all on the window's connection. recommended() reads them from 申报书, fill()
 * replaces the scratch rows inside one transaction, and rows() reads them back in number order.
 * The callbacks only report counts.
 */
#include "query/SummaryTableStore.h"

#include "core/MyGlobal.h"
#include "db/Database.h"

namespace {
const QString ScratchTable = QStringLiteral("项目汇总表");
}

QList<SummaryTableStore::Project> SummaryTableStore::recommended(const QString& year, const QString& unit,
                                                                 const std::function<void(int)>& rowRead)
{
    // The level is compared as text, so '1', '3', '10' or '2a' pass while '0', '' and '4' do not.
    db::Statement q(m_db,
                    QStringLiteral("SELECT \"中文名称\", \"推荐等级\", \"成果类别\" FROM \"申报书\" "
                                   "WHERE \"年度\" = ? AND instr(\"推荐单位\", ?) > 0 "
                                   "AND CAST(\"推荐等级\" AS TEXT) > '0' AND CAST(\"推荐等级\" AS TEXT) <= '3' "
                                   "ORDER BY rowid"),
                    {year, unit});
    QList<Project> out;
    while (q.next()) {
        out.append({q.text(0), q.text(1), q.text(2)});
        if (rowRead)
            rowRead(int(out.size()));
    }
    return out;
}

void SummaryTableStore::fill(const QList<Project>& projects, const QString& unit, const QString& year,
                             const std::function<void(int)>& rowWritten)
{
    db::Transaction t(m_db);
    // The delete is part of the same transaction as the inserts, which keeps the replacement all
    // or none.
    MyGlobal::DeleteAllRecords(m_db, ScratchTable);
    db::Statement insert(m_db, QStringLiteral("INSERT INTO \"项目汇总表\" (\"序号\", \"项目名称\", \"推荐等级\", "
                                              "\"成果类别\", \"推荐单位\", \"年度\") VALUES (?, ?, ?, ?, ?, ?)"));
    int number = 0;
    for (const Project& p : projects) {
        // The one prepared statement is reset before each row's values are bound, and the numbers
        // run 1, 2, 3 in the list's order.
        insert.reset();
        insert.bindAll({++number, p.name, p.level, p.kind, unit, year});
        insert.exec();
        if (rowWritten)
            rowWritten(number);
    }
    t.commit();
}

void SummaryTableStore::empty()
{
    MyGlobal::DeleteAllRecords(m_db, ScratchTable);
}

QList<SummaryTableStore::Row> SummaryTableStore::rows()
{
    // rowid breaks ties between equal numbers, keeping the insertion order.
    db::Statement q(m_db, QStringLiteral("SELECT \"序号\", \"项目名称\", \"推荐等级\", \"成果类别\", \"推荐单位\", "
                                         "\"年度\" FROM \"项目汇总表\" ORDER BY \"序号\", rowid"));
    QList<Row> out;
    while (q.next())
        out.append({int(q.integer(0)), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)});
    return out;
}
