#include "ChildProcess.h"
#include "EngineDiskFull.h"
#include "ImportTestKit.h"
#include "OutsideReader.h"
#include "TestPart.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/MyGlobal.h"
#include "core/SideFileJournal.h"
#include "core/SideFiles.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "exchange/ExchangeFile.h"
#include "exchange/ImportStore.h"
#include "exchange/frmImport.h"
#include "platform/docengine/WordApplication.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Both imports killed at each step around their commit (before it, just after it, between the moves of two side
// files): after the next start the rows and the side files agree, and no staged or temporary file is left in the
// work folder.
class TestImportCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void exchangeImport_data();
    void exchangeImport();
    void wordImport_data();
    void wordImport();
    void killedAfterTheBoxWithTheTemporaryFolderFull();
    void rowsLostWithTheLog_data();
    void rowsLostWithTheLog();
    void checkpointForgetsTheMovedFiles();
    void lostFileOfAnOverwrittenProject_data();
    void lostFileOfAnOverwrittenProject();
    void lostFileOfAProjectOverwrittenThroughTheWindow_data();
    void lostFileOfAProjectOverwrittenThroughTheWindow();
    void strayFilesGoAtStart();
    void databaseIsNoDocument();
};

namespace {

const QStringList Numbers = {QStringLiteral("2023001"), QStringLiteral("2023002")};

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString sideFile(const QString& number, SideFiles::Kind kind)
{
    return *SideFiles::path(MyGlobal::ProgramFolder, number, kind);
}

QStringList workFiles()
{
    QStringList names =
        QDir(MyGlobal::ProgramFolder + QStringLiteral("/work")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

int count(const QString& sql, const QVariantList& params = {})
{
    return querySql(sql, params).toInt();
}

void addData(bool withNever = true)
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("committed"); // whether the rows were committed before the kill
    QTest::newRow("before the commit") << QStringLiteral("rows changed") << 1 << false;
    QTest::newRow("just after the commit") << QStringLiteral("committed") << 1 << true;
    QTest::newRow("between two moves") << QStringLiteral("file done") << 1 << true;
    QTest::newRow("after the moves") << QStringLiteral("files done") << 1 << true;
    if (withNever)
        QTest::newRow("not killed") << QStringLiteral("never") << 1 << true;
}

// Copies the folder `from` with everything in it, hidden files included, into `to`.
bool copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& f :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(f.fileName());
        if (f.isDir() ? !copyTree(f.filePath(), target) : !QFile::copy(f.filePath(), target))
            return false;
    }
    return true;
}

// The next start, as the program makes it.
void restart(TestProgramFolder& folder)
{
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
}

// Imports the projects of the exchange file (over those of the same numbers, if any), with their side files, which
// lie beside it. Returns what failed, or "" when every project was stored whole.
QString importExchange(const QString& file, const QStringList& numbers)
{
    try {
        db::Database system(MyGlobal::DatabasePath);
        auto in = ExchangeFile::openForReading(file);
        ImportStore::ProjectWriter writer(system, *in, MyGlobal::ProgramFolder);
        const QDir dir = QFileInfo(file).absoluteDir();
        for (const QString& no : numbers) {
            QList<ImportStore::SideCopy> copies;
            for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
                copies.append({dir.filePath(SideFiles::fileName(no, kind)), sideFile(no, kind)});
            ImportStore::Failure failure;
            if (!writer.write(no, no, writer.exists(no), copies, &failure))
                return QStringLiteral("project %1 not written (%2): %3").arg(no, failure.table, failure.message);
        }
        for (const auto& o : writer.settle(true))
            if (!o.committed || !o.error.isEmpty())
                return QStringLiteral("project %1 not stored whole: %2").arg(o.targetNo, o.error);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return {};
}

// The same in a child process, which ends at once with code 3 when the import fails.
void importExchangeInChild(const QString& file, const QStringList& numbers)
{
    if (!importExchange(file, numbers).isEmpty())
        ::_exit(3);
}

} // namespace

void TestImportCrashRecovery::exchangeImport_data()
{
    addData();
}

void TestImportCrashRecovery::exchangeImport()
{
    QFETCH(QString, point);
    QFETCH(int, nth);
    QFETCH(bool, committed);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    // The exchange file: a database of the same structure with two projects, their side files beside it.
    QTemporaryDir exchange;
    const QString file = exchange.filePath(QStringLiteral("上报.mdb"));
    QVERIFY(QFile::copy(folder.databasePath(), file));
    {
        db::Database in(file);
        for (const QString& no : Numbers) {
            in.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"中文名称\") VALUES (?, ?)"),
                       {no, QStringLiteral("项目") + no});
            in.execute(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES (?, ?)"),
                       {no, QStringLiteral("张三")});
        }
    }
    for (const QString& no : Numbers)
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            writeFile(QDir(exchange.path()).filePath(SideFiles::fileName(no, kind)),
                      "side file " + SideFiles::fileName(no, kind).toUtf8());

    const auto import = [&] { importExchangeInChild(file, Numbers); };
    QCOMPARE(killedAtFaultPoint(import, point, nth), point != QLatin1String("never"));

    restart(folder);
    QStringList expected;
    for (const QString& no : Numbers) {
        for (const QString& table : {QStringLiteral("申报书"), QStringLiteral("完成人员")})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"项目编号\" = ?").arg(table), {no}),
                     committed ? 1 : 0);
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
            if (committed) {
                expected.append(SideFiles::fileName(no, kind));
                QCOMPARE(readFile(sideFile(no, kind)), "side file " + SideFiles::fileName(no, kind).toUtf8());
            }
        }
    }
    expected.sort();
    QCOMPARE(workFiles(), expected);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

void TestImportCrashRecovery::wordImport_data()
{
    addData();
}

void TestImportCrashRecovery::wordImport()
{
    QFETCH(QString, point);
    QFETCH(int, nth);
    QFETCH(bool, committed);
    const QString project = QStringLiteral("202311001");
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    exportkit::installTemplates(folder);
    insertProject(project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("中文名称"), QStringLiteral("导入中断的项目")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("推荐书.docx"));
    QVERIFY(importkit::exportToFile(folder, project, false, path));
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    QCOMPARE(workFiles(), QStringList());
    // The detailed content is taken out of the document; the attachment lies beside it.
    const QByteArray attachment = "attachment beside the document";
    writeFile(QDir(dir.path()).filePath(SideFiles::fileName(project, SideFiles::Kind::Attachment)), attachment);

    const auto import = [&] {
        folder.dialogs.clear();
        folder.dialogs.answer(ScriptedDialogs::Button::Ok); // the closing message
        importkit::runImport(folder, path);
        if (!folder.dialogs.texts().value(0).startsWith(QStringLiteral("祝贺你")))
            ::_exit(3);
    };
    // The export above set the document work to be prepared on a thread of its own: it ends before the fork, so
    // that the child inherits no half-done preparation.
    QTRY_VERIFY_WITH_TIMEOUT(docengine::WordApplication::isPrepared(), 60000);
    QCOMPARE(killedAtFaultPoint(import, point, nth), point != QLatin1String("never"));

    folder.dialogs.clear();
    restart(folder);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {project}),
             committed ? 1 : 0);
    if (committed) {
        QVERIFY(readFile(sideFile(project, SideFiles::Kind::DetailContent)).startsWith("PK"));
        QCOMPARE(readFile(sideFile(project, SideFiles::Kind::Attachment)), attachment);
        QStringList expected = {SideFiles::fileName(project, SideFiles::Kind::DetailContent),
                                SideFiles::fileName(project, SideFiles::Kind::Attachment)};
        expected.sort();
        QCOMPARE(workFiles(), expected);
    } else {
        QCOMPARE(workFiles(), QStringList());
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

// The exchange import with the temporary folder full, so that its group copies fail and their projects are written
// again one by one, killed just after the count of its closing box: the next start finds every project the box
// counted, with its side files.
void TestImportCrashRecovery::killedAfterTheBoxWithTheTemporaryFolderFull()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    QTemporaryDir exchange;
    const QString file = exchange.filePath(QStringLiteral("上报.mdb"));
    QVERIFY(QFile::copy(folder.databasePath(), file));
    // Texts of some tens of kilobytes, and a row in each of the first three child tables: a group copy changes more
    // of the pages that were there before it (the last ones of each table and index) than the engine keeps of its
    // journals in memory (64 KB), so that they spill into the full temporary folder and the copy fails, while a
    // project written again on its own changes fewer of them, and is stored.
    QStringList numbers;
    {
        db::Database in(file);
        // Kept with a rollback journal, as an export makes the file: a file in WAL mode is never attached for the
        // group copies, and every project would be written on its own from the start.
        in.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db::Transaction tx(in);
        for (int i = 1; i <= 120; ++i) {
            const QString no = QStringLiteral("2023%1").arg(i, 3, 10, QLatin1Char('0'));
            numbers.append(no);
            QString text;
            for (int k = 0; k < 3000; ++k)
                text += QString::number((i * 7919 + k * 104729) % 1000000, 36);
            in.execute(
                QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"中文名称\", \"详细内容\") VALUES (?, ?, ?)"),
                {no, QStringLiteral("项目") + no, text});
            for (const QString& table : db::Schema::ProjectChildTables.mid(0, 3))
                in.execute(QStringLiteral("INSERT INTO %1 (\"项目编号\") VALUES (?)").arg(db::quoteName(table)), {no});
        }
        tx.commit();
    }
    for (const QString& no : numbers)
        writeFile(QDir(exchange.path()).filePath(SideFiles::fileName(no, SideFiles::Kind::Attachment)),
                  "side file " + no.toUtf8());

    constexpr int NoWriteRefused = 5; // the child's exit code when the temporary folder took every write
    const auto forked = runReportingChild([&](int fd) {
        int stored = 0;
        try {
            db::Database system(MyGlobal::DatabasePath);
            auto in = ExchangeFile::openForReading(file);
            ImportStore::ProjectWriter writer(system, *in, MyGlobal::ProgramFolder);
            const EngineDiskFull full(EngineDiskFull::TemporaryFiles{});
            const auto count = [&](const QList<ImportStore::Outcome>& outcomes) {
                for (const auto& o : outcomes)
                    stored += o.committed && o.error.isEmpty() ? 1 : 0;
            };
            for (const QString& no : numbers) {
                const QString source =
                    QDir(exchange.path()).filePath(SideFiles::fileName(no, SideFiles::Kind::Attachment));
                writer.write(no, no, false, {{source, sideFile(no, SideFiles::Kind::Attachment)}}, nullptr);
                count(writer.settle(false));
            }
            count(writer.settle(true));
            // Not one write refused: the group copies went through, and the test would not be what it says.
            if (EngineDiskFull::failed() == 0)
                ::_exit(NoWriteRefused);
            // The closing box counts `stored`; the process dies before anything else.
            reportAndKill(fd, stored);
        } catch (...) {
        }
    });
    QVERIFY(forked); // a pipe and a child process were made
    const ChildOutput child = *forked;
    QVERIFY2(!WIFEXITED(child.status) || WEXITSTATUS(child.status) != NoWriteRefused,
             "no write of the engine was refused: the rewrite one project at a time was not exercised");
    const std::optional<qint64> reported = reportedBeforeKill(child);
    QVERIFY2(reported, "the import did not reach its closing box");
    const int stored = int(*reported);
    QVERIFY2(stored > 0, "no project stored");

    // Read from outside before the program starts again: the database and its log as the kill left them.
    const QString numbersStored = outside::projectNumbers(folder.databasePath());
    const QStringList found = numbersStored.isEmpty() ? QStringList() : numbersStored.split(QLatin1Char(','));
    QCOMPARE(found.size(), stored);
    restart(folder);
    for (const QString& no : found)
        QCOMPARE(readFile(sideFile(no, SideFiles::Kind::Attachment)), "side file " + no.toUtf8());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\"")), stored);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

namespace {

// An exchange file of the projects given, with both side files of each beside it.
QString makeExchangeFile(const QTemporaryDir& dir, const QStringList& numbers)
{
    const QString file = dir.filePath(QStringLiteral("上报.mdb"));
    if (!QFile::copy(MyGlobal::DatabasePath, file))
        return {};
    db::Database in(file);
    for (const QString& no : numbers) {
        in.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"中文名称\") VALUES (?, ?)"),
                   {no, QStringLiteral("项目") + no});
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
            QFile f(QDir(dir.path()).filePath(SideFiles::fileName(no, kind)));
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write("new " + SideFiles::fileName(no, kind).toUtf8());
        }
    }
    return file;
}

} // namespace

void TestImportCrashRecovery::rowsLostWithTheLog_data()
{
    QTest::addColumn<bool>("word");
    QTest::newRow("exchange import") << false;
    QTest::newRow("Word import") << true;
}

// Both imports killed once their side files are in place, and the log lost with the commit of the rows (the
// database put back as it was before the import, as a recovery that stops at a damaged frame leaves it): the next
// start names the projects whose side files stand in the work folder without their rows, leaves the files where
// they are, and says it once only.
void TestImportCrashRecovery::rowsLostWithTheLog()
{
    QFETCH(bool, word);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    QTemporaryDir dir;
    QStringList numbers;
    std::function<void()> importOnce;
    QString path;
    if (word) {
        const QString project = QStringLiteral("202311001");
        numbers = {project};
        exportkit::installTemplates(folder);
        insertProject(project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                                {QStringLiteral("中文名称"), QStringLiteral("导入后丢失的项目")}});
        path = dir.filePath(QStringLiteral("推荐书.docx"));
        QVERIFY(importkit::exportToFile(folder, project, false, path));
        execSql(QStringLiteral("DELETE FROM \"申报书\""));
        writeFile(QDir(dir.path()).filePath(SideFiles::fileName(project, SideFiles::Kind::Attachment)), "attachment");
        QVERIFY(QTest::qWaitFor([] { return docengine::WordApplication::isPrepared(); }, 60000));
        importOnce = [&] {
            folder.dialogs.clear();
            folder.dialogs.answer(ScriptedDialogs::Button::Ok); // the closing message
            importkit::runImport(folder, path);
            if (!folder.dialogs.texts().value(0).startsWith(QStringLiteral("祝贺你")))
                ::_exit(3);
        };
    } else {
        numbers = Numbers;
        path = makeExchangeFile(dir, numbers);
        QVERIFY(!path.isEmpty());
        importOnce = [&] { importExchangeInChild(path, numbers); };
    }
    QCOMPARE(workFiles(), QStringList());
    const QString before = dir.filePath(QStringLiteral("before.mdb"));
    QVERIFY(QFile::copy(folder.databasePath(), before));
    QVERIFY(!QFileInfo::exists(folder.databasePath() + QStringLiteral("-wal")));

    QVERIFY(killedAtFaultPoint(importOnce, QStringLiteral("files done"), 1));
    for (const QString& suffix : {QStringLiteral(""), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(folder.databasePath() + suffix);
    QVERIFY(QFile::copy(before, folder.databasePath()));

    QStringList placed;
    for (const QString& no : numbers)
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            placed.append(SideFiles::fileName(no, kind));
    placed.sort();
    {
        folder.dialogs.clear();
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const QString text = folder.dialogs.texts().last();
    QVERIFY2(text.contains(QStringLiteral("数据库中已没有这些项目的记录")), qPrintable(text));
    for (const QString& no : numbers)
        QVERIFY2(text.contains(no), qPrintable(text));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\"")), 0);
    QCOMPARE(workFiles(), placed);

    // Said once: the next start is silent, and the files are still there.
    folder.dialogs.clear();
    restart(folder);
    QCOMPARE(workFiles(), placed);
}

// An import that ends as usual, its log copied into the file by the checkpoint at its end, leaves nothing in the
// record: the start names nothing even when the projects have gone since without their files.
void TestImportCrashRecovery::checkpointForgetsTheMovedFiles()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    QTemporaryDir dir;
    const QString file = makeExchangeFile(dir, Numbers);
    QVERIFY(!file.isEmpty());
    const QString failed = importExchange(file, Numbers);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    db::waitForBackgroundCheckpoint();
    QStringList placed;
    for (const QString& no : Numbers)
        for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
            placed.append(SideFiles::fileName(no, kind));
    placed.sort();
    QCOMPARE(workFiles(), placed); // the side files and nothing else
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\"")), Numbers.size());

    // Side files without a record, as an older installation may have left them, are not named.
    execSql(QStringLiteral("DELETE FROM \"申报书\""));
    restart(folder);
    QCOMPARE(workFiles(), placed);
}

void TestImportCrashRecovery::lostFileOfAnOverwrittenProject_data()
{
    QTest::addColumn<QStringList>("imported"); // in the order of the import; the first one exists before
    QTest::addColumn<int>("lost");             // the side file removed from its staged name (SideFileJournal::fileBit)
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("copied"); // the start on a copy of the program folder, as a backup or a move makes it
    const int detail = SideFileJournal::fileBit(SideFiles::Kind::DetailContent);
    const int attachment = SideFileJournal::fileBit(SideFiles::Kind::Attachment);
    const QStringList one{Numbers.first()};
    const QStringList two{Numbers.first(), Numbers.last()};
    const QStringList newFirst{Numbers.last(), Numbers.first()};
    for (const bool copied : {false, true}) {
        const char* where = copied ? ", on a copy" : "";
        QTest::addRow("attachment, just after the commit%s", where)
            << one << attachment << QStringLiteral("committed") << 1 << copied;
        QTest::addRow("detail, just after the commit%s", where)
            << one << detail << QStringLiteral("committed") << 1 << copied;
        QTest::addRow("both, just after the commit%s", where)
            << one << (detail | attachment) << QStringLiteral("committed") << 1 << copied;
        QTest::addRow("attachment, between its two moves%s", where)
            << one << attachment << QStringLiteral("file done") << 1 << copied;
        QTest::addRow("detail, with a new project%s", where)
            << two << detail << QStringLiteral("committed") << 1 << copied;
        QTest::addRow("detail, after a new project's moves%s", where)
            << newFirst << detail << QStringLiteral("file done") << 2 << copied;
        QTest::addRow("attachment, after a new project's moves%s", where)
            << newFirst << attachment << QStringLiteral("file done") << 2 << copied;
    }
}

// An import over an existing project, killed after its commit, whose staged side file something removed before
// the next start: the start names the file the project lacks, although the older project's file still stands in
// its place, as it does for a new project; it says so once, and leaves the older file where it is.
void TestImportCrashRecovery::lostFileOfAnOverwrittenProject()
{
    QFETCH(QStringList, imported);
    QFETCH(int, lost);
    QFETCH(QString, point);
    QFETCH(int, nth);
    QFETCH(bool, copied);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString no = Numbers.first();
    insertProject(no);
    writeFile(sideFile(no, SideFiles::Kind::DetailContent), "old detail");
    writeFile(sideFile(no, SideFiles::Kind::Attachment), "old attachment");
    QTemporaryDir dir;
    const QString file = makeExchangeFile(dir, imported);
    QVERIFY(!file.isEmpty());

    QVERIFY(killedAtFaultPoint([&] { importExchangeInChild(file, imported); }, point, nth));
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
        if (lost & SideFileJournal::fileBit(kind))
            QVERIFY(QFile::remove(*SideFileJournal::stagedPath(folder.path(), no, kind)));
    // Every file of the folder copied elsewhere, where each one is another file to the system.
    QTemporaryDir copy;
    if (copied)
        QVERIFY(copyTree(folder.path(), copy.path()));
    const QString programFolder = copied ? copy.path() : folder.path();

    {
        folder.dialogs.clear();
        Startup startup(folder.dialogs, programFolder);
        QVERIFY(startup.run());
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const QString text = folder.dialogs.texts().last();
    QVERIFY2(text.contains(QStringLiteral("已不在工作文件夹中")), qPrintable(text));
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const QString place = sideFile(no, kind);
        const bool gone = lost & SideFileJournal::fileBit(kind);
        QVERIFY2(text.contains(QDir::toNativeSeparators(place)) == gone, qPrintable(text));
        // The lost one's older file is left where it is; the other is the imported one.
        QCOMPARE(readFile(place),
                 gone ? QByteArray(kind == SideFiles::Kind::DetailContent ? "old detail" : "old attachment")
                      : "new " + SideFiles::fileName(no, kind).toUtf8());
    }
    for (const QString& other : imported)
        if (other != no)
            QVERIFY2(!text.contains(other), qPrintable(text));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\" WHERE \"项目编号\" = ?"), {no}), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);

    // Said once.
    folder.dialogs.clear();
    Startup again(folder.dialogs, programFolder);
    QVERIFY(again.run());
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
}

void TestImportCrashRecovery::lostFileOfAProjectOverwrittenThroughTheWindow_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("point");
    QTest::addColumn<int>("nth");
    const int detail = SideFileJournal::fileBit(SideFiles::Kind::DetailContent);
    const int attachment = SideFileJournal::fileBit(SideFiles::Kind::Attachment);
    // The new project is committed and its files moved before the question: the overwritten one comes second.
    QTest::newRow("detail, just after its commit") << detail << QStringLiteral("committed") << 2;
    QTest::newRow("both, just after its commit") << (detail | attachment) << QStringLiteral("committed") << 2;
    // Each group's moves are followed by the journal's pass over its entries, a point for each kind of file.
    QTest::newRow("attachment, between its two moves") << attachment << QStringLiteral("file done") << 5;
}

// The same through the import window, a new project before the overwritten one: the window answers Yes to the
// question whether to overwrite it.
void TestImportCrashRecovery::lostFileOfAProjectOverwrittenThroughTheWindow()
{
    QFETCH(int, lost);
    QFETCH(QString, point);
    QFETCH(int, nth);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString no = Numbers.first();
    QTemporaryDir dir;
    const QString file = makeExchangeFile(dir, {QStringLiteral("2023000"), no}); // listed in this order
    QVERIFY(!file.isEmpty());
    insertProject(no);
    writeFile(sideFile(no, SideFiles::Kind::DetailContent), "old detail");
    writeFile(sideFile(no, SideFiles::Kind::Attachment), "old attachment");

    const auto import = [&] {
        frmImport w(folder.dialogs);
        folder.dialogs.answerFile(file);
        w.cmdBrowse->click();
        w.cmdLoad->click();
        w.cmdSelAll->click();
        folder.dialogs.clear();
        folder.dialogs.answer(Dialogs::Button::Yes); // overwrite
        w.cmdImport->click();
        ::_exit(3); // not killed
    };
    QVERIFY(killedAtFaultPoint(import, point, nth));
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment})
        if (lost & SideFileJournal::fileBit(kind))
            QVERIFY(QFile::remove(*SideFileJournal::stagedPath(folder.path(), no, kind)));

    {
        folder.dialogs.clear();
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const QString text = folder.dialogs.texts().last();
    for (auto kind : {SideFiles::Kind::DetailContent, SideFiles::Kind::Attachment}) {
        const bool gone = lost & SideFileJournal::fileBit(kind);
        QVERIFY2(text.contains(QDir::toNativeSeparators(sideFile(no, kind))) == gone, qPrintable(text));
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"申报书\"")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
    folder.dialogs.clear();
    restart(folder);
}

void TestImportCrashRecovery::strayFilesGoAtStart()
{
    // What runs that ended while writing left in the work folder goes at the next start: staged files that no
    // journal entry claims and the temporaries of side files. A staged file whose move is still due stays until
    // it is moved; the side files themselves and anything else are not touched.
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString work = folder.filePath(QStringLiteral("work/"));
    const QStringList strays = {
        QStringLiteral(".2023001_详细科学技术内容.wrd.import"),
        QStringLiteral(".2023001_附件内容.wrd.aB3xZ9"),
        QStringLiteral("..2023001_附件内容.wrd.import.Qw12Er"),
    };
    const QStringList kept = {
        QStringLiteral("2023001_附件内容.wrd"),
        QStringLiteral(".其他文件"),
        QStringLiteral(".2023001_附件内容.wrd"),
        QStringLiteral("说明.txt.aB3xZ9"),
    };
    for (const QString& name : strays + kept)
        writeFile(work + name, name.toUtf8());
    // An import whose move could not be made yet: its staged file is kept for the move.
    insertProject(QStringLiteral("2023002"));
    const QString due =
        *SideFileJournal::stagedPath(folder.path(), QStringLiteral("2023002"), SideFiles::Kind::Attachment);
    const QString place = sideFile(QStringLiteral("2023002"), SideFiles::Kind::Attachment);
    writeFile(due, "staged attachment");
    QVERIFY(QDir().mkpath(place + QStringLiteral("/in the way")));
    {
        db::Database db(folder.databasePath());
        SideFileJournal::recordImport(db, folder.path(), QStringLiteral("2023002"),
                                      SideFileJournal::fileBit(SideFiles::Kind::Attachment));
    }

    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    // The move that could not be made is reported, and stays due.
    QCOMPARE(folder.dialogs.shown().size(), 1);
    QVERIFY2(folder.dialogs.texts().last().contains(QDir::toNativeSeparators(due)),
             qPrintable(folder.dialogs.texts().last()));
    QStringList left = kept + QStringList{QFileInfo(due).fileName()};
    left.sort();
    QCOMPARE(workFiles(), left);
    QVERIFY(QFileInfo(place).isDir());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 1);

    // Once the way is clear, the next start moves it in.
    QVERIFY(QDir(place).removeRecursively());
    folder.dialogs.clear();
    restart(folder);
    QCOMPARE(readFile(place), QByteArray("staged attachment"));
    QVERIFY(!QFileInfo::exists(due));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM \"附属文件待办\"")), 0);
}

void TestImportCrashRecovery::databaseIsNoDocument()
{
    // The database (or its log) chosen as the document to import is refused before anything reads it: the
    // connections open meanwhile keep their locks, and what they store is there for other programs at once.
    if (outside::tool().isEmpty())
        QSKIP("the sqlite3 tool is not installed (scripts/deps.sh installs it)");
    TestProgramFolder folder;
    db::Database window(MyGlobal::DatabasePath);
    window.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023001')"));
    for (const QString& path : {folder.databasePath(), folder.databasePath() + QStringLiteral("-wal")}) {
        folder.dialogs.clear();
        importkit::runImport(folder, QDir::toNativeSeparators(path));
        QCOMPARE(folder.dialogs.texts(),
                 QStringList{QDir::toNativeSeparators(path) +
                             QStringLiteral(" 是系统数据库文件，不能选择系统当前数据库文件 ！")});
        QCOMPARE(outside::projectNumbers(folder.databasePath()), QStringLiteral("2023001"));
    }
    window.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023002')"));
    QCOMPARE(outside::projectNumbers(folder.databasePath()), QStringLiteral("2023001,2023002"));
}

QTEST_MAIN(TestImportCrashRecovery)
#include "tst_import_crash_recovery.moc"
