#pragma once

class QAbstractItemView;
class QString;
class QTableView;

// Sets a column of one of the exchange windows' lists (a QTreeView or a QTableView) to the given width in twips, or
// wider where the list's font and style need more to show `widest` whole (behind a tick box when the column has
// one) and the column's header. The 项目编号 columns take a nine-character number, the legacy lists' 序号 their
// highest running number.
void fitColumn(QAbstractItemView* list, int column, int twips, const QString& widest, bool ticked);

// Makes a table view look and behave as the report lists of the other windows: whole rows selected, no grid, no
// row numbers, headers to the left, the last column taking what is left, and every row one line high (with room for
// a tick box when `ticked`), so that the view need not measure its rows.
void listLikeReport(QTableView* list, bool ticked);
