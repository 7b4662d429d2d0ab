/*
 * Keeps one Entry per watched input in m_entries, filled in by watch() and onEnter() through
 * track(), which installs the guard as the input's event filter. eventFilter() runs entered on
 * FocusIn and hands each qualifying FocusOut to left(). left() runs the check, shows its box, puts
 * the focus back, and then runs afterLeave. m_reporting is set only inside left() and blocks every
 * FocusOut meanwhile.
 */
#include "units/LeaveCheckGuard.h"

#include "core/MyGlobal.h"
#include "core/TextRules.h"
#include "values/Blanks.h"
#include "values/Gbk.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

LeaveCheckGuard::LeaveCheckGuard(Dialogs& dialogs, QWidget* boxParent)
    : QObject(boxParent), m_dialogs(dialogs), m_boxParent(boxParent)
{
}

void LeaveCheckGuard::track(QWidget* input)
{
    // A second watch or onEnter reuses the entry, so there is one filter and one destroyed
    // connection per input.
    if (m_entries.contains(input))
        return;
    m_entries.insert(input, {});
    input->installEventFilter(this);
    connect(input, &QObject::destroyed, this, [this](QObject* o) { m_entries.remove(o); });
}

void LeaveCheckGuard::watch(QWidget* input, Check check, std::function<void()> afterLeave)
{
    track(input);
    // Replaces check and afterLeave but keeps an earlier entered.
    Entry& e = m_entries[input];
    e.check = std::move(check);
    e.afterLeave = std::move(afterLeave);
}

void LeaveCheckGuard::watchBytes(QWidget* input, int maxBytes, std::function<void()> afterLeave)
{
    watch(
        input, [input, maxBytes] { return tooLong(inputText(input), maxBytes); }, std::move(afterLeave));
}

void LeaveCheckGuard::onEnter(QWidget* input, std::function<void()> entered)
{
    track(input);
    m_entries[input].entered = std::move(entered);
}

void LeaveCheckGuard::watchBytesWithHint(QWidget* input, int maxBytes, const QString& hint,
                                         const std::function<void(const QString&)>& showHint)
{
    watchBytes(input, maxBytes, [showHint] { showHint(QString()); });
    onEnter(input, [showHint, hint] { showHint(hint); });
}

namespace {

const char* const WayOut = "velkWayOut";

} // namespace

void LeaveCheckGuard::setWayOut(QWidget* control)
{
    control->setProperty(WayOut, true);
}

QString LeaveCheckGuard::inputText(const QWidget* input)
{
    if (auto* e = qobject_cast<const QLineEdit*>(input))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(input))
        return c->currentText();
    if (auto* t = qobject_cast<const QTextEdit*>(input))
        return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(input))
        return p->toPlainText();
    // Any other widget measures as empty text, which never exceeds a non-negative limit.
    return {};
}

std::optional<Dialogs::Message> LeaveCheckGuard::tooLong(const QString& input, int maxBytes)
{
    // The text is trimmed before measuring; a size equal to maxBytes passes.
    if (values::gbkSize(values::trimBlanks(input)) <= maxBytes)
        return std::nullopt;
    // Falls back to InputTooLongText while MsgInputTooLong is empty.
    const QString text = MyGlobal::MsgInputTooLong.isEmpty() ? MyGlobal::InputTooLongText : MyGlobal::MsgInputTooLong;
    return Dialogs::Message{text, QStringLiteral("警告"), Dialogs::Icon::Warning, Dialogs::Buttons::Ok,
                            Dialogs::Button::Ok};
}

bool LeaveCheckGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto it = m_entries.constFind(watched);
        // Runs even while a box is up.
        if (it != m_entries.constEnd() && it->entered)
            it->entered();
    } else if (event->type() == QEvent::FocusOut && !m_reporting) {
        // The input loses the focus for the reason its taker receives it. The application names the widget that
        // takes the focus before the one losing it hears of it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* taker = QApplication::focusWidget();
        // A way out is one only when chosen: clicked, or reached by its shortcut. Tabbing onto it is leaving the
        // input like any other.
        const bool chosen = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        // taker is null when no widget holds the focus, and that is never a way out.
        const bool wayOut = chosen && taker && taker->property(WayOut).toBool();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !wayOut)
            left(static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

void LeaveCheckGuard::left(QWidget* input)
{
    auto it = m_entries.constFind(input);
    // An input that is being disabled or hidden loses the focus because the window decided so: no check.
    if (it == m_entries.constEnd() || !input->isEnabled() || !input->isVisible())
        return;
    // A copy, since the iterator would not survive a change to m_entries.
    const Entry entry = *it; // the check may change the watch list
    // Tracks whether the input is destroyed while the box is shown.
    QPointer<QWidget> alive(input);
    if (entry.check) {
        if (const auto box = entry.check()) {
            // Cleared only after setFocus, because putting the focus back makes the widget that
            // had taken it lose it in turn.
            m_reporting = true;
            m_dialogs.message(m_boxParent, *box);
            if (alive && alive->isEnabled() && alive->isVisible())
                alive->setFocus(Qt::OtherFocusReason);
            m_reporting = false;
        }
    }
    // Skipped only when the input was destroyed; a failed check still runs it.
    if (alive && entry.afterLeave)
        entry.afterLeave();
}
