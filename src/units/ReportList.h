#pragma once

#include <QStringList>
#include <QTreeWidget>

// Helpers for the report-style lists of the unit windows: one row per record, whole rows selected one at a
// time, no editing in place, the selection kept visible when the list loses the focus.
namespace units {

struct ListColumn
{
    QString caption;
    int twips = 0; // a column one twip wide (the ID column) is hidden
    Qt::Alignment alignment = Qt::AlignLeft;
};

void setupReportList(QTreeWidget* list, const QList<ListColumn>& columns);
// Appends a row with the given cells, aligned as the columns are.
QTreeWidgetItem* appendListRow(QTreeWidget* list, const QStringList& cells);
// The same row made for the list but not yet in it: many rows go in faster together (addTopLevelItems).
QTreeWidgetItem* makeListRow(const QTreeWidget* list, const QStringList& cells);
// Makes item the current and only selected row without emitting the list's signals.
void selectListRow(QTreeWidget* list, QTreeWidgetItem* item);

} // namespace units
