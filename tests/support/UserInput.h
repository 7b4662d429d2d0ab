#pragma once

// A user's ways of bringing up a window and typing into it, for the window tests.

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shows a top-level window and makes it the active one, so that focus moves as it does for a user.
inline bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types text as a user does, one key per character, Chinese characters included (QTest::keyClicks takes
// Latin-1 only).
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
