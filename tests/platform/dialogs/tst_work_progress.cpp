// The feedback of a long run: the wait cursor for exactly its length (also when it fails), the bar shown for it
// and given few values however many steps are reported, the status text, and the painting between steps, during
// which the window's close box is refused.

#include "CloseBox.h"

#include "platform/dialogs/WorkProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QtTest>
#include <limits>
#include <stdexcept>

class TestWorkProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitCursorForTheRunOnly();
    void barShownForTheRunWithFewValues();
    void barEndsAtTheTotalWhateverThePaintings_data();
    void barEndsAtTheTotalWhateverThePaintings();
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
    // Paintings only where the run asks for them: how many come by the clock depends on the machine's load.
    const int interval = WorkProgress::setPaintInterval(std::numeric_limits<int>::max());
    const auto restore = qScopeGuard([interval] { WorkProgress::setPaintInterval(interval); });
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

// The window paints whenever the clock says so, between two thousandths of the run as often as not (always, on a
// loaded machine): at each painting the bar shows the steps done, at the end of the run the total, and besides the
// paintings it is given a value per thousandth at the most.
void TestWorkProgress::barEndsAtTheTotalWhateverThePaintings_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("paintedAfter"); // the steps after which the window paints
    QTest::addColumn<bool>("everyStep");          // or a painting after every step
    QTest::newRow("twelve steps before the end") << 100000 << QList<int>{99988} << false;
    QTest::newRow("inside several thousandths") << 100000 << QList<int>{1, 150, 50050, 99901, 99999} << false;
    QTest::newRow("fewer steps than thousandths") << 999 << QList<int>{500, 998} << false;
    QTest::newRow("after every step") << 20000 << QList<int>{} << true;
}

void TestWorkProgress::barEndsAtTheTotalWhateverThePaintings()
{
    QFETCH(int, total);
    QFETCH(QList<int>, paintedAfter);
    QFETCH(bool, everyStep);
    QWidget window;
    auto* bar = new QProgressBar(&window);
    window.show();
    int values = 0;
    connect(bar, &QProgressBar::valueChanged, [&values] { ++values; });
    int done = 0;
    int paintings = 0;
    QStringList wrong; // the paintings at which the bar did not show the steps done
    const int interval = WorkProgress::setPaintInterval(everyStep ? 0 : std::numeric_limits<int>::max());
    const auto hook = WorkProgress::setPaintHook([&] {
        ++paintings;
        if (bar->maximum() == total && bar->value() != done)
            wrong.append(QStringLiteral("%1 shown after %2").arg(bar->value()).arg(done));
    });
    const auto restore = qScopeGuard([interval, hook] {
        WorkProgress::setPaintInterval(interval);
        WorkProgress::setPaintHook(hook);
    });
    {
        WorkProgress work(bar);
        work.setTotal(total);
        values = 0;
        paintings = 0;
        for (done = 1; done <= total; ++done) {
            work.setDone(done);
            if (paintedAfter.contains(done))
                work.paintNow();
        }
        QCOMPARE(bar->value(), total);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QStringLiteral(", "))));
    QCOMPARE(paintings, everyStep ? total : int(paintedAfter.size()));
    QVERIFY2(values <= 1001 + paintings, qPrintable(QString::number(values)));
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
