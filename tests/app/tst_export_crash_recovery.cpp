#include "ChildProcess.h"
#include "TestPart.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "exchange/BackupStore.h"
#include "exchange/OutportStore.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// An exchange export or a table backup (into a database file, a dBASE table, a workbook), killed while it writes its
// file: the temporary file it wrote beside its target (and the engine's journal beside that) goes at the next start,
// or at the next export or backup, while the user's files beside it stay, those that look like ours included. Killed
// at each of its file calls in turn over older files, a run leaves, after the next start or run, every file whole
// (the old one or the new one, a dBASE table and its memo file both old or both new) and nothing else.
class TestExportCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void killedRunLeavesNothingBehind_data();
    void killedRunLeavesNothingBehind();
    void finishedRunsLeaveNoRecord();
    void killedAtEveryFileCall_data();
    void killedAtEveryFileCall();
    void unrecordedRunMakesNothing_data();
    void unrecordedRunMakesNothing();
};

namespace {

const QString Project = QStringLiteral("2023001");
const QStringList Tables = {QStringLiteral("申报书"), QStringLiteral("完成人员"), QStringLiteral("完成单位")};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString recordPath()
{
    return QDir(ProgramFolder::dataFolder(MyGlobal::ProgramFolder)).filePath(QStringLiteral(".未完成的导出文件"));
}

// The owner files of the runs that recorded temporaries (each locked while its run lives).
QStringList ownerFiles()
{
    return QDir(ProgramFolder::dataFolder(MyGlobal::ProgramFolder))
        .entryList({QStringLiteral(".未完成的导出文件.运行中.*")}, QDir::Files | QDir::Hidden);
}

// Writes the export ("export") or the backup into a database file ("backup"), a dBASE table ("dbase") or a workbook
// ("workbook") to target; false when it failed.
bool write(const QString& run, const QString& target)
{
    try {
        db::Database system(MyGlobal::DatabasePath);
        if (run == QLatin1String("export"))
            return !OutportStore::writeExchangeFile(system, target, {Project}, {}).has_value();
        if (run == QLatin1String("dbase"))
            return !BackupStore::toDbase(system, Tables.first(), target).failure.has_value();
        if (run == QLatin1String("workbook"))
            return !BackupStore::toWorkbook(system, Tables, target).failure.has_value();
        return !BackupStore::toDatabase(system, Tables, target).failure.has_value();
    } catch (const db::DbError&) {
        return false;
    }
}

// Runs the export or the backup in a child process that is killed (SIGKILL) before its second table (a dBASE table or
// a workbook, written at its end: once its temporary is there). Returns whether it was killed there.
bool killedWhileWriting(const QString& run, const QString& target)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int tables = 0;
        db::setFaultHook([&](const char* point, const QString&) {
            if ((db::fault::is(point, db::fault::ExportTable) || db::fault::is(point, db::fault::BackupTable)) &&
                ++tables == 2)
                ::kill(::getpid(), SIGKILL);
            return false;
        });
        // A table or a workbook: as its temporary is written (a workbook's, by name, once it is about to be renamed).
        files::setCallHook([](const char* call, const QString& path) {
            if ((std::string_view(call) == "write" || std::string_view(call) == "rename") &&
                !path.startsWith(ProgramFolder::dataFolder(MyGlobal::ProgramFolder)))
                ::kill(::getpid(), SIGKILL);
        });
        write(run, target);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

void TestExportCrashRecovery::killedRunLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("run");  // what was killed
    QTest::addColumn<QString>("next"); // what removes what it left
    const QStringList runs = {QStringLiteral("export"), QStringLiteral("backup"), QStringLiteral("dbase"),
                              QStringLiteral("workbook")};
    for (const QString& run : runs)
        for (const QString& next : QStringList{QStringLiteral("start")} + runs)
            QTest::addRow("%s killed, the next %s", qPrintable(run), qPrintable(next)) << run << next;
}

void TestExportCrashRecovery::killedRunLeavesNothingBehind()
{
    QFETCH(QString, run);
    QFETCH(QString, next);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES (?, ?)"),
            {Project, QStringLiteral("张三")});
    QTemporaryDir target;
    const QString file = target.filePath(QStringLiteral("xout.mdb"));
    // The user's files: one that looks like a temporary of ours, its "journal", and others.
    const QStringList users = {QStringLiteral(".xout.mdb.Ab12Cd"), QStringLiteral(".xout.mdb.Ab12Cd-journal"),
                               QStringLiteral("xout.mdb.bak"), QStringLiteral(".xout.mdb")};
    for (const QString& name : users)
        writeFile(target.filePath(name), name.toUtf8());

    QVERIFY(killedWhileWriting(run, file));
    QStringList left = filesIn(target.path());
    for (const QString& name : users)
        left.removeOne(name);
    // What the kill left: the temporary, with the engine's journal where it had begun one.
    static const QRegularExpression temporary(QStringLiteral("^\\.xout\\.mdb\\.[A-Za-z0-9]{6}(-journal)?$"));
    QVERIFY2(!left.isEmpty(), qPrintable(filesIn(target.path()).join(QLatin1Char(' '))));
    for (const QString& name : std::as_const(left))
        QVERIFY2(temporary.match(name).hasMatch(), qPrintable(name));
    QVERIFY(QFileInfo::exists(recordPath()));
    // The killed run's owner file stays; its lock went with the process.
    QCOMPARE(ownerFiles().size(), 1);

    if (next == QLatin1String("start")) {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
        QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    } else {
        // Another file in another folder: what the killed run left goes all the same.
        QTemporaryDir elsewhere;
        QVERIFY(write(next, elsewhere.filePath(QStringLiteral("另一个.mdb"))));
        QStringList written = filesIn(elsewhere.path());
        written.removeOne(QStringLiteral("另一个.dbt")); // a dBASE table's memo file, where it has one
        QCOMPARE(written, QStringList{QStringLiteral("另一个.mdb")});
    }
    QStringList expected = users;
    expected.sort();
    QCOMPARE(filesIn(target.path()), expected);
    QVERIFY(!QFileInfo::exists(recordPath()));
    QVERIFY2(ownerFiles().isEmpty(), qPrintable(ownerFiles().join(QLatin1Char(' '))));
    for (const QString& name : users) {
        QFile f(target.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), name.toUtf8());
    }
}

void TestExportCrashRecovery::finishedRunsLeaveNoRecord()
{
    // An export and a backup that end as usual, or fail, leave their file or nothing, and no record.
    TestProgramFolder folder;
    insertProject(Project);
    QTemporaryDir target;
    QVERIFY(write(QStringLiteral("export"), target.filePath(QStringLiteral("xout.mdb"))));
    QVERIFY(write(QStringLiteral("backup"), target.filePath(QStringLiteral("备份.mdb"))));
    QVERIFY(!write(QStringLiteral("backup"), target.filePath(QStringLiteral("备份.mdb")))); // its tables are there
    QVERIFY(write(QStringLiteral("dbase"), target.filePath(QStringLiteral("备份.dbf"))));
    QVERIFY(write(QStringLiteral("workbook"), target.filePath(QStringLiteral("备份.xlsx"))));
    QStringList written = filesIn(target.path());
    written.removeOne(QStringLiteral("备份.dbt"));
    QCOMPARE(written, (QStringList{QStringLiteral("xout.mdb"), QStringLiteral("备份.dbf"), QStringLiteral("备份.mdb"),
                                   QStringLiteral("备份.xlsx")}));
    QVERIFY(!QFileInfo::exists(recordPath()));
}

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a folder and their bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : filesIn(folder))
        files.insert(name, readBytes(QDir(folder).filePath(name)));
    return files;
}

void putContents(const QString& folder, const QMap<QString, QByteArray>& files)
{
    for (const QString& name : filesIn(folder))
        QVERIFY(QFile::remove(QDir(folder).filePath(name)));
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(QDir(folder).filePath(it.key()), it.value());
}

// The project's name as an exchange file or a database backup holds it, read by another connection than the one
// that wrote it; empty when the file cannot be read whole.
QString nameIn(const QString& file)
{
    try {
        db::Database reader(file);
        if (reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
            return {};
        return reader.scalar(QStringLiteral("SELECT \"中文名称\" FROM \"申报书\"")).toString();
    } catch (const db::DbError&) {
        return {};
    }
}

// A workbook written to its end (a zip archive's closing record, with no comment, in its last 22 bytes).
bool finishedWorkbook(const QByteArray& bytes)
{
    return bytes.size() > 22 && bytes.mid(bytes.size() - 22, 4) == QByteArray("PK\x05\x06", 4);
}

// The run of a row: the export with its side files ("sides"), or write()'s runs.
bool runWhole(const QString& run, const QString& target)
{
    if (run != QLatin1String("sides"))
        return write(run, target);
    if (!write(QStringLiteral("export"), target))
        return false;
    return !OutportStore::copySideFiles({Project}, QFileInfo(target).absolutePath()).has_value();
}

} // namespace

void TestExportCrashRecovery::killedAtEveryFileCall_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("file"); // its target, over an older one
    // The calls first, first + every, first + 2 every, …: the long runs' calls shared among rows (and so among the
    // test's parts).
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("every");
    for (int first = 1; first <= 3; ++first)
        QTest::addRow("dBASE table and memo file, every third call from %d", first)
            << QStringLiteral("dbase") << QStringLiteral("bk.dbf") << first << 3;
    for (int first = 1; first <= 3; ++first)
        QTest::addRow("exchange file with side files, every third call from %d", first)
            << QStringLiteral("sides") << QStringLiteral("xout.mdb") << first << 3;
    QTest::newRow("database file") << QStringLiteral("backup") << QStringLiteral("备份.mdb") << 1 << 1;
    QTest::newRow("workbook") << QStringLiteral("workbook") << QStringLiteral("备份.xlsx") << 1 << 1;
}

void TestExportCrashRecovery::killedAtEveryFileCall()
{
    QFETCH(QString, run);
    QFETCH(QString, file);
    QFETCH(int, first);
    QFETCH(int, every);
    TestProgramFolder folder;
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")},
                            {QStringLiteral("中文名称"), QStringLiteral("旧名称")},
                            {QStringLiteral("项目简介"), QStringLiteral("旧的简介").repeated(200)}});
    execSql(QStringLiteral("INSERT INTO \"完成人员\" (\"项目编号\", \"姓名\") VALUES (?, ?)"),
            {Project, QStringLiteral("张三")});
    const QStringList sides = {Project + QStringLiteral("_详细科学技术内容.wrd"),
                               Project + QStringLiteral("_附件内容.wrd")};
    for (const QString& side : sides)
        writeFile(folder.filePath(QStringLiteral("work/") + side), "old " + side.toUtf8());

    // The older files, as an earlier run left them, with the user's files beside them, those of our form included.
    QTemporaryDir target;
    const QString path = target.filePath(file);
    if (run == QLatin1String("backup")) {
        // A database file of the user's, with a table of its own, which the backup adds its tables to.
        db::Database other(path, true);
        other.execute(QStringLiteral("CREATE TABLE \"其他\" (a TEXT)"));
        other.execute(QStringLiteral("INSERT INTO \"其他\" VALUES ('x')"));
    } else {
        QVERIFY(runWhole(run, path));
    }
    for (const QString& name :
         {QLatin1Char('.') + file + QStringLiteral(".Ab12Cd"), QLatin1Char('.') + file + QStringLiteral(".Ab12Cd.old"),
          QLatin1Char('.') + file + QStringLiteral(".Ab12Cd-journal"), QStringLiteral(".bk.dbt.x1Y2z3")})
        writeFile(target.filePath(name), name.toUtf8());
    const QMap<QString, QByteArray> before = contents(target.path());

    // The newer files, as a whole run writes them over the older ones.
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = ?, \"项目简介\" = ?"),
            {QStringLiteral("新名称"), QStringLiteral("新的简介，长一些").repeated(300)});
    for (const QString& side : sides)
        writeFile(folder.filePath(QStringLiteral("work/") + side), "new " + side.toUtf8());
    QMap<QString, QByteArray> after;
    {
        QTemporaryDir reference;
        putContents(reference.path(), before);
        QVERIFY(runWhole(run, reference.filePath(file)));
        after = contents(reference.path());
    }
    QCOMPARE(after.keys(), before.keys());

    int callsKilled = 0;
    int startsKilled = 0;
    for (int call = first;; call += every) {
        QVERIFY2(call < 1000, "the run never ends");
        putContents(target.path(), before);
        const pid_t pid = ::fork();
        if (pid == 0) {
            int calls = 0;
            const auto count = [&] {
                if (++calls == call)
                    ::kill(::getpid(), SIGKILL);
            };
            files::setCallHook([&](const char*, const QString&) { count(); });
            db::setFaultHook([&](const char*, const QString&) {
                count();
                return false;
            });
            ::_exit(runWhole(run, path) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        QVERIFY2(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0), qPrintable(QString::number(call)));

        // What the kill left is finished or undone by the next start, or by the next run elsewhere. A dBASE pair's
        // start is itself killed at each of its file calls first, once: what it did is taken up by the one after it.
        for (int startCall = 1; call % 2 && run == QLatin1String("dbase"); ++startCall) {
            QVERIFY(startCall < 100);
            const pid_t starting = ::fork();
            if (starting == 0) {
                int calls = 0;
                files::setCallHook([&](const char*, const QString&) {
                    if (++calls == startCall)
                        ::kill(::getpid(), SIGKILL);
                });
                Startup startup(folder.dialogs, folder.path());
                ::_exit(startup.run() ? 0 : 1);
            }
            int started = 0;
            ::waitpid(starting, &started, 0);
            if (!WIFSIGNALED(started))
                break;
            ++startsKilled;
        }
        if (call % 2) {
            Startup startup(folder.dialogs, folder.path());
            QVERIFY(startup.run());
            QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
        } else {
            QTemporaryDir elsewhere;
            QVERIFY(runWhole(run, elsewhere.filePath(file)));
        }
        const QString at = QStringLiteral("killed at file call %1").arg(call);
        const QMap<QString, QByteArray> now = contents(target.path());
        QVERIFY2(now.keys() == before.keys(),
                 qPrintable(at + QStringLiteral(": ") + now.keys().join(QLatin1Char(' '))));
        QVERIFY2(!QFileInfo::exists(recordPath()), qPrintable(at));
        QVERIFY2(QDir(ProgramFolder::dataFolder(folder.path()))
                     .entryList({QStringLiteral("*未完成的导出文件*")}, QDir::Files | QDir::Hidden)
                     .isEmpty(),
                 qPrintable(at));
        // The user's files stay as they were.
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key().startsWith(QLatin1Char('.')))
                QVERIFY2(now.value(it.key()) == it.value(), qPrintable(at + QStringLiteral(": ") + it.key()));

        if (run == QLatin1String("dbase")) {
            // The table and its memo file: both old or both new.
            const QString memo = QStringLiteral("bk.dbt");
            const bool old = now.value(file) == before.value(file) && now.value(memo) == before.value(memo);
            const bool fresh = now.value(file) == after.value(file) && now.value(memo) == after.value(memo);
            QVERIFY2(old || fresh, qPrintable(at));
            QVERIFY2(killed || fresh, qPrintable(at));
        } else if (run == QLatin1String("workbook")) {
            QVERIFY2(now.value(file) == before.value(file) || finishedWorkbook(now.value(file)), qPrintable(at));
            QVERIFY2(killed || now.value(file) != before.value(file), qPrintable(at));
        } else {
            // The exchange file or the backup holds the old project or the new one, readable whole; each side file
            // is the old or the new one.
            const QString name = nameIn(path);
            if (run == QLatin1String("backup"))
                QVERIFY2(now.value(file) == before.value(file) || name == QStringLiteral("新名称"), qPrintable(at));
            else
                QVERIFY2(name == QStringLiteral("旧名称") || name == QStringLiteral("新名称"), qPrintable(at + name));
            for (const QString& side : run == QLatin1String("sides") ? sides : QStringList())
                QVERIFY2(now.value(side) == before.value(side) || now.value(side) == after.value(side),
                         qPrintable(at + side));
            QVERIFY2(killed || name == QStringLiteral("新名称"), qPrintable(at));
        }
        if (!killed) {
            qInfo("%s: killed at %d file calls from call %d (and %d starts after them)", qPrintable(run), callsKilled,
                  first, startsKilled);
            break;
        }
        ++callsKilled;
    }
}

namespace {

// Why the run of a row (as runWhole's, the side files without their exchange file) failed; empty when it did not.
QString failureOf(const QString& run, const QString& target)
{
    try {
        if (run == QLatin1String("sides"))
            return OutportStore::copySideFiles({Project}, QFileInfo(target).absolutePath()).value_or(QString());
        db::Database system(MyGlobal::DatabasePath);
        if (run == QLatin1String("export")) {
            const auto failure = OutportStore::writeExchangeFile(system, target, {Project}, {});
            return failure ? failure->message : QString();
        }
        if (run == QLatin1String("dbase"))
            return BackupStore::toDbase(system, Tables.first(), target).failure.value_or(QString());
        if (run == QLatin1String("workbook"))
            return BackupStore::toWorkbook(system, Tables, target).failure.value_or(QString());
        return BackupStore::toDatabase(system, Tables, target).failure.value_or(QString());
    } catch (const db::DbError& e) {
        return e.message();
    }
}

} // namespace

void TestExportCrashRecovery::unrecordedRunMakesNothing_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("file"); // its target, over an older one
    QTest::newRow("exchange file") << QStringLiteral("export") << QStringLiteral("xout.mdb");
    QTest::newRow("side files, noted together") << QStringLiteral("sides") << QStringLiteral("xout.mdb");
    QTest::newRow("dBASE table and memo file") << QStringLiteral("dbase") << QStringLiteral("bk.dbf");
    QTest::newRow("workbook") << QStringLiteral("workbook") << QStringLiteral("备份.xlsx");
    QTest::newRow("database file") << QStringLiteral("backup") << QStringLiteral("备份.mdb");
}

// The record cannot be written when the run's first temporary is to be recorded (a limit on the size of files the
// process may write, set as the record is about to be written): the run stops before it makes that temporary, says
// why, and leaves the older files as they were and nothing beside them, in its folder or the data folder.
void TestExportCrashRecovery::unrecordedRunMakesNothing()
{
    QFETCH(QString, run);
    QFETCH(QString, file);
    TestProgramFolder folder;
    insertProject(Project, {{QStringLiteral("中文名称"), QStringLiteral("旧名称")}});
    for (const QString& side :
         {Project + QStringLiteral("_详细科学技术内容.wrd"), Project + QStringLiteral("_附件内容.wrd")})
        writeFile(folder.filePath(QStringLiteral("work/") + side), "old " + side.toUtf8());
    QTemporaryDir target;
    const QString path = target.filePath(file);
    if (run != QLatin1String("backup")) // a database file's backup goes to a new file here
        QVERIFY(runWhole(run, path));
    const QMap<QString, QByteArray> before = contents(target.path());
    for (const QString& side :
         {Project + QStringLiteral("_详细科学技术内容.wrd"), Project + QStringLiteral("_附件内容.wrd")})
        writeFile(folder.filePath(QStringLiteral("work/") + side), "new " + side.toUtf8());
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = ?"), {QStringLiteral("新名称")});

    const QString data = ProgramFolder::dataFolder(folder.path());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        files::setCallHook([&](const char* call, const QString& changed) {
            if (std::string_view(call) == "create" && changed.startsWith(data)) {
                const struct rlimit limit = {1, 1};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
        const QString failure = failureOf(run, path);
        const bool told = failure.contains(QStringLiteral("未能写入程序的操作记录")) &&
                          failure.contains(QStringLiteral("文件超过了允许的大小"));
        if (!told)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        ::_exit(told ? 0 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(contents(target.path()), before);
    QVERIFY(!QFileInfo::exists(recordPath()));
    QVERIFY2(QDir(data).entryList({QStringLiteral("*未完成的导出文件*")}, QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(QDir(data).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
}

QTEST_MAIN(TestExportCrashRecovery)
#include "tst_export_crash_recovery.moc"
