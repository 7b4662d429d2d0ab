#include "ChildProcess.h"

#include "db/Database.h"
#include "exchange/ExchangeFile.h"

#include <QtTest>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

// Opening an exchange file for reading where the cause of a refusal lies beside the file: the refusal names it.
class TestExchangeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void causesBesideTheFileAreNamed_data();
    void causesBesideTheFileAreNamed();
};

namespace {

// A file of one table and row, kept with a write-ahead log when wal is set; the connection stays open so that the
// caller can copy the files as they stand.
std::unique_ptr<db::Database> makeFile(const QString& path, bool wal)
{
    auto db = std::make_unique<db::Database>(path, true);
    if (wal)
        db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    db->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    db->execute(QStringLiteral("CREATE TABLE t (x)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    return db;
}

// Writes text into one of the process's own files in /proc (a user namespace's maps).
bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    return ::close(fd) == 0 && written;
}

// Makes this process (a forked child) see `place` read-only, in a mount namespace of its own: within a user
// namespace of its own where the kernel allows one (its user is then that namespace's superuser, mapped to the
// user it was), otherwise as the superuser. Whether it could.
bool mountReadOnly(const QByteArray& place)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(place.constData(), place.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // A mount that came from outside a user namespace keeps its nosuid, nodev, noexec and access-time flags there:
    // the remount names them again.
    struct statvfs st = {};
    if (::statvfs(place.constData(), &st) != 0)
        return false;
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    const std::pair<unsigned long, unsigned long> kept[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                                                            {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                                                            {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto& [seen, flag] : kept)
        if (st.f_flag & seen)
            flags |= flag;
    return ::mount(nullptr, place.constData(), nullptr, flags, nullptr) == 0;
}

// What openForReading says of a file in a child process that sees the file's folder read-only.
struct ReadOnlyOpening
{
    enum class End {
        Read,    // the child opened the file: text is "" when the file was read, the refusal's text otherwise
        NoMount, // the child could not make the read-only mount
        Failed,  // the child ended otherwise: text says how
    };
    End end = End::Failed;
    QString text;
};

ReadOnlyOpening readOnlyOpening(const QString& folder, const QString& name)
{
    constexpr int NoMount = 3; // the child's exit code when it could not make the mount
    int out[2];
    if (::pipe(out) != 0)
        return {ReadOnlyOpening::End::Failed, QStringLiteral("no pipe for the child")};
    const QByteArray place = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (!mountReadOnly(place))
            ::_exit(NoMount);
        QByteArray text;
        try {
            auto db = ExchangeFile::openForReading(QDir(folder).filePath(name));
            db->scalar(QStringLiteral("SELECT count(*) FROM t"));
        } catch (const db::DbError& e) {
            text = e.message().toUtf8();
        }
        const bool written = ::write(out[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(written ? 0 : 4);
    }
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {ReadOnlyOpening::End::Failed, QStringLiteral("no child process")};
    }
    const ChildOutput child = collectChild(pid, out);
    if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
        return {ReadOnlyOpening::End::Read, QString::fromUtf8(child.out)};
    if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == NoMount)
        return {ReadOnlyOpening::End::NoMount, {}};
    const QString how = WIFSIGNALED(child.status)
                            ? QStringLiteral("the child was ended by signal %1").arg(WTERMSIG(child.status))
                            : QStringLiteral("the child ended with code %1").arg(WEXITSTATUS(child.status));
    return {ReadOnlyOpening::End::Failed, how + QStringLiteral(" after writing: ") + QString::fromUtf8(child.out)};
}

} // namespace

void TestExchangeFile::causesBesideTheFileAreNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("phrases");
    const QStringList noIndex{QStringLiteral("预写日志"), QStringLiteral("共享内存文件"),
                              QStringLiteral("-shm”。这个共享内存文件不存在"), QStringLiteral("只读的位置")};
    QTest::newRow("log folded in, no index, read-only place") << "wal" << true << noIndex;
    QTest::newRow("log and no index, read-only place") << "walWithLog" << true << noIndex;
    QTest::newRow("log with its index, read-only place: read") << "walWithIndex" << true << QStringList();
    QTest::newRow("unfinished change, read-only place")
        << "hotJournal" << true
        << QStringList{QStringLiteral("没有写完的修改"), QStringLiteral("-journal”"),
                       QStringLiteral("该文件在只读的位置，这次修改在那里无法撤销")};
    QTest::newRow("unfinished change, writable place")
        << "hotJournal" << false
        << QStringList{QStringLiteral("没有写完的修改"), QStringLiteral("-journal”"),
                       QStringLiteral("不改动它，无法撤销这次修改")};
}

void TestExchangeFile::causesBesideTheFileAreNamed()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, phrases);
    QTemporaryDir made, place;
    const QString source = made.filePath(QStringLiteral("source.db"));
    const QString file = place.filePath(QStringLiteral("数据.mdb"));
    if (kind == QLatin1String("wal")) {
        // Closed, the connection folds the log into the file and removes the log and its index.
        makeFile(source, true);
        QVERIFY(QFile::copy(source, file));
    } else if (kind == QLatin1String("walWithLog") || kind == QLatin1String("walWithIndex")) {
        auto db = makeFile(source, true);
        QVERIFY(QFile::copy(source, file));
        QVERIFY(QFile::copy(source + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
        if (kind == QLatin1String("walWithIndex"))
            QVERIFY(QFile::copy(source + QStringLiteral("-shm"), file + QStringLiteral("-shm")));
    } else {
        // A change larger than the cache, written into the file before its commit: the journal holds the pages it
        // overwrote, and the copies of both, without the lock of the writer, are what a crash would leave.
        auto db = makeFile(source, false);
        // (The program's connections keep a transaction's pages until its commit: this one lets them spill.)
        db->execute(QStringLiteral("PRAGMA cache_size = 1"));
        db->execute(QStringLiteral("PRAGMA cache_spill = ON"));
        db->execute(QStringLiteral("BEGIN"));
        db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                   "INSERT INTO t SELECT randomblob(500) FROM n"));
        QVERIFY(QFileInfo::exists(source + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(source, file));
        QVERIFY(QFile::copy(source + QStringLiteral("-journal"), file + QStringLiteral("-journal")));
        db->execute(QStringLiteral("ROLLBACK"));
    }
    QVERIFY(QFileInfo::exists(file + QStringLiteral("-shm")) == (kind == QLatin1String("walWithIndex")));

    QString text;
    if (readOnly) {
        const ReadOnlyOpening seen = readOnlyOpening(place.path(), QStringLiteral("数据.mdb"));
        if (seen.end == ReadOnlyOpening::End::NoMount)
            QSKIP("a read-only mount of a folder needs a mount namespace of the test's own: a user namespace, which "
                  "this system does not allow, or the superuser");
        QVERIFY2(seen.end == ReadOnlyOpening::End::Read, qPrintable(seen.text));
        text = seen.text;
    } else {
        try {
            ExchangeFile::openForReading(file)->scalar(QStringLiteral("SELECT count(*) FROM t"));
        } catch (const db::DbError& e) {
            text = e.message();
        }
    }
    if (phrases.isEmpty())
        QVERIFY2(text.isEmpty(), qPrintable(text));
    for (const QString& phrase : phrases)
        QVERIFY2(text.contains(phrase), qPrintable(text));
    // The engine's sentences for other causes are not what the user reads first.
    QVERIFY2(!text.contains(QStringLiteral("请检查该文件是否存在")), qPrintable(text));
    QVERIFY2(!text.startsWith(QStringLiteral("数据库文件是只读的")), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestExchangeFile)
#include "tst_exchange_file.moc"
