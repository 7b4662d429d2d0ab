#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs act on the modal window as soon as one is shown, for a test that then blocks in that window's exec().
// Gives up after about five seconds so that a fault makes the test fail instead of hanging; act must close
// the window it is given. The timer belongs to the application, so one left waiting when the test ends is freed.
inline void whenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal || ++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                act(modal);
        }
    });
    timer->start();
}
