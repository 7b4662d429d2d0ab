/*
 * Fills and selects combo-box entries; selectOrAppend matches exactly and by case, so "abc" does
 * not select an entry "ABC" but is appended as a new one.
 */
#include "editor/PickLists.h"

#include <QComboBox>

namespace PickLists {

void fill(QComboBox* box, const QStringList& entries, int selected)
{
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(selected);
}

void selectOrAppend(QComboBox* box, const QString& text)
{
    int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

} // namespace PickLists
