#pragma once

#include "editor/ChildListPage.h"

class QComboBox;
class QLabel;
class LimitedLineEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The tab "获奖情况": the project's earlier awards (曾获奖励情况).
class AwardsPage : public ChildListPage
{
    Q_OBJECT

public:
    explicit AwardsPage(QWidget* parent = nullptr);

    // Fills the award-name list (the built-in names when the table is empty), the grade list and the
    // awarding-body list, and gives each its default selection.
    void fillChoices(const EditorChoices& choices);

    LimitedLineEdit* txtDateJL;
    QLineEdit* txtNameItem;
    QComboBox* cboNameJL;
    QComboBox* cboLevelJL;
    QComboBox* cboUnitJL;
    QTreeWidget* lvw1;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QLabel* lblTipsJL[2];
};
