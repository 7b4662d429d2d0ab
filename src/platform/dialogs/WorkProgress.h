#pragma once

#include "platform/dialogs/BusyPointer.h"
#include "platform/dialogs/CommandGate.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

// What the user sees of a long run that a window's handler does on the user-interface thread: the wait cursor
// from the start of the run to its end, however it ends; its progress on a bar or as a status text; and the window
// painted while the run holds the thread.
//
// The run calls setDone() between its steps, as often as it likes (once a row is fine): the bar takes a new value
// once per thousandth of the total, and about every 50 ms the pending paint, timer and other posted events are
// handled. The user's clicks and keys are not: they wait until the run is over. The running window is busy for
// the length of the run (CommandGate): a button's delayed click after its accelerator, which the timers let through,
// does nothing, and a window the user closes meanwhile (its close box) stays open; so nothing re-enters the window's
// handlers, and no leaving lets go of what the run uses.
class WorkProgress
{
public:
    // The wait cursor and the painting only. window is the one that runs (busy meanwhile).
    explicit WorkProgress(QWidget* window);
    // The bar shows the progress; a bar that was hidden is shown for the run and hidden again after it.
    explicit WorkProgress(QProgressBar* bar);
    // The label shows the text that text() makes of the steps done and the total (0 while unknown); the run's
    // caller puts its own text there afterwards.
    WorkProgress(QLabel* label, std::function<QString(int done, int total)> text);
    // show() puts the steps done and the total (0 while unknown) where the window shows them, whenever it paints.
    WorkProgress(QWidget* window, std::function<void(int done, int total)> show);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // The run (or its next part) has total steps, none of them done yet; 0 when the number is not known (the bar
    // then shows that work goes on). Paints at once.
    void setTotal(int total);
    // done of the steps are done. Cheap: call it as often as the run likes.
    void setDone(int done)
    {
        m_done = done;
        if (m_bar && done >= m_nextBarValue)
            showOnBar();
        if (m_sincePaint.elapsed() >= m_paintInterval)
            paintNow();
    }
    // A step of a part that shows no count of its own: the window is painted when it is time.
    void tick() { setDone(m_done); }
    // Lets the window paint now, whatever the time since its last painting.
    void paintNow();

    // The least time between two paintings in milliseconds; 50 unless set. Tests set 0 (a painting on every
    // step) to see the feedback at each step of a short run.
    static int setPaintInterval(int milliseconds); // returns the interval it replaces
    // Tests: called on every painting before the window's events are handled (a wait there makes a short run long
    // enough for a timer, a button's delayed click, to come due inside it). Returns the hook it replaces.
    static std::function<void()> setPaintHook(std::function<void()> hook);

private:
    void begin(QWidget* window);
    void showOnBar();

    BusyPointer m_pointer;
    std::unique_ptr<CommandGate::Busy> m_busy;
    QProgressBar* m_bar = nullptr; // the bar and the label belong to the running window, which outlives the run
    bool m_barWasHidden = false;
    std::function<void(int, int)> m_show;
    int m_total = 0;
    int m_done = 0;
    int m_nextBarValue = 0;
    const int m_paintInterval;
    QElapsedTimer m_sincePaint;
};
