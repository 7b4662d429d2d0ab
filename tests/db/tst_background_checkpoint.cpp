#include "db/Database.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A large run with the automatic checkpoints off leaves its commits in the write-ahead log; the checkpoint on a
// thread of its own copies them into the database file while another connection keeps the log open. The writer's
// connection closes without waiting for it; the process waits for it when asked.
class TestBackgroundCheckpoint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesTheLogIntoTheFile();
    void closingTheConnectionDoesNotWait();
};

void TestBackgroundCheckpoint::copiesTheLogIntoTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    {
        db::Database created(path, true);
        created.executeScript(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (v TEXT)"));
    }
    db::Database reader(path); // keeps the log from being folded in when the writer closes
    QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    const qint64 before = QFileInfo(path).size();
    {
        db::Database writer(path);
        writer.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        writer.begin();
        for (int i = 0; i < 2000; ++i)
            writer.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"),
                           {QString(QStringLiteral("文本")).repeated(200)});
        writer.commit();
        QCOMPARE(QFileInfo(path).size(), before); // still only in the log
        writer.checkpointInBackground();
        writer.checkpointInBackground(); // waits for the first
    }
    db::waitForBackgroundCheckpoint();
    QVERIFY(!db::backgroundCheckpointRunning());
    QVERIFY2(QFileInfo(path).size() > 2000 * 1200, qPrintable(QString::number(QFileInfo(path).size())));
    QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2000);
    QCOMPARE(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A checkpoint of tens of megabytes outlasts the connection that started it: closing that connection (its window
// closing) returns at once, the copy goes on, and the process can wait for its end.
void TestBackgroundCheckpoint::closingTheConnectionDoesNotWait()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    {
        db::Database created(path, true);
        created.executeScript(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (v BLOB)"));
    }
    db::Database reader(path);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    constexpr int Rows = 1500;
    {
        db::Database writer(path);
        writer.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        writer.begin();
        const QByteArray value(40000, 'x');
        for (int i = 0; i < Rows; ++i)
            writer.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {value});
        writer.commit();
        writer.checkpointInBackground();
    }
    QVERIFY(db::backgroundCheckpointRunning());
    db::waitForBackgroundCheckpoint();
    QVERIFY(!db::backgroundCheckpointRunning());
    QVERIFY(QFileInfo(path).size() > qint64(Rows) * 40000);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), Rows);
}

QTEST_GUILESS_MAIN(TestBackgroundCheckpoint)
#include "tst_background_checkpoint.moc"
