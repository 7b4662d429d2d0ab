#pragma once

#include "platform/dialogs/Dialogs.h"

// The real dialogs: QMessageBox, QInputDialog, QFileDialog and QFontDialog. The file and folder dialogs are Qt's
// own, never the desktop's, and tell file types by name alone (FileTypesByName): nothing but the engine opens the
// database's files while connections are open. A file or folder dialog opens only when the process has room for the
// descriptors it takes; without it, the user is told that too many files are open and the dialog counts as cancelled.
class QtDialogs : public Dialogs
{
public:
    Button message(QWidget* parent, const Message& message) override;
    Button listed(QWidget* parent, const Message& message, ListedEntries entries) override;
    std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString folder(QWidget* parent, const QString& title, const QString& dir) override;
    std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title) override;
};
