#pragma once

#include <QDialog>
#include <QFont>
#include <memory>
#include <optional>

class Dialogs;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;
namespace db {
class Database;
}

// The brief-list window (caption "成果项目(简要格式)-->Word文件"): lists the projects of a year and a review
// group, each with a check box, and 转换 writes the ticked ones, one block of labelled paragraphs each, into a
// new document left open and unsaved in a document window. Reads 申报书 only, over a connection of its own
// opened with the window and closed with it. Sets MyGlobal::CurrentItemYear on every load and
// MyGlobal::CurrentItemId while writing.
class frmPrtBrief : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrtBrief(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmPrtBrief() override;

    // The filter of a load: the year and the review group it compares with, when they apply.
    struct Filter
    {
        std::optional<QString> year;
        std::optional<int> group;
    };
    // Fills the list with the projects the filter selects; returns how many, 0 when there is none (after
    // saying so).
    int FillBriefList(const Filter& filter);

    // The font of the document's body as the font dialog holds it.
    const QFont& cmDlgFont() const { return m_font; }

    QFrame* Toolbar1 = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* lblYear = nullptr;
    QComboBox* cboYear = nullptr;
    QLabel* lblGroup = nullptr;
    QComboBox* cboGroup = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdConvert = nullptr;
    QTreeWidget* lvw = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdCheckAll = nullptr;
    QPushButton* cmdCheckClear = nullptr;
    QPushButton* cmdExit = nullptr;

private:
    void buildControls();
    void loadWindow();
    void openDatabase();
    void cmdLoad_Click();
    void cmdConvert_Click();
    void cmdFont_Click();
    void setAllChecked(bool checked);

    Dialogs& m_dialogs;
    QString m_caption; // the title of the window's messages
    std::unique_ptr<db::Database> m_db;
    QString m_openFailure; // why the connection could not be opened
    QFont m_font;
};
