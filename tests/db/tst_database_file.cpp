#include "TestProgramFolder.h"

#include "db/Database.h"
#include "db/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Which names lead to the database or to the files the engine keeps beside it: those a save, a backup or an
// export must refuse, found without opening anything.
class TestDatabaseFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesOfTheDatabase_data();
    void namesOfTheDatabase();
};

void TestDatabaseFile::namesOfTheDatabase_data()
{
    QTest::addColumn<QString>("name"); // relative to the program folder; "@" stands for the database's file name
    QTest::addColumn<bool>("isDatabase");
    QTest::newRow("the database") << QStringLiteral("Data/@") << true;
    QTest::newRow("through ..") << QStringLiteral("work/../Data/@") << true;
    QTest::newRow("another letter case") << QStringLiteral("Data/DBMORB.MDB") << true;
    QTest::newRow("the whole path in another letter case") << QStringLiteral("DATA/DBMORB.MDB-WAL") << true;
    QTest::newRow("a link to it") << QStringLiteral("link") << true;
    QTest::newRow("its log, open") << QStringLiteral("Data/@-wal") << true;
    QTest::newRow("its log index, open") << QStringLiteral("Data/@-shm") << true;
    QTest::newRow("a journal, not there") << QStringLiteral("Data/@-journal") << true;
    QTest::newRow("its log through a linked folder") << QStringLiteral("data-link/@-wal") << true;
    QTest::newRow("another file beside it") << QStringLiteral("Data/@.bak") << false;
    QTest::newRow("its name in another folder") << QStringLiteral("work/@") << false;
    QTest::newRow("a log's name in another folder") << QStringLiteral("work/@-wal") << false;
    QTest::newRow("no name") << QString() << false;
}

void TestDatabaseFile::namesOfTheDatabase()
{
    QFETCH(QString, name);
    QFETCH(bool, isDatabase);
    TestProgramFolder folder;
    const QString database = folder.databasePath();
    QVERIFY(QFile::link(database, folder.filePath(QStringLiteral("link"))));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("Data")), folder.filePath(QStringLiteral("data-link"))));
    // A connection holds the log and its index open, as while the program runs.
    db::Database open(database);
    open.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('1')"));
    QVERIFY(QFile::exists(database + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(database + QStringLiteral("-journal")));
    const QString path = name.isEmpty()
                             ? QString()
                             : folder.filePath(QString(name).replace(QLatin1Char('@'), QFileInfo(database).fileName()));
    QCOMPARE(db::isDatabaseFile(path, database), isDatabase);
}

QTEST_MAIN(TestDatabaseFile)
#include "tst_database_file.moc"
