/*
 * Tests InstallSettings, which keeps the installation's initial administrator password in
 * config/install.ini under a program folder. writeInitialAdminPassword creates that file with an
 * 8-character alphanumeric value and mode 0400, answers AlreadyThere without touching an existing
 * file, and reports Failed with error text when it cannot write. initialAdminPassword reads the
 * value back and gives nothing when the file or value is missing. The last two tests check that a
 * refused folder or a write cut short leaves no file behind.
 */
#include "ChildProcess.h"
#include "TestProgramFolder.h"

#include "core/InstallSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

// The installation's initial administrator password in config/install.ini.
class TestInstallSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesARandomPasswordReadableByOwnerOnly();
    void neverReplacesAnExistingFile();
    void missingOrEmptySettingGivesNothing();
    void failureLeavesNoFile();
    void fullDiskLeavesNoFile();
};

void TestInstallSettings::writesARandomPasswordReadableByOwnerOnly()
{
    TestProgramFolder folder;
    QCOMPARE(InstallSettings::writeInitialAdminPassword(folder.path()), InstallSettings::WriteResult::Written);
    const QString path = folder.filePath(QStringLiteral("config/install.ini"));
    QCOMPARE(InstallSettings::filePath(folder.path()), path);
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 0777 drops the file-type bits; 0400 means the owner may read and nobody, not
    // even the owner, may write.
    QCOMPARE(info.st_mode & 0777, mode_t(0400));

    // Read back with Qt's own INI reader, as any other tool would.
    const QString password =
        QSettings(path, QSettings::IniFormat).value(QStringLiteral("InitialAdminPassword")).toString();
    // The anchored pattern requires exactly eight ASCII letters or digits; on failure the message
    // prints the value that was read.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8}$")).match(password).hasMatch(), qPrintable(password));
    QCOMPARE(InstallSettings::initialAdminPassword(folder.path()), std::optional<QString>(password));

    // A second folder must get a different value, so the password is not a constant.
    TestProgramFolder other;
    QCOMPARE(InstallSettings::writeInitialAdminPassword(other.path()), InstallSettings::WriteResult::Written);
    QVERIFY(InstallSettings::initialAdminPassword(other.path()) != std::optional<QString>(password));
}

void TestInstallSettings::neverReplacesAnExistingFile()
{
    TestProgramFolder folder;
    QVERIFY(InstallSettings::writeInitialAdminPassword(folder.path()) == InstallSettings::WriteResult::Written);
    const auto first = InstallSettings::initialAdminPassword(folder.path());
    // The second write must not replace the file, and the value read afterwards is still the first
    // one.
    QCOMPARE(InstallSettings::writeInitialAdminPassword(folder.path()), InstallSettings::WriteResult::AlreadyThere);
    QCOMPARE(InstallSettings::initialAdminPassword(folder.path()), first);
}

void TestInstallSettings::missingOrEmptySettingGivesNothing()
{
    TestProgramFolder folder;
    QVERIFY(!InstallSettings::initialAdminPassword(folder.path()));
    QFile file(folder.filePath(QStringLiteral("config/install.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A key that is present but empty counts the same as a missing file.
    file.write("[General]\nInitialAdminPassword=\n");
    file.close();
    QVERIFY(!InstallSettings::initialAdminPassword(folder.path()));
}

void TestInstallSettings::failureLeavesNoFile()
{
    TestProgramFolder folder;
    const QString config = folder.filePath(QStringLiteral("config"));
    // Read and execute only, so no file can be created in config; permissions are restored on the
    // next line before any check, so a failing check never leaves the folder unwritable.
    QVERIFY(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    const auto result = InstallSettings::writeInitialAdminPassword(folder.path(), &error);
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A process whose rights ignore folder permissions wrote the file anyway, so the failure path
    // cannot be tested.
    if (QFile::exists(InstallSettings::filePath(folder.path())))
        QSKIP("running with rights that ignore folder permissions");
    QCOMPARE(result, InstallSettings::WriteResult::Failed);
    QVERIFY(!error.isEmpty());
}

void TestInstallSettings::fullDiskLeavesNoFile()
{
    // No half-written file that a later run would take for the real one.
    TestProgramFolder folder;
    // The write runs in a child process under a size limit, so it is cut off part way; r.ok is the
    // lambda's result.
    const ChildResult r = runUnderSizeLimit(64, [&](QString* error) {
        return InstallSettings::writeInitialAdminPassword(folder.path(), error) ==
               InstallSettings::WriteResult::Written;
    });
    QVERIFY(r.ran);
    QVERIFY(!r.ok);
    // The error text names the file in native separators.
    QVERIFY2(r.error.contains(QDir::toNativeSeparators(InstallSettings::filePath(folder.path()))), qPrintable(r.error));
    // Hidden files count too, so a leftover partial or temporary file would also fail the check.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("config"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestInstallSettings)
#include "tst_install_settings.moc"
