#pragma once

#include "platform/dialogs/ScriptedDialogs.h"

#include <QString>
#include <QTemporaryDir>

// A temporary program folder for one test: Data/dbMORB.Mdb (a fresh database with the reference rows),
// doc/, work/, config/ and Help/. Points MyGlobal at it (ProgramFolder, DatabasePath, MsgInputTooLong,
// UserUnitName) and keeps the per-user settings store inside it. Gives a ScriptedDialogs for the windows.
class TestProgramFolder
{
public:
    explicit TestProgramFolder(bool withDatabase = true);
    ~TestProgramFolder();

    QString path() const { return m_dir.path(); }
    QString databasePath() const;
    QString filePath(const QString& relative) const; // e.g. "work/1_附件内容.wrd"

    // Points MyGlobal and the settings store at a program folder made earlier, by another process (the
    // benchmarks' fresh processes run in the folder their parent made). The folder is left as it is.
    static void useExisting(const QString& path);

    ScriptedDialogs dialogs;

private:
    QTemporaryDir m_dir;
};

// Runs one SQL statement with parameters on the folder's database (fixtures and checks in tests).
int execSql(const QString& sql, const QVariantList& params = {});
// First column of the first row, or null.
QVariant querySql(const QString& sql, const QVariantList& params = {});
// Inserts a 申报书 row with the given fields (plus 项目编号) and returns its rowid.
qint64 insertProject(const QString& projectNo, const QVariantMap& fields = {});
// Inserts a row of the given fields into table and returns its rowid (its ID, where the table has one).
qint64 insertRow(const QString& table, const QVariantMap& fields);
