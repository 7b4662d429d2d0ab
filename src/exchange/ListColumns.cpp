/*
 * Sizes list columns and rows to what the list's own style and font need. columnsHeader finds the
 * column header of a tree or table view. cellSize asks the style for the size of one item cell,
 * laid out as the delegate would, with a checked tick box when asked. fitColumn sets a section to
 * the largest of the requested twips, that cell's width and the header caption's width.
 * listLikeReport sets a table view to whole-row, gridless rows of one fixed, measured height.
 */
#include "exchange/ListColumns.h"

#include "platform/dialogs/Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

namespace {

// Returns null for any other kind of view; fitColumn asserts on that rather than handling it.
QHeaderView* columnsHeader(QAbstractItemView* list)
{
    if (auto* tree = qobject_cast<QTreeView*>(list))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(list))
        return table->horizontalHeader();
    return nullptr;
}

// A row's cell as the list's delegate lays it out, showing `text`.
QSize cellSize(QAbstractItemView* list, const QString& text, bool ticked)
{
    QStyleOptionViewItem item;
    item.initFrom(list->viewport());
    item.font = list->font();
    item.fontMetrics = list->fontMetrics();
    item.features = QStyleOptionViewItem::HasDisplay;
    // A checked state makes the style reserve the indicator's room, as it does for a ticked row.
    if (ticked) {
        item.features |= QStyleOptionViewItem::HasCheckIndicator;
        item.checkState = Qt::Checked;
    }
    item.text = text;
    item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // An empty constraint size lets the style report the natural size of the text plus any
    // indicator.
    return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), list);
}

} // namespace

void fitColumn(QAbstractItemView* list, int column, int twips, const QString& widest, bool ticked)
{
    QHeaderView* header = columnsHeader(list);
    Q_ASSERT(header);
    const int row = cellSize(list, widest, ticked).width();
    QStyleOptionHeader caption;
    caption.initFrom(header);
    // The caption is read from the model with the default display role, so it matches what the
    // header shows.
    caption.text = list->model()->headerData(column, Qt::Horizontal).toString();
    const int headerWidth =
        list->style()->sizeFromContents(QStyle::CT_HeaderSection, &caption, QSize(), header).width();
    // The largest of the three wins: if 1300 twips came to 87 pixels, the sample row to 95 and the
    // caption to 70, the section would be 95.
    header->resizeSection(column, std::max({units::twipsX(list, twips), row, headerWidth}));
}

void listLikeReport(QTableView* list, bool ticked)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setCornerButtonEnabled(false);
    list->verticalHeader()->hide();
    // Fixed mode with one default size gives every row the same height, so the view never measures
    // rows one by one.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered to 1 so that the header's own minimum does not raise the measured row height.
    list->verticalHeader()->setMinimumSectionSize(1);
    // The sample holds a digit and a Chinese character, so the height fits both; `ticked` adds the
    // indicator's height.
    list->verticalHeader()->setDefaultSectionSize(cellSize(list, QStringLiteral("8项"), ticked).height());
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setHighlightSections(false);
    // The last column absorbs whatever width the others leave, so no empty strip shows at the
    // right.
    list->horizontalHeader()->setStretchLastSection(true);
}
