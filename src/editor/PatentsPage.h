#pragma once

#include "editor/ChildListPage.h"

class QLabel;
class LimitedLineEdit;
class QPushButton;
class QTreeWidget;

// The tab "获得专利": the project's patents (申请获得专利情况). The four texts are cut to their fields when
// they are written; the list shows them as typed.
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

protected:
    void addRow() override;
    void copyRow(const QTreeWidgetItem* item) override;
    void watchInputs(LeaveCheckGuard& guard) override;
    void deleteOnEmptyList() override;

private:
    void checkPatentNumber();
};
