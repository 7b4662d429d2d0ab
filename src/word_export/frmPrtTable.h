#pragma once

#include <QDialog>

class Dialogs;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The blank-forms window (caption "打印推荐书（空表）"): 确定 opens the blank recommendation form and its
// supplementary sheets (doc/ of the program folder) as new documents in a document window of their own, the
// grass-roots kind with the user's unit typed over the form's header line, and shows the main form in print
// preview, from which the user prints or saves a PDF. Reads and writes no table.
class frmPrtTable : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrtTable(Dialogs& dialogs, QWidget* parent = nullptr);

    static QString mainFormPath(const QString& programFolder);
    static QString supplementPath(const QString& programFolder);

    QLabel* lblTips1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptKind[2] = {nullptr, nullptr};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();

    Dialogs& m_dialogs;
};
