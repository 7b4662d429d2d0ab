#pragma once

#include "reference/ReferenceTableStore.h"

#include <QDialog>
#include <memory>

class Dialogs;
class QLabel;
class LimitedLineEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Database;
}

// The editor of one code-name reference table (任务来源, 政治面貌, 成果类别, 职务, 职称, 民族): lists the
// table, adds an entry or deletes the selected one; entries are not changed in place. The window carries
// the object name of its table's member (frmTaskSrc, frmManParty, frmQxKind, frmManRank, frmManTitle,
// frmManNation).
class frmReferenceTable : public QDialog
{
    Q_OBJECT

public:
    frmReferenceTable(Dialogs& dialogs, ReferenceTable table, QWidget* parent = nullptr);
    ~frmReferenceTable() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void load();
    void showSelectedEntry();
    void onAdd();
    void onDelete();
    void onColumnClick(int column);
    void selectItem(QTreeWidgetItem* item);

    QLineEdit* txtQxID = nullptr;
    QLabel* lblName = nullptr;
    LimitedLineEdit* txtQxName = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;

    Dialogs& m_dialogs;
    ReferenceTableInfo m_info;
    std::unique_ptr<db::Database> m_db;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // reversed before each sort: the first is ascending
    bool m_closeOnShow = false;
};
