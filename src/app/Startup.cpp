#include "app/Startup.h"

#include "app/frmSetUnit.h"
#include "core/MyGlobal.h"
#include "core/ProgramFolder.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "db/Upgrade.h"
#include "platform/dialogs/Dialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>

Startup::Startup(Dialogs& dialogs, const QString& programFolder)
    : m_dialogs(dialogs)
    , m_programFolder(programFolder)
{
}

Startup::~Startup() = default;

bool Startup::takeInstanceLock()
{
    // One lock per installation, held for the whole run: the system's lock on an empty file in the temporary
    // folder, which the operating system drops when the program ends, also when it crashes. (Nothing is written
    // or synced to take it, so the start does not wait for the disk.)
    const QByteArray key =
        QCryptographicHash::hash(QDir(m_programFolder).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_lock = std::make_unique<QFile>(
        QDir::temp().filePath(QStringLiteral("velk-%1.instance").arg(QString::fromLatin1(key))));
    return m_lock->open(QIODevice::ReadWrite) && ::flock(m_lock->handle(), LOCK_EX | LOCK_NB) == 0;
}

bool Startup::run()
{
    if (!takeInstanceLock()) {
        m_dialogs.message(nullptr, {QStringLiteral("本程序已经在运行中, 不能重复运行 !"), QStringLiteral("提示"),
                                    Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        return false;
    }

    MyGlobal::ProgramFolder = m_programFolder;
    MyGlobal::DatabasePath = ProgramFolder::databasePath(m_programFolder);
    if (!QFileInfo(MyGlobal::DatabasePath).isFile()) {
        m_dialogs.message(nullptr, {QStringLiteral("系统所需数据库文件") + QDir::toNativeSeparators(MyGlobal::DatabasePath)
                                        + QStringLiteral("不存在, 不能继续 !"),
                                    QStringLiteral("错误"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                                    Dialogs::Button::Ok});
        return false;
    }

    try {
        db::runStartupUpgrade(MyGlobal::DatabasePath);
    } catch (const db::DbError& e) {
        m_dialogs.message(nullptr, {e.message(), QStringLiteral("VELK"), Dialogs::Icon::Critical, Dialogs::Buttons::Ok,
                                    Dialogs::Button::Ok});
        return false;
    }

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
