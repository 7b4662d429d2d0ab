#pragma once

#include <QFileIconProvider>

class QApplication;

// The icons and type names of a file list told from each entry's name alone, never from its contents.
//
// Qt's own provider guesses a file's type by opening it and reading its first bytes (and lets the desktop theme
// do the same for the icon). A file list shown on the data folder would so open and close the database's
// "-wal" and "-shm" while the program's connections are open. Nothing in the process opens those files but the
// engine; every file list of the program uses this provider instead.
class FileTypesByName : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The one provider every file list of the program shares; it lives as long as the process.
    static FileTypesByName* shared();

    // For the whole program: no dialog is handed to the desktop (its file dialogs, loaded into the process, read
    // file contents on their own), and every file list that Qt makes inside a dialog of its own (the file dialog
    // behind the print dialog's "...", the print dialog's name completion) gets this provider before it first
    // lists a folder. Called once by the program's start, after the application object exists.
    static void installForApplication(QApplication& app);
};
