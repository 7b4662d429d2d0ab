/*
 * Drives the unit-setting window through its controls and checks three things: what it writes to
 * the user's settings and to MyGlobal, which message boxes it raises through the scripted dialogs,
 * and when it lets itself close. init gives every test its own program folder whose unit table
 * holds exactly codes 01 and 02. cleanup releases that folder. The last three tests call
 * Startup::chooseUnit, which may show the window modally, and act on that window from a callback
 * given to whenModal or from a zero-length timer.
 */
#include "TestProgramFolder.h"
#include "WhenModal.h"

#include "app/Startup.h"
#include "app/frmSetUnit.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The unit-setting window and the start-up step that shows it until a unit is stored.
class TestSetUnit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a new program folder before each test and fills its unit table with two rows, 01 and
    // 02, which the combo box lists after its empty first entry.
    void init();
    void cleanup();

    void firstStartRefusesUntilAUnitIsPicked();
    void renamedUnitKeepsTheStoredNameUntilPickedAgain();
    void storedCodeNoLongerListed();
    void nameWithoutCodePassesTheClosingTest();
    void closingWithoutAUnitIsRefused();
    void cancelKeepsTheStoredUnit();
    void emptyUnitTableOffersToLeave();
    void loadFailureIsReported();

    void startupSkipsTheWindowWhenAUnitIsStored();
    void startupShowsTheWindowUntilAUnitIsStored();
    void startupEndsWhenTheUserLeaves();

private:
    // Created in init and released in cleanup, so dialogs() may only be called while a test runs.
    std::unique_ptr<TestProgramFolder> m_folder;
    // The scripted dialogs record each box the code under test raises and hand out the answers
    // queued with answer().
    ScriptedDialogs& dialogs() { return m_folder->dialogs; }
};

namespace {

// Replaces the whole unit table: every row is deleted first, so an empty list leaves the table
// empty, and each pair is inserted as code, then name.
void setUnits(const QList<QPair<QString, QString>>& units)
{
    execSql(QStringLiteral("DELETE FROM \"单位代码\""));
    for (const auto& unit : units)
        execSql(QStringLiteral("INSERT INTO \"单位代码\" (\"编号\", \"名称\") VALUES (?, ?)"),
                {unit.first, unit.second});
}

// Opens the INI settings under the user scope; each call builds a new QSettings object, so values
// the window has just written are read back from the store.
QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VELK"), QStringLiteral("VELK"));
}

// Collects every item text in order, the leading empty entry included, so a whole list can be
// compared at once.
QStringList entries(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list.append(combo->itemText(i));
    return list;
}

// The four child widgets the tests use, found by object name; a name the window lacks comes back
// as null.
struct Controls
{
    QComboBox* cboUnitCode;
    QLineEdit* txtUnitName;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

Controls controls(QWidget& w)
{
    return {w.findChild<QComboBox*>(QStringLiteral("cboUnitCode")),
            w.findChild<QLineEdit*>(QStringLiteral("txtUnitName")), w.findChild<QPushButton*>(QStringLiteral("cmdOK")),
            w.findChild<QPushButton*>(QStringLiteral("cmdCancel"))};
}

} // namespace

void TestSetUnit::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    setUnits({{QStringLiteral("01"), QStringLiteral("甲单位")}, {QStringLiteral("02"), QStringLiteral("乙单位")}});
}

void TestSetUnit::cleanup()
{
    m_folder.reset();
}

// A first start with nothing stored: OK is refused with a critical box until a real unit is
// picked, and only then are settings, MyGlobal and one unitChosen signal filled in.
void TestSetUnit::firstStartRefusesUntilAUnitIsPicked()
{
    frmSetUnit w(dialogs());
    QSignalSpy chosen(&w, &frmSetUnit::unitChosen);
    w.show();
    const Controls c = controls(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("设置单位信息"));
    // Each unit is listed as its code, a dot and its name, after the empty entry at index 0, so
    // index 2 below picks 02.
    QCOMPARE(entries(c.cboUnitCode),
             (QStringList{QString(), QStringLiteral("01.甲单位"), QStringLiteral("02.乙单位")}));
    QCOMPARE(c.cboUnitCode->currentIndex(), 0);
    QCOMPARE(c.txtUnitName->text(), QString());
    // The name box is read-only here; its text only follows the combo.
    QVERIFY(!c.txtUnitName->isEnabled());

    QTest::mouseClick(c.cmdOK, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请选择用户单位信息 ！"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("设置单位信息"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Critical);
    // The refused OK must not have written a name.
    QVERIFY(!settings().contains(QStringLiteral("UnitInfo/UnitName")));

    c.cboUnitCode->setCurrentIndex(2);
    QCOMPARE(c.txtUnitName->text(), QStringLiteral("乙单位"));
    // Going back to the empty entry leaves the name as it was.
    c.cboUnitCode->setCurrentIndex(0);
    QCOMPARE(c.txtUnitName->text(), QStringLiteral("乙单位"));
    c.cboUnitCode->setCurrentIndex(2);
    QTest::mouseClick(c.cmdOK, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(settings().value(QStringLiteral("UnitInfo/UnitCode")).toString(), QStringLiteral("02"));
    QCOMPARE(settings().value(QStringLiteral("UnitInfo/UnitName")).toString(), QStringLiteral("乙单位"));
    QCOMPARE(MyGlobal::UserUnitCode, QStringLiteral("02"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("乙单位"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("乙单位"));
    // Only the refusal box was shown; the successful OK adds none.
    QCOMPARE(dialogs().messages().size(), 1);
}

// The stored name wins over the table's name for the same code, until the user picks that code
// again, which takes the table's name.
void TestSetUnit::renamedUnitKeepsTheStoredNameUntilPickedAgain()
{
    // Code 01 is listed, but under another name than the one stored here.
    UnitSettings::store(QStringLiteral("01"), QStringLiteral("旧名称"));
    {
        frmSetUnit w(dialogs());
        w.show();
        const Controls c = controls(w);
        QCOMPARE(c.cboUnitCode->currentIndex(), 1);
        QCOMPARE(c.txtUnitName->text(), QStringLiteral("旧名称"));
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(UnitSettings::unitName(), QStringLiteral("旧名称"));
    }
    {
        frmSetUnit w(dialogs());
        w.show();
        const Controls c = controls(w);
        // Moving away and back counts as picking 01 again, whereas a plain OK on the preselected
        // entry kept the stored name.
        c.cboUnitCode->setCurrentIndex(2);
        c.cboUnitCode->setCurrentIndex(1);
        QCOMPARE(c.txtUnitName->text(), QStringLiteral("甲单位"));
        QTest::mouseClick(c.cmdOK, Qt::LeftButton);
        QCOMPARE(UnitSettings::unitName(), QStringLiteral("甲单位"));
    }
    QVERIFY(dialogs().shown().isEmpty());
}

// A stored code the table no longer holds leaves the combo on its empty entry, so OK and Cancel
// are both refused. Closing with the close box is still let through, because the stored unit
// counts as valid.
void TestSetUnit::storedCodeNoLongerListed()
{
    UnitSettings::store(QStringLiteral("09"), QStringLiteral("丙单位"));
    frmSetUnit w(dialogs());
    w.show();
    const Controls c = controls(w);
    QCOMPARE(c.cboUnitCode->currentIndex(), 0);
    QCOMPARE(c.txtUnitName->text(), QString());

    QTest::mouseClick(c.cmdOK, Qt::LeftButton);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请选择用户单位信息 ！"));
    // With the empty entry, Cancel raises an information box rather than OK's critical one, and
    // the window stays open.
    QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请选择一个合适的单位！"));
    QCOMPARE(dialogs().last().message.title, QStringLiteral("设置单位信息"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Information);
    QVERIFY(w.isVisible());

    // The close box: a valid unit is stored, so the window closes and the unit stays.
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("丙单位"));
    QCOMPARE(MyGlobal::UserUnitCode, QStringLiteral("09"));
    // Only the two refusals were shown; the close itself raised no box.
    QCOMPARE(dialogs().messages().size(), 2);
}

// Only a name is stored. The table gets a 00 row so that the two ways of reading the missing code
// can be told apart.
void TestSetUnit::nameWithoutCodePassesTheClosingTest()
{
    setUnits({{QStringLiteral("00"), QStringLiteral("零单位")}, {QStringLiteral("01"), QStringLiteral("甲单位")}});
    settings().setValue(QStringLiteral("UnitInfo/UnitName"), QStringLiteral("丁单位"));
    frmSetUnit w(dialogs());
    w.show();
    // Loading reads a missing code as "00" ...
    QCOMPARE(controls(w).cboUnitCode->currentIndex(), 1);
    QCOMPARE(controls(w).txtUnitName->text(), QStringLiteral("丁单位"));
    // ... and the closing test as "01".
    w.close();
    QVERIFY(!w.isVisible());
    // The close succeeded on the stored name alone, and the global code became 01, not 00.
    QCOMPARE(MyGlobal::UserUnitCode, QStringLiteral("01"));
    QVERIFY(dialogs().shown().isEmpty());
}

// With nothing stored and nothing picked, the close box and Escape are both refused with the same
// information box.
void TestSetUnit::closingWithoutAUnitIsRefused()
{
    frmSetUnit w(dialogs());
    w.show();
    w.close();
    QVERIFY(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs().messages().size(), 2);
    for (const auto& shown : dialogs().messages()) {
        QCOMPARE(shown.message.text, QStringLiteral("请一定要选择一个合适的用户单位信息！"));
        QCOMPARE(shown.message.title, QStringLiteral("设置用户单位信息"));
        QCOMPARE(shown.message.icon, Dialogs::Icon::Information);
    }
    // Leaving is not offered while the table holds units; the empty-table test shows when it is.
    QVERIFY(!w.quitRequested());
    // The placeholder name is what UnitSettings::unitName() gives when nothing is stored, as
    // startupShowsTheWindowUntilAUnitIsStored checks.
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("未知单位"));
}

// Cancel after changing the pick closes the window as rejected and drops the change. Nothing is
// emitted, and the stored 01 stays in both the settings and MyGlobal.
void TestSetUnit::cancelKeepsTheStoredUnit()
{
    UnitSettings::store(QStringLiteral("01"), QStringLiteral("甲单位"));
    frmSetUnit w(dialogs());
    QSignalSpy chosen(&w, &frmSetUnit::unitChosen);
    w.show();
    controls(w).cboUnitCode->setCurrentIndex(2);
    QTest::mouseClick(controls(w).cmdCancel, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(UnitSettings::unitCode(), QStringLiteral("01"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("甲单位"));
}

// With an empty table the combo holds only its empty entry, and closing asks a yes/no question
// with No as the default. No keeps the window; Yes closes it, sets quitRequested and emits
// quitChosen once, without storing a unit.
void TestSetUnit::emptyUnitTableOffersToLeave()
{
    setUnits({});
    frmSetUnit w(dialogs());
    QSignalSpy quit(&w, &frmSetUnit::quitChosen);
    w.show();
    QCOMPARE(controls(w).cboUnitCode->count(), 1);

    // Queued before close() so the question raised by the close receives it.
    dialogs().answer(Dialogs::Button::No);
    w.close();
    QVERIFY(w.isVisible());
    QVERIFY(!w.quitRequested());
    const auto question = dialogs().last().message;
    QCOMPARE(question.title, QStringLiteral("设置用户单位信息"));
    QCOMPARE(question.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(question.defaultButton, Dialogs::Button::No);
    QCOMPARE(question.icon, Dialogs::Icon::Question);

    QTest::mouseClick(controls(w).cmdCancel, Qt::LeftButton); // refused: empty entry
    QVERIFY(w.isVisible());
    dialogs().answer(Dialogs::Button::Yes);
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(w.quitRequested());
    QCOMPARE(quit.count(), 1);
    QVERIFY(!settings().contains(QStringLiteral("UnitInfo/UnitName")));
}

void TestSetUnit::loadFailureIsReported()
{
    execSql(QStringLiteral("DROP TABLE \"单位代码\""));
    UnitSettings::store(QStringLiteral("01"), QStringLiteral("甲单位"));
    frmSetUnit w(dialogs());
    w.show();
    QCOMPARE(dialogs().messages().size(), 1);
    QCOMPARE(dialogs().last().message.title, QStringLiteral("设置单位信息"));
    QCOMPARE(dialogs().last().message.icon, Dialogs::Icon::Critical);
    QCOMPARE(controls(w).cboUnitCode->currentIndex(), -1);
    QTest::mouseClick(controls(w).cmdOK, Qt::LeftButton);
    QCOMPARE(dialogs().last().message.text, QStringLiteral("请选择用户单位信息 ！"));
    QVERIFY(w.isVisible());
    w.close();
    QVERIFY(!w.isVisible());
}

// A stored unit makes chooseUnit return true without a modal window ever appearing.
void TestSetUnit::startupSkipsTheWindowWhenAUnitIsStored()
{
    UnitSettings::store(QStringLiteral("01"), QStringLiteral("甲单位"));
    MyGlobal::UserUnitName = UnitSettings::unitName();
    Startup startup(dialogs(), m_folder->path());
    // Were the window shown, this would close it from inside its exec().
    bool shown = false;
    // A zero timeout fires at the next pass of an event loop, which would be the window's own loop
    // if it were shown modally. Otherwise the guard may never fire before it is destroyed, and
    // shown stays false.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    guard.start(0);
    QVERIFY(startup.chooseUnit());
    QVERIFY(!shown);
}

// With nothing stored, the callback receives the modal window, picks 01 and presses OK. After
// that, chooseUnit returns true with 01 stored.
void TestSetUnit::startupShowsTheWindowUntilAUnitIsStored()
{
    // Seeds MyGlobal from the settings, as the previous test does; with nothing stored that gives
    // the placeholder name.
    MyGlobal::UserUnitName = UnitSettings::unitName();
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("未知单位"));
    Startup startup(dialogs(), m_folder->path());
    QString caption;
    whenModal([&caption](QWidget* w) {
        caption = w->windowTitle();
        controls(*w).cboUnitCode->setCurrentIndex(1);
        QTest::mouseClick(controls(*w).cmdOK, Qt::LeftButton);
    });
    QVERIFY(startup.chooseUnit());
    QCOMPARE(caption, QStringLiteral("设置单位信息"));
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("甲单位"));
    QCOMPARE(UnitSettings::unitCode(), QStringLiteral("01"));
}

// An empty table and a queued Yes: closing the window answers the leave question, so chooseUnit
// returns false and the name stays the placeholder.
void TestSetUnit::startupEndsWhenTheUserLeaves()
{
    setUnits({});
    MyGlobal::UserUnitName = UnitSettings::unitName();
    Startup startup(dialogs(), m_folder->path());
    dialogs().answer(Dialogs::Button::Yes);
    whenModal([](QWidget* w) { w->close(); });
    QVERIFY(!startup.chooseUnit());
    QCOMPARE(MyGlobal::UserUnitName, QStringLiteral("未知单位"));
}

QTEST_MAIN(TestSetUnit)
#include "tst_set_unit.moc"
