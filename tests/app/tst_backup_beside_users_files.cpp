#include "TestPart.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/LeftTemporaries.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "db/Database.h"
#include "exchange/BackupStore.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A dBASE backup (a table and its memo file) killed inside its commit, and the user acting before the next start:
// a file of their own saved, moved, written in place or linked where the table or the memo file goes. The start
// finishes or undoes the commit only where the target is what the commit expects; the user's file stays byte for
// byte, and the program's file meant for it is named in a box. A record that cannot be written stops the backup
// before its first rename; a commit whose folder is away at a start is finished at a later one.
class TestBackupBesideUsersFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run of another part of this test (VELK_TEST_PARTS_… in tests/CMakeLists.txt) is skipped.
    void init()
    {
        if (!runInTestPart())
            QSKIP("run by another part of this test");
    }
    void usersFileAtTargetStays_data();
    void usersFileAtTargetStays();
    void unwritableRecordStopsBeforeRenames();
    void folderAwayIsFinishedLater();
    void liveCommitIsLeftToItsRun();
};

namespace {

const QString Project = QStringLiteral("2023001");
const QString Table = QStringLiteral("申报书");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString recordPath()
{
    return QDir(ProgramFolder::dataFolder(MyGlobal::ProgramFolder)).filePath(QStringLiteral(".未完成的导出文件"));
}

bool backUp(const QString& path, QString* failure = nullptr)
{
    try {
        db::Database system(MyGlobal::DatabasePath);
        const auto outcome = BackupStore::toDbase(system, Table, path);
        if (failure && outcome.failure)
            *failure = *outcome.failure;
        return !outcome.failure.has_value();
    } catch (const db::DbError&) {
        return false;
    }
}

// Runs the backup in a child process with the given file-call hook; true when the child was killed.
bool killedBackup(const QString& path, const std::function<void(const char*, const QString&)>& hook)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        files::setCallHook(hook);
        ::_exit(backUp(path) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void fillProject(const QString& name)
{
    execSql(QStringLiteral("UPDATE \"申报书\" SET \"中文名称\" = ?, \"项目简介\" = ?"),
            {name, (name + QStringLiteral("的简介")).repeated(200)});
}

// The program's files named in the start's box of targets it did not replace.
QStringList namedOurs(const ScriptedDialogs& dialogs)
{
    static const QRegularExpression ours(QStringLiteral("程序的文件在“([^”]+)”"));
    QStringList named;
    for (const auto& shown : dialogs.shown())
        if (shown.message.text.contains(QStringLiteral("没有覆盖")))
            for (const QString& line : shown.list)
                if (const auto m = ours.match(line); m.hasMatch())
                    named.append(QDir::fromNativeSeparators(m.captured(1)));
    return named;
}

} // namespace

void TestBackupBesideUsersFiles::usersFileAtTargetStays_data()
{
    QTest::addColumn<bool>("older");   // an older pair stands where the backup goes
    QTest::addColumn<QString>("kill"); // before the memo's rename, before the table's, or in the undo of a failure
    QTest::addColumn<QString>("user"); // moved, in place or linked
    QTest::addColumn<QString>("file"); // where the user's file goes
    const QList<std::pair<bool, QString>> runs = {{true, QStringLiteral("memo")},
                                                  {true, QStringLiteral("table")},
                                                  {false, QStringLiteral("memo")},
                                                  {false, QStringLiteral("table")},
                                                  {true, QStringLiteral("undo")}};
    for (const auto& [older, kill] : runs)
        for (const QString& user : {QStringLiteral("moved"), QStringLiteral("in place"), QStringLiteral("linked")})
            for (const QString& file : {QStringLiteral("bk.dbf"), QStringLiteral("bk.dbt")})
                QTest::addRow("%s, killed %s, %s %s", older ? "over a pair" : "first backup",
                              kill == QLatin1String("undo")
                                  ? "in the undo"
                                  : qPrintable(QStringLiteral("before the ") + kill + QStringLiteral(" rename")),
                              qPrintable(user), qPrintable(file))
                    << older << kill << user << file;
}

void TestBackupBesideUsersFiles::usersFileAtTargetStays()
{
    QFETCH(bool, older);
    QFETCH(QString, kill);
    QFETCH(QString, user);
    QFETCH(QString, file);
    TestProgramFolder folder;
    insertProject(Project, {{QStringLiteral("年度"), QStringLiteral("2023")}});
    QTemporaryDir target;
    const QString table = target.filePath(QStringLiteral("bk.dbf"));
    if (older) {
        fillProject(QStringLiteral("旧名称"));
        QVERIFY(backUp(table));
    }
    fillProject(QStringLiteral("新名称"));

    // Killed before the rename onto the memo file or the table, or in the undo of a table rename that failed (a
    // folder put under its name).
    const QString at =
        target.filePath(kill == QLatin1String("memo") ? QStringLiteral("bk.dbt") : QStringLiteral("bk.dbf"));
    bool undoing = false;
    QVERIFY(killedBackup(table, [&](const char* call, const QString& path) {
        if (undoing && QFileInfo(path).absolutePath() == target.path())
            ::kill(::getpid(), SIGKILL);
        if (std::string_view(call) != "rename" || path != at)
            return;
        if (kill != QLatin1String("undo"))
            ::kill(::getpid(), SIGKILL);
        ::unlink(QFile::encodeName(path).constData());
        ::mkdir(QFile::encodeName(path).constData(), 0700);
        undoing = true;
    }));
    if (kill == QLatin1String("undo"))
        QVERIFY(QDir(target.path()).rmdir(QStringLiteral("bk.dbf")));
    QVERIFY(QFileInfo::exists(recordPath()));

    // The user's file under the target's name.
    const QString path = target.filePath(file);
    const QByteArray mine = "the user's own file, " + user.toUtf8();
    const QString own = target.filePath(QStringLiteral("mine"));
    if (user == QLatin1String("moved")) {
        writeFile(own, mine);
        QCOMPARE(::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()), 0);
    } else if (user == QLatin1String("in place")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(0));
        QCOMPARE(f.write(mine), mine.size());
    } else {
        writeFile(own, mine);
        QFile::remove(path);
        QCOMPARE(::link(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()), 0);
    }
    const QStringList before = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);

    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QCOMPARE(readBytes(path), mine);
    if (user == QLatin1String("linked"))
        QCOMPARE(readBytes(own), mine);
    // Nothing of what stood there is gone but the program's own files put in place.
    const QStringList now = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : before)
        QVERIFY2(now.contains(name) || name.startsWith(QLatin1Char('.')), qPrintable(name));
    // Every file of the program's named beside the user's is there.
    const QStringList named = namedOurs(folder.dialogs);
    for (const QString& ours : named) {
        QVERIFY2(QFileInfo::exists(ours), qPrintable(ours));
        QVERIFY2(QFileInfo(ours).fileName().startsWith(QStringLiteral(".bk.")), qPrintable(ours));
    }
    // Once named, the commit leaves the record: the next start says nothing and changes nothing.
    QVERIFY2(!QFileInfo::exists(recordPath()), readBytes(recordPath()).constData());
    folder.dialogs.clear();
    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(readBytes(path), mine);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), now);
}

void TestBackupBesideUsersFiles::unwritableRecordStopsBeforeRenames()
{
    // The record's write of the commit fails (a limit on the size of files the process may write, set once the
    // table and its memo file are written): nothing is renamed, the older pair stays whole, and the failure says so.
    TestProgramFolder folder;
    insertProject(Project);
    QTemporaryDir target;
    const QString table = target.filePath(QStringLiteral("bk.dbf"));
    fillProject(QStringLiteral("旧名称"));
    QVERIFY(backUp(table));
    const QByteArray oldTable = readBytes(table);
    const QByteArray oldMemo = readBytes(target.filePath(QStringLiteral("bk.dbt")));
    fillProject(QStringLiteral("新名称"));

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        int renames = 0;
        files::setCallHook([&](const char* call, const QString& path) {
            // The tables' temporaries are written: every write from here on fails.
            if (std::string_view(call) == "create" &&
                path.startsWith(ProgramFolder::dataFolder(MyGlobal::ProgramFolder)) &&
                QDir(target.path()).entryList({QStringLiteral(".bk.dbt.*")}, QDir::Files | QDir::Hidden).size() == 1 &&
                QDir(target.path()).entryList({QStringLiteral(".bk.dbf.*")}, QDir::Files | QDir::Hidden).size() == 1) {
                const struct rlimit limit = {1, 1};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if ((std::string_view(call) == "rename" || std::string_view(call) == "link") &&
                QFileInfo(path).absolutePath() == target.path())
                ++renames;
            if (renames > 0)
                ::_exit(3);
        });
        QString failure;
        const bool ok = backUp(table, &failure);
        ::_exit(!ok && failure.contains(QStringLiteral("未能写入程序的操作记录")) &&
                        failure.contains(QStringLiteral("原来的文件没有改动"))
                    ? 0
                    : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readBytes(table), oldTable);
    QCOMPARE(readBytes(target.filePath(QStringLiteral("bk.dbt"))), oldMemo);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("bk.dbf"), QStringLiteral("bk.dbt")}));
}

void TestBackupBesideUsersFiles::folderAwayIsFinishedLater()
{
    // Killed after the memo's rename; at the next start the backup's folder is away (a removable disk not plugged
    // in), at the one after it back: the pair is finished whole then. The record names no device (a disk mounted
    // again may come back under another device number).
    TestProgramFolder folder;
    insertProject(Project);
    QTemporaryDir outside;
    const QString disk = QFileInfo(outside.path()).canonicalFilePath() + QStringLiteral("/disk");
    const QString unplugged = QFileInfo(outside.path()).canonicalFilePath() + QStringLiteral("/unplugged");
    QVERIFY(QDir().mkpath(disk));
    const QString table = QDir(disk).filePath(QStringLiteral("bk.dbf"));
    fillProject(QStringLiteral("旧名称"));
    QVERIFY(backUp(table));
    const QByteArray oldTable = readBytes(table);
    fillProject(QStringLiteral("新名称"));
    QByteArray newTable, newMemo;
    {
        QTemporaryDir reference;
        QVERIFY(backUp(reference.filePath(QStringLiteral("bk.dbf"))));
        newTable = readBytes(reference.filePath(QStringLiteral("bk.dbf")));
        newMemo = readBytes(reference.filePath(QStringLiteral("bk.dbt")));
    }
    const QString dbfTarget = table;
    QVERIFY(killedBackup(table, [&](const char* call, const QString& path) {
        if (std::string_view(call) == "link" && QFileInfo(path).fileName().startsWith(QStringLiteral(".bk.dbf.")))
            ::kill(::getpid(), SIGKILL);
    }));
    QVERIFY(!readBytes(recordPath()).contains("device"));
    QCOMPARE(readBytes(QDir(disk).filePath(QStringLiteral("bk.dbt"))), newMemo);

    QVERIFY(QDir().rename(disk, unplugged));
    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    QCOMPARE(folder.dialogs.shown().first().list, QStringList{QDir::toNativeSeparators(disk)});
    QVERIFY(QFileInfo::exists(recordPath()));

    QVERIFY(QDir().rename(unplugged, disk));
    folder.dialogs.clear();
    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    // The new table (the reference's bytes but for the time of day it holds), not the old one.
    QCOMPARE(readBytes(dbfTarget).size(), newTable.size());
    QVERIFY(readBytes(dbfTarget) != oldTable);
    QCOMPARE(readBytes(QDir(disk).filePath(QStringLiteral("bk.dbt"))), newMemo);
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("bk.dbf"), QStringLiteral("bk.dbt")}));
    QVERIFY(!QFileInfo::exists(recordPath()));
}

// A start (of a copy of the program over the same folder, say) that comes while a backup is inside its commit, its
// record written and its first rename due: the commit is its run's, alive, not one cut off. The start neither
// finishes nor names it, and the run ends it as it would have.
void TestBackupBesideUsersFiles::liveCommitIsLeftToItsRun()
{
    TestProgramFolder folder;
    insertProject(Project);
    QTemporaryDir target;
    const QString table = target.filePath(QStringLiteral("bk.dbf"));
    const QString memo = target.filePath(QStringLiteral("bk.dbt"));
    fillProject(QStringLiteral("旧名称"));
    QVERIFY(backUp(table));
    const QByteArray oldTable = readBytes(table);
    const QByteArray oldMemo = readBytes(memo);
    fillProject(QStringLiteral("新名称"));

    const QString programFolder = folder.path();
    int status = -1;
    QStringList during, after;
    QByteArray tableThen, memoThen;
    files::setCallHook([&](const char* call, const QString& path) {
        if (status != -1 || std::string_view(call) != "link" || QFileInfo(path).absolutePath() != target.path())
            return;
        during = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Clearing the hook destroys this function object and what it captured: the folder is copied first.
            const QString folder = programFolder;
            files::setCallHook({});
            const LeftTemporaries::Left left = LeftTemporaries::removeLeft(folder, true);
            ::_exit(left.notRemoved.isEmpty() && left.notReplaced.isEmpty() ? 0 : 2);
        }
        ::waitpid(pid, &status, 0);
        after = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
        tableThen = readBytes(table);
        memoThen = readBytes(memo);
    });
    const bool ok = backUp(table);
    files::setCallHook({});
    QVERIFY(ok);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(during.size(), 4); // the older pair and the new one's temporaries
    QCOMPARE(after, during);
    QCOMPARE(tableThen, oldTable);
    QCOMPARE(memoThen, oldMemo);
    // The run put the new pair in place, and nothing else is left.
    QVERIFY(readBytes(table) != oldTable);
    QVERIFY(readBytes(memo) != oldMemo);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("bk.dbf"), QStringLiteral("bk.dbt")}));
    QVERIFY2(!QFileInfo::exists(recordPath()), readBytes(recordPath()).constData());
}

QTEST_MAIN(TestBackupBesideUsersFiles)
#include "tst_backup_beside_users_files.moc"
