// Nothing but the engine opens the database's files while the program's connections are open, whatever folder a
// dialog shows: every file and folder dialog of the program, opened on the data folder and closed, leaves the
// process's locks on the database and its "-shm" as they were and opens none of the three files. And the crash
// it used to cause: after the export's file dialog had been shown on the data folder, saving the contributor
// window while another program read the database ended the program with SIGBUS within a few saves.

#include "../contributors/ContributorsTestKit.h"
#include "OutsideReader.h"
#include "ProcessLocks.h"
#include "WhenModal.h"

#include "app/UiConventions.h"
#include "contributors/frmQXTJ_T8.h"
#include "core/ProgramFolder.h"
#include "db/Database.h"
#include "exchange/frmOutport.h"
#include "platform/dialogs/FileTypesByName.h"
#include "platform/dialogs/QtDialogs.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace contributorstest;

namespace {

// Set in the child process of savesSurviveAnOutsideReader: the program folder its windows work on.
const char ChildFolderVariable[] = "VELK_DIALOG_LOCKS_FOLDER";

QString dataFolder()
{
    return ProgramFolder::dataFolder(MyGlobal::ProgramFolder);
}

// The process's locks on the database and on its "-shm", as one line.
QString locksNow()
{
    return processlocks::heldBy(::getpid(), MyGlobal::DatabasePath).join(QLatin1Char(',')) + QStringLiteral(" | ") +
           processlocks::heldBy(::getpid(), MyGlobal::DatabasePath + QStringLiteral("-shm")).join(QLatin1Char(','));
}

// Takes the shown file dialog to the data folder as the user would browse there, waits until its list holds the
// folder's entries with their types (as many as the filter lets through, at least `entries`) and closes it.
void browseDataFolderAndCancel(QWidget* modal, int entries)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
        modal->close();
        return;
    }
    auto* model = dialog->findChild<QFileSystemModel*>();
    bool loaded = false;
    if (model)
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&loaded](const QString& folder) {
            loaded = loaded || QFileInfo(folder) == QFileInfo(dataFolder());
        });
    dialog->setDirectory(dataFolder());
    QElapsedTimer waited;
    waited.start();
    while (model && !loaded && waited.elapsed() < 10000)
        QTest::qWait(20);
    while (model && waited.elapsed() < 10000) {
        const QModelIndex folder = model->index(dataFolder());
        int typed = 0;
        for (int row = 0; row < model->rowCount(folder); ++row)
            if (!model->index(row, 2, folder).data().toString().isEmpty())
                ++typed;
        if (typed >= entries)
            break;
        QTest::qWait(20);
    }
    QTest::qWait(300); // what the list's thread still finds is taken in meanwhile
    dialog->reject();
}

// What the sqlite3 tool reads, waiting as long as another reader briefly holds the file (the loop's reader may be
// busy with the log index just then).
QString readWaiting(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(outside::tool(), {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), path, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Writes a line to the parent (stdout) at once.
void tellParent(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, bytes.constData(), size_t(bytes.size())) != bytes.size())
        ::_exit(3);
}

// The child's part of savesSurviveAnOutsideReader: the program's windows on the folder its parent made.
int runChild(const QString& folderPath)
{
    TestProgramFolder::useExisting(folderPath);
    MyGlobal::CurrentItemId = kProject;
    MyGlobal::CurrentItemName = QStringLiteral("气象雷达组网技术");
    MyGlobal::CurrentCategory = QStringLiteral("技术开发类");
    ScriptedDialogs scripted;
    QtDialogs real;
    frmQXTJ_T8 contributors(scripted);
    if (!showActive(&contributors))
        return 4;
    tellParent(QStringLiteral("before ") + locksNow());
    {
        frmOutport outport(real);
        outport.show();
        whenModal([](QWidget* modal) { browseDataFolderAndCancel(modal, 1); }); // the filter shows *.mdb only
        QTest::mouseClick(outport.findChild<QPushButton*>(QStringLiteral("cmdBrowse")), Qt::LeftButton);
        tellParent(QStringLiteral("after ") + locksNow());
        outport.close();
    }
    auto* phone = contributors.findChild<QLineEdit*>(QStringLiteral("txtPhone1"));
    auto* save = contributors.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    for (int i = 1; i <= 40; ++i) {
        phone->setFocus();
        phone->selectAll();
        typeText(phone, QStringLiteral("010-%1").arg(i));
        QTest::mouseClick(save, Qt::LeftButton);
        tellParent(QStringLiteral("saved %1").arg(i));
        char go = 0;
        if (::read(STDIN_FILENO, &go, 1) != 1)
            return 5;
    }
    tellParent(QStringLiteral("done"));
    for (;;)
        ::pause(); // killed here, its connections open
}

} // namespace

class TestDialogLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyDialogLeavesTheDatabaseAlone_data();
    void everyDialogLeavesTheDatabaseAlone();
    void printDialogListsByName();
    void savesSurviveAnOutsideReader();
};

void TestDialogLocks::initTestCase()
{
    UiConventions::install(*qApp);
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

void TestDialogLocks::everyDialogLeavesTheDatabaseAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("entries");
    QTest::newRow("open file") << QStringLiteral("open") << 3;
    QTest::newRow("save file") << QStringLiteral("save") << 3;
    QTest::newRow("folder") << QStringLiteral("folder") << 0;
    // The dialog Qt makes itself behind the print dialog's "..." button.
    QTest::newRow("Qt's own save dialog") << QStringLiteral("qt") << 3;
}

void TestDialogLocks::everyDialogLeavesTheDatabaseAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, entries);
    TestProgramFolder folder;
    db::Database window(MyGlobal::DatabasePath);
    window.execute(QStringLiteral("INSERT INTO \"申报书\" (\"项目编号\") VALUES ('2023001')"));
    const QString before = locksNow();
    QVERIFY2(!before.startsWith(QLatin1String(" |")) && !before.endsWith(QLatin1String("| ")), qPrintable(before));
    const QString db = MyGlobal::DatabasePath;
    processlocks::OpenWatch watch({db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")});
    QVERIFY(watch.watching(3));

    bool ownDialog = false;
    whenModal([&](QWidget* modal) {
        // Qt's own dialog (a desktop's would leave it without a list of its own), its list told by name.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            ownDialog = dialog->findChild<QFileSystemModel*>() && dialog->iconProvider() == FileTypesByName::shared();
        browseDataFolderAndCancel(modal, entries);
    });
    QtDialogs dialogs;
    const QString start = folder.path();
    QString chosen;
    if (kind == QLatin1String("open"))
        chosen = dialogs.openFile(nullptr, QStringLiteral("打开"), start, QStringLiteral("所有文件 (*)"));
    else if (kind == QLatin1String("save"))
        chosen = dialogs.saveFile(nullptr, QStringLiteral("另存为"), start, QStringLiteral("所有文件 (*)"));
    else if (kind == QLatin1String("folder"))
        chosen = dialogs.folder(nullptr, QStringLiteral("文件夹"), start);
    else
        chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("打印到文件"), start);
    QVERIFY(chosen.isEmpty());
    QCOMPARE(watch.opened(), QStringList());
    QCOMPARE(locksNow(), before);
    QVERIFY(ownDialog);
}

// The print dialog's name completion lists folders as the user types: its list tells types by name as well.
void TestDialogLocks::printDialogListsByName()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    int lists = 0;
    bool byName = true;
    whenModal([&](QWidget* modal) {
        for (QFileSystemModel* model : modal->findChildren<QFileSystemModel*>()) {
            ++lists;
            byName = byName && model->iconProvider() == FileTypesByName::shared();
        }
        modal->close();
    });
    dialog.exec();
    QVERIFY(byName);
    QVERIFY(lists > 0);
}

// The steps of the report: the contributor window open, the export's 浏览 dialog shown on the data folder and
// closed, then 40 saves of the contributor window while another process reads the database in a loop. The
// program's windows run in a child process (a SIGBUS ends only it); after each save the parent reads the
// saved value with the sqlite3 tool before the child goes on, and the last one is in the file after the child
// is killed.
void TestDialogLocks::savesSurviveAnOutsideReader()
{
    if (outside::tool().isEmpty())
        QSKIP("the sqlite3 tool is not installed (scripts/deps.sh installs it)");
    TestProgramFolder folder;
    openProject();
    const qint64 id = addContributor(1, QStringLiteral("张三"), {{QStringLiteral("联系电话"), QStringLiteral("0")}});
    const QString path = folder.databasePath();

    QProcess reader;
    reader.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                             QStringLiteral("while :; do \"$0\" \"$1\" "
                                                            "'SELECT count(*) FROM 完成人员' "
                                                            ">/dev/null 2>&1; done"),
                                             outside::tool(), path});
    QVERIFY(reader.waitForStarted());
    auto stopReader = qScopeGuard([&] {
        reader.kill();
        reader.waitForFinished();
    });

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildFolderVariable), folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    const auto stopChild = qScopeGuard([&] {
        child.kill();
        child.waitForFinished();
    });
    const auto nextLine = [&]() -> QString {
        while (!child.canReadLine())
            if (!child.waitForReadyRead(60000))
                return QStringLiteral("(the program ended: %1)")
                    .arg(child.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                   : QStringLiteral("exit"));
        return QString::fromUtf8(child.readLine()).trimmed();
    };

    const QString before = nextLine();
    QVERIFY2(before.startsWith(QLatin1String("before ")), qPrintable(before));
    const QString locks = before.mid(7);
    QVERIFY2(!locks.startsWith(QLatin1String(" |")) && !locks.endsWith(QLatin1String("| ")), qPrintable(locks));
    QCOMPARE(nextLine(), QStringLiteral("after ") + locks);
    const QString phone = QStringLiteral("SELECT \"联系电话\" FROM \"完成人员\" WHERE \"ID\" = %1").arg(id);
    for (int i = 1; i <= 40; ++i) {
        QCOMPARE(nextLine(), QStringLiteral("saved %1").arg(i));
        QCOMPARE(readWaiting(path, phone), QStringLiteral("010-%1").arg(i));
        QVERIFY(child.write("g") == 1);
    }
    QCOMPARE(nextLine(), QStringLiteral("done"));
    child.kill();
    QVERIFY(child.waitForFinished());
    stopReader.dismiss();
    reader.kill();
    reader.waitForFinished();
    QCOMPARE(readWaiting(path, phone), QStringLiteral("010-40"));
    QCOMPARE(readWaiting(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ChildFolderVariable)) {
        UiConventions::install(app);
        return runChild(qEnvironmentVariable(ChildFolderVariable));
    }
    TestDialogLocks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialog_locks.moc"
