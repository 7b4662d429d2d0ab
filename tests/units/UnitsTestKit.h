#pragma once

// Small helpers shared by the tests of the unit windows and inputs.

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

namespace unitstest {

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

// Shows a top-level window and makes it the active one, so that focus moves as it does for a user.
inline bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

template <class T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// Clicks a row of a list as the user does (the row becomes current and the click handler runs).
inline void clickRow(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    list->scrollToItem(item);
    const QRect r = list->visualItemRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace unitstest
