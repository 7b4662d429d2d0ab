#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class ImportListModel;
namespace db {
class Database;
}

// The import window (caption "数据导入"): lists the projects of an exchange file, and 导入 writes the ticked
// ones into the system database, each existing project only after a Yes to the overwrite question, with their
// child rows and, when asked, their side files. A row's number can be changed by a double click; the project
// is then stored under the new number while its rows and side files are still found under the file's own.
// Opens its own connection on MyGlobal::DatabasePath when it is created; the exchange file is opened read-only
// for the length of one load or one run.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    explicit frmImport(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmImport() override;

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdUnSel = nullptr;
    QPushButton* cmdClose = nullptr;
    QTableView* lvw = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox* ChkAddition = nullptr;
    QLabel* lblTipAdd = nullptr;

private:
    void buildControls();
    void cmdBrowse_Click();
    void cmdLoad_Click();
    void cmdImport_Click();
    void setAllTicks(bool ticked);
    void lvw_DblClick();
    // Opens the chosen file for reading after the checks every load and run makes; null after a refusal,
    // which has been shown.
    std::unique_ptr<db::Database> openChosenFile(const QString& failureTitle);
    bool isSystemDatabase(const QString& path) const;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    ImportListModel* m_list = nullptr; // lvw's rows
};
