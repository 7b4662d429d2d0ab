#include "app/Startup.h"

#include "app/frmSetUnit.h"
#include "core/LeftTemporaries.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/SideFileJournal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/DatabaseFile.h"
#include "db/ErrorText.h"
#include "db/Upgrade.h"
#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/docengine/WordApplication.h"
#include "platform/files/Descriptors.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <functional>
#include <sys/file.h>
#include <system_error>
#include <utility>

namespace {

// While the database is being checked: keeps the user's clicks, keys and shortcuts from every window, and starts the
// check once the main window has painted for the first time (that paint on the screen), or after a short wait for
// a window that does not paint at once (one started minimised).
class InputHold : public QObject
{
public:
    InputHold(QWidget* mainWindow, std::function<void()> startCheck)
        : m_mainWindow(mainWindow), m_startCheck(std::move(startCheck))
    {
        QTimer::singleShot(MaxWaitForPaint, this, [this] { start(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_mainWindow && event->type() == QEvent::Paint && m_startCheck)
            QTimer::singleShot(0, this, [this] { start(); });
        return event->isInputEvent() || event->type() == QEvent::Shortcut;
    }

private:
    static constexpr std::chrono::milliseconds MaxWaitForPaint{250};

    void start()
    {
        if (m_startCheck)
            std::exchange(m_startCheck, {})();
    }

    QWidget* m_mainWindow;
    std::function<void()> m_startCheck;
};

const QString ErrorTitle = QStringLiteral("错误");

// Shows why the program ends here; always false.
bool refuse(Dialogs& dialogs, const QString& text, const QString& title, Dialogs::Icon icon)
{
    dialogs.message(nullptr, {text, title, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
    return false;
}

} // namespace

Startup::Startup(Dialogs& dialogs, const QString& programFolder) : m_dialogs(dialogs), m_programFolder(programFolder) {}

Startup::~Startup()
{
    if (m_work.valid())
        m_work.wait();
}

Startup::LockResult Startup::takeInstanceLock()
{
    // One lock per installation, beside its database, held for the whole run: every copy started from this program
    // folder finds it, whatever its environment. It is the system's lock on an empty file, which the operating
    // system drops when the program ends, also when it is killed; nothing is written or synced to take it, so the
    // start does not wait for the disk.
    m_lock = std::make_unique<QFile>(QDir(ProgramFolder::dataFolder(m_programFolder)).filePath(LockFileName));
    if (!m_lock->open(QIODevice::ReadWrite)) {
        // A process out of descriptors cannot open the file, whatever the folder allows.
        const int err = errno;
        return files::outOfDescriptors(err) || files::freeDescriptors(1) == 0 ? LockResult::TooManyFiles
                                                                              : LockResult::CannotWrite;
    }
    if (::flock(m_lock->handle(), LOCK_EX | LOCK_NB) == 0)
        return LockResult::Taken;
    return errno == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::CannotWrite;
}

bool Startup::run()
{
    return begin() && finish();
}

bool Startup::begin()
{
    MyGlobal::ProgramFolder = m_programFolder;
    MyGlobal::DatabasePath = ProgramFolder::databasePath(m_programFolder);
    docengine::WordApplication::setReservedFiles(
        [](const QString& path) { return db::isDatabaseFile(path, MyGlobal::DatabasePath); });
    if (!QFileInfo(MyGlobal::DatabasePath).isFile())
        return refuse(m_dialogs,
                      QStringLiteral("系统所需数据库文件") + QDir::toNativeSeparators(MyGlobal::DatabasePath) +
                          QStringLiteral("不存在, 不能继续 !"),
                      ErrorTitle, Dialogs::Icon::Warning);

    const LockResult lock = takeInstanceLock();
    if (lock == LockResult::HeldByAnother)
        return refuse(m_dialogs, QStringLiteral("本程序已经在运行中, 不能重复运行 !"), QStringLiteral("提示"),
                      Dialogs::Icon::Warning);

    m_lockResult = lock;
    MyGlobal::MsgInputTooLong = MyGlobal::InputTooLongText;
    MyGlobal::UserUnitName = UnitSettings::unitName();
    return true;
}

Startup::Outcome Startup::checkDatabase(const QString& databasePath, const QString& programFolder, LockResult lock)
{
    // A database that cannot be used is refused before the user can act, with what to do about it.
    Outcome outcome;
    outcome.refusal = db::unusableReason(databasePath);
    if (outcome.refusal.isEmpty() && lock == LockResult::TooManyFiles)
        outcome.refusal = QStringLiteral("无法在文件夹“%1”中建立运行标记。\n")
                              .arg(QDir::toNativeSeparators(ProgramFolder::dataFolder(programFolder))) +
                          db::tooManyFilesSentence();
    if (outcome.refusal.isEmpty() && lock == LockResult::CannotWrite)
        outcome.refusal =
            QStringLiteral("无法在文件夹“%1”中建立运行标记：%2\n请让当前用户可以写入该文件夹，然后再启动本程序。")
                .arg(QDir::toNativeSeparators(ProgramFolder::dataFolder(programFolder)),
                     QStringLiteral("没有写入权限。"));
    if (!outcome.refusal.isEmpty())
        return outcome;

    try {
        db::runStartupUpgrade(databasePath);
        // What a crash left half done: side files of renumbered, deleted or imported projects, and files that an
        // import staged before a commit that never came.
        db::Database database(databasePath);
        outcome.filesLeft = SideFileJournal::replay(database, programFolder, &outcome.filesLost);
        outcome.filesLeft += SideFileJournal::removeStrays(database, programFolder);
        // The temporary files of an export or a backup that was killed while writing them.
        const LeftTemporaries::Left left = LeftTemporaries::removeLeft(programFolder, true);
        outcome.temporariesLeft = left.notRemoved;
        outcome.filesNotReplaced = left.notReplaced;
        outcome.commitsAway = left.away;
        // Imported projects whose rows the recovery of a damaged log left out while their side files were moved in;
        // once the log is wholly in the file, the record that named them has done its work.
        outcome.projectsStranded = SideFileJournal::stranded(database, programFolder);
        const auto forget = SideFileJournal::forgetPlacingOnCheckpoint(programFolder);
        const BusyPointer busy; // a log a crash left may be long to copy into the file
        if (database.checkpoint())
            forget();
    } catch (const db::DbError& e) {
        outcome.refusal = e.message();
    }
    return outcome;
}

bool Startup::report(const Outcome& outcome)
{
    if (!outcome.refusal.isEmpty())
        return refuse(m_dialogs, outcome.refusal, ErrorTitle, Dialogs::Icon::Critical);
    // Each list in a box that scrolls however many projects it names.
    const auto warnOf = [&](const QString& heading, const QStringList& entries) {
        if (!entries.isEmpty())
            m_dialogs.listed(
                m_mainWindow,
                {heading, QStringLiteral("提示"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok},
                entries);
    };
    warnOf(QStringLiteral("下列项目附属文件未能改名或删除（可能正被其他程序打开），程序下次启动时会再试："),
           outcome.filesLeft);
    warnOf(QStringLiteral("上次导出或备份中断时留下的下列临时文件未能删除（可能没有删除权限），程序下次启动时会再试："),
           outcome.temporariesLeft);
    warnOf(QStringLiteral("上次备份中断时，下列文件已被换成或改成了别的内容，程序没有覆盖它们；"
                          "程序写的文件保存在括号中的位置，请查看后自行处理："),
           outcome.filesNotReplaced);
    if (!outcome.filesNotReplaced.isEmpty())
        LeftTemporaries::forgetNamed(m_programFolder);
    warnOf(QStringLiteral("上次备份中断时，下列文件夹中的备份文件尚未写完，而这些文件夹现在无法访问"
                          "（可能是移动磁盘没有插入）。请接上后再启动本程序，程序会把备份完成："),
           outcome.commitsAway);
    warnOf(QStringLiteral("上次导入的下列项目附属文件已不在工作文件夹中，未能放入项目，请重新导入或在项目中补做："),
           outcome.filesLost);
    warnOf(QStringLiteral("下列项目曾经导入，其附属文件仍在工作文件夹中，但数据库中已没有这些项目的记录"
                          "（上次运行可能异常中断，导入的数据未能保存）。附属文件已原样保留，请重新导入这些项目："),
           outcome.projectsStranded);
    return true;
}

bool Startup::finish()
{
    if (m_finished)
        return true;
    m_finished = true;
    return report(checkDatabase(MyGlobal::DatabasePath, m_programFolder, m_lockResult));
}

void Startup::finishWhileShown(QWidget& mainWindow)
{
    if (m_finished)
        return;
    m_finished = true;
    m_mainWindow = &mainWindow;
    m_notice = std::make_unique<QObject>();
    // The check starts once the window is on the screen, so that it does not take the processor from the making
    // and painting of the window.
    m_inputHold = std::make_unique<InputHold>(&mainWindow, [this] { startCheck(); });
    QCoreApplication::instance()->installEventFilter(m_inputHold.get());
}

void Startup::startCheck()
{
    // The work reads only what it is given here, and posts its end to the notice object, which lives in this thread.
    QObject* notice = m_notice.get();
    const auto work = [this, notice, databasePath = MyGlobal::DatabasePath, programFolder = m_programFolder,
                       lock = m_lockResult] {
        Outcome outcome = checkDatabase(databasePath, programFolder, lock);
        QMetaObject::invokeMethod(
            notice, [this] { finishInLoop(); }, Qt::QueuedConnection);
        return outcome;
    };
    try {
        m_work = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, with the window on the screen as it is.
        m_work = std::async(std::launch::deferred, work);
        m_work.wait();
    }
}

void Startup::finishInLoop()
{
    m_inputHold.reset(); // the boxes below take the user's answers
    const Outcome outcome = m_work.get();
    if (outcome.refusal.isEmpty()) {
        report(outcome);
        return;
    }
    // Only the reason stays on the screen; closing the main window then ends the program.
    m_mainWindow->hide();
    report(outcome);
    m_mainWindow->close();
}

bool Startup::unitMissing() const
{
    return MyGlobal::UserUnitName == UnitSettings::UnknownUnit;
}

bool Startup::chooseUnit()
{
    while (MyGlobal::UserUnitName == UnitSettings::UnknownUnit) {
        frmSetUnit window(m_dialogs);
        window.exec();
        if (window.quitRequested())
            return false;
    }
    return true;
}
