#pragma once

#include "core/QuestionGuard.h"
#include "exchange/LegacyConversion.h"

#include <QDialog>
#include <memory>
#include <optional>

class Dialogs;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeView;
class LegacyListModel;
namespace db {
class Database;
}

// The legacy import window (caption "导入旧的数据库数据"), opened by the main window's 导入旧数据库数据. The user names
// the folder of the old dBASE files, lets the window find them (letter case ignored), loads each into its list on
// one of five tabs, ticks, renumbers or drops projects in the 申报书 list, and runs the import, which writes every
// ticked project through LegacyImportRun. Ticks, numbers and dropped rows live in the lists only: nothing touches
// a file or the database before the run. Opens its own connection on MyGlobal::DatabasePath and keeps it until it
// is destroyed.
class frmOldDbf : public QDialog
{
    Q_OBJECT

public:
    explicit frmOldDbf(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmOldDbf() override;

    // The folder of the dBASE files with a trailing separator, as the folder picker or 载入文件名 left it.
    QString OldDbFolder() const { return m_oldDbFolder; }

    QLabel* lblTip = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* cmdFolder = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1[5] = {};
    QLineEdit* txtMemo1 = nullptr;
    QLineEdit* txtMemo2 = nullptr;
    QPushButton* cmdFile = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdExit = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdClearALl = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeView* lvw1[5] = {}; // each over a LegacyListModel of its rows
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuModifyID = nullptr;
    QAction* mnuBar = nullptr;
    QAction* mnuDelRecord = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void cmdFolder_Click();
    void cmdFile_Click();
    void cmdLoad_Click();
    void cmdImport_Click();
    void setAllTicks(bool ticked);
    void lvw1_ColumnClick(int column);
    void lvw1_ItemClick(int index, int row);
    void lvw1_MouseUp(const QPoint& position);
    void mnuModifyID_Click();
    void mnuDelRecord_Click();

    QString BrowseForFolder();
    void LoadDbfIntoList(const QString& fileName, int index, std::optional<LegacyDbfSet::Table> table,
                         const QString& error);
    // The declared GBK size of 申报书.项目编号; nothing (after saying why, under title) where it cannot be read.
    std::optional<int> declaredNumberSize(const QString& title);
    bool CheckSelectedIdLengths();
    void sortProjects(bool renumber);
    LegacyLists snapshot() const;

    int selectedProject() const;

    Dialogs& m_dialogs;
    LegacyListModel* m_models[5] = {}; // the rows of lvw1[i]
    std::unique_ptr<db::Database> m_db;
    // Held by a handler while it acts on the lists, its questions included: the others do nothing meanwhile.
    // CommandGate keeps the user's input and a delayed click away from the window while it is busy; what it does
    // not hold is QAction::triggered of the projects' popup menu (mnuEdit), a window of its own that may still be
    // open when a delayed click starts a load or an import, whose 修改编号 or 删除 would then act on the rows the
    // running handler keeps.
    QuestionGuard m_rowsGuard;
    QString m_oldDbFolder;
    QLabel* m_panel1 = nullptr;
    // The stamp of sbry.dbf as it was loaded into its list.
    QString m_contributorStamp;
    // The sort of the 申报书 list: it outlives a new load. Every header click reverses the direction, so the
    // first click sorts descending.
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};
