/*
 * Drives the password check window and the password change window through their named line edits
 * and buttons. Afterwards it inspects the password table, the recorded message boxes and
 * AdminLock. Each test gets a fresh TestProgramFolder whose ScriptedDialogs records messages, and
 * AdminLock is reset so every test starts locked. The initial password comes from
 * config/install.ini, written by setInitialPassword before a window is used. With an empty table,
 * a check stores that initial password hashed as the first row. The key filter tests type and
 * paste into each password box and count refused signals.
 */
#include "TestProgramFolder.h"

#include "app/AdminLock.h"
#include "app/PasswordHash.h"
#include "app/PasswordKeyFilter.h"
#include "app/frmModifyPwd.h"
#include "app/frmPwdChk.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The password check and the password change, driven through their controls.
class TestPasswordWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so no table rows, files or unlock state carry over between
    // tests.
    void init();

    void initialPasswordUnlocksAndIsStoredHashed();
    void wrongPasswordOnEmptyTableStillStoresTheInitialRow();
    void shortPasswordIsRefusedWithoutReadingTheTable();
    void passwordIsCaseSensitive();
    void missingInitialPasswordIsRefusedClearly();
    void cancelReadsAndWritesNothing();
    void databaseFailureIsReported();

    void keyFilterDropsOtherCharacters_data();
    void keyFilterDropsOtherCharacters();
    void pastedTextIsFilteredToo();

    void change_data();
    void change();
    void changeReplacesALegacyPlainPassword();
    void changeIsRefusedWhileLocked();

private:
    // Owns the temporary program folder of the current test, including its database and scripted
    // dialogs.
    std::unique_ptr<TestProgramFolder> m_folder;
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
    void setInitialPassword(const QString& password);
    bool check(const QString& typed);
};

namespace {

// Counts the rows in 口令表, showing whether a window wrote anything.
int passwordRows()
{
    return querySql(QStringLiteral("SELECT COUNT(*) FROM \"口令表\"")).toInt();
}

QString storedPassword()
{
    // Reads the first row by rowid, which is the row the change tests expect to be replaced; a
    // second row added there must stay untouched.
    return querySql(QStringLiteral("SELECT \"口令\" FROM \"口令表\" ORDER BY rowid LIMIT 1")).toString();
}

template <class Window> QLineEdit* box(Window& w, const char* name)
{
    // The template keyword is required because findChild is a member template called through a
    // dependent type. Q_ASSERT checks only in debug builds.
    auto* b = w.template findChild<QLineEdit*>(QString::fromLatin1(name));
    Q_ASSERT(b);
    return b;
}

template <class Window> void click(Window& w, const char* name)
{
    auto* b = w.template findChild<QPushButton*>(QString::fromLatin1(name));
    Q_ASSERT(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

void TestPasswordWindows::init()
{
    // Destroying the old folder before creating the new one means the two never exist at once.
    m_folder.reset();
    m_folder = std::make_unique<TestProgramFolder>();
    // Without this, an unlock from an earlier test would leave the program unlocked.
    AdminLock::resetForNewRun();
}

void TestPasswordWindows::setInitialPassword(const QString& password)
{
    QFile file(m_folder->filePath(QStringLiteral("config/install.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening WriteOnly replaces any earlier file. The password is written as Latin-1, which fits
    // the ASCII passwords used here.
    file.write("[General]\nInitialAdminPassword=" + password.toLatin1() + "\n");
}

// Types into the check window and presses 校验; true when the window closed as accepted.
bool TestPasswordWindows::check(const QString& typed)
{
    frmPwdChk w(dialogs());
    box(w, "txtPwd")->setText(typed);
    click(w, "cmdOK");
    // Accepted and closed are checked together, so a window still open after the click counts as a
    // failure.
    return w.result() == QDialog::Accepted && !w.isVisible();
}

void TestPasswordWindows::initialPasswordUnlocksAndIsStoredHashed()
{
    setInitialPassword(QStringLiteral("Init2006"));
    // The table starts empty, so the check must fall back to the initial password and then store
    // it.
    QCOMPARE(passwordRows(), 0);
    QVERIFY(check(QStringLiteral("Init2006")));
    QVERIFY(AdminLock::isUnlocked());
    // A correct password shows no message at all.
    QVERIFY(dialogs().shown().isEmpty());
    QCOMPARE(passwordRows(), 1);
    QVERIFY(PasswordHash::isHashed(storedPassword()));
    QVERIFY(PasswordHash::matches(QStringLiteral("Init2006"), storedPassword()));
}

void TestPasswordWindows::wrongPasswordOnEmptyTableStillStoresTheInitialRow()
{
    setInitialPassword(QStringLiteral("Init2006"));
    frmPwdChk w(dialogs());
    box(w, "txtPwd")->setText(QStringLiteral("Other99"));
    click(w, "cmdOK");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!AdminLock::isUnlocked());
    QCOMPARE(dialogs().messages().size(), 1);
    const auto& box = dialogs().last().message;
    QCOMPARE(box.text, QStringLiteral("口令输入错误 !"));
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    // Even a refused attempt on an empty table writes the initial password's row, so later checks
    // compare against it.
    QCOMPARE(passwordRows(), 1);
    QVERIFY(PasswordHash::matches(QStringLiteral("Init2006"), storedPassword()));
}

void TestPasswordWindows::shortPasswordIsRefusedWithoutReadingTheTable()
{
    setInitialPassword(QStringLiteral("Init2006"));
    // Five characters and an empty string are both too short. Calling dialogs().clear() keeps the
    // message count per pass.
    for (const QString& typed : {QStringLiteral("Init2"), QString()}) {
        dialogs().clear();
        QVERIFY(!check(typed));
        QCOMPARE(dialogs().messages().size(), 1);
        const auto& box = dialogs().last().message;
        QCOMPARE(box.text, QStringLiteral("口令输入错误 !"));
        // This refusal differs from the wrong-password one by its title and icon.
        QCOMPARE(box.title, QStringLiteral("VELK"));
        QCOMPARE(box.icon, Dialogs::Icon::None);
        // Zero rows shows the initial password was not stored, unlike in the wrong-password case.
        QCOMPARE(passwordRows(), 0);
        QVERIFY(!AdminLock::isUnlocked());
    }
}

void TestPasswordWindows::passwordIsCaseSensitive()
{
    // Seeding a hashed row means an existing row is checked and no initial password file is
    // written.
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES (?)"),
            {PasswordHash::encode(QStringLiteral("Admin88"), 1000)});
    QVERIFY(!check(QStringLiteral("admin88")));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("错误"));
    QVERIFY(!AdminLock::isUnlocked());
    // A failed attempt does not block a later correct one.
    QVERIFY(check(QStringLiteral("Admin88")));
    QVERIFY(AdminLock::isUnlocked());
}

void TestPasswordWindows::missingInitialPasswordIsRefusedClearly()
{
    // No install.ini is written here, so there is no initial password, and the message must name
    // the missing key.
    QVERIFY(!check(QStringLiteral("abcdef")));
    QCOMPARE(dialogs().messages().size(), 1);
    QVERIFY(dialogs().last().message.text.contains(QStringLiteral("InitialAdminPassword")));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("错误"));
    QCOMPARE(passwordRows(), 0);
    QVERIFY(!AdminLock::isUnlocked());
}

void TestPasswordWindows::cancelReadsAndWritesNothing()
{
    setInitialPassword(QStringLiteral("Init2006"));
    {
        frmPwdChk w(dialogs());
        box(w, "txtPwd")->setText(QStringLiteral("Init2006"));
        click(w, "cmdCancel");
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    // The change window is opened unlocked, so its cancel path is tested rather than the locked
    // refusal.
    AdminLock::unlock();
    {
        frmModifyPwd w(dialogs());
        click(w, "cmdCancel");
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    // Cancel in either window leaves the empty table empty and shows nothing.
    QCOMPARE(passwordRows(), 0);
    QVERIFY(dialogs().shown().isEmpty());
}

void TestPasswordWindows::databaseFailureIsReported()
{
    // Dropping the table makes the lookup fail, which must produce a critical message titled 口令校验
    // rather than a plain refusal.
    execSql(QStringLiteral("DROP TABLE \"口令表\""));
    QVERIFY(!check(QStringLiteral("abcdef")));
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(dialogs().last().message.title, QStringLiteral("口令校验"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Critical);
    QVERIFY(!AdminLock::isUnlocked());
}

void TestPasswordWindows::keyFilterDropsOtherCharacters_data()
{
    QTest::addColumn<QString>("box");
    // There is one row per password box across both windows: txtPwd is in the check window and the
    // other three are in the change window.
    for (const char* name : {"txtPwd", "txtOldPwd", "txtNewPwd", "txtNewpwd1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPasswordWindows::keyFilterDropsOtherCharacters()
{
    QFETCH(QString, box);
    // Both windows are built because each row names a box found in only one of them.
    frmPwdChk check(dialogs());
    frmModifyPwd change(dialogs());
    QLineEdit* edit = check.findChild<QLineEdit*>(box);
    if (!edit)
        edit = change.findChild<QLineEdit*>(box);
    QVERIFY(edit);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // The spy counts the validator's refused signal.
    QSignalSpy beeps(qobject_cast<const PasswordKeyFilter*>(edit->validator()), &PasswordKeyFilter::refused);

    // The space and the dash are refused, while letters and digits pass.
    QTest::keyClicks(edit, QStringLiteral("aZ0 -9"));
    // keyClicks cannot produce a CJK character, so it is sent as a key event carrying the text.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("aZ09"));
    // There are three refusals (space, dash and the CJK character), which leaves aZ09.
    QCOMPARE(beeps.count(), 3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("aZ0"));
    // Backspace removes a character without counting as a refusal.
    QCOMPARE(beeps.count(), 3);
}

void TestPasswordWindows::pastedTextIsFilteredToo()
{
    frmPwdChk w(dialogs());
    QLineEdit* edit = box(w, "txtPwd");
    QSignalSpy beeps(qobject_cast<const PasswordKeyFilter*>(edit->validator()), &PasswordKeyFilter::refused);
    edit->setText(QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("c d-中1"));
    edit->paste();
    // From c d-中1 the space, the dash and the CJK character are dropped, leaving cd1 after ab. The
    // whole paste counts as one refusal, and the cursor ends after the kept text at position 5.
    QCOMPARE(edit->text(), QStringLiteral("abcd1"));
    QCOMPARE(edit->cursorPosition(), 5);
    QCOMPARE(beeps.count(), 1);
}

void TestPasswordWindows::change_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("accepted");
    // The rows probe the length bounds: 6 and 13 characters pass and 5 fails. A mismatched
    // repetition, a wrong-case old password and an empty old password are all refused.
    QTest::newRow("accepted") << "Admin88"
                              << "Newpass1"
                              << "Newpass1" << true;
    QTest::newRow("13 characters") << "Admin88"
                                   << "abcdefghijklm"
                                   << "abcdefghijklm" << true;
    QTest::newRow("6 characters") << "Admin88"
                                  << "abc123"
                                  << "abc123" << true;
    QTest::newRow("repetition differs") << "Admin88"
                                        << "Newpass1"
                                        << "Newpass2" << false;
    QTest::newRow("5 characters") << "Admin88"
                                  << "abcde"
                                  << "abcde" << false;
    QTest::newRow("wrong old") << "admin88"
                               << "Newpass1"
                               << "Newpass1" << false;
    QTest::newRow("no old") << ""
                            << "Newpass1"
                            << "Newpass1" << false;
}

void TestPasswordWindows::change()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(bool, accepted);
    // The old password is stored hashed with a count of 1000 and kept for the exact comparison
    // after a refusal.
    const QString before = PasswordHash::encode(QStringLiteral("Admin88"), 1000);
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES (?)"), {before});
    // A second row shows that only the first row is changed.
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('second')"));
    // The change window is refused while locked, as changeIsRefusedWhileLocked shows, so it is
    // unlocked first.
    AdminLock::unlock();

    frmModifyPwd w(dialogs());
    box(w, "txtOldPwd")->setText(oldPassword);
    box(w, "txtNewPwd")->setText(newPassword);
    box(w, "txtNewpwd1")->setText(repeated);
    click(w, "cmdOK");

    QVERIFY(!w.isVisible());
    // Success and refusal each show exactly one warning, told apart by text and title.
    QCOMPARE(dialogs().messages().size(), 1);
    const auto& box = dialogs().last().message;
    QCOMPARE(box.icon, Dialogs::Icon::Warning);
    QCOMPARE(passwordRows(), 2);
    QCOMPARE(querySql(QStringLiteral("SELECT \"口令\" FROM \"口令表\" ORDER BY rowid DESC LIMIT 1")).toString(),
             QStringLiteral("second"));
    if (accepted) {
        QCOMPARE(box.text, QStringLiteral("口令已经被成功修改, 请记住新的口令 !!!"));
        QCOMPARE(box.title, QStringLiteral("提示"));
        QVERIFY(PasswordHash::isHashed(storedPassword()));
        QVERIFY(PasswordHash::matches(newPassword, storedPassword()));
        QVERIFY(!PasswordHash::matches(QStringLiteral("Admin88"), storedPassword()));
    } else {
        QCOMPARE(box.text, QStringLiteral("口令输入错误, 不能修改口令 !"));
        QCOMPARE(box.title, QStringLiteral("警告"));
        // After a refusal the stored text is exactly the earlier encoding, not a new one.
        QCOMPARE(storedPassword(), before);
    }
    // A change never locks the program again.
    QVERIFY(AdminLock::isUnlocked());
}

void TestPasswordWindows::changeReplacesALegacyPlainPassword()
{
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('Secret88')"));
    // The plain legacy row unlocks the program, and the change window needs that unlock.
    QVERIFY(check(QStringLiteral("Secret88")));

    frmModifyPwd w(dialogs());
    box(w, "txtOldPwd")->setText(QStringLiteral("Secret88"));
    box(w, "txtNewPwd")->setText(QStringLiteral("Better2006"));
    box(w, "txtNewpwd1")->setText(QStringLiteral("Better2006"));
    click(w, "cmdOK");
    QCOMPARE(dialogs().last().message.title, QStringLiteral("提示"));
    // The new password is stored hashed even though the old one was plain.
    QVERIFY(PasswordHash::isHashed(storedPassword()));

    // Relocking lets the next checks run as they would in a new program run, against the replaced
    // row.
    AdminLock::resetForNewRun();
    QVERIFY(!check(QStringLiteral("Secret88")));
    QVERIFY(check(QStringLiteral("Better2006")));
}

void TestPasswordWindows::changeIsRefusedWhileLocked()
{
    execSql(QStringLiteral("INSERT INTO \"口令表\" (\"口令\") VALUES ('Secret88')"));
    // No check ran, so the program is still locked from init.
    frmModifyPwd w(dialogs());
    box(w, "txtOldPwd")->setText(QStringLiteral("Secret88"));
    box(w, "txtNewPwd")->setText(QStringLiteral("Better2006"));
    box(w, "txtNewpwd1")->setText(QStringLiteral("Better2006"));
    click(w, "cmdOK");
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(dialogs().last().message.text, AdminLock::LockedText);
    // The refusal leaves the plain row as it was.
    QCOMPARE(storedPassword(), QStringLiteral("Secret88"));
}

// The windows need a full QApplication, unlike the hash test.
QTEST_MAIN(TestPasswordWindows)
#include "tst_password_windows.moc"
