// velk-mkfolder PROGRAM_FOLDER RESOURCES_FOLDER
// Lays out a program folder: Data/dbMORB.Mdb (created fresh when missing), doc/, work/, config/ (with the
// installation settings file holding a random initial administrator password, written once), Help/ (the help
// pages copied from RESOURCES_FOLDER/help). Never overwrites the database or a user's file.
#include "core/InstallSettings.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/files/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: velk-mkfolder PROGRAM_FOLDER RESOURCES_FOLDER\n";
        return 2;
    }
    QDir root(args.at(1));
    const QDir resources(args.at(2));
    for (const char* d : {"Data", "doc", "work", "config", "Help"}) {
        if (!root.mkpath(QString::fromLatin1(d))) {
            err << "cannot create " << root.filePath(QString::fromLatin1(d)) << "\n";
            return 1;
        }
    }

    const QString database = root.filePath(QStringLiteral("Data/dbMORB.Mdb"));
    if (!QFileInfo::exists(database)) {
        try {
            db::Schema::createDatabase(database);
        } catch (const db::DbError& e) {
            QFile::remove(database);
            err << "cannot create the database: " << e.message() << "\n";
            return 1;
        }
    }

    QString error;
    if (InstallSettings::writeInitialAdminPassword(root.path(), &error) == InstallSettings::WriteResult::Failed) {
        err << "cannot write " << InstallSettings::filePath(root.path()) << ": " << error << "\n";
        return 1;
    }

    const QDir help(resources.filePath(QStringLiteral("help")));
    const QStringList pages = help.entryList(QDir::Files);
    for (const QString& page : pages) {
        const QString target = root.filePath(QStringLiteral("Help/") + page);
        QString error;
        if (!files::copyFileAtomically(help.filePath(page), target, &error)) {
            err << "cannot copy " << page << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
