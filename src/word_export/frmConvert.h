#pragma once

#include "word_export/ExportContext.h"
#include "word_export/SectionWriters.h"

#include <QDialog>
#include <memory>

class Dialogs;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
namespace db {
class Database;
}
namespace docengine {
class WordApplication;
}

// The export window (caption "申请书记录—>Word文档"): lists the projects of a year, and 转换 turns the chosen one
// into the recommendation document, left open and unsaved in the document window. Opens its own connection on
// MyGlobal::DatabasePath when it is created and keeps it until it is destroyed. The section writers are public
// procedures of the window, as the run calls them; tests call them too.
class frmConvert : public QDialog
{
    Q_OBJECT

public:
    explicit frmConvert(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmConvert() override;

    // Makes ready what a session's first conversion would do once (its three templates read, the document
    // windows made, the fonts loaded): in steps while the event loop runs, from the program's start on and when
    // the window opens. The run still checks every template at use.
    static void prepare(const QString& programFolder);

    // Prepares a run on the project numbered projectNo without starting one: the project number the writers use,
    // ExportRow and ExportCategory. False when there is no such project.
    bool openProject(const QString& projectNo);
    // ExportRow: the row the writers read (FillAppCertificate reads a 推广应用证明 row put here).
    void setExportRow(const ExportRecord& row) { m_ctx.exportRow = row; }
    const ExportRecord& exportRow() const { return m_ctx.exportRow; }

    void Page1(docengine::WordApplication& objWord) { m_writers.Page1(objWord); }
    void Page2(docengine::WordApplication& objWord) { m_writers.Page2(objWord); }
    void Page3(docengine::WordApplication& objWord) { m_writers.Page3(objWord); }
    void Page4(docengine::WordApplication& objWord) { m_writers.Page4(objWord); }
    void Page5(docengine::WordApplication& objWord) { m_writers.Page5(objWord); }
    void Page6(docengine::WordApplication& objWord) { m_writers.Page6(objWord); }
    void Page7(docengine::WordApplication& objWord) { m_writers.Page7(objWord); }
    void Page8(docengine::WordApplication& objWord, const QString& cID) { m_writers.Page8(objWord, cID); }
    void Page9(docengine::WordApplication& objWord) { m_writers.Page9(objWord); }
    void Page10(docengine::WordApplication& objWord) { m_writers.Page10(objWord); }
    void Page11(docengine::WordApplication& objWord) { m_writers.Page11(objWord); }
    void Page12(docengine::WordApplication& objWord) { m_writers.Page12(objWord); }
    void Page13(docengine::WordApplication& objWord) { m_writers.Page13(objWord); }
    void FillContributorBlock(docengine::WordApplication& objWord, const ExportRecord& row)
    {
        m_writers.FillContributorBlock(objWord, row);
    }
    void FillUnitBlock(docengine::WordApplication& objWord, const ExportRecord& row)
    {
        m_writers.FillUnitBlock(objWord, row);
    }
    void FillReviewSheet1(docengine::WordApplication& objWord, const ExportRecord& row)
    {
        m_writers.FillReviewSheet1(objWord, row);
    }
    void FillReviewSheet2(docengine::WordApplication& objWord, const ExportRecord& row)
    {
        m_writers.FillReviewSheet2(objWord, row);
    }
    void FillAppCertificate(docengine::WordApplication& objWord) { m_writers.FillAppCertificate(objWord); }

    QTreeWidget* lvw = nullptr;
    QLabel* lblConvert = nullptr;
    QComboBox* cboYear = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptKind[2] = {nullptr, nullptr};
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    // Esc and the close box do nothing while a run is under way: its heading searches let window messages through.
    void reject() override;

private:
    void buildControls();
    void loadWindow();
    void cmdLoad_Click();
    void cmdConvert_Click();
    void lvw_ColumnClick(int column);
    void renumber();
    void setInputsEnabled(bool enabled);

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    ExportContext m_ctx;
    SectionWriters m_writers{m_ctx};
    // One direction for every column; reversed before each sort.
    bool m_sortDescending = false;
    bool m_running = false;
};
