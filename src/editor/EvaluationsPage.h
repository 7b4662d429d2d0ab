#pragma once

#include "editor/ChildListPage.h"

#include <QDate>

class QCalendarWidget;
class QComboBox;
class QLabel;
class LimitedLineEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The tab "项目评价": the project's evaluations (项目评价情况) and, below them, the grass-roots review opinion
// rtfPSYJ, which belongs to the project's own row and is written by the editor's save.
//
// The evaluation date is picked from the pop-up calendar MonthView2 only; the box shows the picked day in the
// short date form, and the add stores it as "YY-MM-DD". The name and the evaluating unit are cut to their
// fields when they are written; the list then shows the row as it was stored.
class EvaluationsPage : public ChildListPage
{
    Q_OBJECT

public:
    explicit EvaluationsPage(QWidget* parent = nullptr);

    // The short date form in which the date box shows a picked day ("2005-6-1").
    static QString shortDate(const QDate& date);

    // Fills the evaluation-form and evaluation-level lists (one empty entry when a table is empty), selects
    // their first entries and hides the calendar.
    void fillChoices(const EditorChoices& choices);

    QLineEdit* txtPJDate;
    LimitedLineEdit* txtPJitemName;
    QComboBox* cboPJMode;
    QComboBox* cboPJLevel;
    LimitedLineEdit* txtPJUnit;
    // The pop-up calendar of txtPJDate: a child of the page outside its layout, shown on demand.
    QCalendarWidget* MonthView2;
    QTreeWidget* lvw2;
    QPushButton* cmdPJAdd;
    QPushButton* cmdPJDelete;
    QLabel* lblTipsPj[3];
    QPlainTextEdit* rtfPSYJ;

protected:
    void addRow() override;
    void copyRow(const QTreeWidgetItem* item) override;
    void watchInputs(LeaveCheckGuard& guard) override;

private:
    void showCalendar();

    bool m_pickingDay = false; // while a picked day hides the calendar
};
