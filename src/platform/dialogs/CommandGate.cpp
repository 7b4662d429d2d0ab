/*
 * One application-wide Gate, made on first need as a child of the QApplication, counts the busy
 * scopes of each window. Busy scopes raise and lower that count. While any count is nonzero the
 * gate filters the application's events and swallows input, spontaneous closes and button timers
 * aimed at busy windows. A busy window that is destroyed is dropped through its destroyed signal,
 * and the filter is removed when the last busy window goes. exec() wraps a modal dialog's run in a
 * Busy for its opener.
 */
#include "platform/dialogs/CommandGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QSignalBlocker>
#include <memory>
#include <vector>

namespace {

// Watches the application's events while any window is busy (it is installed only then).
class Gate : public QObject
{
public:
    explicit Gate(QObject* parent) : QObject(parent) {}

    void enter(QWidget* window)
    {
        // The filter is installed only while some window is busy, so idle windows pay no
        // filtering.
        if (m_busy.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        // Only the first entry of a window connects to its destruction; nested entries just raise
        // the count.
        if (m_busy[window]++ == 0)
            connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
    }

    void leave(QWidget* window)
    {
        const auto it = m_busy.find(window);
        // A leave for a window already forgotten, because it was destroyed meanwhile, is ignored.
        if (it == m_busy.end())
            return;
        if (--*it == 0) {
            // The connection goes with the last leave, so a later first entry connects anew and
            // only once.
            disconnect(window, &QObject::destroyed, this, nullptr);
            forget(window);
        }
    }

    bool isBusy(const QWidget* widget) const
    {
        // Busyness is looked up by top-level window, so any child widget of a busy window counts
        // as busy.
        return widget && !m_busy.isEmpty() && m_busy.contains(widget->window());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        // Only buttons' timers are taken; the timers of other widgets pass untouched.
        case QEvent::Timer:
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && isBusy(button)) {
                takeClick(button, event);
                return true;
            }
            return false;
        case QEvent::Close:
            // A close() made by the program is not spontaneous and passes; only a child widget's
            // close is never refused here.
            if (event->spontaneous() && widget->isWindow() && isBusy(widget)) {
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // Returning true drops the event. A question's box is a window of its own, not in the
            // busy set, so it still gets its input.
            return isBusy(widget);
        default:
            return false;
        }
    }

private:
    void forget(QWidget* window)
    {
        m_busy.remove(window);
        if (m_busy.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    // A button's timer comes due: the click after its accelerator (given also when the button was disabled since),
    // or a repetition. The button gets the timer as usual, so that the timer stops and the button comes up, but
    // nothing hears of the click, and a checkable button (with the others of its group) is put back as it was.
    static void takeClick(QAbstractButton* button, QEvent* event)
    {
        // A checkable button's click can also change its group's buttons, or its auto-exclusive
        // siblings among its parent's direct children, so their states are saved too.
        QList<QAbstractButton*> related{button};
        if (button->group())
            related = button->group()->buttons();
        else if (button->autoExclusive() && button->parentWidget())
            for (auto* sibling : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                if (sibling != button && sibling->autoExclusive())
                    related.append(sibling);
        std::vector<std::pair<QPointer<QAbstractButton>, bool>> states;
        // The blockers live until the function returns, so no signal escapes the button's own
        // handling or the restore after it.
        std::vector<std::unique_ptr<QSignalBlocker>> blocked;
        for (auto* b : std::as_const(related)) {
            states.emplace_back(b, b->isChecked());
            blocked.push_back(std::make_unique<QSignalBlocker>(b));
        }
        if (button->group())
            blocked.push_back(std::make_unique<QSignalBlocker>(button->group()));
        const QPointer<QAbstractButton> alive(button);
        // Called directly rather than sent again, so the filter does not see this event a second
        // time.
        static_cast<QObject*>(button)->event(event);
        // The button may be gone after its own handling; a non-checkable one has no state to put
        // back.
        if (!alive || !button->isCheckable())
            return;

        // Back as it was: exclusiveness set aside while the states are put back one by one.
        QButtonGroup* group = button->group();
        const bool groupExclusive = group && group->exclusive();
        // An exclusive group refuses to uncheck its checked button and unchecks the others when
        // one is checked, which would undo the restore step by step.
        if (groupExclusive)
            group->setExclusive(false);
        std::vector<std::pair<QAbstractButton*, bool>> autoExclusive;
        for (const auto& [b, checked] : states)
            if (b && b->autoExclusive()) {
                // Remembered so that auto-exclusiveness is switched back on afterwards.
                autoExclusive.emplace_back(b, true);
                b->setAutoExclusive(false);
            }
        for (const auto& [b, checked] : states)
            if (b && b->isChecked() != checked)
                b->setChecked(checked);
        for (const auto& [b, on] : autoExclusive)
            b->setAutoExclusive(on);
        if (groupExclusive)
            group->setExclusive(true);
    }

    QHash<const QWidget*, int> m_busy;
};

QPointer<Gate> theGate;

Gate* gate()
{
    // Never made without a QApplication; the QPointer clears itself if the gate is destroyed with
    // the application.
    if (!theGate && qobject_cast<QApplication*>(QCoreApplication::instance()))
        theGate = new Gate(QCoreApplication::instance());
    return theGate;
}

} // namespace

CommandGate::Busy::Busy(QWidget* widget) : m_window(widget ? widget->window() : nullptr)
{
    // With no window or no gate, m_window is cleared, so the destructor leaves nothing.
    if (Gate* g = m_window ? gate() : nullptr)
        g->enter(m_window);
    else
        m_window = nullptr;
}

CommandGate::Busy::~Busy()
{
    // A window destroyed meanwhile leaves m_window null; its count was already dropped by the
    // destroyed connection.
    if (m_window && theGate)
        theGate->leave(m_window);
}

bool CommandGate::isBusy(const QWidget* widget)
{
    return theGate && theGate->isBusy(widget);
}

int CommandGate::exec(QDialog& child, QWidget* opener)
{
    // Declared before exec() so the opener stays busy until exec() returns.
    const Busy busy(opener);
    return child.exec();
}
