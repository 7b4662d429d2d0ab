#pragma once

// One modal question at a time over a window's rows. While a handler waits for the answer to a box or an input
// dialog, the window's event loop still delivers what was already under way: a button's animated click after its
// accelerator (Alt+D, then a click within the tenth of a second the button shows itself pressed), a timer. Such a
// click would start a second handler on the row, item or project that the first one keeps across its question,
// and whichever answer comes second would act on a row the first one changed or removed. The dialogs layer keeps
// such clicks and the user's input away from a window while its question is open (CommandGate); the guard holds
// also against a handler reached by a signal the program gives itself. The handlers of a window that act on its
// rows share one guard: each enters it first and does nothing while another handler holds it.
//
//   const QuestionGuard::Hold hold(m_rowsGuard);
//   if (!hold)
//       return;
class QuestionGuard
{
public:
    class Hold
    {
    public:
        explicit Hold(QuestionGuard& guard) : m_guard(guard.m_held ? nullptr : &guard)
        {
            if (m_guard)
                m_guard->m_held = true;
        }
        ~Hold()
        {
            if (m_guard)
                m_guard->m_held = false;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // Whether this handler holds the guard (false: another one does, and this one must do nothing).
        explicit operator bool() const { return m_guard != nullptr; }

    private:
        QuestionGuard* m_guard;
    };

    // Whether a handler holds the guard now.
    bool held() const { return m_held; }

private:
    bool m_held = false;
};
