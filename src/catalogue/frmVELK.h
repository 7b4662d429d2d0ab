#pragma once

#include "catalogue/CatalogueStore.h"

#include <QDialog>
#include <functional>
#include <memory>

class Dialogs;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class WorkProgress;
class QTreeView;
class CatalogueListModel;
class LimitedTextEdit;
class TypedTextValidator;
namespace db {
class Database;
}

// The catalogue (caption "Velk目录"): lists the projects of 申报书 by year and category or by a query condition,
// creates, changes, renumbers and deletes them, and hands one of them to the editor. It opens its own connection
// on MyGlobal::DatabasePath when it is created and keeps it until it is destroyed.
class frmVELK : public QDialog
{
    Q_OBJECT

public:
    // Makes the window that the catalogue opens over itself (the editor, the review-score window); the catalogue
    // owns the window and deletes it when it has closed.
    using WindowFactory = std::function<QDialog*(QWidget* parent)>;

    explicit frmVELK(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmVELK() override;

    // Runs the catalogue modally until the user closes it. The catalogue hides itself while the editor is open,
    // and hiding a dialog ends the loop of QDialog::exec(); exec() therefore enters that loop again when the hiding
    // was a hand-off to the editor, so that the caller sees one modal run from opening to closing.
    int exec() override;

    // The editor that "继续(&N)..." and a double click on the list open: frmQXTJ unless replaced (tests put a
    // stand-in here). Without one, "继续(&N)..." stays disabled and a double click does nothing.
    void setEditorFactory(WindowFactory factory);
    // The review-score window of the hidden "评审情况(&C)..." button: frmPScore unless replaced; without one, the
    // button reports that the module is not installed.
    void setReviewScoreFactory(WindowFactory factory);

    // Whether the review-score button is shown: it never is. The data-query window asks, to decide how many fields
    // it offers; asking creates no catalogue.
    static bool reviewScoreButtonShown() { return false; }

    // Hands the selected project to the editor: puts its number, name, category and review group into MyGlobal,
    // hides the catalogue, runs the editor modally, then lists the year box's projects again (all categories),
    // selects the row at the opened row's position and shows the catalogue again. Without rows no editor opens,
    // but the list is loaded again all the same.
    void openEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void loadWindow();
    db::Database& database();
    CatalogueStore& store();

    void loadList();
    void queryList();
    int FillRecordList(const CatalogueStore::Listing& listing);
    WorkProgress countedRun(const QString& text);
    void ShowSelectedRecord(bool fill);
    // Selects the entry of cboKind equal to a stored category (blanks around it aside), or its empty entry for an
    // empty one. A category that the box does not list (its reference entry was deleted, or an import brought it)
    // is shown as an extra entry, so that saving the row keeps it; the box holds at most one such entry.
    void showCategory(const QString& stored);
    void focusList();
    void listFocused();
    void sortByColumn(int column);
    void setCurrentRow(int row);

    void setEditing(bool editing);
    void setNextEnabled(bool enabled);
    void addProject();
    void editProject();
    void confirm();
    void cancelEdit();
    void deleteProject();
    void chooseCategory();
    void reviewScore();
    void reportFailure(const QString& description);

    // The current row of the list, else its first row; -1 when the list is empty.
    int selectedRow() const;

    Dialogs& m_dialogs;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<CatalogueStore> m_store;
    WindowFactory m_editorFactory;
    WindowFactory m_reviewScoreFactory;
    QString m_savedCaption;
    QString m_oldNumber;              // the number of the project being changed
    Qt::SortOrder m_sortOrder;        // the list's one order setting, flipped by every header click
    bool m_handingOver = false;       // the catalogue is hidden for the editor; exec() goes on afterwards
    TypedTextValidator* m_cnameLimit; // txtCname's limit; stored names are shown through it
    int m_extraKind = -1;             // cboKind's extra entry (showCategory), -1 when it has none

    QComboBox* cboYear;
    QPushButton* cmdLoad;
    QPushButton* cmdQuery;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;
    QPushButton* cmdNext;
    QLineEdit* txtQxID;
    QComboBox* cboKind;
    QPushButton* cmdSel;
    QComboBox* cboGroup;
    QPushButton* cmdPScore;
    QLineEdit* txtCname;
    LimitedTextEdit* txtEname;
    QTreeView* lvw1;
    CatalogueListModel* m_list; // lvw1's rows
    QStatusBar* StatusBar1;

    QMenuBar* m_menuBar;
    QMenu* mnuFile;
    QAction* mnuFileLoad;
    QAction* mnuFileExit;
    QMenu* mnuEdit;
    QAction* mnuEditAdd;
    QAction* mnuEditModify;
    QAction* mnuEditDelete;
    QMenu* mnuQuery;
    QAction* mnuQueryFilter;
};
