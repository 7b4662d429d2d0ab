#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace db {
class Database;
}

// The import window (caption "文件转换：Word-->数据库"): the user picks the project's year and a filled-in
// recommendation document, and 转换 reads it into a new project: the 申报书 row, its child rows and the side
// files that lie beside the document. Opens its own connection on MyGlobal::DatabasePath when it is created.
//
// The run is atomic: the document is read whole first, then everything is written in one transaction; a
// failure anywhere, a failed title check or a cancelled number prompt leaves the database as it was. The
// document file is opened for reading only and never written.
class frmWordToDbs : public QDialog
{
    Q_OBJECT

public:
    explicit frmWordToDbs(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmWordToDbs() override;

    // Makes ready what a session's first conversion would do once (the archive library loaded, the document window
    // made, the fonts loaded): in steps while the event loop runs, from the program's start on and when the window
    // opens.
    static void prepare();

    // IdCheckPending of the last run: true until section 一 found a free project number.
    bool idCheckPending() const { return m_idCheckPending; }

    QLabel* lblTips = nullptr;
    QLabel* lblTip2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblYear = nullptr;
    QComboBox* cboYear = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLabel* lblComment = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    // Esc and the close box do nothing while a run is under way: the walk lets window messages through.
    void reject() override;

private:
    void buildControls();
    void cmdBrowse_Click();
    void cmdConvert_Click();
    void cmdExit_Click();

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    bool m_idCheckPending = false;
    bool m_running = false;
};
