#pragma once

// One modal question at a time over a window's rows, against what the dialogs layer's CommandGate does not hold.
// While a window is busy (a job, a question, a window it opened modally) the gate keeps the user's input and a
// button's delayed click after its accelerator away from it, so that no handler of the window starts inside
// another. A handler reached otherwise, by a signal the program gives itself or by a window of its own that the
// gate does not hold (a popup menu left open), would still start while the first one waits for its answer, and
// act on a row the first one keeps across its question. The handlers of a window that such a signal reaches, and
// those it must not meet, share one guard: each enters it first and does nothing while another handler holds it.
// Each guard says which signal it guards.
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
