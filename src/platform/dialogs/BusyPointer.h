#pragma once

#include <QApplication>

// The wait cursor for the length of a run; restored however the run ends. Runs nested in one another each add
// their own and take it away again. Without a QApplication (a run driven from a console program) it does nothing.
class BusyPointer
{
public:
    BusyPointer() : m_shown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool m_shown;
};
