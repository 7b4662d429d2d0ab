#pragma once

// Clicks on a report list as the user makes them, for the window tests of every subsystem.

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

// Clicks a row at its centre, scrolled into view first.
inline void clickListItem(QTreeWidget* list, QTreeWidgetItem* item)
{
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

inline void clickListRow(QTreeWidget* list, int row)
{
    clickListItem(list, list->topLevelItem(row));
}

// Clicks a header section at its middle.
inline void clickListHeader(QTreeView* list, int section)
{
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}
