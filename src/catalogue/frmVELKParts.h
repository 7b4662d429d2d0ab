#pragma once

#include "catalogue/CatalogueListModel.h"

#include <QString>

// What the catalogue window's files share:
//   frmVELK.cpp          the window: its controls, menus and wiring, its connection, the editor and the
//                        review-score window it opens, its events
//   frmVELKList.cpp      the list: loading by year and category or by a query condition, sorting, the selected row
//                        shown in the boxes
//   frmVELKCommands.cpp  the row commands: add, change (and renumber), delete, and the category picker
namespace CatalogueWindow {

inline const QString AllYears = QStringLiteral("(全部)");
inline const QString FailureTitle = QStringLiteral("错误提示");

enum Col {
    ColNo = CatalogueListModel::ColNo,
    ColNumber = CatalogueListModel::ColNumber,
    ColCategory = CatalogueListModel::ColCategory,
    ColCname = CatalogueListModel::ColCname,
    ColYear = CatalogueListModel::ColYear,
    ColEname = CatalogueListModel::ColEname,
};

} // namespace CatalogueWindow
