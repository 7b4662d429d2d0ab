// One command at a time in a window: while it is busy (a job, a question, a window it opened modally), a button's
// delayed click after its accelerator, the user's keys and clicks and the close box do nothing in it; other windows and
// the window itself afterwards go on as usual.

#include "CloseBox.h"
#include "UserInput.h"

#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/WorkProgress.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

class TestCommandGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void delayedClickDoesNothingWhileBusy_data();
    void delayedClickDoesNothingWhileBusy();
    void userInputDoesNothingWhileBusy();
    void closeBoxRefusedWhileBusy();
    void busyScopesNestAndOutliveTheirWindow();
    void openerBusyWhileItsModalChildRuns();
};

namespace {

struct Window
{
    QWidget widget;
    QPushButton* push = new QPushButton(QStringLiteral("退出(&X)"));
    QCheckBox* check = new QCheckBox(QStringLiteral("全部(&A)"));
    QRadioButton* autoFirst = new QRadioButton(QStringLiteral("甲(&1)"));
    QRadioButton* autoSecond = new QRadioButton(QStringLiteral("乙(&2)"));
    QWidget* grouped = new QWidget;
    QRadioButton* groupFirst = new QRadioButton(QStringLiteral("丙(&3)"), grouped);
    QRadioButton* groupSecond = new QRadioButton(QStringLiteral("丁(&4)"), grouped);
    QButtonGroup group;
    QLineEdit* edit = new QLineEdit;

    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        for (QWidget* w : std::initializer_list<QWidget*>{push, check, autoFirst, autoSecond, grouped, edit})
            layout->addWidget(w);
        auto* inGroup = new QVBoxLayout(grouped);
        inGroup->addWidget(groupFirst);
        inGroup->addWidget(groupSecond);
        group.addButton(groupFirst);
        group.addButton(groupSecond);
        autoFirst->setChecked(true);
        groupFirst->setChecked(true);
    }

    QList<bool> states() const
    {
        return {check->isChecked(), autoFirst->isChecked(), autoSecond->isChecked(), groupFirst->isChecked(),
                groupSecond->isChecked()};
    }
};

} // namespace

void TestCommandGate::delayedClickDoesNothingWhileBusy_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("push button") << QStringLiteral("push") << Qt::Key_X;
    QTest::newRow("check box") << QStringLiteral("check") << Qt::Key_A;
    QTest::newRow("radio, auto-exclusive") << QStringLiteral("autoSecond") << Qt::Key_2;
    QTest::newRow("radio, in a group") << QStringLiteral("groupSecond") << Qt::Key_4;
}

// The accelerator's key comes before the window is busy, its click a tenth of a second later, while it is: the
// button comes up, nothing hears of the click, and every button keeps its state. The same key afterwards clicks.
void TestCommandGate::delayedClickDoesNothingWhileBusy()
{
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    Window w;
    QVERIFY(showActive(&w.widget));
    const QHash<QString, QAbstractButton*> buttons{{QStringLiteral("push"), w.push},
                                                   {QStringLiteral("check"), w.check},
                                                   {QStringLiteral("autoSecond"), w.autoSecond},
                                                   {QStringLiteral("groupSecond"), w.groupSecond}};
    QAbstractButton* target = buttons.value(button);
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    QSignalSpy toggled(target, &QAbstractButton::toggled);
    QSignalSpy groupClicked(&w.group, &QButtonGroup::buttonClicked);
    const QList<bool> before = w.states();

    QTest::keyClick(&w.widget, key, Qt::AltModifier);
    QVERIFY(target->isDown());
    {
        const CommandGate::Busy busy(w.edit); // any widget of the window
        QVERIFY(CommandGate::isBusy(target));
        QTest::qWait(300);
    }
    QVERIFY(!CommandGate::isBusy(target));
    QVERIFY(!target->isDown());
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(groupClicked.count(), 0);
    QCOMPARE(w.states(), before);

    QTest::keyClick(&w.widget, key, Qt::AltModifier);
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(w.states() != before || button == QLatin1String("push"));
}

// Keys and clicks aimed at a busy window do nothing there; another window takes them meanwhile.
void TestCommandGate::userInputDoesNothingWhileBusy()
{
    Window busyOne;
    Window other;
    QVERIFY(showActive(&busyOne.widget));
    QSignalSpy clicked(busyOne.push, &QAbstractButton::clicked);
    QSignalSpy otherClicked(other.push, &QAbstractButton::clicked);
    other.widget.show();
    {
        const CommandGate::Busy busy(&busyOne.widget);
        busyOne.edit->setFocus();
        QTest::keyClicks(busyOne.edit, QStringLiteral("abc"));
        QTest::mouseClick(busyOne.push, Qt::LeftButton);
        QTest::mouseClick(busyOne.check, Qt::LeftButton);
        QCOMPARE(busyOne.edit->text(), QString());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!busyOne.check->isChecked());

        QTest::keyClicks(other.edit, QStringLiteral("xyz"));
        QTest::mouseClick(other.push, Qt::LeftButton);
        QCOMPARE(other.edit->text(), QStringLiteral("xyz"));
        QCOMPARE(otherClicked.count(), 1);
    }
    QTest::keyClicks(busyOne.edit, QStringLiteral("abc"));
    QTest::mouseClick(busyOne.push, Qt::LeftButton);
    QCOMPARE(busyOne.edit->text(), QStringLiteral("abc"));
    QCOMPARE(clicked.count(), 1);
}

// The user's close (the close box) is refused while the window is busy, under a job as under a question; the
// program's own close passes.
void TestCommandGate::closeBoxRefusedWhileBusy()
{
    QWidget window;
    window.show();
    const auto closeBox = [&window] { return closeBoxAccepted(&window); };
    {
        const CommandGate::Busy busy(&window);
        QVERIFY(!closeBox());
        QCloseEvent own;
        QApplication::sendEvent(&window, &own);
        QVERIFY(own.isAccepted());
    }
    {
        const WorkProgress work(&window);
        QVERIFY(!closeBox());
    }
    QVERIFY(closeBox());
}

void TestCommandGate::busyScopesNestAndOutliveTheirWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* child = new QPushButton(window.get());
    {
        const CommandGate::Busy outer(window.get());
        {
            const CommandGate::Busy inner(child);
            QVERIFY(CommandGate::isBusy(window.get()));
        }
        QVERIFY(CommandGate::isBusy(child));
    }
    QVERIFY(!CommandGate::isBusy(window.get()));

    auto busy = std::make_unique<CommandGate::Busy>(window.get());
    window.reset(); // the window goes while busy
    busy.reset();
    QWidget next;
    QVERIFY(!CommandGate::isBusy(&next));
    QVERIFY(!CommandGate::isBusy(nullptr));
}

// A window opened modally through the gate keeps the window that opened it busy until it returns, also when it is
// not that window's child (the catalogue hands the editor its own parent): the opener's delayed click does nothing
// beside it, and exec()'s result comes back.
void TestCommandGate::openerBusyWhileItsModalChildRuns()
{
    Window opener;
    QVERIFY(showActive(&opener.widget));
    QSignalSpy clicked(opener.push, &QAbstractButton::clicked);
    QDialog child;
    bool busyWhileOpen = false;
    QTest::keyClick(&opener.widget, Qt::Key_X, Qt::AltModifier);
    QTimer::singleShot(300, &child, [&] {
        busyWhileOpen = CommandGate::isBusy(opener.push) && !CommandGate::isBusy(&child);
        child.done(7);
    });
    QCOMPARE(CommandGate::exec(child, &opener.widget), 7);
    QVERIFY(busyWhileOpen);
    QVERIFY(!CommandGate::isBusy(&opener.widget));
    QVERIFY(!opener.push->isDown());
    QCOMPARE(clicked.count(), 0);

    QVERIFY(showActive(&opener.widget)); // the child had no parent to give the activation back to
    QTest::keyClick(&opener.widget, Qt::Key_X, Qt::AltModifier);
    QTRY_COMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestCommandGate)
#include "tst_command_gate.moc"
