#include "TestProgramFolder.h"
#include "app/MDIFrmVELK.h"
#include "app/PaintThreads.h"
#include "app/Startup.h"
#include "app/UiConventions.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/ErrorText.h"
#include "exchange/frmBakDbf.h"
#include "exchange/frmImport.h"
#include "exchange/frmOldDbf.h"
#include "exchange/frmOutport.h"
#include "platform/dialogs/QtDialogs.h"
#include "platform/dialogs/ScreenFit.h"
#include "platform/docengine/DocumentWindow.h"
#include "platform/docengine/WordApplication.h"
#include "platform/report/ReportPreview.h"
#include "query/frmRptHzb.h"
#include "word_import/frmWordToDbs.h"

#include "../exchange/LegacyTestKit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VELK_SANITIZED 1
#endif
#endif

// A process short of file descriptors: Qt's painting threads were started while there were some, so a large
// window paints all the same, and the database's refusal names the shortage. Each case runs in a child process of
// this program under its own limit, as a user's program would run.
class TestDescriptorLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintsAndRefusesWhenDescriptorsRunOut_data();
    void paintsAndRefusesWhenDescriptorsRunOut();
    void startNamesTheShortage_data();
    void startNamesTheShortage();
    void windowsNameTheShortage_data();
    void windowsNameTheShortage();
    void printPreviewsNameTheShortage_data();
    void printPreviewsNameTheShortage();
};

namespace {

const char* const ChildMode = "VELK_TEST_DESCRIPTORS_CHILD";
// The program folder that a child in the mode "start" starts on; the folder of the other children's files.
const char* const ChildFolder = "VELK_TEST_DESCRIPTORS_FOLDER";
// The old dBASE set that a child in the mode "windows" loads.
const char* const ChildSet = "VELK_TEST_DESCRIPTORS_SET";
// The print preview whose 打印 a child in the mode "previews" presses: "report" or "document".
const char* const ChildPreview = "VELK_TEST_DESCRIPTORS_PREVIEW";
// The descriptors the child may open beyond those it was started with.
const char* const ChildFree = "VELK_TEST_DESCRIPTORS_FREE";
// The standard input, output and error: a row's limit is that of a process started with these alone.
constexpr int StandardDescriptors = 3;

// A box's text on one line, its line breaks as " / ".
QString oneLine(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

// Whether text holds words in Latin letters beside the paths it names: the engine's, the system's or Qt's English.
bool holdsEnglish(const QString& text)
{
    static const QRegularExpression path(QStringLiteral("(/[A-Za-z0-9_.\\-]+)+"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    return QString(text).remove(path).contains(word);
}

// The descriptors this process has open.
std::vector<int> openDescriptors()
{
    std::vector<int> open;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(dir);
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            const int fd = std::atoi(e->d_name);
            if (fd != own)
                open.push_back(fd);
        }
        ::closedir(dir);
        return open;
    }
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            open.push_back(fd);
    return open;
}

// Limits this process to `free` more descriptors than it has open: a test harness or a build's job server may have
// left some open in it. The limit bounds the descriptors' numbers, so only those open below it take places in it.
void limitDescriptors(int free)
{
    const std::vector<int> open = openDescriptors();
    rlim_t limit = 0;
    for (int left = free; left > 0; ++limit)
        if (std::find(open.begin(), open.end(), int(limit)) == open.end())
            --left;
    const rlimit low{limit, limit};
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) {
        std::perror("setrlimit");
        std::exit(3);
    }
}

// Paints a main window with a tool bar, larger than a screen, as the program's main window and a run's progress
// are painted, and converts an image of that size: Qt does both on the threads of its pool.
void paintLargeWindow()
{
    QMainWindow w;
    w.addToolBar(QStringLiteral("tools"))->addAction(QStringLiteral("a"));
    w.setCentralWidget(new QWidget);
    w.resize(2400, 1600);
    w.show();
    w.grab();
    QImage image(2400, 1600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    (void)image.convertToFormat(QImage::Format_RGB888);
}

// The child: holds the painting threads (unless told not to), opens a database, takes every descriptor left,
// paints, and tries the database again. Prints what happened; ends normally unless something stopped it.
int child(int argc, char** argv)
{
    limitDescriptors(qEnvironmentVariableIntValue(ChildFree));
    QApplication app(argc, argv);
    const bool hold = qEnvironmentVariable(ChildMode) == QLatin1String("hold");
    if (hold && PaintThreads::hold() == 0) {
        std::printf("refused\n");
        return 0;
    }
    // The parent's folder: a child that is stopped leaves nothing behind.
    const QString path = QDir(qEnvironmentVariable(ChildFolder)).filePath(QStringLiteral("test.db"));
    db::Database(path, true).execute(QStringLiteral("CREATE TABLE t (x)"));
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    paintLargeWindow();
    try {
        db::Database db(path);
        db.scalar(QStringLiteral("SELECT count(*) FROM t"));
        std::printf("opened\n");
    } catch (const db::DbError& e) {
        std::printf("refusal %s\n", e.message().toUtf8().constData());
    }
    paintLargeWindow();
    for (const int fd : taken)
        ::close(fd);
    std::printf("painted\n");
    return 0;
}

// The child in the mode "start": starts on the program folder as main() does, up to the main window, and prints
// how the start ended ("started", or "ended" when the program must end) and the text of every box, a line each.
int startChild(int argc, char** argv)
{
    limitDescriptors(qEnvironmentVariableIntValue(ChildFree));
    QApplication app(argc, argv);
    UiConventions::install(app);
    if (PaintThreads::hold() == 0) {
        std::printf("ended\nbox %s\n", db::tooManyFilesSentence().toUtf8().constData());
        return 0;
    }
    const std::jthread fontList([] { QFontDatabase::families(); });
    TestProgramFolder::useExisting(qEnvironmentVariable(ChildFolder));
    ScriptedDialogs dialogs;
    Startup startup(dialogs, qEnvironmentVariable(ChildFolder));
    bool started = startup.begin();
    // Without a stored unit the program would ask for one: a start that cannot read its settings must not.
    if (started && startup.unitMissing())
        std::printf("unit missing\n");
    // The database is checked with the main window on the screen, as it is holding what it holds then.
    std::optional<MDIFrmVELK> frame;
    if (started) {
        frame.emplace(dialogs);
        frame->show();
        QTest::qWait(100);
    }
    started = started && startup.finish();
    std::printf("%s\n", started ? "started" : "ended");
    for (const QString& text : dialogs.texts())
        std::printf("box %s\n", oneLine(text).toUtf8().constData());
    return 0;
}

// The rows of the limits from 8 to 24 descriptors, as for a process started with its standard descriptors alone.
void lowLimits()
{
    QTest::addColumn<int>("limit");
    for (int limit = 8; limit <= 24; ++limit)
        QTest::addRow("limit %d", limit) << limit;
}

// Starts this program as a child in `mode` under `limit` descriptors (as for a process started with its standard
// descriptors alone), on `folder`, with more variables in `more`, and waits for it. Its output is left in p.
void runChild(QProcess& p, const QString& mode, int limit, const QString& folder,
              const QList<std::pair<const char*, QString>>& more = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildMode), mode);
    env.insert(QString::fromLatin1(ChildFolder), folder);
    env.insert(QString::fromLatin1(ChildFree), QString::number(limit - StandardDescriptors));
    for (const auto& [name, value] : more)
        env.insert(QString::fromLatin1(name), value);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {});
}

// The program's boxes as the scripted ones, its file and folder dialogs the real ones, which a timer closes as soon
// as they show (or closes the box that refuses them).
class RealFileDialogs : public ScriptedDialogs
{
public:
    RealFileDialogs()
    {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                std::printf("dialog %s\n", dialog->windowTitle().toUtf8().constData());
                std::fflush(stdout);
                dialog->reject();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                std::printf("box %s\n", oneLine(box->text()).toUtf8().constData());
                std::fflush(stdout);
                box->buttons().value(0)->click();
            }
        });
        timer->start();
    }
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override
    {
        return m_real.openFile(parent, title, dir, filter);
    }
    QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override
    {
        return m_real.saveFile(parent, title, dir, filter);
    }
    QString folder(QWidget* parent, const QString& title, const QString& dir) override
    {
        return m_real.folder(parent, title, dir);
    }

private:
    QtDialogs m_real;
};

// Opens a window and presses its button that opens a file or folder dialog.
template <class Window> std::function<void()> pressing(Dialogs& dialogs, QPushButton* Window::*button)
{
    return [&dialogs, button] {
        Window w(dialogs);
        w.show();
        (w.*button)->click();
    };
}

// The child in the mode "windows": started on the program folder like the program, it opens each window that
// offers a file or folder dialog and presses the button that opens it, then runs a table backup and loads an old
// dBASE set. Prints "step NAME" before each, every box ("box TEXT") and file dialog ("dialog TITLE") shown, and
// "finished" at the end.
int windowsChild(int argc, char** argv)
{
    limitDescriptors(qEnvironmentVariableIntValue(ChildFree));
    QApplication app(argc, argv);
    UiConventions::install(app);
    if (PaintThreads::hold() == 0) {
        std::printf("finished\n");
        return 0;
    }
    TestProgramFolder::useExisting(qEnvironmentVariable(ChildFolder));
    RealFileDialogs dialogs;
    const auto step = [&](const char* name, const std::function<void()>& run) {
        std::printf("step %s\n", name);
        std::fflush(stdout);
        dialogs.clear();
        try {
            run();
        } catch (const db::DbError& e) {
            std::printf("threw %s\n", oneLine(e.message()).toUtf8().constData());
        } catch (const std::exception& e) {
            std::printf("threw %s\n", e.what());
        }
        for (const QString& text : dialogs.texts())
            std::printf("box %s\n", oneLine(text).toUtf8().constData());
        std::fflush(stdout);
    };
    step("export", pressing<frmOutport>(dialogs, &frmOutport::cmdBrowse));
    step("backup", pressing<frmBakDbf>(dialogs, &frmBakDbf::cmdFileName));
    step("word import", pressing<frmWordToDbs>(dialogs, &frmWordToDbs::cmdBrowse));
    step("exchange import", pressing<frmImport>(dialogs, &frmImport::cmdBrowse));
    step("legacy folder", pressing<frmOldDbf>(dialogs, &frmOldDbf::cmdFolder));
    // The table backup and the load of the old set, with what the limit leaves, then with the window open and
    // every descriptor left taken, where the failure names the shortage.
    const auto takingAll = [](bool all, const std::function<void()>& run) {
        std::vector<int> taken;
        for (int fd; all && (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        run();
        for (const int fd : taken)
            ::close(fd);
    };
    for (const bool all : {false, true}) {
        step(all ? "backup run, none left" : "backup run", [&] {
            frmBakDbf w(dialogs);
            w.show();
            for (int i = 0; i < w.lvw->topLevelItemCount(); ++i)
                if (w.lvw->topLevelItem(i)->text(0) == QStringLiteral("完成人员"))
                    w.lvw->topLevelItem(i)->setCheckState(0, Qt::Checked);
            w.txtFileName->setText(QDir(qEnvironmentVariable(ChildFolder))
                                       .filePath(all ? QStringLiteral("ry2.dbf") : QStringLiteral("ry.dbf")));
            takingAll(all, [&] { w.cmdOk->click(); });
        });
        step(all ? "legacy files, none left" : "legacy files", [&] {
            frmOldDbf w(dialogs);
            w.show();
            w.txtFolder->setText(qEnvironmentVariable(ChildSet));
            takingAll(all, [&] { w.cmdFile->click(); });
        });
        step(all ? "legacy load, none left" : "legacy load", [&] {
            frmOldDbf w(dialogs);
            w.show();
            w.txtFolder->setText(qEnvironmentVariable(ChildSet));
            w.cmdFile->click();
            takingAll(all, [&] { w.cmdLoad->click(); });
            std::printf("listed %d\n", legacy::rowsOf(w.lvw1[0])->rowCount());
        });
    }
    std::printf("finished\n");
    return 0;
}

// The 打印 of a print preview's toolbar.
QAction* previewPrint(QPrintPreviewDialog* preview)
{
    auto* toolbar = preview ? preview->findChild<QToolBar*>() : nullptr;
    return toolbar ? ScreenFit::toolBarAction(toolbar, QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                   : nullptr;
}

// The child in the mode "previews": started on the program folder like the program, it presses the 打印 of the
// summary report's print preview (the report loaded with the folder's one project) or of the document window's
// print preview, the summary report loaded beside it. Prints "step NAME" before it, "print dialog" when the print
// dialog shows (a timer closes it at once), every box ("box TEXT"), and "finished" at the end.
int previewsChild(int argc, char** argv)
{
    limitDescriptors(qEnvironmentVariableIntValue(ChildFree));
    QApplication app(argc, argv);
    UiConventions::install(app);
    if (PaintThreads::hold() == 0) {
        std::printf("finished\n");
        return 0;
    }
    TestProgramFolder::useExisting(qEnvironmentVariable(ChildFolder));
    ScriptedDialogs dialogs;
    // The summary report's preview runs modally: the timer presses its 打印 once, then closes it.
    bool reportPrinted = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&reportPrinted] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            std::printf("print dialog\n");
            std::fflush(stdout);
            dialog->reject();
        } else if (auto* preview = qobject_cast<report::ReportPreview*>(modal)) {
            if (std::exchange(reportPrinted, true))
                preview->reject();
            else if (QAction* print = previewPrint(preview))
                QTimer::singleShot(0, print, &QAction::trigger);
            else
                std::printf("no 打印\n");
        }
    });
    timer.start();
    const auto step = [&](const char* name, const std::function<void()>& run) {
        std::printf("step %s\n", name);
        std::fflush(stdout);
        dialogs.clear();
        try {
            run();
        } catch (const db::DbError& e) {
            std::printf("threw %s\n", oneLine(e.message()).toUtf8().constData());
        } catch (const std::exception& e) {
            std::printf("threw %s\n", e.what());
        }
        for (const QString& text : dialogs.texts())
            std::printf("box %s\n", oneLine(text).toUtf8().constData());
        std::fflush(stdout);
    };
    const QString preview = qEnvironmentVariable(ChildPreview);
    if (preview == QLatin1String("report"))
        step("report", [&] {
            frmRptHzb w(dialogs);
            w.show();
            w.cmdLoad->click();
            if (w.cmdPrint->isEnabled())
                w.cmdPrint->click();
            else
                std::printf("not loaded\n");
        });
    if (preview == QLatin1String("document"))
        step("document", [&] {
            // The summary report open beside the document window holds its connection's descriptors.
            frmRptHzb beside(dialogs);
            beside.show();
            beside.cmdLoad->click();
            docengine::WordApplication::setHeadless(false);
            docengine::WordApplication::setDialogs(&dialogs);
            docengine::WordApplication word;
            docengine::Document doc = word.documents().add();
            word.setVisible(true);
            word.selection().typeText(QStringLiteral("预览的文字"));
            docengine::DocumentWindow* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<docengine::DocumentWindow*>(top); found && found->isVisible())
                    w = found;
            if (!w || !QTest::qWaitFor([w] { return !w->isDriven(); }, 5000)) {
                std::printf("no window\n");
                return;
            }
            w->findChild<QAction*>(QStringLiteral("actionPrintPreview"))->trigger();
            auto* preview = w->findChild<QPrintPreviewDialog*>(QStringLiteral("printPreview"));
            if (QAction* print = previewPrint(preview))
                print->trigger();
            else
                std::printf("no 打印\n");
            if (preview)
                preview->close();
            word.quit();
            docengine::WordApplication::setDialogs(nullptr);
        });
    std::printf("finished\n");
    return 0;
}

} // namespace

void TestDescriptorLimits::windowsNameTheShortage_data()
{
    lowLimits();
}

// Short of descriptors, every file dialog, the table backup and the load of an old set either work or refuse with a
// box that names the shortage: the process is never stopped, and no box blames the disk, the permissions or a write
// for a read.
void TestDescriptorLimits::windowsNameTheShortage()
{
#if defined(VELK_SANITIZED) || defined(__SANITIZE_ADDRESS__)
    QSKIP("a process out of descriptors cannot be checked by the sanitizers");
#endif
    QFETCH(int, limit);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    const QString set = folder.filePath(QStringLiteral("old"));
    QVERIFY(QDir().mkpath(set));
    QVERIFY(legacy::writeSet(set, {{QStringLiteral("sb"), QStringLiteral("sb.dbf"),
                                    QJsonArray{legacy::project(QStringLiteral("2023001"))}}}));
    QProcess p;
    runChild(p, QStringLiteral("windows"), limit, folder.path(), {{ChildSet, set}});
    QVERIFY(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.endsWith(QStringLiteral("finished\n")), qPrintable(out));
    // What a box may say: that the work was done, or that too many files are open.
    const QStringList done{QStringLiteral("数据表备份完成 ！")};
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QStringLiteral("box ")) && !line.startsWith(QStringLiteral("threw ")))
            continue;
        const QString text = line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        if (done.contains(text))
            continue;
        QVERIFY2(text.contains(QStringLiteral("打开的文件太多")), qPrintable(out));
        for (const char* wrong : {"写入", "权限", "请检查当前用户", "磁盘"})
            QVERIFY2(!text.contains(QString::fromUtf8(wrong)), qPrintable(out));
        QVERIFY2(!holdsEnglish(text), qPrintable(out));
    }
    // With none left, the backup and the load fail and say why.
    const QString noneLeft = out.mid(out.indexOf(QStringLiteral("step backup run, none left")));
    QVERIFY2(noneLeft.count(QStringLiteral("打开的文件太多")) >= 3 && noneLeft.contains(QStringLiteral("listed 0")),
             qPrintable(out));
    // A few dozen descriptors are enough for all of it.
    if (limit >= 24) {
        QVERIFY2(out.count(QStringLiteral("dialog ")) == 5, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("数据表备份完成 ！")) && out.contains(QStringLiteral("listed 1")),
                 qPrintable(out));
    }
}

void TestDescriptorLimits::printPreviewsNameTheShortage_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<int>("limit");
    for (const char* preview : {"report", "document"})
        for (int limit = 8; limit <= 24; ++limit)
            QTest::addRow("%s, limit %d", preview, limit) << QString::fromLatin1(preview) << limit;
}

// Short of descriptors, the 打印 of the summary report's print preview and of the document window's either opens
// the print dialog or refuses with a box that names the shortage: the process is never stopped.
void TestDescriptorLimits::printPreviewsNameTheShortage()
{
#if defined(VELK_SANITIZED) || defined(__SANITIZE_ADDRESS__)
    QSKIP("a process out of descriptors cannot be checked by the sanitizers");
#endif
    QFETCH(QString, preview);
    QFETCH(int, limit);
    TestProgramFolder folder;
    insertProject(QStringLiteral("2023001"), {{QStringLiteral("年度"), QString::number(QDate::currentDate().year())},
                                              {QStringLiteral("推荐单位"), MyGlobal::UserUnitName},
                                              {QStringLiteral("推荐等级"), QStringLiteral("1")},
                                              {QStringLiteral("中文名称"), QStringLiteral("预览的项目")}});
    QProcess p;
    runChild(p, QStringLiteral("previews"), limit, folder.path(), {{ChildPreview, preview}});
    QVERIFY(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.endsWith(QStringLiteral("finished\n")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("no ")), qPrintable(out));
    // Every box names the shortage in the program's words, never with the engine's English beside them (the summary
    // report's 载入 at the lowest limits meets the engine's "unable to open database file").
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("box ")) || line.startsWith(QStringLiteral("threw "))) {
            QVERIFY2(line.contains(QStringLiteral("打开的文件太多")), qPrintable(out));
            QVERIFY2(!holdsEnglish(line.mid(line.indexOf(QLatin1Char(' ')) + 1)), qPrintable(out));
        }
    // The child either came to the print dialog or named the shortage on its way there (or had not a painting
    // thread to start with).
    if (out.startsWith(QStringLiteral("step ")))
        QVERIFY2(out.contains(QStringLiteral("print dialog")) != out.contains(QStringLiteral("打开的文件太多")),
                 qPrintable(out));
    // A few dozen descriptors are enough for the dialog.
    if (limit >= 24)
        QVERIFY2(out.contains(QStringLiteral("print dialog")), qPrintable(out));
}

void TestDescriptorLimits::startNamesTheShortage_data()
{
    lowLimits();
}

// Started with few descriptors, the program either starts as usual or ends with a box that names the shortage:
// never a box that sends the user to look at the database's permissions, never the window for the user's unit.
void TestDescriptorLimits::startNamesTheShortage()
{
#if defined(VELK_SANITIZED) || defined(__SANITIZE_ADDRESS__)
    QSKIP("a process out of descriptors cannot be checked by the sanitizers");
#endif
    QFETCH(int, limit);
    TestProgramFolder folder;
    UnitSettings::store(QStringLiteral("11"), QStringLiteral("北京市局"));
    QProcess p;
    runChild(p, QStringLiteral("start"), limit, folder.path());
    QVERIFY(p.waitForFinished(300000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(!out.contains(QStringLiteral("unit missing")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("请检查当前用户")) && !out.contains(QStringLiteral("没有写入权限")),
             qPrintable(out));
    // The shortage in the program's words, never with the engine's English beside them.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("box ")))
            QVERIFY2(!holdsEnglish(line.mid(4)), qPrintable(out));
    if (out.startsWith(QStringLiteral("started\n"))) {
        QCOMPARE(out, QStringLiteral("started\n"));
        return;
    }
    QVERIFY2(out.startsWith(QStringLiteral("ended\nbox ")) && out.contains(QStringLiteral("打开的文件太多")),
             qPrintable(out));
    // A score of descriptors is enough to start.
    QVERIFY2(limit < 20, qPrintable(out));
}

void TestDescriptorLimits::paintsAndRefusesWhenDescriptorsRunOut_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("limit"); // as for a process started with its standard descriptors alone
    for (const int limit : {16, 17, 18, 20, 32, 64})
        QTest::addRow("threads held, limit %d", limit) << "hold" << limit;
    // What the program did before: the first large painting needs a thread that cannot have its descriptor.
    QTest::newRow("threads not held, limit 64: stopped") << "none" << 64;
}

void TestDescriptorLimits::paintsAndRefusesWhenDescriptorsRunOut()
{
#if defined(VELK_SANITIZED) || defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime needs descriptors of its own (the undefined-behaviour checks probe memory through a
    // pipe) and takes every virtual call for one on a broken object when it cannot have them.
    QSKIP("a process out of descriptors cannot be checked by the sanitizers");
#endif
    QFETCH(QString, mode);
    QFETCH(int, limit);
    QTemporaryDir dir;
    QProcess p;
    runChild(p, mode, limit, dir.path());
    QVERIFY(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (mode == QLatin1String("none")) {
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        return;
    }
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Not one painting thread to be had, the program says so at its start; a few dozen descriptors are enough.
    if (out.startsWith(QStringLiteral("refused")) && limit < 32)
        return;
    QVERIFY2(out.contains(QStringLiteral("refusal ")) && out.contains(QStringLiteral("打开的文件太多")),
             qPrintable(out));
    QVERIFY2(out.endsWith(QStringLiteral("painted\n")), qPrintable(out));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariable(ChildMode) == QLatin1String("start"))
        return startChild(argc, argv);
    if (qEnvironmentVariable(ChildMode) == QLatin1String("windows"))
        return windowsChild(argc, argv);
    if (qEnvironmentVariable(ChildMode) == QLatin1String("previews"))
        return previewsChild(argc, argv);
    if (qEnvironmentVariableIsSet(ChildMode))
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    TestDescriptorLimits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_descriptor_limits.moc"
