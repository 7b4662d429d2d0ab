#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <memory>

class Dialogs;
class QFile;
class QObject;
class QWidget;

// The entry routine's work before the main window: the database path, one running copy only (a lock file in
// Data/), a database that the program can use, the schema upgrade, the side-file work a crash left undone,
// the shared warning text and the user's unit.
//
// The check of the database reads the whole file, which takes longer than making and showing the main window.
// The program therefore starts in two halves: begin() does the quick refusals; the check, the upgrade and the
// side-file work then run either at once (finish()) or, once the main window is shown, on a thread of their own
// (finishWhileShown()), while the user's clicks and keys are held, so that a database that cannot be used still
// ends the program before the user could act on it.
class Startup
{
public:
    Startup(Dialogs& dialogs, const QString& programFolder);
    // Waits for the database work if it still runs.
    ~Startup();

    // Everything before the main window, in order: begin() and finish(). False when the program must end now (a
    // missing or unusable database, a second copy, a failed upgrade); the reason has been shown.
    bool run();

    // Refuses a missing database and a second copy, and sets the shared texts and the user's unit. False when the
    // program must end now; the reason has been shown.
    bool begin();
    // After begin(): checks and upgrades the database and finishes the side-file work, then shows the outcome: why
    // the program cannot go on (false), or which side files were left where they are (a warning, true).
    bool finish();
    // After begin(), with the main window shown: does the work of finish() on a thread of its own, once the window
    // has painted, and holds the user's input meanwhile; the outcome is then shown from the event loop. A database
    // that cannot be used hides the window, shows why and closes the window, which ends the program. Does nothing
    // when finish() has already run.
    void finishWhileShown(QWidget& mainWindow);

    // Whether no unit is stored yet (UserUnitName "未知单位"): the unit window must come before the main window.
    bool unitMissing() const;
    // As long as no unit is stored (UserUnitName "未知单位"), shows the unit-setting window modally. False
    // when the user chose there to leave the program.
    bool chooseUnit();

    // The lock file that marks a running copy, in the program folder's Data/.
    static inline const QString LockFileName = QStringLiteral("dbMORB.lock");

private:
    enum class LockResult { Taken, HeldByAnother, CannotWrite, TooManyFiles };
    LockResult takeInstanceLock();

    // What the database work found: why the database cannot be used (empty when it can), the side files that
    // could not be renamed or deleted, those that an import was to put in place but that are gone, and the
    // imported projects whose side files stand in the work folder while their rows are gone.
    struct Outcome
    {
        QString refusal;
        QStringList filesLeft;
        QStringList temporariesLeft;  // of an export or a backup that was killed, which could not be removed
        QStringList filesNotReplaced; // targets of a killed backup that hold files it did not make, left alone
        QStringList commitsAway;      // folders of a killed backup that are not there now
        QStringList filesLost;
        QStringList projectsStranded;
    };
    static Outcome checkDatabase(const QString& databasePath, const QString& programFolder, LockResult lock);
    bool report(const Outcome& outcome);
    void startCheck();
    void finishInLoop();

    Dialogs& m_dialogs;
    QString m_programFolder;
    std::unique_ptr<QFile> m_lock; // held locked for the whole run
    LockResult m_lockResult = LockResult::CannotWrite;
    bool m_finished = false; // the database work has begun or is done; finish() and finishWhileShown() act once
    QWidget* m_mainWindow = nullptr;
    std::unique_ptr<QObject> m_inputHold; // an application event filter while the user's input is held
    std::unique_ptr<QObject> m_notice;    // lives in the main thread; the database work posts its end to it
    std::future<Outcome> m_work;          // declared last: it is waited for before the members above go
};
