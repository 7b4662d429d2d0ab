#pragma once

#include <QDialog>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The catalogue's query-condition dialog (caption "查询"). Its conditions tab joins the ticked rows with AND; its
// free-expression tab builds comparisons one at a time into an editable expression. On "确定(&O)" it leaves the
// condition, in the form QueryConditionCompiler reads, in MyGlobal::QueryCondition and sets QueryConfirmed; a typed
// expression is compiled and tried on 申报书 first, and a refused one keeps the dialog open.
class frmQuery : public QDialog
{
    Q_OBJECT

public:
    explicit frmQuery(Dialogs& dialogs, QWidget* parent = nullptr);

private:
    void BuildDefaultQuery();
    void AcceptCustomQuery();
    void fieldChosen(int index);
    void addComparison();
    void appendToExpression(const QString& text);
    void chooseCategory();

    Dialogs& m_dialogs;

    QTabWidget* SSTab1;

    // Conditions tab.
    QCheckBox* chkYear;
    QComboBox* cboRelationYear;
    QLineEdit* txtValueYear;
    QCheckBox* chkKind;
    QComboBox* cboRelationKind;
    QComboBox* cboValueKind;
    QPushButton* cmdQxlb;
    QCheckBox* chkCname;
    QComboBox* cboRelationCname;
    QLineEdit* txtValueCname;
    QCheckBox* chkEname;
    QComboBox* cboRelationEname;
    QLineEdit* txtValueEname;
    QCheckBox* chkMan;
    QComboBox* cboRelationMan;
    QLineEdit* txtValueMan;
    QCheckBox* chkUnit;
    QComboBox* cboRelationUnit;
    QLineEdit* txtValueUnit;
    QCheckBox* chkItemID;
    QComboBox* cboItemID;
    QLineEdit* txtItemID;
    QCheckBox* chkGroup; // the "推荐单位" row, never shown
    QComboBox* cboGroup;
    QLineEdit* txtGroup;

    // Free-expression tab.
    QComboBox* cboField;
    QComboBox* cboRelation;
    QLineEdit* txtValue;
    QPushButton* cmdAdd;
    QPushButton* cmdAND;
    QPushButton* cmdOR;
    QPushButton* cmdLeft;
    QPushButton* cmdRight;
    QPushButton* cmdErase;
    QPlainTextEdit* txtExpress;

    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
