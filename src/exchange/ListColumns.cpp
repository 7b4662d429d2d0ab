#include "exchange/ListColumns.h"

#include "core/Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTreeView>

void fitColumn(QTreeView* list, int column, int twips, const QString& widest, bool ticked)
{
    // Measured as the list's delegate lays out a row.
    QStyleOptionViewItem item;
    item.initFrom(list->viewport());
    item.font = list->font();
    item.fontMetrics = list->fontMetrics();
    item.features = QStyleOptionViewItem::HasDisplay;
    if (ticked) {
        item.features |= QStyleOptionViewItem::HasCheckIndicator;
        item.checkState = Qt::Checked;
    }
    item.text = widest;
    item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const int row = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), list).width();
    QStyleOptionHeader caption;
    caption.initFrom(list->header());
    caption.text = list->model()->headerData(column, Qt::Horizontal).toString();
    const int header =
        list->style()->sizeFromContents(QStyle::CT_HeaderSection, &caption, QSize(), list->header()).width();
    list->setColumnWidth(column, std::max({units::twipsX(list, twips), row, header}));
}
