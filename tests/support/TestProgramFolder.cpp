/*
 * Builds a throwaway program folder for one test and points the program's globals and per-user
 * settings at it. The free helpers open the database named by MyGlobal::DatabasePath, so they act
 * on whichever folder was set up last. The constructor makes the subfolders, then calls
 * useExisting on them, then creates the database if asked. The destructor waits for a background
 * checkpoint to end before the temporary folder is removed. Each helper opens a db::Database of
 * its own for a single statement.
 */
#include "TestProgramFolder.h"

#include "core/MyGlobal.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QDir>
#include <QSettings>

// m_dir, the temporary folder, already exists here, because members are built before the body
// runs.
TestProgramFolder::TestProgramFolder(bool withDatabase)
{
    QDir root(m_dir.path());
    // The folders are made before useExisting, so that the settings path it sets up points at the
    // "settings" folder that now exists.
    for (const char* d : {"Data", "doc", "work", "config", "Help", "settings"})
        root.mkpath(QString::fromLatin1(d));
    useExisting(m_dir.path());
    // Without a database, DatabasePath still names Data/dbMORB.Mdb, but no file has been made
    // there.
    if (withDatabase)
        db::Schema::createDatabase(databasePath());
}

void TestProgramFolder::useExisting(const QString& path)
{
    const QDir root(path);
    // From here on, a default-built QSettings writes an INI file under this folder's "settings"
    // folder and no longer touches the user's real store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath(QStringLiteral("settings")));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    // The reset comes first, so that no global set by an earlier test survives into this folder.
    MyGlobal::reset();
    MyGlobal::ProgramFolder = path;
    // This is the same path that databasePath() gives. It is worked out again here because a
    // static call has no folder object.
    MyGlobal::DatabasePath = root.filePath(QStringLiteral("Data/dbMORB.Mdb"));
    MyGlobal::MsgInputTooLong = MyGlobal::InputTooLongText;
    MyGlobal::UserUnitName = QStringLiteral("未知单位");
}

TestProgramFolder::~TestProgramFolder()
{
    // A run's copy of the log into the database (db::checkpointInBackground) holds the database's files until it
    // ends: the folder is removed after it, as the program ends after it.
    db::waitForBackgroundCheckpoint();
    // The globals are reset again, so that the next test cannot find them still pointing at a
    // folder that is about to be removed.
    MyGlobal::reset();
}

QString TestProgramFolder::databasePath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Data/dbMORB.Mdb"));
}

QString TestProgramFolder::filePath(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

int execSql(const QString& sql, const QVariantList& params)
{
    db::Database db(MyGlobal::DatabasePath);
    return db.execute(sql, params);
}

QVariant querySql(const QString& sql, const QVariantList& params)
{
    db::Database db(MyGlobal::DatabasePath);
    return db.scalar(sql, params);
}

// Columns follow the map's key order, which is sorted. For example, {B: 2, A: 1} gives the columns
// A, B with the values 1, 2 bound to the ? marks. lastInsertId is read on the same connection that
// ran the insert.
qint64 insertRow(const QString& table, const QVariantMap& fields)
{
    db::Database db(MyGlobal::DatabasePath);
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        names.append(db::quoteName(it.key()));
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(db::quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    return db.lastInsertId();
}

// 项目编号 always comes first, followed by the given fields in key order, all bound as parameters.
qint64 insertProject(const QString& projectNo, const QVariantMap& fields)
{
    db::Database db(MyGlobal::DatabasePath);
    QStringList names{QStringLiteral("\"项目编号\"")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{projectNo};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        names.append(db::quoteName(it.key()));
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    db.execute(QStringLiteral("INSERT INTO \"申报书\" (%1) VALUES (%2)")
                   .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    return db.lastInsertId();
}
