#pragma once

#include "contributors/ContributorWindowContext.h"

#include <QDialog>

class Dialogs;
class QPushButton;
class QTabWidget;
class QWidget;
class ContributorPage;
class ReviewSheet1Page;
class ReviewSheet2Page;

// "主要完成人情况表": the details of the contributors of the project open in the editor (MyGlobal::
// CurrentItemId) and their two review sheets, on three tabs: tab 0 the contributor sheet over 完成人员,
// tab 1 the review sheet 审查表1, tab 2 the review sheet 审查表2. Every save writes at once; the window adds
// and removes no contributor, and deletes review sheets only.
//
// A save that is refused or fails keeps the window where it is: the tab is not left, the record not changed,
// the window not closed, and the changes stay marked as unsaved.
class frmQXTJ_T8 : public QDialog
{
    Q_OBJECT

public:
    explicit frmQXTJ_T8(Dialogs& dialogs, QWidget* parent = nullptr);
    ~frmQXTJ_T8() override;

public Q_SLOTS:
    // Esc, the close box and 退出 all come here; closing asks to save and may be refused.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void load();
    void InitLists();
    // Saves the sheet of a tab; true when it was written, which clears DataChanged.
    bool SaveTab(int tab);
    void save();
    void remove();
    void tabChanged(int index);
    void showButtonsFor(int tab);
    QString nameOfTab(int tab) const;
    bool queryClose();

    ContributorWindowContext m_ctx;
    int m_activeTab = 0;
    bool m_revertingTab = false;

    QWidget* m_toolStrip;
    QPushButton* cmdOK;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;
    QTabWidget* SSTab1;
    ContributorPage* m_contributors;
    ReviewSheet1Page* m_sheet1;
    ReviewSheet2Page* m_sheet2;
};
