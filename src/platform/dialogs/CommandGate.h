#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// One command at a time in each window. While a window runs a job (a WorkProgress over it, or a run of its own
// that lets events through), waits for the answer to a question (a box or dialog of Dialogs over it) or waits for
// a window it opened modally (CommandGate::exec), the window is busy, and no other command of it starts:
//
// - the delayed click that follows a button's accelerator (Alt+X clicks 退出 a tenth of a second after its key,
//   from a timer that a job's painting and a question's event loop let through) does nothing: the button comes
//   up again without its click, and a checkable one keeps its state;
// - the user's keys, mouse buttons, wheel and accelerators aimed at the window do nothing (a question's box is a
//   window of its own and takes them as usual);
// - the window system's close (the close box) is refused.
//
// So no handler of a window starts inside another one, and no leaving lets go of what a running job still uses.
// A close that the program makes itself passes. Without a QApplication it does nothing.
class CommandGate
{
public:
    // The window of widget is busy from here to the end of the scope. Busy scopes nest.
    class Busy
    {
    public:
        explicit Busy(QWidget* widget);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<QWidget> m_window;
    };

    // Whether the window of widget is busy now.
    static bool isBusy(const QWidget* widget);

    // Runs child modally (its exec()) with the window of opener busy until it returns, and gives exec()'s result.
    // Every window that another one opens modally is run through here, so that nothing the opener had under way
    // (the delayed click of a second command) starts beside it: a second editor of the same project, a deletion
    // under the editor, the opener's leaving beneath it. The opener is the window whose command opened child,
    // which need not be child's parent (the catalogue hides itself and gives the editor its own parent).
    static int exec(QDialog& child, QWidget* opener);
};
