#pragma once

#include "editor/ChildListPage.h"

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
class EvaluationsPage : public ChildListPage
{
    Q_OBJECT

public:
    explicit EvaluationsPage(QWidget* parent = nullptr);

    // Fills the evaluation-form and evaluation-level lists (one empty entry when a table is empty), selects
    // their first entries and hides the calendar.
    void fillChoices(const EditorChoices& choices);

    QLineEdit* txtPJDate;
    LimitedLineEdit* txtPJitemName;
    QComboBox* cboPJMode;
    QComboBox* cboPJLevel;
    QLineEdit* txtPJUnit;
    // The pop-up calendar of txtPJDate: a child of the page outside its layout, shown on demand.
    QCalendarWidget* MonthView2;
    QTreeWidget* lvw2;
    QPushButton* cmdPJAdd;
    QPushButton* cmdPJDelete;
    QLabel* lblTipsPj[3];
    QPlainTextEdit* rtfPSYJ;
};
