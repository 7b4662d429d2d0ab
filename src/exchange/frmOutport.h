#pragma once

#include <QDialog>
#include <memory>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
namespace db {
class Database;
}

// The export window (caption "数据导出"): lists the projects of a year, and 确定 writes the ticked ones with all
// their child rows into an exchange file the user names, and copies their side files beside it. Opens its own
// connection on MyGlobal::DatabasePath when it is created and keeps it until it is destroyed.
class frmOutport : public QDialog
{
    Q_OBJECT

public:
    explicit frmOutport(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmOutport() override;

    QLabel* lblTips[3] = {nullptr, nullptr, nullptr};
    QLabel* Label4 = nullptr;
    QComboBox* cboYear = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdSelAll = nullptr;
    QPushButton* cmdUnSelAll = nullptr;
    QTreeWidget* lvw = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* lChkSaveMode = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The folder of the file last chosen in the save dialog, with its trailing separator.
    QString exportFolder() const { return m_exportFolder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void cmdLoad_Click();
    void setAllTicks(bool ticked);
    void lvw_ColumnClick(int column);
    void cmdBrowse_Click();
    void cmdOK_Click();
    QStringList tickedNumbers() const;
    bool sideFilesPresent(const QStringList& numbers);
    bool copySideFiles(const QStringList& numbers, const QString& folder);

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    QString m_exportFolder;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
