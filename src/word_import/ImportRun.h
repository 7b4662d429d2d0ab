#pragma once

#include "core/SideFiles.h"

#include <QString>
#include <QStringList>

class Dialogs;
class ImportContext;
class QProgressBar;
class QWidget;
namespace db {
class Database;
}

// The import run of 转换: checks the file, opens it read-only in a document application of its own, checks the
// title on lines 2 to 5, walks the document (ReadDocument), writes the project in one transaction, closes the
// document without saving, and copies the side files into the work folder (asking before it replaces one).
// Every failure is shown through dialogs; the run never throws.
class ImportRun
{
public:
    enum class Outcome {
        NotStarted,  // a check before the document was opened refused it, or the application did not start
        NotDocument, // the file could not be opened, or failed the title check
        NotImported, // the walk ran but nothing was written (a failure, a cancelled prompt, no number)
        Imported,    // the project was written
    };

    ImportRun(db::Database& db, Dialogs& dialogs, QWidget* parent) : m_db(db), m_dialogs(dialogs), m_parent(parent) {}

    QProgressBar* progressBar = nullptr;

    Outcome run(const QString& fileText, const QString& year);

    // The project number of the last run (empty until section 一 gave it) and its IdCheckPending.
    QString projectNo() const { return m_projectNo; }
    bool idCheckPending() const { return m_idCheckPending; }

private:
    // Before the commit: copies the side files that lie beside the document (fileName) under their staged names,
    // and marks in ctx which staged files are to be moved in and which ones only on the user's answer (their
    // places are taken). Returns the copies made. A copy that fails is reported; the project is imported without it.
    QStringList stageSideFiles(ImportContext& ctx, const QString& fileName);
    // Whether the user lets a staged side file replace the one in its place.
    bool replaceAsked(SideFiles::Kind kind);

    db::Database& m_db;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    QString m_projectNo;
    bool m_idCheckPending = false;
};
