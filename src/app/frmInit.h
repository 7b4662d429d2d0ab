#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class InitStore;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "系统初始化": empties 申报书 and its eight child tables after a warning. The reference tables, the other
// auxiliary tables and the side files stay. Works only while the program is unlocked (AdminLock).
class frmInit : public QDialog
{
    Q_OBJECT

public:
    explicit frmInit(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmInit() override;

    // The tables with their running numbers and counts, all ticked. Created hidden and never shown.
    QTreeWidget* lvw1;
    QPushButton* cmdInit;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void itemChecked(QTreeWidgetItem* item, int column);
    void initialise();

private:
    void load();

    Dialogs& m_dialogs;
    std::unique_ptr<InitStore> m_store;
};
