#pragma once

#include "platform/report/TableReport.h"
#include "query/SummaryTableStore.h"

#include <QDialog>
#include <memory>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace db {
class Database;
}

// The summary report (caption "OstrelHalvor成果奖励项目汇总表"): collects the projects that the user's unit
// recommends in a year for a first, second or third prize into its list and into the scratch table 项目汇总表,
// and prints the summary table from that table in a print preview, from which it can go to a printer or a PDF
// file. The scratch table holds rows only while the window is open. Opens its own connection on
// MyGlobal::DatabasePath when created and closes it when it closes.
class frmRptHzb : public QDialog
{
    Q_OBJECT

public:
    explicit frmRptHzb(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmRptHzb() override;

    // The printed table made from the rows of 项目汇总表: the title, the unit and the year, and the rows by 序号.
    static report::TableReport summaryReport(const QList<SummaryTableStore::Row>& rows);

    QLabel* Label1 = nullptr;
    QComboBox* cboYear = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtUnit = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
    QTreeWidget* lvw = nullptr;

protected:
    void done(int result) override;

private:
    void buildControls();
    void loadWindow();
    void cmdLoad_Click();
    void cmdPrint_Click();
    void savePdf(const report::TableReport& report, QWidget* over);
    void unload(bool showFailures);

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<SummaryTableStore> m_store;
};
