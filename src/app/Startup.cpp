#include "app/Startup.h"

#include "app/frmSetUnit.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/SideFileJournal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/ErrorText.h"
#include "db/Upgrade.h"
#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/file.h>

Startup::Startup(Dialogs& dialogs, const QString& programFolder)
    : m_dialogs(dialogs)
    , m_programFolder(programFolder)
{
}

Startup::~Startup() = default;

Startup::LockResult Startup::takeInstanceLock()
{
    // One lock per installation, beside its database, held for the whole run: every copy started from this program
    // folder finds it, whatever its environment. It is the system's lock on an empty file, which the operating
    // system drops when the program ends, also when it is killed; nothing is written or synced to take it, so the
    // start does not wait for the disk.
    m_lock = std::make_unique<QFile>(QDir(ProgramFolder::dataFolder(m_programFolder)).filePath(LockFileName));
    if (!m_lock->open(QIODevice::ReadWrite))
        return LockResult::CannotWrite;
    if (::flock(m_lock->handle(), LOCK_EX | LOCK_NB) == 0)
        return LockResult::Taken;
    return errno == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::CannotWrite;
}

bool Startup::run()
{
    const auto refuse = [this](const QString& text, const QString& title, Dialogs::Icon icon) {
        m_dialogs.message(nullptr, {text, title, icon, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return false;
    };

    MyGlobal::ProgramFolder = m_programFolder;
    MyGlobal::DatabasePath = ProgramFolder::databasePath(m_programFolder);
    if (!QFileInfo(MyGlobal::DatabasePath).isFile())
        return refuse(QStringLiteral("系统所需数据库文件") + QDir::toNativeSeparators(MyGlobal::DatabasePath)
                          + QStringLiteral("不存在, 不能继续 !"),
                      QStringLiteral("错误"), Dialogs::Icon::Warning);

    const LockResult lock = takeInstanceLock();
    if (lock == LockResult::HeldByAnother)
        return refuse(QStringLiteral("本程序已经在运行中, 不能重复运行 !"), QStringLiteral("提示"), Dialogs::Icon::Warning);

    // A database that cannot be used is refused before any window opens, with what to do about it.
    QString unusable = db::unusableReason(MyGlobal::DatabasePath);
    if (unusable.isEmpty() && lock == LockResult::CannotWrite)
        unusable = QStringLiteral("无法在文件夹“%1”中建立运行标记：%2\n请让当前用户可以写入该文件夹，然后再启动本程序。")
                       .arg(QDir::toNativeSeparators(ProgramFolder::dataFolder(m_programFolder)),
                            QStringLiteral("没有写入权限。"));
    if (!unusable.isEmpty())
        return refuse(unusable, QStringLiteral("错误"), Dialogs::Icon::Critical);

    QStringList filesLeft;
    try {
        db::runStartupUpgrade(MyGlobal::DatabasePath);
        // What a crash left half done: side files of renumbered or deleted projects.
        db::Database database(MyGlobal::DatabasePath);
        filesLeft = SideFileJournal::replay(database, m_programFolder);
    } catch (const db::DbError& e) {
        return refuse(e.message(), QStringLiteral("错误"), Dialogs::Icon::Critical);
    }
    if (!filesLeft.isEmpty())
        m_dialogs.warn(nullptr,
                       QStringLiteral("下列项目附属文件未能改名或删除（可能正被其他程序打开），程序下次启动时会再试：\n%1")
                           .arg(filesLeft.join(QLatin1Char('\n'))),
                       QStringLiteral("提示"));

    MyGlobal::MsgInputTooLong = MyGlobal::InputTooLongText;
    MyGlobal::UserUnitName = UnitSettings::unitName();
    return true;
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
