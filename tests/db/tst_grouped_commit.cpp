#include "db/Database.h"
#include "db/GroupedCommit.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// The grouped commit of long runs: pieces of work as savepoints in one transaction that is committed now and
// then; a failed piece, a failed commit and an abandoned group each leave the database as it was.
class TestGroupedCommit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void failedPieceLeavesTheOthers();
    void uncommittedGroupIsNotStored();
    void failedCommitRollsTheGroupBack();
    void dueAfterItsInterval();
    void dueWhenItsPagesFillTheCache();
    void groupEndedByTheEngineStoresNothingAfter();

private:
    int count(const QString& where = QStringLiteral("1"));
    // Runs one piece: inserts `value`, and fails after the insert when `fail` is set.
    static bool piece(db::Database& db, int value, bool fail = false);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestGroupedCommit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("g.db"));
    db::Database db(m_path, true);
    db.executeScript(QStringLiteral("CREATE TABLE p (v INTEGER PRIMARY KEY);"
                                    "CREATE TABLE c (v INTEGER REFERENCES p (v) DEFERRABLE INITIALLY DEFERRED);"));
}

int TestGroupedCommit::count(const QString& where)
{
    db::Database other(m_path);
    return other.scalar(QStringLiteral("SELECT count(*) FROM p WHERE ") + where).toInt();
}

bool TestGroupedCommit::piece(db::Database& db, int value, bool fail)
{
    try {
        db::Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO p (v) VALUES (?)"), {value});
        if (fail)
            throw db::DbError(19, QStringLiteral("constraint failed"));
        t.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void TestGroupedCommit::failedPieceLeavesTheOthers()
{
    db::Database db(m_path);
    db::GroupedCommit group(db, 60000);
    for (int v = 1; v <= 5; ++v) {
        group.open();
        QCOMPARE(piece(db, v, v == 3), v != 3);
    }
    QVERIFY(group.isOpen());
    QVERIFY(!group.due());
    group.commit();
    QVERIFY(!group.isOpen());
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(count(), 4);
    QCOMPARE(count(QStringLiteral("v = 3")), 0);
    group.commit(); // nothing open: nothing to do
}

void TestGroupedCommit::uncommittedGroupIsNotStored()
{
    db::Database db(m_path);
    {
        db::GroupedCommit group(db);
        group.open();
        QVERIFY(piece(db, 1));
        group.commit();
        group.open();
        QVERIFY(piece(db, 2));
    }
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(count(), 1);
    db::GroupedCommit group(db);
    group.open();
    QVERIFY(piece(db, 3));
    group.rollback();
    QCOMPARE(count(), 1);
}

void TestGroupedCommit::failedCommitRollsTheGroupBack()
{
    db::Database db(m_path);
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db::GroupedCommit group(db);
    group.open();
    QVERIFY(piece(db, 1));
    // A deferred reference to nothing: the commit itself fails.
    db.execute(QStringLiteral("INSERT INTO c (v) VALUES (99)"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, group.commit());
    QVERIFY(!group.isOpen());
    QCOMPARE(db.transactionDepth(), 0);
    QCOMPARE(count(), 0);
    // The connection goes on working.
    group.open();
    QVERIFY(piece(db, 2));
    group.commit();
    QCOMPARE(count(), 1);
}

void TestGroupedCommit::dueAfterItsInterval()
{
    db::Database db(m_path);
    db::GroupedCommit group(db, 30);
    QVERIFY(!group.due());
    group.open();
    QTRY_VERIFY_WITH_TIMEOUT(group.due(), 60000);
    group.commit();
    QVERIFY(!group.due());
}

// The group's changed pages stay in the connection's memory until its commit: it is due once they fill its share of
// the cache, long before its interval.
void TestGroupedCommit::dueWhenItsPagesFillTheCache()
{
    db::Database db(m_path);
    db.execute(QStringLiteral("CREATE TABLE b (v BLOB)"));
    db::GroupedCommit group(db, 3600 * 1000);
    group.open();
    qint64 written = 0;
    while (!group.due() && written < 4 * db::GroupedCommit::MaxCacheBytes) {
        db.execute(QStringLiteral("INSERT INTO b (v) VALUES (randomblob(65536))"));
        written += 65536;
    }
    QVERIFY(group.due());
    QVERIFY(written >= db::GroupedCommit::MaxCacheBytes / 2);
    QVERIFY(written <= 2 * db::GroupedCommit::MaxCacheBytes);
    group.commit();
    QVERIFY(!group.due());
}

// The engine may end the group's transaction by itself after a failed statement (a full disk, a write error, an
// interrupted write). What follows is then refused with a Chinese text, not written outside the group (a piece
// would otherwise begin a transaction of its own and commit alone); the group's commit fails with it, nothing of the
// group is stored, and the connection takes the next group.
void TestGroupedCommit::groupEndedByTheEngineStoresNothingAfter()
{
    db::Database db(m_path);
    sqlite3_create_function(
        db.handle(), "interrupt_now", 0, SQLITE_UTF8, db.handle(),
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            sqlite3_interrupt(static_cast<sqlite3*>(sqlite3_user_data(ctx)));
            sqlite3_result_int(ctx, 0);
        },
        nullptr, nullptr);
    db::GroupedCommit group(db);
    group.open();
    QVERIFY(piece(db, 1));
    QVERIFY(!db.transactionLost());
    {
        db::Transaction failing(db);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, db.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 10 UNION ALL SELECT x + 1 FROM n "
                                                   "WHERE x < 20) INSERT INTO p SELECT x + interrupt_now() FROM n")));
    }
    QVERIFY(db.transactionLost());
    QString refused;
    try {
        db::Transaction next(db);
        db.execute(QStringLiteral("INSERT INTO p VALUES (4)"));
        next.commit();
    } catch (const db::DbError& e) {
        refused = e.message();
    }
    QVERIFY2(refused.contains(QStringLiteral("撤销")), qPrintable(refused));
    QVERIFY_THROWS_EXCEPTION(db::DbError, db.execute(QStringLiteral("INSERT INTO p VALUES (5)")));
    QString commitFailure;
    try {
        group.commit();
    } catch (const db::DbError& e) {
        commitFailure = e.message();
    }
    QVERIFY2(commitFailure.contains(QStringLiteral("撤销")) && !commitFailure.contains(QStringLiteral("cannot commit")),
             qPrintable(commitFailure));
    QCOMPARE(db.transactionDepth(), 0);
    QVERIFY(!db.transactionLost());
    QCOMPARE(count(), 0);

    group.open();
    QVERIFY(piece(db, 6));
    group.commit();
    QCOMPARE(count(), 1);
}

QTEST_GUILESS_MAIN(TestGroupedCommit)
#include "tst_grouped_commit.moc"
