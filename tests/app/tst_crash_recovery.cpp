#include "ChildProcess.h"
#include "TestPart.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "catalogue/CatalogueStore.h"
#include "core/MyGlobal.h"
#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// A renumbering or a deletion killed at any step around its commit: after the next start the rows and the side
// files agree, and no file of a project that does not exist is left in the work folder.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void killedAndRestarted_data();
    void killedAndRestarted();
    void staleFileUnderTheNewNumberIsNotTakenOver();
    void deletionOfAReusedNumberLeavesTheNewProjectsFiles();
    void fileThatStillCannotGoIsReportedAtStart();
    void importedFileGoneBeforeItsMoveIsNamedAtStart();
    void upgradeAddsTheJournalToAnOlderDatabase();
};

namespace {

const QString OldNo = QStringLiteral("200610101");
const QString NewNo = QStringLiteral("200610199");

QString sideFile(const QString& number, SideFiles::Kind kind)
{
    return *SideFiles::path(MyGlobal::ProgramFolder, number, kind);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList workFiles()
{
    QStringList names = QDir(MyGlobal::ProgramFolder + QStringLiteral("/work")).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

QStringList filesOf(const QString& number)
{
    QStringList names = {SideFiles::fileName(number, SideFiles::Kind::DetailContent),
                         SideFiles::fileName(number, SideFiles::Kind::Attachment)};
    names.sort();
    return names;
}

int count(const QString& sql, const QVariantList& params = {})
{
    return querySql(sql, params).toInt();
}

// Runs the operation in a child process that is killed when it reaches the point for the nth time. Returns whether
// the kill happened.
bool killedAt(const std::function<void(CatalogueStore&)>& operation, const QString& point, int nth)
{
    return killedAtFaultPoint(
        [&] {
            db::Database db(MyGlobal::DatabasePath);
            CatalogueStore store(db, MyGlobal::ProgramFolder);
            operation(store);
        },
        point, nth);
}

} // namespace

void TestCrashRecovery::killedAndRestarted_data()
{
    QTest::addColumn<bool>("renumber");
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("committed"); // whether the change was committed before the kill
    QTest::addColumn<int>("extra");      // contributors of the project beyond its one row in each child table
    for (const bool renumber : {true, false}) {
        const char* what = renumber ? "renumbering" : "deletion";
        QTest::addRow("%s, before the commit", what) << renumber << QStringLiteral("rows changed") << 1 << false << 0;
        QTest::addRow("%s, just after the commit", what) << renumber << QStringLiteral("committed") << 1 << true << 0;
        QTest::addRow("%s, after the first file", what) << renumber << QStringLiteral("file done") << 1 << true << 0;
        QTest::addRow("%s, after both files", what) << renumber << QStringLiteral("file done") << 2 << true << 0;
        QTest::addRow("%s, before the journal is cleared", what)
            << renumber << QStringLiteral("files done") << 1 << true << 0;
        QTest::addRow("%s, not killed", what) << renumber << QStringLiteral("never") << 1 << true << 0;
        // Rows enough that the transaction's pages go to the log before its commit (several times the page cache).
        QTest::addRow("%s of 30,000 contributors, before the commit", what)
            << renumber << QStringLiteral("rows changed") << 1 << false << 30000;
        QTest::addRow("%s of 30,000 contributors, just after the commit", what)
            << renumber << QStringLiteral("committed") << 1 << true << 30000;
    }
}

void TestCrashRecovery::killedAndRestarted()
{
    QFETCH(bool, renumber);
    QFETCH(QString, point);
    QFETCH(int, nth);
    QFETCH(bool, committed);
    QFETCH(int, extra);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    insertProject(
        OldNo, {{QStringLiteral("年度"), QStringLiteral("2006")}, {QStringLiteral("中文名称"), QStringLiteral("甲")}});
    for (const QString& table : CatalogueStore::ChildTableOrder)
        execSql(QStringLiteral("INSERT INTO %1 (\"项目编号\") VALUES (?)").arg(db::quoteName(table)), {OldNo});
    if (extra > 0)
        execSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO \"完成人员\" (\"项目编号\", \"名次\", \"主要贡献\") "
                               "SELECT ?, i, printf('%.*c', 300, 'x') FROM n"),
                {extra, OldNo});
    writeFile(sideFile(OldNo, SideFiles::Kind::DetailContent), "detail of the project");
    writeFile(sideFile(OldNo, SideFiles::Kind::Attachment), "attachment of the project");

    const auto operation = [&](CatalogueStore& store) {
        if (renumber) {
            CatalogueStore::Identity p;
            p.year = QStringLiteral("2006");
            p.number = NewNo;
            p.cname = QStringLiteral("甲");
            store.change(OldNo, p);
        } else {
            store.remove(OldNo);
        }
    };
    const bool killed = killedAt(operation, point, nth);
    QCOMPARE(killed, point != QLatin1String("never"));

    // The next start.
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QVERIFY(folder.dialogs.shown().isEmpty());

    const QString survivor = !committed ? OldNo : renumber ? NewNo : QString();
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\"")), survivor.isEmpty() ? 0 : 1);
    for (const QString& table : CatalogueStore::ChildTableOrder) {
        const int rows = table == QStringLiteral("完成人员") ? 1 + extra : 1;
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteName(table))),
                 survivor.isEmpty() ? 0 : rows);
        if (!survivor.isEmpty())
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE \"项目编号\" = ?").arg(db::quoteName(table)),
                           {survivor}),
                     rows);
    }
    QCOMPARE(querySql(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    if (survivor.isEmpty()) {
        QCOMPARE(workFiles(), QStringList());
    } else {
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {survivor}), 1);
        QCOMPARE(workFiles(), filesOf(survivor));
        QCOMPARE(readFile(sideFile(survivor, SideFiles::Kind::DetailContent)), QByteArray("detail of the project"));
        QCOMPARE(readFile(sideFile(survivor, SideFiles::Kind::Attachment)), QByteArray("attachment of the project"));
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

void TestCrashRecovery::staleFileUnderTheNewNumberIsNotTakenOver()
{
    // A project without an attachment is renumbered onto a number under which an attachment was left behind: the
    // project does not inherit it, with or without a crash after the commit.
    for (const bool crash : {false, true}) {
        TestProgramFolder folder;
        UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
        insertProject(OldNo);
        writeFile(sideFile(OldNo, SideFiles::Kind::DetailContent), "detail");
        writeFile(sideFile(NewNo, SideFiles::Kind::Attachment), "left behind");
        writeFile(sideFile(NewNo, SideFiles::Kind::DetailContent), "left behind too");
        const auto operation = [](CatalogueStore& store) {
            CatalogueStore::Identity p;
            p.number = NewNo;
            store.change(OldNo, p);
        };
        if (crash) {
            QVERIFY(killedAt(operation, QStringLiteral("committed"), 1));
            Startup startup(folder.dialogs, folder.path());
            QVERIFY(startup.run());
        } else {
            db::Database db(MyGlobal::DatabasePath);
            CatalogueStore store(db, MyGlobal::ProgramFolder);
            operation(store);
        }
        QCOMPARE(workFiles(), QStringList{SideFiles::fileName(NewNo, SideFiles::Kind::DetailContent)});
        QCOMPARE(readFile(sideFile(NewNo, SideFiles::Kind::DetailContent)), QByteArray("detail"));
    }
}

void TestCrashRecovery::deletionOfAReusedNumberLeavesTheNewProjectsFiles()
{
    // A deletion whose files could not go stays in the journal; a project created under the same number meanwhile
    // keeps its own files at the next start.
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    insertProject(OldNo);
    writeFile(sideFile(OldNo, SideFiles::Kind::DetailContent), "old detail");
    const QString stuck = sideFile(OldNo, SideFiles::Kind::Attachment);
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside"))); // cannot be deleted as a file
    {
        db::Database db(MyGlobal::DatabasePath);
        CatalogueStore store(db, MyGlobal::ProgramFolder);
        QCOMPARE(store.remove(OldNo).filesLeft, QStringList{QDir::toNativeSeparators(stuck)});
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 1);
    QVERIFY(QDir(stuck).removeRecursively());
    insertProject(OldNo);
    writeFile(sideFile(OldNo, SideFiles::Kind::Attachment), "new attachment");

    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QCOMPARE(readFile(stuck), QByteArray("new attachment"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

void TestCrashRecovery::fileThatStillCannotGoIsReportedAtStart()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    insertProject(OldNo);
    const QString stuck = sideFile(OldNo, SideFiles::Kind::Attachment);
    QVERIFY(QDir().mkpath(stuck + QStringLiteral("/inside")));
    {
        db::Database db(MyGlobal::DatabasePath);
        CatalogueStore store(db, MyGlobal::ProgramFolder);
        QVERIFY(!store.remove(OldNo).filesLeft.isEmpty());
    }
    // The program starts all the same, says which file is in the way, and keeps the entry for the next start.
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto box = folder.dialogs.last().message;
    const QString shown = folder.dialogs.texts().last(); // the box's text and its list
    QVERIFY2(shown.contains(QDir::toNativeSeparators(stuck)), qPrintable(shown));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 1);
}

void TestCrashRecovery::importedFileGoneBeforeItsMoveIsNamedAtStart()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    insertProject(OldNo);
    // An import committed its project with both side files to move in; the detailed content was moved before the
    // program ended, the attachment's staged copy was removed by something else before its move.
    const QString moved = sideFile(OldNo, SideFiles::Kind::DetailContent);
    const QString gone = sideFile(OldNo, SideFiles::Kind::Attachment);
    {
        db::Database db(MyGlobal::DatabasePath);
        db::Transaction t(db);
        SideFileJournal::recordImport(db, folder.path(), OldNo,
                                      SideFileJournal::fileBit(SideFiles::Kind::DetailContent) |
                                          SideFileJournal::fileBit(SideFiles::Kind::Attachment));
        t.commit();
    }
    writeFile(moved, "detail");
    // The start names the file that the project lacks, once; the entry goes, as nothing can bring the file back.
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto box = folder.dialogs.last().message;
    const QString shown = folder.dialogs.texts().last(); // the box's text and its list
    QVERIFY2(shown.contains(QDir::toNativeSeparators(gone)), qPrintable(shown));
    QVERIFY2(!shown.contains(QDir::toNativeSeparators(moved)), qPrintable(shown));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(workFiles(), QStringList{SideFiles::fileName(OldNo, SideFiles::Kind::DetailContent)});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

void TestCrashRecovery::upgradeAddsTheJournalToAnOlderDatabase()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    execSql(QStringLiteral("DROP TABLE \"附属文件待办\""));
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    db::Database db(MyGlobal::DatabasePath);
    QVERIFY(db.hasTable(db::Schema::SideFileJournalTable));
    // Renumbering works on it at once.
    insertProject(OldNo);
    writeFile(sideFile(OldNo, SideFiles::Kind::Attachment), "attachment");
    CatalogueStore store(db, MyGlobal::ProgramFolder);
    CatalogueStore::Identity p;
    p.number = NewNo;
    QCOMPARE(store.change(OldNo, p), QStringList());
    QCOMPARE(workFiles(), QStringList{SideFiles::fileName(NewNo, SideFiles::Kind::Attachment)});
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_crash_recovery.moc"
