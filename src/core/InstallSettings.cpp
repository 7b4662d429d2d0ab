/*
 * Keeps the initial administrator password in an INI file in the program folder's config folder:
 * the reader takes only a trimmed, non-empty value, and the writer creates the file once and
 * returns early when it already exists.
 */
#include "core/InstallSettings.h"

#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace InstallSettings {

QString filePath(const QString& programFolder)
{
    return QDir(ProgramFolder::configFolder(programFolder)).filePath(FileName);
}

std::optional<QString> initialAdminPassword(const QString& programFolder)
{
    const QString path = filePath(programFolder);
    if (!QFile::exists(path))
        return std::nullopt;
    QSettings s(path, QSettings::IniFormat);
    // Blanks around the value are dropped, so a value of spaces alone reads as no password.
    const QString value = s.value(InitialAdminPasswordKey).toString().trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString randomPassword(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString result;
    result.reserve(length);
    auto* random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        result.append(alphabet.at(int(random->bounded(quint32(alphabet.size())))));
    return result;
}

WriteResult writeInitialAdminPassword(const QString& programFolder, QString* error)
{
    const QString path = filePath(programFolder);
    // An existing file returns before any password is made, so a run over a folder already laid
    // out leaves it as it is.
    if (QFile::exists(path))
        return WriteResult::AlreadyThere;

    // Written whole beside its name with the final permissions (never readable by others, not even for a moment),
    // then put under its name only if no file appeared there meanwhile.
    const QByteArray text = "; Initial administrator password of this installation, used while the database holds\n"
                            "; no password yet. Change it in the program after the first check (系统选项, 修改口令).\n"
                            "[General]\n" +
                            InitialAdminPasswordKey.toLatin1() + '=' + randomPassword(8).toLatin1() + '\n';
    files::AtomicFile file(path);
    file.setMode(0400);
    if (file.open() && file.write(text) && file.commitNew())
        return WriteResult::Written;
    // When writing failed but a file now stands under the name, the result is AlreadyThere and no
    // error text is set.
    if (QFile::exists(path))
        return WriteResult::AlreadyThere;
    if (error)
        *error = file.errorString();
    return WriteResult::Failed;
}

} // namespace InstallSettings
