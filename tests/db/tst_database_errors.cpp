#include "TestProgramFolder.h"

#include "db/Database.h"
#include "db/ErrorText.h"

#include <QtTest>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// What a user reads when the database fails: a Chinese sentence for the common cases, then the engine's own text.
class TestDatabaseErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentencesForTheCommonCases_data();
    void sentencesForTheCommonCases();
    void generalWordsAreNotShown_data();
    void generalWordsAreNotShown();
    void failedWriteCarriesTheSentence();
    void otherFailuresLeadWithASentenceToo();
    void descriptorsRunningOutAreNamed();
};

void TestDatabaseErrors::sentencesForTheCommonCases_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("read-only") << int(SQLITE_READONLY_DBMOVED) << QStringLiteral("只读");
    QTest::newRow("full") << int(SQLITE_FULL) << QStringLiteral("磁盘空间不足");
    QTest::newRow("damaged") << int(SQLITE_CORRUPT) << QStringLiteral("已损坏");
    QTest::newRow("not a database") << int(SQLITE_NOTADB) << QStringLiteral("不是本程序的数据库");
    QTest::newRow("locked") << int(SQLITE_BUSY_SNAPSHOT) << QStringLiteral("正被其他窗口或程序使用");
    QTest::newRow("cannot open") << int(SQLITE_CANTOPEN) << QStringLiteral("无法打开数据库文件");
    QTest::newRow("disk error") << int(SQLITE_IOERR_WRITE) << QStringLiteral("读写数据库文件时出错");
}

void TestDatabaseErrors::sentencesForTheCommonCases()
{
    QFETCH(int, code);
    QFETCH(QString, phrase);
    const QString text = db::errorText(code, QStringLiteral("engine text"));
    QVERIFY2(text.startsWith(db::errorSentence(code)), qPrintable(text));
    QVERIFY2(text.contains(phrase), qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\nengine text")));
}

void TestDatabaseErrors::generalWordsAreNotShown_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("said"); // the kind of failure whose general words the engine gives
    QTest::addColumn<int>("systemErrno");
    QTest::newRow("disk I/O error") << int(SQLITE_IOERR_WRITE) << int(SQLITE_IOERR_WRITE) << 0;
    QTest::newRow("read-only database") << int(SQLITE_READONLY) << int(SQLITE_READONLY) << 0;
    QTest::newRow("disk full") << int(SQLITE_FULL) << int(SQLITE_FULL) << 0;
    QTest::newRow("unable to open") << int(SQLITE_CANTOPEN) << int(SQLITE_CANTOPEN) << 0;
    // The engine's words of another kind than its code's, as a temporary file it could not open leaves them.
    QTest::newRow("unable to open, for a disk error") << int(SQLITE_IOERR_READ) << int(SQLITE_CANTOPEN) << 0;
    QTest::newRow("unable to open, for a disk error, out of descriptors")
        << int(SQLITE_IOERR_READ) << int(SQLITE_CANTOPEN) << int(EMFILE);
    QTest::newRow("disk I/O error, for a failure to open") << int(SQLITE_CANTOPEN) << int(SQLITE_IOERR) << 0;
}

void TestDatabaseErrors::generalWordsAreNotShown()
{
    // The engine's English for a kind of failure is put into the sentence, not shown after it.
    QFETCH(int, code);
    QFETCH(int, said);
    QFETCH(int, systemErrno);
    const QString sentence = systemErrno ? db::tooManyFilesSentence() : db::errorSentence(code);
    QCOMPARE(db::errorText(code, QString::fromUtf8(sqlite3_errstr(said)), systemErrno), sentence);
    QCOMPARE(db::errorText(code, QString::fromUtf8(sqlite3_errstr(said & 0xff)), systemErrno), sentence);
}

void TestDatabaseErrors::failedWriteCarriesTheSentence()
{
    // The database may not grow past its present size: the next big write finds it full.
    TestProgramFolder folder;
    db::Database db(folder.databasePath());
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    db.executeScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    try {
        db.execute(QStringLiteral("INSERT INTO \"填报说明\" VALUES ('x', 'y', ?)"),
                   {QString(200000, QLatin1Char('z'))});
        QFAIL("a write went past the size limit");
    } catch (const db::DbError& e) {
        QCOMPARE(e.code() & 0xff, SQLITE_FULL);
        QVERIFY2(e.message().startsWith(QStringLiteral("磁盘空间不足")), qPrintable(e.message()));
        // The engine's general words for it ("database or disk is full") are not shown after the sentence.
        QCOMPARE(e.message(), db::errorSentence(SQLITE_FULL));
    }
}

void TestDatabaseErrors::otherFailuresLeadWithASentenceToo()
{
    // The engine's own words come after a Chinese sentence, never alone.
    TestProgramFolder folder;
    db::Database db(folder.databasePath());
    try {
        db.execute(QStringLiteral("SELECT * FROM \"没有这个表\""));
        QFAIL("a missing table was found");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("数据库操作出错。\nno such table: 没有这个表"));
    }
    try {
        db.execute(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY)"));
        db.execute(QStringLiteral("INSERT INTO t VALUES ('1'), ('1')"));
        QFAIL("a key was stored twice");
    } catch (const db::DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("数据不符合数据库的约束")), qPrintable(e.message()));
        // The engine's own code for it is kept for diagnosis, never shown.
        QCOMPARE(e.extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
}

// A process with no file descriptors left cannot open the database (nor the engine its temporary files): the user is
// told that too many files are open, not to look for a missing file.
void TestDatabaseErrors::descriptorsRunningOutAreNamed()
{
    TestProgramFolder folder;
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit none = before;
    none.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
    QString message;
    try {
        db::Database db(folder.databasePath());
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const db::DbError& e) {
        message = e.message();
    }
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &before), 0);
    QVERIFY2(message.contains(QStringLiteral("打开的文件太多")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestDatabaseErrors)
#include "tst_database_errors.moc"
