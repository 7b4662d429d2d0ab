#include "ChildProcess.h"
#include "OutsideReader.h"
#include "ProcessLocks.h"
#include "db/Database.h"
#include "db/DescriptionLocks.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// The engine's locks survive any other descriptor of the database's files being opened and closed in the
// process, and still follow the engine's own rules with several connections of the process on one file: taken
// through one connection's descriptor and given up through another's, none left behind, none kept by a forked
// child. Outside processes (the sqlite3 tool) see them as they would see the engine's ordinary locks.
class TestDescriptionLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void strayOpenAndCloseKeepTheLocks();
    void locksFollowTheConnections_data();
    void locksFollowTheConnections();
    void forkedChildKeepsNoLock();

private:
    QString makeDatabase(const QTemporaryDir& dir, const QString& journalMode);
};

namespace {

// Runs an outside statement with the sqlite3 tool and no busy wait: whether it succeeded.
bool outsideWrite(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(outside::tool(), {path, sql});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The same from a forked child without Qt's process machinery: the first line the tool printed.
QByteArray outsideReadInChild(const QString& path, const char* sql)
{
    const QByteArray command = "'" + outside::tool().toUtf8() + "' '" + QFile::encodeName(path) + "' \"" + sql + "\"";
    FILE* pipe = ::popen(command.constData(), "r");
    if (!pipe)
        return "popen failed";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = ::pclose(pipe);
    return read && status == 0 ? QByteArray(line).trimmed() : QByteArray("sqlite3 failed");
}

void strayOpenAndClose(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        f.read(64);
        f.close();
    }
}

} // namespace

void TestDescriptionLocks::initTestCase()
{
    if (outside::tool().isEmpty())
        QSKIP("the sqlite3 tool is not installed (scripts/deps.sh installs it)");
    db::configureEngine();
    QVERIFY(db::installDescriptionLocks());
}

QString TestDescriptionLocks::makeDatabase(const QTemporaryDir& dir, const QString& journalMode)
{
    const QString path = dir.filePath(QStringLiteral("d.db"));
    db::Database created(path, true);
    created.executeScript(QStringLiteral("PRAGMA journal_mode=%1; CREATE TABLE t (v INTEGER)").arg(journalMode));
    return path;
}

// The fault: a file list that read the first bytes of "-wal" and "-shm" dropped the process's locks; the next
// outside reader then truncated "-shm" and rebuilt the log index under the connections' mapping, and the next
// commit died of SIGBUS. Here the database and both its files are opened and closed with QFile while a writing
// and a reading connection are open: the locks stay as they were, and the writer goes on committing while the
// sqlite3 tool reads after every commit, each commit there for it at once. Run in a child process, where a
// SIGBUS ends only the child.
void TestDescriptionLocks::strayOpenAndCloseKeepTheLocks()
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("WAL"));
    const ChildResult r = runInChild({}, [&](QString* error) {
        db::Database writer(path);
        db::Database reader(path, db::Database::Access::ReadOnly);
        writer.execute(QStringLiteral("INSERT INTO t VALUES (0)"));
        reader.scalar(QStringLiteral("SELECT count(*) FROM t"));
        const QString shm = path + QStringLiteral("-shm");
        const QStringList dbLocks = processlocks::heldBy(::getpid(), path);
        const QStringList shmLocks = processlocks::heldBy(::getpid(), shm);
        if (dbLocks.isEmpty() || shmLocks.isEmpty()) {
            *error = QStringLiteral("no locks to begin with");
            return false;
        }
        for (const QString& file : {path, path + QStringLiteral("-wal"), shm})
            strayOpenAndClose(file);
        if (processlocks::heldBy(::getpid(), path) != dbLocks || processlocks::heldBy(::getpid(), shm) != shmLocks) {
            *error = QStringLiteral("locks changed: ") + processlocks::heldBy(::getpid(), path).join(QLatin1Char(',')) +
                     QStringLiteral(" / ") + processlocks::heldBy(::getpid(), shm).join(QLatin1Char(','));
            return false;
        }
        for (int i = 1; i <= 30; ++i) {
            writer.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {i});
            const QByteArray seen = outsideReadInChild(path, "SELECT max(v) FROM t");
            if (seen != QByteArray::number(i)) {
                *error = QStringLiteral("commit %1, the tool read %2").arg(i).arg(QString::fromUtf8(seen));
                return false;
            }
            if (reader.scalar(QStringLiteral("SELECT max(v) FROM t")).toInt() != i) {
                *error = QStringLiteral("the reading connection missed commit %1").arg(i);
                return false;
            }
        }
        return true;
    });
    QVERIFY2(r.ran, "the child process died");
    QVERIFY2(r.ok, qPrintable(r.error));
}

void TestDescriptionLocks::locksFollowTheConnections_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("write-ahead log") << QStringLiteral("WAL");
    QTest::newRow("rollback journal") << QStringLiteral("DELETE");
}

// Several connections of the process share one lock per file: the one that reads first takes it through its
// descriptor, the last one to finish gives it up through its own. Nothing is left locked by the process when it
// holds nothing (an outside writer gets in), and while one of its connections writes, an outside writer is kept
// out. When the last connection closes no lock and no descriptor of the file is left, and with a write-ahead log
// the log is folded in and removed, which needs the file to itself.
void TestDescriptionLocks::locksFollowTheConnections()
{
    QFETCH(QString, journalMode);
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, journalMode);
    const QString insert = QStringLiteral("INSERT INTO t VALUES (%1)");
    {
        auto a = std::make_unique<db::Database>(path);
        auto b = std::make_unique<db::Database>(path);
        auto c = std::make_unique<db::Database>(path, db::Database::Access::ReadOnly);

        // a reads first, b reads while a's read is open, a ends first: b gives up what a took.
        a->executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM t;"));
        b->executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM t;"));
        a->executeScript(QStringLiteral("COMMIT"));
        b->executeScript(QStringLiteral("COMMIT"));
        QVERIFY2(outsideWrite(path, insert.arg(1)), "an outside writer was kept out after both reads ended");

        // b writes: kept out meanwhile, let in after.
        b->executeScript(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (2);"));
        QVERIFY2(!outsideWrite(path, insert.arg(99)), "an outside writer got in while a connection was writing");
        b->executeScript(QStringLiteral("COMMIT"));
        QVERIFY2(outsideWrite(path, insert.arg(3)), "an outside writer was kept out after the write");

        // a reads, c reads as well, a closes with both reads open: c gives up what a took through a descriptor
        // that is gone by then. Then b writes again.
        a->executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM t;"));
        c->executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM t;"));
        a.reset();
        c->executeScript(QStringLiteral("COMMIT"));
        b->execute(insert.arg(4));
        b->execute(insert.arg(5));
        QCOMPARE(c->scalar(QStringLiteral("SELECT group_concat(v) FROM (SELECT v FROM t ORDER BY v)")).toString(),
                 QStringLiteral("1,2,3,4,5"));
        QVERIFY2(outsideWrite(path, insert.arg(6)), "an outside writer was kept out with the process idle");

        // A stray descriptor of the database changes none of it.
        strayOpenAndClose(path);
        b->executeScript(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (7);"));
        QVERIFY2(!outsideWrite(path, insert.arg(99)), "an outside writer got in after a stray close");
        b->executeScript(QStringLiteral("COMMIT"));
    }
    QCOMPARE(processlocks::anyOn(path), QStringList());
    QCOMPARE(processlocks::descriptorsOf(path), 0);
    if (journalMode == QLatin1String("WAL"))
        QVERIFY2(!QFileInfo::exists(path + QStringLiteral("-wal")), "the log was left: the last close was locked out");
    QCOMPARE(outside::read(path, QStringLiteral("SELECT group_concat(v) FROM (SELECT v FROM t ORDER BY v)")),
             QStringLiteral("1,2,3,4,5,6,7"));
}

// A child forked while connections are open keeps none of the parent's locks alive: once the parent has closed
// its connections, nothing is locked on the database or its "-shm" although the child still runs.
void TestDescriptionLocks::forkedChildKeepsNoLock()
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("WAL"));
    const QString shm = path + QStringLiteral("-shm");
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    pid_t child = -1;
    const auto stopChild = qScopeGuard([&] {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        ::close(ready[0]);
        ::close(ready[1]);
    });
    {
        db::Database open(path);
        open.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        QVERIFY(!processlocks::heldBy(::getpid(), shm).isEmpty());
        child = ::fork();
        if (child == 0) {
            // Running: whatever the fork does for the child is done.
            if (::write(ready[1], "r", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        QVERIFY(child > 0);
        char r = 0;
        QVERIFY(::read(ready[0], &r, 1) == 1);
        QCOMPARE(processlocks::heldBy(child, path), QStringList());
        QCOMPARE(processlocks::heldBy(child, shm), QStringList());
    }
    QCOMPARE(processlocks::anyOn(path), QStringList());
    QCOMPARE(processlocks::anyOn(shm), QStringList());
}

QTEST_GUILESS_MAIN(TestDescriptionLocks)
#include "tst_description_locks.moc"
