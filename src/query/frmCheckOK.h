#pragma once

#include "query/FormalReviewStore.h"

#include <QDialog>
#include <memory>
#include <optional>

class Dialogs;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QModelIndex;
class QTreeView;
class FormalReviewListModel;
namespace db {
class Database;
}

// The formal review (caption "形式审查"): lists the projects of a year, or of all years, with their contributors,
// completing units and keywords, reports projects without contributors or units while it lists them, and offers
// three checks over the whole database: contributors of the chosen project named in other projects, other projects
// with similar keywords, and projects whose attachment list holds a text. Apart from filling in a missing 类别编号
// it writes nothing. Opens its own connection on MyGlobal::DatabasePath when created and closes it when it closes.
class frmCheckOK : public QDialog
{
    Q_OBJECT

public:
    explicit frmCheckOK(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmCheckOK() override;

    // Fills lvw with the projects of the selection (one year, or all when year is nothing), repairs their missing
    // 类别编号 and selects the first row. Returns the number of projects listed. Meanwhile the wait cursor is shown and
    // ProgressBar1 runs: while the rows are read, then over the projects as they are listed.
    int FillProjectList(const std::optional<QString>& year);

    QLabel* lblYear = nullptr;
    QComboBox* cboYear = nullptr;
    QPushButton* cmdLoad = nullptr;
    QTreeView* lvw = nullptr; // over lvwRows
    FormalReviewListModel* lvwRows = nullptr;
    QLabel* lblAddition = nullptr;
    QPlainTextEdit* RichTextBox2 = nullptr;
    QLabel* lblMan = nullptr;
    QLineEdit* txtMan = nullptr;
    QLabel* lblUnit = nullptr;
    QLineEdit* txtUnit = nullptr;
    QLabel* lblKeyWord = nullptr;
    QLineEdit* txtKeyword = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdChkMan = nullptr;
    QPushButton* cmdChkKeyword = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* txtAddition = nullptr;
    QPushButton* cmdChkContent = nullptr;
    QLabel* lblResult = nullptr;
    QPlainTextEdit* RichTextBox1 = nullptr;
    QLabel* lblTips = nullptr;
    QProgressBar* ProgressBar1 = nullptr; // shown while the list loads

protected:
    void done(int result) override;

private:
    void buildControls();
    void loadWindow();
    void cmdLoad_Click();
    void lvw_ItemClick(const QModelIndex& index);
    void cmdChkMan_Click();
    void cmdChkKeyword_Click();
    void cmdChkContent_Click();
    void setChecksEnabled(bool enabled);
    QString chosenProjectNo() const;
    void showFailure(const QString& text);
    void note(const QString& text);

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<FormalReviewStore> m_store;
};
