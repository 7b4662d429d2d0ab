// The feedback of a long run: the wait cursor for exactly its length (also when it fails), the bar shown for it
// and given few values however many steps are reported, the status text, and the painting between steps, during
// which the window's close box is refused.

#include "CloseBox.h"

#include "platform/dialogs/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <stdexcept>

class TestWorkProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitCursorForTheRunOnly();
    void barShownForTheRunWithFewValues();
    void statusTextFollowsTheSteps();
    void paintsAndRefusesTheCloseBox();
};

void TestWorkProgress::waitCursorForTheRunOnly()
{
    QWidget window;
    QVERIFY(!QApplication::overrideCursor());
    {
        WorkProgress work(&window);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WorkProgress inner(&window);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QApplication::overrideCursor());
    try {
        WorkProgress work(&window);
        throw std::runtime_error("the run failed");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestWorkProgress::barShownForTheRunWithFewValues()
{
    QWidget window;
    auto* bar = new QProgressBar(&window);
    bar->hide();
    window.show();
    int values = 0;
    connect(bar, &QProgressBar::valueChanged, [&values] { ++values; });
    {
        WorkProgress work(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 0); // the number of steps is not known yet
        work.setTotal(100000);
        QCOMPARE(bar->maximum(), 100000);
        values = 0;
        for (int i = 1; i <= 100000; ++i)
            work.setDone(i);
        QCOMPARE(bar->value(), 100000);
        // One value per thousandth of the run at the most.
        QVERIFY2(values <= 1001, qPrintable(QString::number(values)));
        // A later part starts the bar again.
        work.setTotal(10);
        QCOMPARE(bar->value(), 0);
        work.setDone(3);
        QCOMPARE(bar->value(), 3);
    }
    QVERIFY(bar->isHidden());

    // A bar that was already shown stays shown.
    bar->show();
    {
        WorkProgress work(bar);
    }
    QVERIFY(bar->isVisible());
}

void TestWorkProgress::statusTextFollowsTheSteps()
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("以前的"), &window);
    const int interval = WorkProgress::setPaintInterval(0);
    {
        WorkProgress work(label, [](int done, int total) { return QStringLiteral("%1 / %2").arg(done).arg(total); });
        QCOMPARE(label->text(), QStringLiteral("0 / 0"));
        work.setDone(7);
        QCOMPARE(label->text(), QStringLiteral("7 / 0"));
        work.setTotal(9);
        QCOMPARE(label->text(), QStringLiteral("0 / 9"));
        work.setDone(9);
        QCOMPARE(label->text(), QStringLiteral("9 / 9"));
    }
    WorkProgress::setPaintInterval(interval);
}

void TestWorkProgress::paintsAndRefusesTheCloseBox()
{
    QWidget window;
    window.show();
    const auto closeBox = [&window] { return closeBoxAccepted(&window); };
    int timers = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&timers] { ++timers; });
    timer.start(0);
    {
        WorkProgress work(&window);
        timers = 0;
        work.paintNow();
        QVERIFY(timers > 0); // the painting lets the window's posted and timer events through
        QVERIFY(!closeBox());
        // The program's own close is not the user's.
        QCloseEvent own;
        QApplication::sendEvent(&window, &own);
        QVERIFY(own.isAccepted());
    }
    QVERIFY(closeBox());
}

QTEST_MAIN(TestWorkProgress)
#include "tst_work_progress.moc"
