/*
 * Tests the About box, with ScriptedDialogs recording every box the window asks for instead of
 * showing it. The first test checks the fixed texts, the icon, the OK button lying inside the
 * window and the system-information button lying below it. A data-driven test presses Return or
 * Escape and expects the window to close with no box shown. The last presses Alt+S and expects
 * exactly one message box, with the window still open.
 */
#include "TestProgramFolder.h"

#include "app/frmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The About box: fixed texts, Enter and Esc close it, and the hidden system-information button.
class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheProgramsTexts();
    void enterOrEscapeCloses_data();
    void enterOrEscapeCloses();
    void systemInfoKeyReportsItIsUnavailable();
};

void TestAboutBox::showsTheProgramsTexts()
{
    ScriptedDialogs dialogs;
    frmAbout w(dialogs);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("关于 Velk..."));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Ostrel"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblDescription"))->text(), QStringLiteral("Velk"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("《Tarsk》Ver 2006"));
    QVERIFY(!w.findChild<QLabel*>(QStringLiteral("picIcon"))->pixmap().isNull());
    auto* cmdOK = w.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QCOMPARE(cmdOK->text(), QStringLiteral("确定"));
    // The OK button's bottom edge lies inside the window's height, so it can be seen.
    QVERIFY(cmdOK->geometry().bottom() < w.height());
    // The system-information button lies below the window's inner area.
    auto* cmdSysInfo = w.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"));
    QVERIFY(cmdSysInfo->y() >= w.height());
}

void TestAboutBox::enterOrEscapeCloses_data()
{
    QTest::addColumn<int>("key");
    // The key is stored as an int and cast back to Qt::Key in the test.
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
}

void TestAboutBox::enterOrEscapeCloses()
{
    QFETCH(int, key);
    ScriptedDialogs dialogs;
    frmAbout w(dialogs);
    w.show();
    // Waits until the window is active so that the key click reaches it.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key(key));
    QVERIFY(!w.isVisible());
    // Closing by key shows no box.
    QVERIFY(dialogs.shown().isEmpty());
}

void TestAboutBox::systemInfoKeyReportsItIsUnavailable()
{
    ScriptedDialogs dialogs;
    frmAbout w(dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    // An access key presses its button with a short animation.
    QTRY_COMPARE(dialogs.messages().size(), 1);
    const auto& box = dialogs.last().message;
    QCOMPARE(box.text, QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(box.title, QStringLiteral("VELK"));
    // The box is expected to carry no icon.
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
