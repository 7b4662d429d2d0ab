#include "ChildProcess.h"

#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A write transaction larger than the page cache, a part of it taken back (a savepoint rolled back, or a failed
// statement's own rollback), more writes, a commit; then the process is killed. Everything committed is found by
// the next opening, which has only the database and its log (the log's index goes with the process), and every
// frame of the log carries the log's salts and a checksum that follows from the one before: recovery stops at the
// first frame that does not and drops everything after it.
class TestLogAfterRollback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedRowsSurviveAKill_data();
    void committedRowsSurviveAKill();
    void spillingTransactionIsNotKeptInPart_data();
    void spillingTransactionIsNotKeptInPart();
    void spillingEndsWithItsScope();
};

namespace {

// How a part of the transaction is taken back.
enum class TakenBack {
    Savepoint,       // a nested transaction (a savepoint) rolled back
    FailedStatement, // a statement that fails at its last row, its own changes undone by the engine
};

// The part taken back: rows each on a page of its own, the first half with keys in order, whose pages go to the
// log once, the second with keys in no order, which come back to pages of the key's index that went to the log
// before and change them again (the first of those some hundreds of frames after the part's first).
const int TakenBackRows = 1200;
// What is written after it, and committed: rows appended, each page written once.
const int KeptRows = 100;

void insertRows(db::Database& db, bool failAtTheEnd = false)
{
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                              "INSERT INTO t (k, v) SELECT CASE WHEN ?2 AND i = ?1 THEN 0 WHEN i <= ?1 / 2 THEN i "
                              "ELSE random() END, randomblob(3000) FROM n"),
               {TakenBackRows, failAtTheEnd});
}

void appendRows(db::Database& db)
{
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO t (k, v) SELECT -i, randomblob(3000) FROM n"),
               {KeptRows});
}

// The writes, in a child process killed after the commit as a crash would leave it. Returns the rows the child
// counted after its commit, or -1 when it did not get there.
int writeAndKill(const QString& path, TakenBack how)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        ::close(fds[0]);
        // Killed with the connection open, as a crash leaves it: no checkpoint, the log and its index stay.
        try {
            db::Database db(path);
            db.executeScript(QStringLiteral("PRAGMA cache_size = 10; PRAGMA wal_autocheckpoint = 0"));
            db::Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (0, 'kept')"));
            if (how == TakenBack::Savepoint) {
                db::Transaction part(db);
                insertRows(db);
                // destroyed uncommitted: rolled back to its savepoint
            } else {
                try {
                    insertRows(db, true);
                    ::_exit(2); // the statement was to fail
                } catch (const db::DbError&) {
                    if (db.transactionLost())
                        ::_exit(3);
                }
            }
            appendRows(db);
            tx.commit();
            reportAndKill(fds[1], db.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong());
        } catch (const db::DbError&) {
        }
        reportAndKill(fds[1], -1);
    }
    return int(reportedBeforeKill(collectChild(pid, fds)).value_or(-1));
}

quint32 word(const QByteArray& bytes, qsizetype at, bool bigEndian)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

// The log's checksum over `size` bytes from `at` (a multiple of 8), continuing from s.
void checksum(const QByteArray& bytes, qsizetype at, qsizetype size, bool bigEndian, quint32 s[2])
{
    for (qsizetype i = at; i < at + size; i += 8) {
        s[0] += word(bytes, i, bigEndian) + s[1];
        s[1] += word(bytes, i + 4, bigEndian) + s[0];
    }
}

// The frames of the log up to its last commit that do not carry its salts or whose checksum does not follow from
// the one before, by number from 1; empty when every one is sound. Frames past the last commit are what a
// rolled-back part left, which nothing reads. The log's fields are big-endian; its checksums sum the words in the
// byte order its magic number names. `frames` is set to the number of the last commit's frame.
QList<int> unsoundFrames(const QByteArray& log, int* frames)
{
    const qsizetype HeaderSize = 32;
    const qsizetype FrameHeaderSize = 24;
    *frames = 0;
    if (log.size() < HeaderSize)
        return {};
    const quint32 magic = qFromBigEndian<quint32>(log.constData());
    if (magic != 0x377f0682 && magic != 0x377f0683)
        return {0};
    const bool bigEndian = magic == 0x377f0683;
    const quint32 pageSize = qFromBigEndian<quint32>(log.constData() + 8);
    const quint32 salt1 = qFromBigEndian<quint32>(log.constData() + 16);
    const quint32 salt2 = qFromBigEndian<quint32>(log.constData() + 20);
    quint32 s[2] = {0, 0};
    checksum(log, 0, 24, bigEndian, s);
    if (s[0] != qFromBigEndian<quint32>(log.constData() + 24) || s[1] != qFromBigEndian<quint32>(log.constData() + 28))
        return {0};
    QList<int> unsound;
    int lastCommitUnsound = 0; // the unsound frames up to the last commit seen
    int frame = 0;
    for (qsizetype at = HeaderSize; at + FrameHeaderSize + qsizetype(pageSize) <= log.size();
         at += FrameHeaderSize + pageSize) {
        ++frame;
        const char* h = log.constData() + at;
        checksum(log, at, 8, bigEndian, s);
        checksum(log, at + FrameHeaderSize, pageSize, bigEndian, s);
        const bool salted = qFromBigEndian<quint32>(h + 8) == salt1 && qFromBigEndian<quint32>(h + 12) == salt2;
        const bool summed = qFromBigEndian<quint32>(h + 16) == s[0] && qFromBigEndian<quint32>(h + 20) == s[1];
        if (!salted || !summed)
            unsound.append(frame);
        if (qFromBigEndian<quint32>(h + 4) != 0) { // the database's size after a commit: the commit's last frame
            *frames = frame;
            lastCommitUnsound = int(unsound.size());
        }
    }
    return unsound.first(lastCommitUnsound);
}

// A database in WAL mode with the one table the tests write.
void createLoggedTable(const QString& path)
{
    db::Database db(path, true);
    db.executeScript(QStringLiteral("PRAGMA journal_mode = WAL;"
                                    "CREATE TABLE t (id INTEGER PRIMARY KEY, k INTEGER UNIQUE, v BLOB);"));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(TakenBack)

void TestLogAfterRollback::committedRowsSurviveAKill_data()
{
    QTest::addColumn<TakenBack>("how");
    QTest::newRow("savepoint rolled back") << TakenBack::Savepoint;
    QTest::newRow("failed statement") << TakenBack::FailedStatement;
}

void TestLogAfterRollback::committedRowsSurviveAKill()
{
    QFETCH(TakenBack, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    createLoggedTable(path);
    const int committed = writeAndKill(path, how);
    QCOMPARE(committed, 1 + KeptRows);

    // What the kill left, without the log's index, which the process kept.
    QTemporaryDir copy;
    const QString copied = copy.filePath(QStringLiteral("t.db"));
    QVERIFY(QFile::copy(path, copied));
    QVERIFY(QFile::copy(path + QStringLiteral("-wal"), copied + QStringLiteral("-wal")));
    const QByteArray log = readFile(copied + QStringLiteral("-wal"));

    db::Database reader(copied);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), committed);
    QCOMPARE(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    int frames = 0;
    const QList<int> unsound = unsoundFrames(log, &frames);
    QVERIFY2(frames > 0, "the log holds no commit");
    QVERIFY2(unsound.isEmpty(), qPrintable(QStringLiteral("%1 of %2 frames unsound, the first %3")
                                               .arg(unsound.size())
                                               .arg(frames)
                                               .arg(unsound.value(0))));
}

// A connection that lets its cache spill (the start-up upgrade's) keeps a transaction whole or not at all: once a
// part of it is taken back, its commit is refused, and the rollback leaves the database as it was.
void TestLogAfterRollback::spillingTransactionIsNotKeptInPart_data()
{
    committedRowsSurviveAKill_data();
}

void TestLogAfterRollback::spillingTransactionIsNotKeptInPart()
{
    QFETCH(TakenBack, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    createLoggedTable(path);
    db::Database db(path);
    db.allowCacheSpill();
    db.executeScript(QStringLiteral("PRAGMA cache_size = 10"));
    {
        db::Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (0, 'kept')"));
        if (how == TakenBack::Savepoint) {
            db::Transaction part(db);
            insertRows(db);
        } else {
            QVERIFY_THROWS_EXCEPTION(db::DbError, insertRows(db, true));
        }
        QVERIFY(db.transactionLost());
        QVERIFY_THROWS_EXCEPTION(db::DbError, appendRows(db));
        QVERIFY_THROWS_EXCEPTION(db::DbError, tx.commit());
    }
    QCOMPARE(db.transactionDepth(), 0);
    QVERIFY(!db.transactionLost());
    db::Database other(path);
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    // The connection goes on as before.
    db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (1, 'later')"));
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

// An export or a backup lets the cache spill for its own transaction only: the connection keeps its pages until the
// commit again afterwards, and a savepoint of a later transaction is taken back on its own.
void TestLogAfterRollback::spillingEndsWithItsScope()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    createLoggedTable(path);
    db::Database db(path);
    const auto spill = [&] { return db.scalar(QStringLiteral("PRAGMA cache_spill")).toInt(); };
    QCOMPARE(spill(), 0);
    {
        db::CacheSpillScope spilling(db);
        QVERIFY(spill() != 0);
    }
    QCOMPARE(spill(), 0);
    db::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (0, 'kept')"));
    {
        db::Transaction part(db);
        db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (1, 'taken back')"));
    }
    QVERIFY(!db.transactionLost());
    tx.commit();
    QCOMPARE(db::Database(path).scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestLogAfterRollback)
#include "tst_log_after_rollback.moc"
