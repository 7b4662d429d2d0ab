#include "TestProgramFolder.h"

#include "app/Startup.h"
#include "core/LeftTemporaries.h"
#include "core/ProgramFolder.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

// The record of the temporaries that exports and backups left is read as the program's own and nothing more: names
// that it does not hold in its own form, outside the folder recorded with them, through a linked folder, beside a
// listed name, or a record that is too large or unreadable, remove nothing of the user's, and the start goes on.
class TestHostileTemporaryRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyOwnTemporariesGo_data();
    void onlyOwnTemporariesGo();
    void temporaryThatStaysIsNamed();
    void commitNamingTheDatabase_data();
    void commitNamingTheDatabase();
};

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record naming, beside the row's own entries, one temporary that the program did leave.
QByteArray record(const QByteArray& temporaries, const QByteArray& commits = "")
{
    return R"({"temporaries": [{"folder": "%REAL%", "name": ".ours.Cd34Ef"})" +
           (temporaries.isEmpty() ? QByteArray() : ", " + temporaries) + R"(], "commits": [)" + commits + "]}";
}

} // namespace

void TestHostileTemporaryRecord::onlyOwnTemporariesGo_data()
{
    // %OUT% is a folder outside the program's, %REAL% a folder in it that a run wrote to, %LINK% a link to
    // %REAL%. The record's text, and whether it is read (else set aside, and nothing it names goes).
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::newRow("absolute names of the former kind")
        << QByteArray("%OUT%/.victim.Ab12Cd\n%REAL%/.ours.Cd34Ef\n") << false;
    QTest::newRow("relative names, from the working folder")
        << record(R"({"folder": "", "name": ".rel.Ab12Cd"}, {"folder": ".", "name": ".rel.Ab12Cd"},
                     {"folder": "cwd", "name": "../cwd/.rel.Ab12Cd"}, {"folder": "%OUT%/../cwd", "name": ".rel.Ab12Cd"})")
        << true;
    QTest::newRow("through a linked folder") << record(R"({"folder": "%LINK%", "name": ".linked.Ab12Cd"})") << true;
    QTest::newRow("names not of the temporaries' form")
        << record(R"({"folder": "%OUT%", "name": "victim.txt"}, {"folder": "%OUT%", "name": ".victim.Ab12C"},
                     {"folder": "%OUT%", "name": "real/.linked.Ab12Cd"}, {"folder": "%REAL%", "name": "../.victim.Ab12Cd"},
                     {"folder": "%OUT%", "name": ".victim.Ab12Cd/"}, {"folder": "%OUT%", "name": ".dir.Ab12Cd"})")
        << true;
    QTest::newRow("the engine's files beside a listed name")
        << record(R"({"folder": "%OUT%", "name": ".listed.Ab12Cd"}, {"folder": "%OUT%", "name": ".gone.Ab12Cd",
                     "database": true})")
        << true;
    QTest::newRow("a commit of files that are not its own")
        << record("", R"({"stage": "forward", "files": [{"folder": "%OUT%", "target": "victim", "temporary":
                     ".victim.Ab12Cd", "replaces": true, "device": "1", "inode": "2", "keptDevice": "3",
                     "keptInode": "4"}]}, {"stage": "undo", "files": [{"folder": "%OUT%", "target": "victim.txt",
                     "temporary": ".victim.txt.Ab12Cd", "replaces": false, "device": "1", "inode": "2"}]})")
        << true;
    QTest::newRow("owners not of the owner files' form")
        << QByteArray(R"({"temporaries": [{"folder": "%REAL%", "name": ".ours.Cd34Ef", "owner": "../../%OUT%/victim"},
                          {"folder": "%OUT%", "name": ".listed.Ab12Cd", "owner": "%OUT%/victim.txt"}], "commits": []})")
        << true;
    QTest::newRow("junk") << QByteArray("\x01\xff{\"temporaries\": [", 17) << false;
    QTest::newRow("far too large") << QByteArray("%LARGE%") << false;
    QTest::newRow("a link to a file elsewhere") << QByteArray("%SYMLINK%") << false;
}

void TestHostileTemporaryRecord::onlyOwnTemporariesGo()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    TestProgramFolder folder;
    QTemporaryDir outsideDir;
    const QString out = QFileInfo(outsideDir.path()).canonicalFilePath();
    const QDir outside(out);
    QVERIFY(outside.mkpath(QStringLiteral("real")) && outside.mkpath(QStringLiteral("cwd")) &&
            outside.mkpath(QStringLiteral(".dir.Ab12Cd")));
    const QString real = outside.filePath(QStringLiteral("real"));
    const QString link = outside.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(real, link));

    // The user's files, of the temporaries' form or beside them, and the one temporary a killed run left.
    const QStringList users = {QStringLiteral("victim"),
                               QStringLiteral("victim.txt"),
                               QStringLiteral(".victim.Ab12Cd"),
                               QStringLiteral(".victim.Ab12Cd-wal"),
                               QStringLiteral(".victim.Ab12C"),
                               QStringLiteral(".listed.Ab12Cd-wal"),
                               QStringLiteral(".listed.Ab12Cd-journal"),
                               QStringLiteral(".gone.Ab12Cd-wal"),
                               QStringLiteral("cwd/.rel.Ab12Cd"),
                               QStringLiteral("real/.linked.Ab12Cd")};
    for (const QString& name : users)
        writeFile(outside.filePath(name), name.toUtf8());
    writeFile(outside.filePath(QStringLiteral(".listed.Ab12Cd")), "listed");
    const QString ours = QDir(real).filePath(QStringLiteral(".ours.Cd34Ef"));
    writeFile(ours, "a temporary");

    const QString data = ProgramFolder::dataFolder(folder.path());
    const QString recordPath = QDir(data).filePath(QStringLiteral(".未完成的导出文件"));
    if (text == "%LARGE%") {
        // 300 MB that hold nothing (a sparse file), which the start must not read into memory.
        QFile large(recordPath);
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(300LL << 20));
    } else if (text == "%SYMLINK%") {
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("victim.txt")), recordPath));
    } else {
        text.replace("%OUT%", out.toUtf8()).replace("%REAL%", real.toUtf8()).replace("%LINK%", link.toUtf8());
        writeFile(recordPath, text);
    }

    // The working folder is the one that relative names would be taken from.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(outside.filePath(QStringLiteral("cwd"))));
    bool started = false;
    {
        Startup startup(folder.dialogs, folder.path());
        started = startup.run();
    }
    QVERIFY(QDir::setCurrent(working));
    QVERIFY(started);
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));

    for (const QString& name : users)
        QVERIFY2(readBytes(outside.filePath(name)) == name.toUtf8(), qPrintable(name));
    QVERIFY(QFileInfo(outside.filePath(QStringLiteral(".dir.Ab12Cd"))).isDir());
    QVERIFY(QFileInfo(link).isSymLink());
    // What the record names in the program's form goes when the record is read, and only then.
    QCOMPARE(QFileInfo::exists(ours), !read);
    if (text.contains("listed"))
        QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral(".listed.Ab12Cd"))));
    // The record is gone; one that could not be read lies beside it, set aside.
    QVERIFY(!QFileInfo(recordPath).exists() && !QFileInfo(recordPath).isSymLink());
    const QString aside = recordPath + QStringLiteral(".无法读取");
    QCOMPARE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(), !read);

    // A run goes on as well, with the record in order again.
    QTemporaryDir elsewhere;
    {
        const files::TemporaryWatch watch = LeftTemporaries::recordTemporaries(folder.path());
        QVERIFY(files::writeFileAtomically(elsewhere.filePath(QStringLiteral("a.txt")), "a"));
    }
    QVERIFY(!QFileInfo::exists(recordPath));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

void TestHostileTemporaryRecord::temporaryThatStaysIsNamed()
{
    // A temporary of a killed run that cannot be removed (its folder on a disk made read-only since) is named to the
    // user at the start, and stays in the record for the next time.
    TestProgramFolder folder;
    QTemporaryDir outside;
    const QString mountPoint = QFileInfo(outside.path()).canonicalFilePath() + QStringLiteral("/disk");
    QVERIFY(QDir().mkpath(mountPoint));
    const QByteArray point = QFile::encodeName(mountPoint);
    if (::geteuid() != 0 || ::mount("tmpfs", point.constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no file system can be mounted here to make a temporary that cannot be removed");
    const auto unmount = qScopeGuard([&] { ::umount2(point.constData(), MNT_DETACH); });
    const QString left = mountPoint + QStringLiteral("/.bk.dbf.Ab12Cd");
    writeFile(left, "left");
    QCOMPARE(::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);

    const QString recordPath =
        QDir(ProgramFolder::dataFolder(folder.path())).filePath(QStringLiteral(".未完成的导出文件"));
    writeFile(recordPath, record(R"({"folder": ")" + mountPoint.toUtf8() + R"(", "name": ".bk.dbf.Ab12Cd"})"));
    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QCOMPARE(folder.dialogs.shown().size(), 1);
    const auto& shown = folder.dialogs.shown().first();
    QVERIFY2(shown.message.text.contains(QStringLiteral("临时文件未能删除")), qPrintable(shown.message.text));
    QCOMPARE(shown.list, QStringList{left});
    QVERIFY(QFileInfo::exists(left));
    QVERIFY(readBytes(recordPath).contains(".bk.dbf.Ab12Cd"));
}

void TestHostileTemporaryRecord::commitNamingTheDatabase_data()
{
    // A commit with the true identities of the files it names: a planted file to be put over the database, or the
    // database itself as a new file to be removed again.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("suffix"); // of the target's name after the database's
    QTest::newRow("forward over the database") << QStringLiteral("forward") << QString();
    QTest::newRow("undo of the database") << QStringLiteral("undo") << QString();
    QTest::newRow("forward over its log") << QStringLiteral("forward") << QStringLiteral("-wal");
    QTest::newRow("undo of its journal") << QStringLiteral("undo") << QStringLiteral("-journal");
}

void TestHostileTemporaryRecord::commitNamingTheDatabase()
{
    QFETCH(QString, stage);
    QFETCH(QString, suffix);
    TestProgramFolder folder;
    const QString database = ProgramFolder::databasePath(folder.path());
    const QFileInfo info(database);
    const QString data = info.canonicalPath();
    const QString targetName = info.fileName() + suffix;
    const QString target = QDir(data).filePath(targetName);
    if (!suffix.isEmpty())
        writeFile(target, "the engine's");
    const QString planted = QDir(data).filePath(QLatin1Char('.') + targetName + QStringLiteral(".Ab12Cd"));
    writeFile(planted, "planted");
    files::FileIdentity databaseBefore;
    QVERIFY(files::identityOf(database, &databaseBefore));
    const quint64 databaseInode = databaseBefore.inode;

    files::FileIdentity placed, replaced;
    const bool forward = stage == QLatin1String("forward");
    QVERIFY(files::identityOf(forward ? planted : target, &placed));
    QVERIFY(files::identityOf(target, &replaced));
    const auto number = [](qint64 n) { return QByteArray::number(n); };
    const QByteArray commit = R"({"stage": ")" + stage.toUtf8() + R"(", "files": [{"folder": ")" + data.toUtf8() +
                              R"(", "target": ")" + targetName.toUtf8() + R"(", "temporary": ".)" +
                              targetName.toUtf8() + R"(.Ab12Cd", "replaces": )" + (forward ? "true" : "false") +
                              R"(, "inode": ")" + number(qint64(placed.inode)) + R"(", "size": ")" +
                              number(placed.size) + R"(", "modified": ")" + number(placed.modified) +
                              R"(", "keptInode": ")" + number(qint64(replaced.inode)) + R"(", "keptSize": ")" +
                              number(replaced.size) + R"(", "keptModified": ")" + number(replaced.modified) + R"("}]})";
    const QString recordPath = QDir(data).filePath(QStringLiteral(".未完成的导出文件"));
    QByteArray text = record("", commit);
    writeFile(recordPath, text.replace("%REAL%", data.toUtf8()));

    {
        Startup startup(folder.dialogs, folder.path());
        QVERIFY(startup.run());
    }
    QVERIFY2(folder.dialogs.shown().isEmpty(), qPrintable(folder.dialogs.texts().join(QLatin1Char('\n'))));
    // The database is the same file (the start itself writes into it), the planted file was not put anywhere.
    files::FileIdentity now;
    QVERIFY(files::identityOf(database, &now));
    QCOMPARE(now.inode, databaseInode);
    QVERIFY(readBytes(database).startsWith("SQLite format 3"));
    QCOMPARE(readBytes(planted), QByteArray("planted"));
    // Set aside whole, as a damaged record is.
    QVERIFY(!QFileInfo::exists(recordPath));
    QVERIFY(QFileInfo::exists(recordPath + QStringLiteral(".无法读取")));
}

QTEST_MAIN(TestHostileTemporaryRecord)
#include "tst_hostile_temporary_record.moc"
