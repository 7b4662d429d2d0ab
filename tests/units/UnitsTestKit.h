#pragma once

// Small helpers shared by the tests of the unit windows and inputs.

#include "ListClicks.h"
#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

namespace unitstest {

template <class T> T* child(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

} // namespace unitstest
