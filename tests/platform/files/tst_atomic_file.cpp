#include "ChildProcess.h"
#include "NoFreeDescriptors.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Writing a file so that it is either wholly replaced or left as it was: a full disk, a size limit, a missing
// folder or an abandoned write never leave a half-written or empty file in place of the old one.
class TestAtomicFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void namesNotedTogether();
    void longestNameIsWritten_data();
    void longestNameIsWritten();
    void replacesTheFileAndKeepsItsPermissions();
    void newFileGetsTheUsualPermissions();
    void fillingByNameThenCommitting();
    void refusalsKeepTheOldFile_data();
    void refusalsKeepTheOldFile();
    void abandonedWriteKeepsTheOldFile();
    void sizeLimitKeepsTheOldFile_data();
    void sizeLimitKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();
    void commitNewNeverReplaces();
    void copyOntoItselfChangesNothing();
    void moveIntoPlaceReplacesInOneStep();
    void pairIsReplacedTogether();
    void cutOffPairIsMadeWhole_data();
    void cutOffPairIsMadeWhole();
    void watchHearsOfATemporaryBeforeItExists();
    void sameFileSeesThroughLinksAndDots();
    void systemReasonNamesTheCause_data();
    void systemReasonNamesTheCause();
    void writeOutOfDescriptorsNamesTheShortage();
    void commitLeavesWhatCameMeanwhile_data();
    void commitLeavesWhatCameMeanwhile();
    void unrecordedNameMakesNothing_data();
    void unrecordedNameMakesNothing();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The names in the folder, so that a test can see that no temporary file was left behind.
    QStringList entries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray oldContent()
{
    QByteArray b;
    for (int i = 0; i < 300; ++i)
        b += "old line " + QByteArray::number(i) + '\n';
    return b;
}

} // namespace

void TestAtomicFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAtomicFile::replacesTheFileAndKeepsItsPermissions()
{
    const QString target = path(QStringLiteral("报告.docx"));
    writePlain(target, oldContent());
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);

    files::AtomicFile f(target);
    QVERIFY(f.open());
    QVERIFY(QFile::exists(f.tempPath()));
    QCOMPARE(QFileInfo(f.tempPath()).absolutePath(), QFileInfo(target).absolutePath());
    QVERIFY(f.write(QByteArray("new ")));
    QVERIFY(f.write("content", 7));
    // Nothing of the new bytes shows under the name until the commit.
    QCOMPARE(readAll(target), oldContent());
    QVERIFY2(f.commit(), qPrintable(f.errorString()));

    QCOMPARE(readAll(target), QByteArray("new content"));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(entries(), QStringList{QStringLiteral("报告.docx")});
}

void TestAtomicFile::newFileGetsTheUsualPermissions()
{
    const mode_t old = ::umask(022);
    const QString target = path(QStringLiteral("new.txt"));
    const bool ok = files::writeFileAtomically(target, "x");
    ::umask(old);
    QVERIFY(ok);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    // Not the private 0600 of a temporary file: other programs of the user's group may read it as before.
    QCOMPARE(int(st.st_mode & 07777), 0644);
}

void TestAtomicFile::fillingByNameThenCommitting()
{
    // A library that writes by file name fills the temporary file, closes it, and leaves the rest to commit().
    const QString target = path(QStringLiteral("sheet.xlsx"));
    writePlain(target, oldContent());
    files::AtomicFile f(target);
    QVERIFY(f.open());
    {
        QFile lib(f.tempPath());
        QVERIFY(lib.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lib.write("written by name");
    }
    QCOMPARE(readAll(target), oldContent());
    QVERIFY2(f.commit(), qPrintable(f.errorString()));
    QCOMPARE(readAll(target), QByteArray("written by name"));
    QCOMPARE(entries(), QStringList{QStringLiteral("sheet.xlsx")});
}

void TestAtomicFile::refusalsKeepTheOldFile_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder; "" for no name at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << QStringLiteral("no such folder/a.docx") << QStringLiteral("文件夹不存在");
    QTest::newRow("a folder of that name") << QStringLiteral("folder") << QStringLiteral("同名的文件夹已经存在");
    QTest::newRow("no name") << QString() << QStringLiteral("没有文件名");
}

void TestAtomicFile::refusalsKeepTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    writePlain(path(QStringLiteral("keep.txt")), oldContent());
    const QString full = target.isEmpty() ? QString() : path(target);

    files::AtomicFile f(full);
    QVERIFY(!f.open());
    QVERIFY2(f.errorString().contains(reason), qPrintable(f.errorString()));
    QVERIFY(f.errorString().startsWith(QStringLiteral("无法保存文件“%1”").arg(QDir::toNativeSeparators(full))));
    // Once failed, it stays failed: nothing is written or renamed afterwards.
    QVERIFY(!f.write(QByteArray("more")));
    QVERIFY(!f.commit());

    QString error;
    QVERIFY(!files::writeFileAtomically(full, "bytes", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(readAll(path(QStringLiteral("keep.txt"))), oldContent());
    QCOMPARE(entries(), (QStringList{QStringLiteral("folder"), QStringLiteral("keep.txt")}));
    QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir());
}

void TestAtomicFile::abandonedWriteKeepsTheOldFile()
{
    const QString target = path(QStringLiteral("a.docx"));
    writePlain(target, oldContent());
    {
        files::AtomicFile f(target);
        QVERIFY(f.open());
        QVERIFY(f.write(QByteArray("half")));
    }
    QCOMPARE(readAll(target), oldContent());
    QCOMPARE(entries(), QStringList{QStringLiteral("a.docx")});

    files::AtomicFile f(target);
    QVERIFY(f.open());
    f.write(QByteArray("half"));
    f.discard();
    QVERIFY(!f.commit());
    QCOMPARE(readAll(target), oldContent());
    QCOMPARE(entries(), QStringList{QStringLiteral("a.docx")});
}

void TestAtomicFile::sizeLimitKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("writes") << QStringLiteral("write");
    QTest::newRow("whole file") << QStringLiteral("whole");
    QTest::newRow("copy") << QStringLiteral("copy");
}

void TestAtomicFile::sizeLimitKeepsTheOldFile()
{
    QFETCH(QString, how);
    const QString target = path(QStringLiteral("文档.docx"));
    const QString source = path(QStringLiteral("source.bin"));
    writePlain(target, oldContent());
    const QByteArray big(256 * 1024, 'n');
    writePlain(source, big);

    // The limit lets the old file and a part of the new one through: the write fails midway.
    const ChildResult r = runUnderSizeLimit(64 * 1024, [&](QString* error) {
        if (how == QLatin1String("write")) {
            files::AtomicFile f(target);
            bool ok = f.open();
            for (int i = 0; ok && i < 64; ++i)
                ok = f.write(big.left(4096));
            ok = ok && f.commit();
            *error = f.errorString();
            return ok;
        }
        if (how == QLatin1String("whole"))
            return files::writeFileAtomically(target, big, error);
        return files::copyFileAtomically(source, target, error);
    });
    QVERIFY(r.ran);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("文件超过了允许的大小")), qPrintable(r.error));
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(target)), qPrintable(r.error));
    QCOMPARE(readAll(target), oldContent());
    QCOMPARE(entries(), (QStringList{QStringLiteral("source.bin"), QStringLiteral("文档.docx")}));
}

void TestAtomicFile::fullDiskKeepsTheOldFile()
{
    // A real full disk: a small memory file system, where this user may mount one.
    const QString mountPoint = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(mountPoint));
    if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256k") != 0)
        QSKIP("no small file system can be mounted here; the size-limit test covers the same path");
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH); });

    const QString target = QDir(mountPoint).filePath(QStringLiteral("myfont.fnt"));
    writePlain(target, oldContent());
    // Fill the rest of the disk.
    {
        QFile filler(QDir(mountPoint).filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    QString error;
    QVERIFY(!files::writeFileAtomically(target, QByteArray(64 * 1024, 'n'), &error));
    QVERIFY2(error.contains(QStringLiteral("磁盘空间不足")), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
    QCOMPARE(readAll(target), oldContent());
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("filler"), QStringLiteral("myfont.fnt")}));
}

void TestAtomicFile::commitNewNeverReplaces()
{
    // A file written once: private from its creation, and a file that appeared under the name meanwhile wins.
    const QString target = path(QStringLiteral("install.ini"));
    files::AtomicFile first(target);
    first.setMode(0400);
    QVERIFY(first.open());
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(first.tempPath()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0400);
    QVERIFY(first.write(QByteArray("secret")));

    files::AtomicFile second(target);
    QVERIFY(second.open());
    QVERIFY(second.write(QByteArray("other")));
    QVERIFY2(second.commitNew(), qPrintable(second.errorString()));

    QVERIFY(!first.commitNew());
    QVERIFY2(first.errorString().contains(QStringLiteral("同名的文件已经存在")), qPrintable(first.errorString()));
    QCOMPARE(readAll(target), QByteArray("other"));
    QCOMPARE(entries(), QStringList{QStringLiteral("install.ini")});
}

void TestAtomicFile::copyOntoItselfChangesNothing()
{
    const QString target = path(QStringLiteral("a.wrd"));
    writePlain(target, oldContent());
    QString error;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(files::copyFileAtomically(target, path(QStringLiteral("sub/../a.wrd")), &error));
    QCOMPARE(readAll(target), oldContent());

    QVERIFY(!files::copyFileAtomically(path(QStringLiteral("missing")), path(QStringLiteral("b.wrd")), &error));
    QVERIFY2(error.contains(QStringLiteral("无法读取文件")), qPrintable(error));
    QVERIFY(!QFile::exists(path(QStringLiteral("b.wrd"))));
}

void TestAtomicFile::moveIntoPlaceReplacesInOneStep()
{
    const QString target = path(QStringLiteral("a.wrd"));
    const QString staged = path(QStringLiteral(".a.wrd.staged"));
    QString error;
    // A new name: the file simply moves.
    writePlain(staged, "first");
    QVERIFY(files::moveIntoPlace(staged, target, &error));
    QCOMPARE(readAll(target), QByteArray("first"));
    QCOMPARE(entries(), QStringList{QStringLiteral("a.wrd")});

    // A replaced file gives its permissions to the one that takes its place.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    writePlain(staged, "second");
    QVERIFY(files::moveIntoPlace(staged, target, &error));
    QCOMPARE(readAll(target), QByteArray("second"));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(entries(), QStringList{QStringLiteral("a.wrd")});

    // Nothing to move: the target stays as it was, with a reason.
    QVERIFY(!files::moveIntoPlace(staged, target, &error));
    QVERIFY2(error.contains(QStringLiteral("无法保存文件")), qPrintable(error));
    QCOMPARE(readAll(target), QByteArray("second"));
}

void TestAtomicFile::pairIsReplacedTogether()
{
    const QString memo = path(QStringLiteral("ry.dbt"));
    const QString table = path(QStringLiteral("ry.dbf"));
    writePlain(memo, "old memo");
    writePlain(table, "old table");
    const auto fill = [](files::AtomicFile& f, const QByteArray& bytes) { return f.open() && f.write(bytes); };
    {
        files::AtomicFile m(memo), t(table);
        QVERIFY(fill(m, "new memo") && fill(t, "new table"));
        QString error;
        QVERIFY2(files::commitTogether({&m, &t}, &error), qPrintable(error));
    }
    QCOMPARE(readAll(memo), QByteArray("new memo"));
    QCOMPARE(readAll(table), QByteArray("new table"));
    QCOMPARE(entries(), (QStringList{QStringLiteral("ry.dbf"), QStringLiteral("ry.dbt")}));

    // The second rename fails (a folder has taken the table's name meanwhile): the first file is put back.
    QVERIFY(QFile::remove(table));
    {
        files::AtomicFile m(memo), t(table);
        QVERIFY(fill(m, "newer memo") && fill(t, "newer table"));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("ry.dbf/inside")));
        QString error;
        QVERIFY(!files::commitTogether({&m, &t}, &error));
        QVERIFY2(error.startsWith(QStringLiteral("无法保存文件“%1”").arg(QDir::toNativeSeparators(table))),
                 qPrintable(error));
    }
    QCOMPARE(readAll(memo), QByteArray("new memo"));
    QVERIFY(QFileInfo(table).isDir());
    QCOMPARE(entries(), (QStringList{QStringLiteral("ry.dbf"), QStringLiteral("ry.dbt")}));

    // A first file that was new is removed again.
    QVERIFY(QFile::remove(memo));
    QVERIFY(QDir(table).removeRecursively());
    {
        files::AtomicFile m(memo), t(table);
        QVERIFY(fill(m, "memo") && fill(t, "table"));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("ry.dbf/inside")));
        QVERIFY(!files::commitTogether({&m, &t}));
    }
    QCOMPARE(entries(), QStringList{QStringLiteral("ry.dbf")});
}

void TestAtomicFile::cutOffPairIsMadeWhole_data()
{
    QTest::addColumn<bool>("undo");      // the commit was being undone when it was cut off
    QTest::addColumn<int>("steps");      // how many of its four steps it had done
    QTest::addColumn<bool>("memoIsNew"); // the memo file had no older one
    for (const bool undo : {false, true})
        for (int steps = 0; steps <= 4; ++steps)
            for (const bool memoIsNew : {false, true})
                QTest::addRow("%s after %d steps%s", undo ? "undone" : "finished", steps,
                              memoIsNew ? ", new memo file" : "")
                    << undo << steps << memoIsNew;
}

void TestAtomicFile::cutOffPairIsMadeWhole()
{
    // A commit of a memo file and its table, cut off after some of its steps (the memo's older file kept under a
    // second name, the memo renamed into place, the same for the table), as the record of it names the files.
    QFETCH(bool, undo);
    QFETCH(int, steps);
    QFETCH(bool, memoIsNew);
    const QString memo = path(QStringLiteral("ry.dbt"));
    const QString table = path(QStringLiteral("ry.dbf"));
    if (!memoIsNew)
        writePlain(memo, "old memo");
    writePlain(table, "old table");
    // A user's file of the same form beside them stays.
    writePlain(path(QStringLiteral(".ry.dbf.Zz99Yy.old")), "user");
    QList<files::Placement> placements;
    for (const auto& [target, bytes] :
         {std::pair{memo, QByteArray("new memo")}, std::pair{table, QByteArray("new table")}}) {
        files::Placement p;
        p.target = target;
        p.temporary = QFileInfo(target).dir().filePath(QLatin1Char('.') + QFileInfo(target).fileName() +
                                                       QStringLiteral(".Ab12Cd"));
        writePlain(p.temporary, bytes);
        QVERIFY(files::identityOf(p.temporary, &p.placed));
        p.replaces = files::identityOf(target, &p.replaced);
        placements.append(p);
    }
    int done = 0;
    for (const files::Placement& p : std::as_const(placements)) {
        if (done++ < steps && p.replaces)
            QCOMPARE(::link(QFile::encodeName(p.target).constData(), QFile::encodeName(p.kept()).constData()), 0);
        if (done++ < steps)
            QCOMPARE(::rename(QFile::encodeName(p.temporary).constData(), QFile::encodeName(p.target).constData()), 0);
    }

    if (undo)
        QCOMPARE(files::undoPlacements(placements), QStringList());
    else
        QCOMPARE(files::finishPlacements(placements).size(), 0);
    if (undo) {
        QCOMPARE(readAll(table), QByteArray("old table"));
        QCOMPARE(QFileInfo::exists(memo), !memoIsNew);
        if (!memoIsNew)
            QCOMPARE(readAll(memo), QByteArray("old memo"));
    } else {
        QCOMPARE(readAll(table), QByteArray("new table"));
        QCOMPARE(readAll(memo), QByteArray("new memo"));
    }
    QStringList expected = {QStringLiteral(".ry.dbf.Zz99Yy.old"), QStringLiteral("ry.dbf")};
    if (!undo || !memoIsNew)
        expected.append(QStringLiteral("ry.dbt"));
    QCOMPARE(entries(), expected);
    QCOMPARE(readAll(path(QStringLiteral(".ry.dbf.Zz99Yy.old"))), QByteArray("user"));

    // Done again (a start after a start that was cut off too), it changes nothing.
    if (undo)
        files::undoPlacements(placements);
    else
        files::finishPlacements(placements);
    QCOMPARE(entries(), expected);
}

void TestAtomicFile::watchHearsOfATemporaryBeforeItExists()
{
    // The name comes before the file: a record of it, written then, names every temporary that ever stood.
    QStringList noted, gone;
    bool existedWhenNoted = true;
    {
        const files::TemporaryWatch watch(
            [&](const QString& temporary, QString*) {
                noted.append(temporary);
                existedWhenNoted = QFileInfo::exists(temporary);
                return true;
            },
            [&](const QString& temporary) { gone.append(temporary); });
        QVERIFY(files::writeFileAtomically(path(QStringLiteral("a.txt")), "a"));
    }
    QCOMPARE(noted.size(), 1);
    QVERIFY(!existedWhenNoted);
    QCOMPARE(gone, noted);
    QVERIFY(QFileInfo(noted.first()).fileName().startsWith(QStringLiteral(".a.txt.")));
    QCOMPARE(entries(), QStringList{QStringLiteral("a.txt")});
}

void TestAtomicFile::sameFileSeesThroughLinksAndDots()
{
    const QString a = path(QStringLiteral("a"));
    writePlain(a, "a");
    writePlain(path(QStringLiteral("b")), "a");
    QVERIFY(QFile::link(a, path(QStringLiteral("link"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(files::sameFile(a, path(QStringLiteral("link"))));
    QVERIFY(files::sameFile(a, path(QStringLiteral("sub/../a"))));
    QVERIFY(!files::sameFile(a, path(QStringLiteral("b")))); // the same bytes are not the same file
    QVERIFY(!files::sameFile(a, path(QStringLiteral("missing"))));
    QVERIFY(!files::sameFile(path(QStringLiteral("missing")), path(QStringLiteral("missing"))));
}

void TestAtomicFile::systemReasonNamesTheCause_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("process out of descriptors, write") << EMFILE << false << "打开的文件太多";
    QTest::newRow("process out of descriptors, read") << EMFILE << true << "打开的文件太多";
    QTest::newRow("system out of descriptors, read") << ENFILE << true << "打开的文件太多";
    QTest::newRow("full disk") << ENOSPC << false << "磁盘空间不足";
    QTest::newRow("no permission, write") << EACCES << false << "没有写入权限";
    QTest::newRow("no permission, read") << EACCES << true << "没有读取权限";
    QTest::newRow("missing, read") << ENOENT << true << "文件或文件夹不存在";
    QTest::newRow("disk error, read") << EIO << true << "磁盘读写错误";
    QTest::newRow("other, write") << EBADF << false << "系统无法完成写入";
    QTest::newRow("other, read") << EBADF << true << "系统无法完成读取";
}

// The cause as it was met: a shortage of descriptors is named whatever the file was opened for, and a read is
// never called a write.
void TestAtomicFile::systemReasonNamesTheCause()
{
    QFETCH(int, err);
    QFETCH(bool, reading);
    QFETCH(QString, sentence);
    const QString reason = files::systemReason(err, reading ? files::Access::Read : files::Access::Write);
    QVERIFY2(reason.startsWith(sentence), qPrintable(reason));
    // The system's own text (English in many a locale) never shows; a cause without words of the program's own is
    // followed by its code.
    QVERIFY2(!reason.contains(QString::fromLocal8Bit(std::strerror(err))), qPrintable(reason));
    QCOMPARE(reason.contains(QStringLiteral("（系统错误代码 %1）").arg(err)), err == EBADF);
    if (reading)
        QVERIFY2(!reason.contains(QStringLiteral("写入")), qPrintable(reason));
}

// A process that cannot open one more file is told so when a save fails, not that the system could not write.
void TestAtomicFile::writeOutOfDescriptorsNamesTheShortage()
{
    const QString target = path(QStringLiteral("saved.txt"));
    QString error;
    bool written = true;
    {
        const NoFreeDescriptors none;
        QVERIFY(none.lowered());
        written = files::writeFileAtomically(target, "text", &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("打开的文件太多")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("系统无法完成写入")), qPrintable(error));
    QVERIFY(entries().isEmpty());
}

void TestAtomicFile::namesNotedTogether()
{
    // Many files' temporaries are told in one call, before any exists; each is then made under its noted name, and
    // one never made is told gone.
    QList<QStringList> calls;
    QStringList gone;
    bool anyExisted = false;
    {
        const files::TemporaryWatch watch(
            [&](const QString& temporary, QString*) {
                calls.append({temporary});
                return true;
            },
            [&](const QString& temporary) { gone.append(temporary); }, {}, {},
            [&](const QStringList& temporaries, QString*) {
                calls.append(temporaries);
                for (const QString& t : temporaries)
                    anyExisted = anyExisted || QFileInfo::exists(t);
                return true;
            });
        files::AtomicFile a(path(QStringLiteral("a.txt"))), b(path(QStringLiteral("b.txt"))),
            unused(path(QStringLiteral("c.txt")));
        files::noteTogether({&a, &b, &unused});
        QVERIFY(a.open() && a.write("a") && b.open() && b.write("b"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first(), (QStringList{a.tempPath(), b.tempPath(), calls.first().last()}));
        QVERIFY(a.commit() && b.commit());
    }
    QVERIFY(!anyExisted);
    QCOMPARE(gone.size(), 3);
    QVERIFY(gone.contains(calls.first().last()));
    QCOMPARE(entries(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

void TestAtomicFile::longestNameIsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("250 bytes") << QString(246, QLatin1Char('a')) + QStringLiteral(".dbf");
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('b')) + QStringLiteral(".dbf");
    QTest::newRow("Chinese, 252 bytes") << QString(83, QChar(0x6587)) + QStringLiteral(".dbf");
}

void TestAtomicFile::longestNameIsWritten()
{
    // A name as long as the file system takes: the temporaries beside it (and a replaced file kept under a second
    // name) carry as much of it as fits.
    QFETCH(QString, name);
    const QString target = path(name);
    QVERIFY(files::writeFileAtomically(target, "old"));
    files::AtomicFile memo(path(name.chopped(4) + QStringLiteral(".dbt"))), table(target);
    QVERIFY(memo.open() && memo.write("memo") && table.open() && table.write("new"));
    QVERIFY(QFileInfo(table.tempPath()).fileName().startsWith(QLatin1Char('.') + name.left(40)));
    QString error;
    QVERIFY2(files::commitTogether({&memo, &table}, &error), qPrintable(error));
    QCOMPARE(readAll(target), QByteArray("new"));
    QCOMPARE(readAll(path(name.chopped(4) + QStringLiteral(".dbt"))), QByteArray("memo"));
    QCOMPARE(entries().size(), 2);
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"

void TestAtomicFile::commitLeavesWhatCameMeanwhile_data()
{
    // Whether a file stood under the name when the write began, what came to the name while it was written, and
    // whether the commit still puts the new file there.
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("placed");
    QTest::newRow("over a file, untouched") << true << QString() << true;
    QTest::newRow("over a file, removed meanwhile") << true << QStringLiteral("remove") << true;
    QTest::newRow("over a file, another saved over it") << true << QStringLiteral("replace") << false;
    QTest::newRow("over a file, written in place") << true << QStringLiteral("write") << false;
    QTest::newRow("a new name, untouched") << false << QString() << true;
    QTest::newRow("a new name, a file saved there meanwhile") << false << QStringLiteral("create") << false;
}

// A file that came under the name while the program wrote its own (the user's, saved, moved or written there) is
// never replaced: it stays byte for byte, the program's file stays beside it, and the failure names both.
void TestAtomicFile::commitLeavesWhatCameMeanwhile()
{
    QFETCH(bool, existed);
    QFETCH(QString, meanwhile);
    QFETCH(bool, placed);
    const QString target = path(QStringLiteral("备份.dbf"));
    if (existed)
        writePlain(target, oldContent());
    QStringList gone;
    QString ours;
    bool committed = false;
    QString error;
    {
        const files::TemporaryWatch watch([](const QString&, QString*) { return true; },
                                          [&](const QString& temporary) { gone.append(temporary); });
        files::AtomicFile f(target);
        QVERIFY(f.open());
        QVERIFY(f.write(QByteArray("the program's")));
        ours = f.tempPath();
        const QByteArray users = "the user's file";
        if (meanwhile == QLatin1String("remove")) {
            QVERIFY(QFile::remove(target));
        } else if (meanwhile == QLatin1String("replace") || meanwhile == QLatin1String("create")) {
            writePlain(path(QStringLiteral("saved elsewhere")), users);
            QVERIFY(::rename(QFile::encodeName(path(QStringLiteral("saved elsewhere"))).constData(),
                             QFile::encodeName(target).constData()) == 0);
        } else if (meanwhile == QLatin1String("write")) {
            writePlain(target, users);
        }
        committed = f.commit();
        error = f.errorString();
    }
    QCOMPARE(committed, placed);
    // The watch is told either way: a file left to the user is no temporary of the run's any more.
    QCOMPARE(gone, QStringList{ours});
    if (placed) {
        QCOMPARE(readAll(target), QByteArray("the program's"));
        QCOMPARE(entries(), QStringList{QStringLiteral("备份.dbf")});
        return;
    }
    QCOMPARE(readAll(target), QByteArray("the user's file"));
    QCOMPARE(readAll(ours), QByteArray("the program's"));
    QVERIFY2(error.contains(QDir::toNativeSeparators(target)) && error.contains(QDir::toNativeSeparators(ours)),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("程序没有覆盖它")), qPrintable(error));
    QCOMPARE(entries(), (QStringList{QFileInfo(ours).fileName(), QStringLiteral("备份.dbf")}));
}

void TestAtomicFile::unrecordedNameMakesNothing_data()
{
    QTest::addColumn<bool>("together"); // the names noted together (noteTogether), else one by one (open)
    QTest::newRow("one by one") << false;
    QTest::newRow("noted together") << true;
}

// A temporary whose name its watch cannot record is never made: the file is not opened, the older one stays,
// and the failure says that the program's record could not be written, with the reason.
void TestAtomicFile::unrecordedNameMakesNothing()
{
    QFETCH(bool, together);
    const QString target = path(QStringLiteral("a.wrd"));
    writePlain(target, oldContent());
    QStringList gone;
    const auto refuse = [](QString* error) {
        *error = QStringLiteral("磁盘空间不足。");
        return false;
    };
    {
        const files::TemporaryWatch watch([&](const QString&, QString* error) { return refuse(error); },
                                          [&](const QString& temporary) { gone.append(temporary); }, {}, {},
                                          [&](const QStringList&, QString* error) { return refuse(error); });
        files::AtomicFile f(target), other(path(QStringLiteral("b.wrd")));
        if (together)
            files::noteTogether({&f, &other});
        QVERIFY(!f.open());
        QVERIFY(f.tempPath().isEmpty());
        QVERIFY2(f.errorString().contains(QStringLiteral("未能写入程序的操作记录")) &&
                     f.errorString().contains(QStringLiteral("磁盘空间不足")),
                 qPrintable(f.errorString()));
        QVERIFY(!f.write(QByteArray("x")));
        QVERIFY(!f.commit());
    }
    QVERIFY(gone.isEmpty()); // nothing was recorded, so nothing is told gone
    QCOMPARE(readAll(target), oldContent());
    QCOMPARE(entries(), QStringList{QStringLiteral("a.wrd")});
}
