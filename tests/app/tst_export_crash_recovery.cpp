#include "ChildProcess.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/FaultPoint.h"
#include "exchange/BackupStore.h"
#include "exchange/OutportStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// An exchange export or a table backup (into a database file, a dBASE table, a workbook), killed while it writes its
// file: the temporary file it wrote beside its target (and the engine's journal beside that) goes at the next start,
// or at the next export or backup, while the user's files beside it stay, those that look like ours included.
class TestExportCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedRunLeavesNothingBehind_data();
    void killedRunLeavesNothingBehind();
    void finishedRunsLeaveNoRecord();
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
            if ((QLatin1String(point) == QLatin1String("export: table") ||
                 QLatin1String(point) == QLatin1String("backup: table")) &&
                ++tables == 2)
                ::kill(::getpid(), SIGKILL);
            if (QLatin1String(point) == QLatin1String("backup: temporary"))
                ::kill(::getpid(), SIGKILL);
            return false;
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

QTEST_MAIN(TestExportCrashRecovery)
#include "tst_export_crash_recovery.moc"
