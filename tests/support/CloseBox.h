#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>
#include <QWidget>

// What the window system sends when the user clicks a window's close box; whether the window took it.
inline bool closeBoxAccepted(QWidget* window)
{
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window, &event); // sendEvent() would mark it the program's own
    return event.isAccepted();
}
