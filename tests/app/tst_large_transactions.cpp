#include "ChildProcess.h"
#include "TestProgramFolder.h"

#include "app/InitStore.h"
#include "catalogue/CatalogueStore.h"
#include "core/MyGlobal.h"
#include "core/SideFileJournal.h"
#include "db/Database.h"
#include "db/FaultPoint.h"

#include <QFileInfo>
#include <QtTest>

// The largest single transactions (system initialisation, renumbering and deleting a project with many child
// rows) let their pages go to the log before the commit, so that their memory does not grow with the database;
// they still end whole or not at all.
class TestLargeTransactions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesGoToTheLogBeforeTheCommit_data();
    void pagesGoToTheLogBeforeTheCommit();
    void failureAfterTheLogGrewChangesNothing_data();
    void failureAfterTheLogGrewChangesNothing();
};

namespace {

const QString Busy = QStringLiteral("200610101");
const QString Other = QStringLiteral("200610102");
const QString Renumbered = QStringLiteral("200610199");
// Contributors of the busy project, with texts long enough that their pages are several times the engine's page
// cache (2 MB).
constexpr int Contributors = 30000;
constexpr qint64 CacheBytes = 2 * 1024 * 1024;

void fill()
{
    insertProject(Busy, {{QStringLiteral("年度"), QStringLiteral("2006")}});
    insertProject(Other, {{QStringLiteral("年度"), QStringLiteral("2006")}});
    execSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"姓名\", \"主要贡献\") "
                           "SELECT ?, i, '完成人' || i, printf('%.*c', 300, 'x') FROM n"),
            {Contributors, Busy});
    for (const QString& table : CatalogueStore::ChildTableOrder)
        execSql(QStringLiteral("INSERT INTO %1 (\"项目编号\") VALUES (?)").arg(db::quoteName(table)), {Other});
    // The log copied into the file and emptied: what it holds later was written by the operation.
    querySql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

qint64 logBytes()
{
    return QFileInfo(MyGlobal::DatabasePath + QStringLiteral("-wal")).size();
}

qint64 count(const QString& table, const QString& number = {})
{
    if (number.isEmpty())
        return querySql(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table)).toLongLong();
    return querySql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"项目编号\" = ?").arg(db::quoteName(table)),
                    {number})
        .toLongLong();
}

// Runs the operation ("init", "renumber" or "delete") with `inside` called inside its transaction, after its rows
// were changed (for the initialisation: before its last table is emptied).
void run(const QString& operation, const std::function<void()>& inside)
{
    if (operation == QLatin1String("init")) {
        db::setFaultHook([&](const char* point, const QString& table) {
            if (db::fault::is(point, db::fault::InitTable) && table == InitStore::tables().constLast())
                inside();
            return false;
        });
        InitStore store(MyGlobal::DatabasePath);
        try {
            store.empty(InitStore::tables());
        } catch (...) {
            db::setFaultHook(nullptr);
            throw;
        }
        db::setFaultHook(nullptr);
        return;
    }
    SideFileJournal::setFaultHook([&](const char* point) {
        if (QByteArray(point) == "rows changed")
            inside();
    });
    db::Database db(MyGlobal::DatabasePath);
    CatalogueStore store(db, MyGlobal::ProgramFolder);
    try {
        if (operation == QLatin1String("renumber")) {
            CatalogueStore::Identity p;
            p.year = QStringLiteral("2006");
            p.number = Renumbered;
            store.change(Busy, p);
        } else {
            store.remove(Busy);
        }
    } catch (...) {
        SideFileJournal::setFaultHook(nullptr);
        throw;
    }
    SideFileJournal::setFaultHook(nullptr);
}

void operations()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("system initialisation") << QStringLiteral("init");
    QTest::newRow("renumbering") << QStringLiteral("renumber");
    QTest::newRow("deletion") << QStringLiteral("delete");
}

} // namespace

void TestLargeTransactions::pagesGoToTheLogBeforeTheCommit_data()
{
    operations();
}

void TestLargeTransactions::pagesGoToTheLogBeforeTheCommit()
{
    QFETCH(QString, operation);
    TestProgramFolder folder;
    fill();
    QCOMPARE(logBytes(), 0);
    qint64 before = -1;
    run(operation, [&] { before = logBytes(); });
    // Before the commit the log already held more than the page cache can: the pages did not all wait in memory.
    QVERIFY2(before > 2 * CacheBytes, qPrintable(QStringLiteral("%1 bytes in the log").arg(before)));

    if (operation == QLatin1String("init")) {
        for (const QString& table : InitStore::tables())
            QCOMPARE(count(table), 0);
    } else {
        const QString now = operation == QLatin1String("renumber") ? Renumbered : QString();
        QCOMPARE(count(QStringLiteral("完成人员"), Busy), 0);
        QCOMPARE(count(QStringLiteral("申报书"), Busy), 0);
        if (!now.isEmpty()) {
            QCOMPARE(count(QStringLiteral("完成人员"), now), Contributors);
            QCOMPARE(count(QStringLiteral("申报书"), now), 1);
        }
        QCOMPARE(count(QStringLiteral("完成人员")), 1 + (now.isEmpty() ? 0 : Contributors));
        QCOMPARE(count(QStringLiteral("申报书"), Other), 1);
    }
    QCOMPARE(querySql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestLargeTransactions::failureAfterTheLogGrewChangesNothing_data()
{
    operations();
}

// A failure late in the transaction, after its pages went to the log: the whole transaction is rolled back, and
// what is written next survives a crash, the log read again from the file by the next connection.
void TestLargeTransactions::failureAfterTheLogGrewChangesNothing()
{
    QFETCH(QString, operation);
    TestProgramFolder folder;
    fill();
    const auto child = runReportingChild([&](int fd) {
        // Held open, so that no connection closing on the way copies the log into the file and removes it.
        db::Database keeper(MyGlobal::DatabasePath);
        qint64 seen = -1;
        try {
            run(operation, [&] {
                seen = logBytes();
                throw db::DbError(10, QStringLiteral("injected"));
            });
        } catch (const db::DbError&) {
            insertProject(QStringLiteral("200610103"));
            reportAndKill(fd, seen);
        }
    });
    QVERIFY(child); // a pipe and a child process were made
    const auto seen = reportedBeforeKill(*child);
    QVERIFY(seen);
    QVERIFY2(*seen > 2 * CacheBytes, qPrintable(QStringLiteral("%1 bytes in the log").arg(*seen)));

    QCOMPARE(count(QStringLiteral("申报书")), 3);
    QCOMPARE(count(QStringLiteral("申报书"), Busy), 1);
    QCOMPARE(count(QStringLiteral("完成人员"), Busy), Contributors);
    QCOMPARE(count(QStringLiteral("完成人员"), Other), 1);
    QCOMPARE(count(QStringLiteral("附属文件待办")), 0);
    QCOMPARE(querySql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestLargeTransactions)
#include "tst_large_transactions.moc"
