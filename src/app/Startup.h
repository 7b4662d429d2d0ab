#pragma once

#include <QString>
#include <memory>

class Dialogs;
class QFile;

// The entry routine's work before the main window: one running copy only, the database path, the schema
// upgrade, the shared warning text and the user's unit.
class Startup
{
public:
    Startup(Dialogs& dialogs, const QString& programFolder);
    ~Startup();

    // False when the program must end now (a second copy, a missing database, a failed upgrade); the reason
    // has been shown.
    bool run();

    // As long as no unit is stored (UserUnitName "未知单位"), shows the unit-setting window modally. False
    // when the user chose there to leave the program.
    bool chooseUnit();

private:
    bool takeInstanceLock();

    Dialogs& m_dialogs;
    QString m_programFolder;
    std::unique_ptr<QFile> m_lock; // held locked for the whole run
};
