#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// Checks run when an input loses the focus. A check returns the box to show when the input may not be left;
// the guard shows it through Dialogs and gives the input the focus back. While the box is up and the focus is
// being put back, every watched input's focus loss is ignored, so that the box taking the focus, or the input
// that had just received it, cannot start a second check (no ping-pong between two failing inputs).
//
// Focus lost to another window or to a popup (the box itself, a menu, a combo list), or lost because the
// input was disabled or hidden, runs no check; nor does focus taken by a way out (setWayOut) that is clicked or
// reached by its shortcut: a command that leaves the input or the window without keeping what was typed (取消,
// 退出) is never held up by a check of it. Tabbing onto a way out checks the input as tabbing anywhere does.
// afterLeave runs after every check of the input, passed or failed (for example to clear a status-bar hint).
// The guard does not own the inputs; it may outlive them.
class LeaveCheckGuard : public QObject
{
    Q_OBJECT

public:
    using Check = std::function<std::optional<Dialogs::Message>()>;

    LeaveCheckGuard(Dialogs& dialogs, QWidget* boxParent);

    void watch(QWidget* input, Check check, std::function<void()> afterLeave = {});
    // The common length check: the input's text without leading and trailing blanks longer than maxBytes in
    // the system code page shows MsgInputTooLong (exclamation icon, title "警告").
    void watchBytes(QWidget* input, int maxBytes, std::function<void()> afterLeave = {});
    // Runs entered each time input receives the focus (status-bar hints).
    void onEnter(QWidget* input, std::function<void()> entered);
    // watchBytes with a status-bar hint: showHint(hint) when the input receives the focus, showHint() with
    // empty text after each check of it.
    void watchBytesWithHint(QWidget* input, int maxBytes, const QString& hint,
                            const std::function<void(const QString&)>& showHint);

    // The text a check measures: a line edit's or combo box's text, or a text edit's plain text.
    static QString inputText(const QWidget* input);
    // Marks a control that takes the focus away from a watched input without a check, in every guard.
    static void setWayOut(QWidget* control);

    // The byte check on its own, for a window that checks the same way elsewhere.
    static std::optional<Dialogs::Message> tooLong(const QString& text, int maxBytes);

    bool isReporting() const { return m_reporting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        Check check;
        std::function<void()> afterLeave;
        std::function<void()> entered;
    };
    void left(QWidget* input);
    void track(QWidget* input);

    Dialogs& m_dialogs;
    QPointer<QWidget> m_boxParent;
    QHash<QObject*, Entry> m_entries;
    bool m_reporting = false;
};
