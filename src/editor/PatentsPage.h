#pragma once

#include "editor/ChildListPage.h"

class QLabel;
class LimitedLineEdit;
class QPushButton;
class QTreeWidget;

// The tab "获得专利": the project's patents (申请获得专利情况).
class PatentsPage : public ChildListPage
{
    Q_OBJECT

public:
    explicit PatentsPage(QWidget* parent = nullptr);

    LimitedLineEdit* txtState;
    LimitedLineEdit* txtAppID;
    LimitedLineEdit* txtZLID;
    LimitedLineEdit* txtZLName;
    QTreeWidget* lvw3;
    QPushButton* cmdZLAdd;
    QPushButton* cmdZLDelete;
    QLabel* lblTipsZL[2];
};
