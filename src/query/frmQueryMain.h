#pragma once

#include "catalogue/QueryConditionCompiler.h"
#include "query/QueryFieldTable.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class QueryMainStore;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The data-query window (caption "数据查询"). The user builds a condition over the fields of 申报书 line by line
// from a field, a comparison and a value, joins the lines with AND, OR and parentheses, or types the expression
// freely; 查询 compiles it with the catalogue's condition compiler and lists the matching projects by 项目编号. A
// double click opens the editor on a listed project, and "保存查询结果" opens the save window over the same
// condition, which it leaves in MyGlobal::QueryCondition. Reads the database on read-only connections only.
class frmQueryMain : public QDialog
{
    Q_OBJECT

public:
    // Makes the editor that a double click opens; the window owns it and deletes it when it has closed.
    using WindowFactory = std::function<QDialog*(QWidget* parent)>;

    explicit frmQueryMain(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQueryMain() override;

    // The editor opened on a listed project: frmQXTJ unless replaced (tests put a stand-in here).
    void setEditorFactory(WindowFactory factory);

    // Joins the expression into one line, leaves it in QueryCondition and tests it; QueryConfirmed tells whether
    // it was accepted. A refused expression is reported.
    void ValidateQueryExpression();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadWindow();
    void fieldChosen(int index);
    void chooseCategory();
    void addCondition();
    void appendToExpression(const QString& text);
    void runQuery();
    void openProject(QTreeWidgetItem* row);
    void saveResult();

    enum class ValueInput { Text, List, Date };
    void showValueInput(ValueInput input, bool categoryBrowse = false);
    void fillList(const QStringList& entries, int chosen);
    const QueryField* chosenField() const;

    Dialogs& m_dialogs;
    std::unique_ptr<QueryMainStore> m_store;
    WindowFactory m_editorFactory;
    ValueInput m_input = ValueInput::Text;
    std::optional<CompiledCondition> m_condition; // the expression as the last test accepted it
    // The category that the picker of this window returned last, name and code together.
    QString m_pickedCategory;
    QString m_pickedCategoryCode;

    QToolBar* Toolbar1;
    QPushButton* cmdQuery;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    QLabel* Label1;
    QComboBox* cboField;
    QLabel* Label2;
    QComboBox* cboRelation;
    QLabel* lblValue;
    QLineEdit* txtValue;
    QComboBox* cboTaskSource;
    QDateEdit* DTPicker1;
    QPushButton* cmdQueryBrowse;
    QPushButton* cmdLeft;
    QPushButton* cmdRight;
    QPushButton* cmdAND;
    QPushButton* cmdOR;
    QPushButton* cmdAdd;
    QPushButton* cmdErase;
    QLabel* Label4;
    QPlainTextEdit* txtExpress;
    QLabel* lblResult;
    QTreeWidget* lvw;
    QStatusBar* StatusBar1;
    QLabel* m_countPanel;
};
