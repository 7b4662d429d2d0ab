#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QString>
#include <QStringList>

class ImportListModel;
class QProgressBar;
class QWidget;
namespace db {
class Database;
}

// One run of the import window's 导入 over the ticked projects of its list: each project is written into the system
// database through ImportStore::ProjectWriter, an existing one only after a Yes to the overwrite question (No passes
// it over, Cancel ends the run), with its child rows and, when asked, the side files that lie beside the exchange
// file. The projects written are committed together (ProjectWriter::settle); every box is shown with nothing
// pending, so the user is never asked anything while stored work waits for the disk. The boxes of the run (a
// question, a project that failed) are shown as it goes; the closing box is the caller's, in the result.
class ExchangeImportRun
{
public:
    struct Result
    {
        bool ran = false; // false: nothing was ticked, or the writer could not start (its box has been shown)
        int selected = 0;
        int added = 0;
        int overwritten = 0;
        int failed = 0;
        bool sideFilesSkipped = false; // a project stored without the side files it was to bring
        QStringList cutProjects;       // stored with texts cut to fit their fields
        QStringList failedProjects;    // not stored, in their order (their reasons were shown as they failed)
        // The closing box: what it says, and its icon.
        QString text;
        Dialogs::Icon icon = Dialogs::Icon::Information;
    };

    ExchangeImportRun(db::Database& system, Dialogs& dialogs, QWidget* parent)
        : m_system(system), m_dialogs(dialogs), m_parent(parent)
    {
    }

    QProgressBar* progressBar = nullptr;

    // Imports the ticked projects of `list` from `file`, the exchange file at filePath; copySideFiles: with the side
    // files found beside it under the file's numbers. Never throws.
    Result run(db::Database& file, const QString& filePath, const ImportListModel& list, bool copySideFiles);

private:
    // The closing box of a run, from its counts.
    static void close(Result& result);

    db::Database& m_system;
    Dialogs& m_dialogs;
    QWidget* m_parent;
};
