/*
 * Widens a QTreeWidget's project-number column so that a ticked nine-digit sample and the header
 * caption both fit, and never sets it narrower than the twips asked for.
 */
#include "exchange/ProjectNumberColumn.h"

#include "core/Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

void fitProjectNumberColumn(QTreeWidget* list, int column, int twips)
{
    // The widest digits a number can hold, measured as the list's delegate lays out a ticked row.
    QStyleOptionViewItem item;
    item.initFrom(list->viewport());
    item.font = list->font();
    item.fontMetrics = list->fontMetrics();
    item.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    item.checkState = Qt::Checked;
    item.text = QStringLiteral("888888888");
    item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The width the style gives a ticked cell holding the sample digits.
    const int row = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), list).width();
    QStyleOptionHeader caption;
    caption.initFrom(list->header());
    caption.text = list->headerItem()->text(column);
    const int header = list->style()->sizeFromContents(QStyle::CT_HeaderSection, &caption, QSize(), list->header()).width();
    // setColumnWidth takes the largest of the twips width, the cell width and the caption width.
    list->setColumnWidth(column, std::max({units::twipsX(list, twips), row, header}));
}
