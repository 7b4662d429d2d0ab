#include "platform/dialogs/FileTypesByName.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>

namespace {

// Gives the file lists inside a dialog the name-only provider when the dialog is polished, just before it is
// first shown. A file list asks its provider only as it takes in the entries that its listing thread found,
// on this thread once the event loop runs; a dialog made and shown without a turn of the event loop in between
// (as Qt's own static dialogs are) has asked nothing yet.
class NameOnlyFileLists : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog)
            return false;
        FileTypesByName* byName = FileTypesByName::shared();
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            if (files->iconProvider() != byName)
                files->setIconProvider(byName);
        }
        for (QFileSystemModel* model : dialog->findChildren<QFileSystemModel*>())
            if (model->iconProvider() != byName)
                model->setIconProvider(byName);
        return false;
    }
};

} // namespace

QIcon FileTypesByName::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QIcon FileTypesByName::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QIcon themed = QIcon::fromTheme(mime.iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString FileTypesByName::type(const QFileInfo& info) const
{
    // Only a regular file's type is guessed from contents; drives, folders and links are told without.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

FileTypesByName* FileTypesByName::shared()
{
    static FileTypesByName* const provider = new FileTypesByName; // used by file lists up to the process's end
    return provider;
}

void FileTypesByName::installForApplication(QApplication& app)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    app.installEventFilter(new NameOnlyFileLists(&app));
}
