#include "db/ErrorText.h"
#include "db/Database.h"
#include "platform/files/Descriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

namespace db {

namespace {

// Below this much free space the database cannot be trusted to take the next change.
constexpr qulonglong MinimumFreeBytes = 1024 * 1024;

const QByteArray SqliteHeader("SQLite format 3\0", 16);

QString restoreAdvice(const QString& file)
{
    return QStringLiteral("请把备份的数据库文件复制为“%1”，然后再启动本程序。").arg(file);
}

// The engine's words about a failure that a user may read after the program's sentence for it: none when they are
// only the engine's general words for a kind of failure ("unable to open database file", "disk I/O error"), of
// whatever kind, which are English and say no more than the sentence of the failure's code; words of the engine's
// own about this failure (a table's name, a constraint) as they stand.
QString engineDetail(const QString& engineText)
{
    const QByteArray text = engineText.toUtf8();
    for (int kind = SQLITE_ERROR; kind <= SQLITE_WARNING; ++kind)
        if (text == sqlite3_errstr(kind))
            return {};
    if (text == sqlite3_errstr(SQLITE_ABORT_ROLLBACK))
        return {};
    return engineText;
}

// The start-up message for a failure of the engine while the file was opened and checked. systemErrno is the
// engine's last system error: a process out of file descriptors cannot open the file (or the engine's temporary
// files) whatever its permissions, and is told that cause.
QString reasonForCode(int code, const QString& file, const QString& engineText, int systemErrno = 0)
{
    const QString detail = engineDetail(engineText);
    const QString engine = detail.isEmpty() ? QString() : QStringLiteral("\n（%1）").arg(detail);
    if (files::outOfDescriptors(systemErrno) && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR))
        return QStringLiteral("无法打开数据库文件“%1”。\n").arg(file) + tooManyFilesSentence() + engine;
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("文件“%1”不是本程序的数据库。\n").arg(file) + restoreAdvice(file) + engine;
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件“%1”已损坏，不能使用。\n").arg(file) + restoreAdvice(file) + engine;
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，无法使用数据库文件“%1”。\n请清理该磁盘，然后再启动本程序。").arg(file) +
               engine;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("数据库文件“%1”是只读的，本程序无法在其中保存数据。\n"
                              "请去掉该文件的只读属性（或让当前用户可以写入它），然后再启动本程序。")
                   .arg(file) +
               engine;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库文件“%1”正被其他程序使用。\n请关闭使用它的程序，然后再启动本程序。").arg(file) +
               engine;
    default:
        return QStringLiteral(
                   "无法打开数据库文件“%1”。\n请检查当前用户能否读写该文件及其所在的文件夹，然后再启动本程序。")
                   .arg(file) +
               engine;
    }
}

// The first bytes of the file of a connection, read through the engine's own descriptor: nothing but SQLite opens a
// database file, since closing any other descriptor of it would drop the locks that the process's connections hold
// on it. *code receives the read's result (SQLITE_IOERR_SHORT_READ for a shorter file, whose missing bytes are 0).
QByteArray headerOf(sqlite3* handle, int size, int* code)
{
    QByteArray header(size, '\0');
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) {
        *code = SQLITE_CANTOPEN;
        return {};
    }
    *code = f->pMethods->xRead(f, header.data(), size, 0);
    return header;
}

} // namespace

QString errorSentence(int code)
{
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("数据库文件是只读的，不能保存修改。请检查数据库文件及其所在的文件夹是否允许写入。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足，数据库不能保存修改。请清理磁盘后再试。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏或不是本程序的数据库。请用备份的数据库文件替换它。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他窗口或程序使用，请稍后再试。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件。请检查该文件是否存在，当前用户能否读写它。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错（磁盘可能已满或已损坏）。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的约束（例如编号重复或必填的值为空）。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，数据库不能完成这项操作。");
    default:
        return QStringLiteral("数据库操作出错。");
    }
}

QString tooManyFilesSentence()
{
    return QStringLiteral("打开的文件太多，系统不能再为数据库打开文件（包括它的临时文件）。请关闭其他程序后再试。");
}

QString errorText(int code, const QString& engineText, int systemErrno)
{
    // Out of descriptors, the engine cannot open its temporary files either, and says only that it cannot open a
    // file: the user is told the cause, not to look for the database.
    const QString sentence =
        files::outOfDescriptors(systemErrno) && ((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR)
            ? tooManyFilesSentence()
            : errorSentence(code);
    const QString detail = engineDetail(engineText);
    return detail.isEmpty() ? sentence : sentence + QLatin1Char('\n') + detail;
}

QString readRefusal(const QString& path, int code)
{
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(path);
    // A read-only mount refuses a new file even to the superuser (EROFS), as it refuses the engine.
    const bool placeWritable = ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
    if (code == SQLITE_READONLY_ROLLBACK) {
        const QString journal = QDir::toNativeSeparators(path + QStringLiteral("-journal"));
        return QStringLiteral(
                   "数据文件“%1”中有一次没有写完的修改（留在同名的日志文件“%2”中），读取之前必须先撤销这次修改。")
                   .arg(file, journal) +
               (placeWritable ? QStringLiteral("本程序读取数据文件时不改动它，无法撤销这次修改，所以不能读取。")
                              : QStringLiteral("该文件在只读的位置，这次修改在那里无法撤销，所以不能读取。")) +
               QStringLiteral("\n请重新导出该文件后再试。");
    }
    if ((code & 0xff) != SQLITE_CANTOPEN || placeWritable || !info.isFile() || !info.isReadable())
        return {};
    const QString index = path + QStringLiteral("-shm");
    if (QFileInfo::exists(index))
        return {};
    // Bytes 18 and 19 of the header, the versions for writing and reading, are 2 in a file kept with a log. Read
    // through a connection of the engine's own, which opens the file without reading it yet.
    sqlite3* handle = nullptr;
    configureEngine();
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    int read = SQLITE_CANTOPEN;
    const QByteArray header = opened == SQLITE_OK ? headerOf(handle, 20, &read) : QByteArray();
    sqlite3_close_v2(handle);
    if (read != SQLITE_OK || !header.startsWith(SqliteHeader) || header[18] != 2 || header[19] != 2)
        return {};
    return QStringLiteral("数据文件“%1”是以预写日志（WAL）方式保存的，读取它要用到同一文件夹中的共享内存文件“%2”。"
                          "这个共享内存文件不存在，而数据文件在只读的位置（或当前用户不能写入的文件夹），"
                          "无法在那里建立它，所以不能读取。\n"
                          "请把数据文件（连同同名的“-wal”文件，如果有）复制到可以写入的文件夹后再试。")
        .arg(file, QDir::toNativeSeparators(index));
}

QString unusableReason(const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());

    // Nothing but SQLite opens the file: closing any other descriptor of it would drop the locks that the
    // program's open connections hold on it, and another process could then take the write-ahead log from under
    // them. The header is therefore read by the engine, on a connection of the check's own.
    sqlite3* handle = nullptr;
    const QByteArray p = path.toUtf8();
    configureEngine();
    int rc = sqlite3_open_v2(p.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    QString problem;
    const auto closeWith = [&](const QString& reason) {
        sqlite3_close_v2(handle);
        return reason;
    };
    if (rc != SQLITE_OK) {
        problem = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
        return closeWith(reasonForCode(SQLITE_CANTOPEN, file, problem, handle ? sqlite3_system_errno(handle) : 0));
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, 5000);
    // An SQLite file begins with its own 16 bytes, read here through the engine's own descriptor. An empty file
    // (which SQLite itself would take for a new database) reads short and fails as well.
    {
        int read = SQLITE_OK;
        const QByteArray header = headerOf(handle, int(SqliteHeader.size()), &read);
        if ((read != SQLITE_OK && read != SQLITE_IOERR_SHORT_READ) || header != SqliteHeader)
            return closeWith(reasonForCode(
                read == SQLITE_OK || read == SQLITE_IOERR_SHORT_READ ? SQLITE_NOTADB : read, file, QString(),
                read == SQLITE_OK || read == SQLITE_IOERR_SHORT_READ ? 0 : sqlite3_system_errno(handle)));
    }

    // The database writes its journal beside itself, so the folder must take new files as well.
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        return closeWith(
            QStringLiteral("数据库文件“%1”所在的文件夹“%2”不允许写入，本程序无法在其中保存数据。\n"
                           "请让当前用户可以写入该文件夹（或把整个程序文件夹复制到可以写入的位置），然后再启动本程序。")
                .arg(file, folder));
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return closeWith(reasonForCode(SQLITE_READONLY, file, QString()));

    struct statvfs fs = {};
    if (::statvfs(QFile::encodeName(info.absolutePath()).constData(), &fs) == 0 &&
        qulonglong(fs.f_bavail) * fs.f_frsize < MinimumFreeBytes)
        return closeWith(reasonForCode(SQLITE_FULL, file, QString()));

    if (sqlite3_db_readonly(handle, "main") == 1) {
        rc = SQLITE_READONLY;
    } else {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const QString result = text ? QString::fromUtf8(text) : QString();
                if (result == QLatin1String("ok")) {
                    rc = SQLITE_OK;
                } else {
                    rc = SQLITE_CORRUPT;
                    problem = result;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK && problem.isEmpty())
        problem = QString::fromUtf8(sqlite3_errmsg(handle));
    return closeWith(rc == SQLITE_OK ? QString() : reasonForCode(rc, file, problem, sqlite3_system_errno(handle)));
}

} // namespace db
