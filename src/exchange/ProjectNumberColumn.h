#pragma once

class QTreeWidget;

// The 项目编号 column of the exchange windows' lists: a tick box in front of a nine-character project number.
// Sets the column to the given width in twips, or wider where the list's font and style need more to show a
// whole number with its tick box and the column's header.
void fitProjectNumberColumn(QTreeWidget* list, int column, int twips);
