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

// Lists shown through a model (a QTreeView over a table model): reading rows, choosing one, clicking one.
inline int listRowCount(const QAbstractItemView* list)
{
    return list->model()->rowCount();
}

inline QString listText(const QAbstractItemView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

inline int listCurrentRow(const QAbstractItemView* list)
{
    return list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

inline void setListCurrentRow(QAbstractItemView* list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

// The rectangle of a row's first cell, scrolled into view first.
inline QRect listRowRect(QAbstractItemView* list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    return list->visualRect(index);
}

inline void clickListRow(QAbstractItemView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, listRowRect(list, row).center());
}

// Clicks a header section at its middle.
inline void clickListHeader(QTreeView* list, int section)
{
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
}
