#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
namespace db {
class Database;
}

// The table backup window (caption "数据备份"): copies whole tables of the system database, with all their
// rows, into a dBASE table (one table, with its memo file), an .xlsx workbook (one sheet per table) or an
// SQLite database file (one table per table). No command of the main window opens it. Opens its own connection
// on MyGlobal::DatabasePath when it is created and keeps it until it is destroyed.
class frmBakDbf : public QDialog
{
    Q_OBJECT

public:
    explicit frmBakDbf(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmBakDbf() override;

    QLabel* Label1 = nullptr;
    QTreeWidget* lvw = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptMode[3] = {nullptr, nullptr, nullptr};
    QLabel* Label2 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdFileName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void buildControls();
    void FillTableList();
    void lvw_ItemCheck();
    int kind() const;
    void cmdFileName_Click();
    void cmdOk_Click();
    QStringList tickedTables() const;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    QString m_dialogName; // the name the save dialog gave last
};
