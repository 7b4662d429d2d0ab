#pragma once

#include "editor/ChildListPage.h"

class QComboBox;
class QLabel;
class LimitedLineEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class UpDownButtons;

// The tab "获奖情况": the project's earlier awards (曾获奖励情况).
//
// The award year takes typed digits only and stays between 1980 and the current year: a year outside that
// range becomes 1980 when the box is entered or left; the up-down buttons step it within the range. The
// texts are written as typed, never cut: a text longer than its field refuses the add with a message.
class AwardsPage : public ChildListPage
{
    Q_OBJECT

public:
    static constexpr int FirstYear = 1980;

    explicit AwardsPage(QWidget* parent = nullptr);

    // Fills the award-name list (the built-in names when the table is empty), the grade list and the
    // awarding-body list, and gives each its default selection.
    void fillChoices(const EditorChoices& choices);

    LimitedLineEdit* txtDateJL;
    UpDownButtons* UpDown1;
    QLineEdit* txtNameItem;
    QComboBox* cboNameJL;
    QComboBox* cboLevelJL;
    QComboBox* cboUnitJL;
    QTreeWidget* lvw1;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QLabel* lblTipsJL[2];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void addRow() override;
    void copyRow(const QTreeWidgetItem* item) override;
    void watchInputs(LeaveCheckGuard& guard) override;

private:
    void boundYear();
    void stepYear(int step);
};
