#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// Filling and selecting the editor's pick lists.
namespace PickLists {

// Replaces the entries of box and selects the entry at position selected (-1: none).
void fill(QComboBox* box, const QStringList& entries, int selected);

// Selects the entry equal to text (exact comparison). A text that is no entry, such as a stored value that has
// since left its reference table or was brought in by an import, is appended as an extra entry and selected,
// so that it is shown and saved back unchanged unless the user picks another entry.
void selectOrAppend(QComboBox* box, const QString& text);

} // namespace PickLists
