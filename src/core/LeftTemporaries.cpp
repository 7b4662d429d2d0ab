#include "core/LeftTemporaries.h"

#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace LeftTemporaries {

namespace {

QString recordPath(const QString& programFolder)
{
    return QDir(ProgramFolder::dataFolder(programFolder)).filePath(QStringLiteral(".未完成的导出文件"));
}

QStringList readRecord(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeRecord(const QString& path, const QStringList& names, QString* error = nullptr)
{
    if (names.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    return files::writeFileAtomically(path, (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

// Whether something stands under the name (a dangling link included).
bool present(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

bool note(const QString& programFolder, const QString& temporary)
{
    if (programFolder.isEmpty() || temporary.isEmpty())
        return true;
    const QString path = recordPath(programFolder);
    QStringList names = readRecord(path);
    const QString name = QFileInfo(temporary).absoluteFilePath();
    if (names.contains(name))
        return true;
    names.append(name);
    return writeRecord(path, names);
}

void forget(const QString& programFolder, const QString& temporary)
{
    if (programFolder.isEmpty() || temporary.isEmpty())
        return;
    const QString path = recordPath(programFolder);
    QStringList names = readRecord(path);
    if (names.removeAll(QFileInfo(temporary).absoluteFilePath()) > 0)
        writeRecord(path, names);
}

QStringList removeLeft(const QString& programFolder)
{
    QStringList left;
    if (programFolder.isEmpty())
        return left;
    const QString path = recordPath(programFolder);
    const QStringList names = readRecord(path);
    if (names.isEmpty())
        return left;
    // The names that AtomicFile gives its temporaries, ".<target>.XXXXXX": nothing else is ever removed here.
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    QStringList kept;
    for (const QString& name : names) {
        if (!temporary.match(QFileInfo(name).fileName()).hasMatch())
            continue;
        bool all = true;
        for (const QString& suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString file = name + suffix;
            if (present(file) && !QFile::remove(file)) {
                all = false;
                left.append(QDir::toNativeSeparators(file));
            }
        }
        if (!all)
            kept.append(name);
    }
    writeRecord(path, kept);
    return left;
}

files::TemporaryWatch recordTemporaries(const QString& programFolder,
                                        std::function<void(const QString& temporary)> afterNoted)
{
    removeLeft(programFolder);
    return files::TemporaryWatch(
        [programFolder, afterNoted = std::move(afterNoted)](const QString& temporary) {
            note(programFolder, temporary);
            if (afterNoted)
                afterNoted(temporary);
        },
        [programFolder](const QString& temporary) { forget(programFolder, temporary); });
}

} // namespace LeftTemporaries
