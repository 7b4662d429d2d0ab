#pragma once

class QString;
class QTreeView;

// Sets a column of one of the exchange windows' lists to the given width in twips, or wider where the list's font
// and style need more to show `widest` whole (behind a tick box when the column has one) and the column's header.
// The 项目编号 columns take a nine-character number, the legacy lists' 序号 their highest running number.
void fitColumn(QTreeView* list, int column, int twips, const QString& widest, bool ticked);
