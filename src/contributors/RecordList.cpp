/*
 * Wraps QTreeWidget as a flat list of top-level items with single selection, whose column widths
 * are given in twips. setColumns stores an alignment for each column, and appendRow applies those
 * alignments to every new item, so columns must be set before rows are added. Clicks and keyboard
 * moves both end in rowChosen with the row index, while selectRow and the other calls made by code
 * emit nothing.
 */
#include "contributors/RecordList.h"

#include "contributors/SheetInputs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Integer division by 15: 1200 twips give 80 pixels, 600 give 40, and 1 gives 0.
int twipsToPixels(int twips)
{
    return twips / 15;
}

} // namespace

RecordList::RecordList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    // itemClicked fires also for the row already selected, so a click on it reports that row
    // again; only top-level items give a nonnegative index.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int r = indexOfTopLevelItem(item);
        if (r >= 0)
            Q_EMIT rowChosen(r);
    });
}

void RecordList::setColumns(const QList<Column>& columns)
{
    clear();
    m_alignments.clear();
    QStringList captions;
    for (const Column& c : columns) {
        captions.append(c.caption);
        m_alignments.append(c.alignment);
    }
    setColumnCount(int(columns.size()));
    setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 15 twips or less comes to at most one pixel, so such a column, like the
        // 1-twip ID column, is hidden instead.
        setColumnHidden(i, columns.at(i).twips <= 15);
        setColumnWidth(i, twipsToPixels(columns.at(i).twips));
        headerItem()->setTextAlignment(i, columns.at(i).alignment | Qt::AlignVCenter);
    }
}

int RecordList::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void RecordList::selectRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // A row out of range, including -1, leaves nothing selected.
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

int RecordList::appendRow(const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(this, cells);
    // Only the columns known from setColumns get an alignment; any extra cells keep the default.
    for (int i = 0; i < m_alignments.size(); ++i)
        item->setTextAlignment(i, m_alignments.at(i) | Qt::AlignVCenter);
    return indexOfTopLevelItem(item);
}

void RecordList::setCells(int row, int firstColumn, const QStringList& cells)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    for (int i = 0; i < cells.size(); ++i)
        item->setText(firstColumn + i, cells.at(i));
}

int RecordList::findRow(int column, const QString& text) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(column) == text)
            return i;
    }
    return -1;
}

void RecordList::renumber()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(0, QString::number(i + 1));
}

void RecordList::keyPressEvent(QKeyEvent* event)
{
    // The current item is compared before and after the base handling, so keys that leave it where
    // it is report nothing.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before) {
        after->setSelected(true);
        Q_EMIT rowChosen(indexOfTopLevelItem(after));
    }
}

void RecordList::setHeightForRows(int twips, int rows)
{
    QStyleOptionViewItem item;
    item.initFrom(viewport());
    item.font = font();
    item.fontMetrics = fontMetrics();
    item.features = QStyleOptionViewItem::HasDisplay;
    item.text = QStringLiteral("国9");
    // One row's height is measured as the style would draw a sample text of an ideograph and a
    // digit in the list's own font.
    const int row = style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), this).height();
    const int needed =
        header()->sizeHint().height() + rows * row + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
    setFixedHeight(std::max(SheetInputs::px(twips), needed));
}
