#pragma once

#include <QString>
#include <memory>

class Dialogs;
class QFile;

// The entry routine's work before the main window: the database path, one running copy only (a lock file in
// Data/), a database that the program can use, the schema upgrade, the side-file work a crash left undone,
// the shared warning text and the user's unit.
class Startup
{
public:
    Startup(Dialogs& dialogs, const QString& programFolder);
    ~Startup();

    // False when the program must end now (a missing or unusable database, a second copy, a failed upgrade); the
    // reason has been shown.
    bool run();

    // As long as no unit is stored (UserUnitName "未知单位"), shows the unit-setting window modally. False
    // when the user chose there to leave the program.
    bool chooseUnit();

    // The lock file that marks a running copy, in the program folder's Data/.
    static inline const QString LockFileName = QStringLiteral("dbMORB.lock");

private:
    enum class LockResult { Taken, HeldByAnother, CannotWrite };
    LockResult takeInstanceLock();

    Dialogs& m_dialogs;
    QString m_programFolder;
    std::unique_ptr<QFile> m_lock; // held locked for the whole run
};
