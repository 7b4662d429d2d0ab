#pragma once

// The expert register frmSpecialist over 评委库.

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace db {
class Database;
}

// "专家信息": the register of review experts 评委库. Lists the experts and adds, changes and deletes one at a
// time, writing at once. The mode (1 adding, 2 editing) is kept in MyGlobal::EditMode while the window is
// open. Closing drops unsaved input without a question.
class frmSpecialist : public QDialog
{
    Q_OBJECT

public:
    explicit frmSpecialist(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmSpecialist() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void load();
    void ShowSelectedExpert();
    void setBrowseState();
    void setEditingButtons();
    void onAdd();
    void onEdit();
    void onSave();
    void onDelete();
    void onColumnClick(int column);
    void renumber();
    void selectItem(QTreeWidgetItem* item);
    void warnAboutName(const QString& text, const QString& title, bool selectAll);

    QLineEdit* txtName = nullptr;
    QLineEdit* txtBirthday = nullptr;
    QComboBox* cboUnit = nullptr;
    QComboBox* cboRank1 = nullptr;
    QComboBox* cboRank2 = nullptr;
    QTreeWidget* lvw1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    QString m_baseCaption;
    QString m_storedName;                            // name of the expert being edited, as listed when editing began
    qint64 m_editRowId = 0;                          // row of the expert being edited
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder; // reversed before each sort: the first is ascending
    bool m_closeOnShow = false;
};
