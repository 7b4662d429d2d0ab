#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Database;
}

// "修订单位代码、名称": the editor of the unit-code table 单位代码. Browses the units and adds, changes and
// deletes one unit at a time; every write goes to the database at once. The mode (1 adding, 2 changing) is
// kept in MyGlobal::EditMode while the window is open.
class frmModifyUnit : public QDialog
{
    Q_OBJECT

public:
    explicit frmModifyUnit(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmModifyUnit() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void load();
    void setBrowseState();
    void showSelectedUnit();
    void onItemClicked(QTreeWidgetItem* item);
    void onAdd();
    void onEdit();
    void onOK();
    void onCancel();
    void onDelete();
    void selectItem(QTreeWidgetItem* item);
    void say(const QString& text, Dialogs::Icon icon);

    QLabel* lblUnitCode = nullptr;
    QLineEdit* txtUnitCode = nullptr;
    QLabel* lblUnitName = nullptr;
    QLineEdit* txtUnitName = nullptr;
    QTreeWidget* lvw = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    QString m_loadCaption;
    int m_editPosition = -1; // list position of the unit being changed
    bool m_closeOnShow = false;
};
