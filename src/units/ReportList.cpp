/*
 * Sets a QTreeWidget up as a flat, read-only list that selects one whole row at a time, and stores
 * each column's alignment in the header item under Qt::UserRole + 1. makeListRow reads it back
 * from there, so later rows line up with their columns without the column list. setupReportList
 * therefore has to run before any row is made, and selectListRow moves the selection while the
 * list's signals are blocked.
 */
#include "units/ReportList.h"

#include "platform/dialogs/Twips.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace units {

void setupReportList(QTreeWidget* list, const QList<ListColumn>& columns)
{
    // Clearing first drops earlier rows, so the list can be set up again.
    list->clear();
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    QPalette p = list->palette();
    // The active highlight colours are copied into the inactive group so the selected row stays
    // marked after the list loses the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(p);

    QStringList captions;
    for (const auto& c : columns)
        captions.append(c.caption);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i) {
        list->headerItem()->setTextAlignment(i, columns.at(i).alignment | Qt::AlignVCenter);
        list->headerItem()->setData(i, Qt::UserRole + 1, int(columns.at(i).alignment));
        // A width of one twip or less hides the column; the ID column, one twip wide, stays in
        // each row for lookups but is never seen.
        if (columns.at(i).twips <= 1)
            list->setColumnHidden(i, true);
        else
            list->setColumnWidth(i, twipsX(list, columns.at(i).twips));
    }
}

QTreeWidgetItem* appendListRow(QTreeWidget* list, const QStringList& cells)
{
    QTreeWidgetItem* item = makeListRow(list, cells);
    list->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* makeListRow(const QTreeWidget* list, const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(cells);
    // Only cells that have a column get an alignment; with fewer cells than columns the missing
    // cells are simply not set.
    for (int i = 0; i < cells.size() && i < list->columnCount(); ++i) {
        const auto align = Qt::Alignment(list->headerItem()->data(i, Qt::UserRole + 1).toInt());
        item->setTextAlignment(i, align | Qt::AlignVCenter);
    }
    return item;
}

void selectListRow(QTreeWidget* list, QTreeWidgetItem* item)
{
    // The blocker keeps currentItemChanged and the selection signals from reaching the list's
    // handlers while the selection moves.
    const QSignalBlocker block(list);
    list->clearSelection();
    if (!item) {
        // A null item leaves the list with no current row and nothing selected.
        list->setCurrentItem(nullptr);
        return;
    }
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}

} // namespace units
