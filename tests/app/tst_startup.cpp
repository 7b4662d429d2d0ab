/*
 * Runs Startup against throwaway program folders and checks how each start ends. A missing,
 * already locked, damaged, read-only or full-disk database is refused with one error box that
 * names the file, and its bytes are left unchanged; a good database is upgraded and the unit read
 * into MyGlobal. Some tests call run() whole, while others split it into begin() followed by
 * finish() or finishWhileShown(), so that a window exists while the check and upgrade go on.
 * Forked children play a killed copy and a program watched from outside with the sqlite3 tool, and
 * report through pipes or their exit status.
 */
#include "ChildProcess.h"
#include "OutsideReader.h"
#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/WordApplication.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingDatabaseEndsWithItsPath();
    void secondCopyIsRefused();
    void secondCopyWithAnotherTempFolderIsRefused();
    void lockOfAKilledCopyIsTakenOver();
    void upgradesAndReadsTheUnit();
    void unusableDatabaseIsRefused_data();
    void unusableDatabaseIsRefused();
    void databaseOnAFullDiskIsRefused();
    void damagedDatabaseFoundWhileShownClosesTheWindow();
    void inputWaitsForTheCheckWhileShown();
    void outsideReaderSeesEveryChange();
    void documentWindowsRefuseTheDatabase();
};

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// emptied one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper, so a failure here marks the test failed while
// the caller carries on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives the database a few hundred projects, so that it spans many pages.
void fillDatabase()
{
    db::Database db(MyGlobal::DatabasePath);
    db::Transaction t(db);
    // 400 rows in one transaction, each with long repeated texts and a nine-digit number: i = 7 is
    // padded to 00007, giving 202300007.
    for (int i = 0; i < 400; ++i)
        db.execute(
            QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\", \"中文名称\", \"主要完成人\") VALUES (?, ?, ?)"),
            {QStringLiteral("2023%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("项目名称").repeated(10),
             QStringLiteral("完成人").repeated(20)});
    t.commit();
}

// Sets both owner and group to id; true only when chown succeeds.
bool chownTo(const QString& path, uid_t id)
{
    return ::chown(QFile::encodeName(path).constData(), id, id) == 0;
}

// Whether every folder on the way to path lets other users pass.
bool reachableByOthers(const QString& path)
{
    // Walks upward one folder at a time and checks the others-execute bit of each. It stops with
    // true at the root or when cdUp fails; a failed stat counts as unreachable.
    for (QDir d(path);;) {
        struct stat st = {};
        if (::stat(QFile::encodeName(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (d.isRoot() || !d.cdUp())
            return true;
    }
}

bool chmodTo(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// Without a database file, run() ends false after one warning box whose text embeds the path with
// native separators.
void TestStartup::missingDatabaseEndsWithItsPath()
{
    TestProgramFolder folder(false);
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(!startup.run());
    QCOMPARE(folder.dialogs.messages().size(), 1);
    const auto& box = folder.dialogs.last().message;
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(box.text, QStringLiteral("系统所需数据库文件") + QDir::toNativeSeparators(folder.databasePath()) +
                           QStringLiteral("不存在, 不能继续 !"));
    // Nothing was created in its place.
    QVERIFY(!QFile::exists(folder.databasePath()));
}

// The first Startup stays alive to the end of the test, so the second finds its lock held and is
// refused with a hint box.
void TestStartup::secondCopyIsRefused()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    Startup first(folder.dialogs, folder.path());
    QVERIFY(first.run());
    Startup second(folder.dialogs, folder.path());
    QVERIFY(!second.run());
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("本程序已经在运行中, 不能重复运行 !"));
    QCOMPARE(folder.dialogs.last().message.title, QStringLiteral("提示"));
}

void TestStartup::secondCopyWithAnotherTempFolderIsRefused()
{
    // The lock lives with the installation, not in the temporary folder of whoever started it.
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    // TMPDIR is saved and put back by the scope guard, so later tests see the caller's value even
    // after a failed check.
    const QByteArray tmp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", tmp); });
    Startup first(folder.dialogs, folder.path());
    QVERIFY(first.run());
    // The lock file sits in Data/ of the program folder, which is why a different TMPDIR still
    // finds it.
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/") + Startup::LockFileName)));
    qputenv("TMPDIR", folder.filePath(QStringLiteral("work")).toLocal8Bit());
    Startup second(folder.dialogs, folder.path());
    QVERIFY(!second.run());
    QCOMPARE(folder.dialogs.last().message.text, QStringLiteral("本程序已经在运行中, 不能重复运行 !"));
}

// A forked child starts and then SIGKILLs itself, so its lock file stays behind with no cleanup
// run; the next start must take it over without any box.
void TestStartup::lockOfAKilledCopyIsTakenOver()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ScriptedDialogs dialogs;
        Startup killed(dialogs, folder.path());
        // _exit(1) is reached only when run() failed. It leaves the child without running the
        // parent's exit handlers, and a plain exit status fails the WIFSIGNALED check.
        if (killed.run())
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/") + Startup::LockFileName)));
    Startup next(folder.dialogs, folder.path());
    QVERIFY(next.run());
    QVERIFY(folder.dialogs.messages().isEmpty());
}

void TestStartup::upgradesAndReadsTheUnit()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    {
        db::Database db(folder.databasePath());
        // Dropping the column gives the upgrade something to do; afterwards it must be back with a
        // declared size of 50.
        db.execute(QStringLiteral("ALTER TABLE \"评委库\" DROP COLUMN \"单位\""));
    }
    // Clears MyGlobal so the values checked below come from this run.
    MyGlobal::reset();
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    QVERIFY(folder.dialogs.messages().isEmpty());
    QCOMPARE(MyGlobal::DatabasePath, folder.databasePath());
    QCOMPARE(MyGlobal::MsgInputTooLong, QStringLiteral("输入的字符太长，请试着输入较少的字符 ！"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("北京市局"));
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredSize(QStringLiteral("评委库"), QStringLiteral("单位")), 50);
}

// Each row names a way to spoil the database and the phrase the error box must contain. The two
// read-only kinds change permissions instead of bytes.
void TestStartup::unusableDatabaseIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("phrase"); // what the message says besides the file's name
    QTest::newRow("read-only file") << QStringLiteral("read-only file") << QStringLiteral("是只读的");
    QTest::newRow("read-only folder") << QStringLiteral("read-only folder") << QStringLiteral("不允许写入");
    QTest::newRow("not SQLite") << QStringLiteral("text") << QStringLiteral("不是本程序的数据库");
    QTest::newRow("zero bytes") << QStringLiteral("empty") << QStringLiteral("不是本程序的数据库");
    QTest::newRow("truncated") << QStringLiteral("truncated") << QStringLiteral("已损坏");
    QTest::newRow("damaged page") << QStringLiteral("damaged page") << QStringLiteral("已损坏");
}

void TestStartup::unusableDatabaseIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, phrase);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    // Filling makes the file large enough, over 64 KiB, that halving it or overwriting a middle
    // page hits table data rather than the header.
    fillDatabase();
    const QString path = folder.databasePath();
    const QString data = folder.filePath(QStringLiteral("Data"));
    QByteArray bytes = readAll(path);
    QVERIFY(bytes.size() > 64 * 1024);

    bool asOtherUser = false;
    if (damage == QLatin1String("text")) {
        bytes = "年度,项目编号\n2023,1\n";
    } else if (damage == QLatin1String("empty")) {
        bytes.clear();
    } else if (damage == QLatin1String("truncated")) {
        bytes.truncate(bytes.size() / 2);
    } else if (damage == QLatin1String("damaged page")) {
        // Garbage over a page in the middle of the table's B-tree.
        const int page = 4096;
        // Half the page count is rounded down to a whole page. For a 200,000-byte file, 200000 /
        // 4096 = 48, halved to 24, so the 4096 bytes from offset 98,304 are overwritten.
        const qsizetype at = (bytes.size() / page / 2) * page;
        bytes.replace(at, page, QByteArray(page, '\xa5'));
    } else {
        asOtherUser = true;
        // Without root, the start runs in this process, and chmod alone makes the file or the
        // folder read-only.
        const bool root = ::geteuid() == 0;
        if (root && !reachableByOthers(QFileInfo(folder.path()).absolutePath()))
            QSKIP("the temporary folder cannot be reached by an ordinary user");
        // As root the child runs as an ordinary user for whom permissions count: it can reach the folder, and owns
        // whichever of file and folder is meant to be writable.
        QVERIFY(chmodTo(folder.path(), 0755));
        // For a read-only file, the root case hands Data/ and the folder to the ordinary user but
        // leaves the file root's, so only the file is unwritable. For a read-only folder, it hands
        // over the file but leaves Data/ root's.
        if (damage == QLatin1String("read-only file")) {
            QVERIFY(root ? chownTo(data, UnprivilegedId) && chownTo(folder.path(), UnprivilegedId)
                         : chmodTo(path, 0444));
        } else {
            QVERIFY(root ? chownTo(path, UnprivilegedId) && chownTo(folder.path(), UnprivilegedId)
                         : chmodTo(data, 0555));
        }
    }
    // The permission cases leave the bytes as they were read, so bytes already matches the file
    // for the final comparison.
    if (!asOtherUser)
        writeAll(path, bytes);
    // Restores Data/ to 0755 on every way out, including the read-only-folder case.
    const auto restore = qScopeGuard([&] { chmodTo(data, 0755); });

    // Runs one start with its own scripted dialogs and flattens the outcome to one string:
    // title|text when exactly one box was shown, otherwise the box count. Any other number of
    // boxes therefore fails the startsWith check below.
    const auto start = [&](QString* text) {
        ScriptedDialogs dialogs;
        Startup startup(dialogs, folder.path());
        const bool ok = startup.run();
        if (dialogs.shown().size() == 1) {
            const auto& box = dialogs.last().message;
            *text = box.title + QLatin1Char('|') + box.text;
        } else {
            *text = QStringLiteral("%1 boxes").arg(dialogs.shown().size());
        }
        return ok;
    };
    QString text;
    bool started = false;
    if (asOtherUser) {
        // The child's string comes back as r.error and its result as r.ok.
        const ChildResult r = runAsUnprivileged(start);
        QVERIFY(r.ran);
        started = r.ok;
        text = r.error;
    } else {
        started = start(&text);
    }
    QVERIFY(!started);
    QVERIFY2(text.startsWith(QStringLiteral("错误|")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    QVERIFY2(text.contains(phrase), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("然后再启动本程序")), qPrintable(text)); // and what to do
    // Looked at, not touched.
    QCOMPARE(readAll(path), bytes);
    // A write-ahead log may exist after the look, but it must hold nothing.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")) || QFileInfo(path + QStringLiteral("-wal")).size() == 0);
}

void TestStartup::databaseOnAFullDiskIsRefused()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString data = folder.filePath(QStringLiteral("Data"));
    const QByteArray bytes = readAll(folder.databasePath());
    // A small disk of its own for Data/, where this user may mount one, with less room left than a start needs.
    const QByteArray options = "size=" + QByteArray::number(bytes.size() + 256 * 1024);
    // Only root tries the mount; without root, or if the mount fails, the test is skipped.
    if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(data).constData(), "tmpfs", 0, options.constData()) != 0)
        QSKIP("no small file system can be mounted here");
    // MNT_DETACH unmounts lazily, so the guard succeeds even while files on the tmpfs are still
    // open.
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(data).constData(), MNT_DETACH); });
    // Written after mounting, because the mount hides whatever Data/ held before.
    writeAll(folder.databasePath(), bytes);

    Startup startup(folder.dialogs, folder.path());
    QVERIFY(!startup.run());
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto box = folder.dialogs.last().message;
    QCOMPARE(box.title, QStringLiteral("错误"));
    QVERIFY2(box.text.contains(QStringLiteral("磁盘空间不足")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(folder.databasePath())), qPrintable(box.text));
    QCOMPARE(readAll(folder.databasePath()), bytes);
}

// begin() passes, and finishWhileShown returns before the damage is found. The box appears later
// from the event loop, which is polled for up to 20 s.
void TestStartup::damagedDatabaseFoundWhileShownClosesTheWindow()
{
    // The main window is already on the screen when the check finds the damage: the window goes, the reason is
    // shown, and the file is left as it was.
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    fillDatabase();
    const QString path = folder.databasePath();
    QByteArray bytes = readAll(path);
    const int page = 4096;
    // Overwrites the middle page, rounded as in unusableDatabaseIsRefused.
    bytes.replace((bytes.size() / page / 2) * page, page, QByteArray(page, '\xa5'));
    writeAll(path, bytes);

    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.begin());
    QWidget window;
    window.show();
    startup.finishWhileShown(window);
    QVERIFY(folder.dialogs.shown().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(folder.dialogs.shown().size(), 1, 20000);
    QVERIFY(!window.isVisible());
    const auto box = folder.dialogs.last().message;
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    QVERIFY2(box.text.contains(QStringLiteral("已损坏")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QCOMPARE(readAll(path), bytes);
}

void TestStartup::inputWaitsForTheCheckWhileShown()
{
    // Clicks and keys reach no window until the check and the upgrade are done; then they do.
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    {
        db::Database db(folder.databasePath());
        db.execute(QStringLiteral("ALTER TABLE \"评委库\" DROP COLUMN \"单位\""));
    }
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.begin());
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("确定"), &window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    startup.finishWhileShown(window);

    // A click and a space key are both sent while the check is still running, and neither may
    // reach the button.
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 0);

    // The lambda clicks again on each poll, so the wait ends at the first click that gets through,
    // within 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            return clicks > 0;
        }(),
        20000);
    // The upgrade ran as well: the window stays, no box was shown, and the dropped column is back
    // at size 50.
    QVERIFY(window.isVisible());
    QVERIFY(folder.dialogs.shown().isEmpty());
    db::Database db(folder.databasePath());
    QCOMPARE(db.declaredSize(QStringLiteral("评委库"), QStringLiteral("单位")), 50);
}

void TestStartup::outsideReaderSeesEveryChange()
{
    // A program whose window holds a connection while the start-up check runs, as the editor's does, and which
    // then changes the database step by step; another program reads the file with the sqlite3 tool at every step.
    // Every change is there for it at once, and the last one is in the file after the program is killed.
    if (outside::tool().isEmpty())
        QSKIP("the sqlite3 tool is not installed (scripts/deps.sh installs it)");
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString path = folder.databasePath();
    // The child writes each step number on toParent and then blocks reading toChild until the
    // parent has checked the file, so each outside read sees one fixed state.
    int toParent[2], toChild[2];
    QVERIFY(::pipe(toParent) == 0 && ::pipe(toChild) == 0);
    const pid_t pid = ::fork();
    // Each side closes the pipe ends it does not use, so a dead peer shows up as a failed read or
    // write.
    if (pid == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        // Tells the parent that step n is done and waits until it has read the file.
        const auto stepDone = [&](char n) {
            char c = 0;
            if (::write(toParent[1], &n, 1) != 1 || ::read(toChild[0], &c, 1) != 1)
                ::_exit(4);
        };
        ScriptedDialogs dialogs;
        Startup startup(dialogs, folder.path());
        // Exit codes 2 to 5 tell where the child stopped; 4 means the parent stopped answering.
        if (!startup.begin())
            ::_exit(2);
        try {
            // Opened between begin() and finish(), so this connection is held while the check
            // runs.
            db::Database window(MyGlobal::DatabasePath);
            window.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023001')"));
            stepDone('1');
            if (!startup.finish())
                ::_exit(3);
            stepDone('2');
            window.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023002')"));
            stepDone('3');
            window.execute(QStringLiteral("DELETE FROM \"申报书\" WHERE \"项目编号\" = '2023001'"));
            stepDone('4');
        } catch (const db::DbError&) {
            ::_exit(5);
        }
        for (;;)
            ::pause(); // killed here, its connection open
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    bool reaped = false;
    // If a check fails before the final kill, the guard kills and reaps the child so it does not
    // outlive the test; the parent's pipe ends are closed either way.
    const auto cleanup = qScopeGuard([&] {
        if (!reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(toParent[0]);
        ::close(toChild[1]);
    });
    // The state after each step. Step 2 is finish() alone, so it still shows only 2023001.
    const QStringList expected = {QStringLiteral("2023001"), QStringLiteral("2023001"),
                                  QStringLiteral("2023001,2023002"), QStringLiteral("2023002")};
    for (int step = 0; step < int(expected.size()); ++step) {
        char n = 0;
        // A failed read means the child ended before writing, for instance through one of its
        // _exit codes.
        QVERIFY2(::read(toParent[0], &n, 1) == 1, "the program ended before its step");
        QCOMPARE(n, char('1' + step));
        QCOMPARE(outside::projectNumbers(path), expected.at(step));
        // Read a second time: the first reader may have been the one to end the log.
        QCOMPARE(outside::projectNumbers(path), expected.at(step));
        // Any byte releases the child into its next step.
        QVERIFY(::write(toChild[1], "c", 1) == 1);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    reaped = true;
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(outside::projectNumbers(path), expected.last());
}

// The database, by whatever name the user picks it, is never the target of a document window's save as.
void TestStartup::documentWindowsRefuseTheDatabase()
{
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    Startup startup(folder.dialogs, folder.path());
    QVERIFY(startup.run());
    // Only stat: a descriptor of the database closed here would drop the connections' locks.
    const QFileInfo before(folder.databasePath());
    struct stat beforeStat = {};
    QCOMPARE(::stat(QFile::encodeName(folder.databasePath()).constData(), &beforeStat), 0);

    using namespace docengine;
    // The document engine reports through the same scripted dialogs. The guard quits every
    // WordApplication and unhooks the dialogs even when a check fails.
    WordApplication::setDialogs(&folder.dialogs);
    const auto restore = qScopeGuard([] {
        WordApplication::quitAll();
        WordApplication::setDialogs(nullptr);
    });
    WordApplication word;
    Document doc = word.documents().add();
    word.setVisible(true);
    word.selection().typeText(QStringLiteral("文档"));
    DocumentWindow* window = nullptr;
    // Waits for a visible DocumentWindow whose isDriven() is false; qWaitFor gives up after its
    // default timeout.
    QVERIFY(QTest::qWaitFor([&window] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DocumentWindow*>(w); d && d->isVisible() && !d->isDriven())
                window = d;
        return window != nullptr;
    }));
    // The answer reaches the database through a Data/../Data/ detour, so the refusal is tested on
    // a path that differs in text from the database's.
    folder.dialogs.answerFile(folder.filePath(QStringLiteral("Data/../Data/")) +
                              QFileInfo(folder.databasePath()).fileName());
    window->findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(folder.dialogs.last().message.text.contains(QStringLiteral("是系统数据库文件")));
    QVERIFY(!doc.isSaved());
    const QFileInfo after(folder.databasePath());
    // Same size, time and inode: the file was neither written nor replaced by a new file.
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    struct stat afterStat = {};
    QCOMPARE(::stat(QFile::encodeName(folder.databasePath()).constData(), &afterStat), 0);
    QCOMPARE(afterStat.st_ino, beforeStat.st_ino);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
