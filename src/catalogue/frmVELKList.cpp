/*
 * Fills the catalogue's list model from the store, either by year and category or by a condition
 * from the query dialog, and keeps the input boxes and the window title in step with the current
 * row. Both loaders run the store under a WorkProgress that counts rows in the status bar, pass
 * the listing to FillRecordList, and enable the row commands by the row count it returns.
 * focusList and listFocused are the common end point: they copy the selected row into the boxes
 * through ShowSelectedRecord and show its position in the title.
 */
#include "catalogue/frmVELK.h"

#include "catalogue/frmVELKParts.h"

#include "catalogue/InputLimits.h"
#include "catalogue/QueryConditionCompiler.h"
#include "catalogue/frmQuery.h"
#include "core/MyGlobal.h"
#include "db/Database.h"
#include "editor/PickLists.h"
#include "platform/dialogs/CommandGate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/WorkProgress.h"
#include "units/LimitedLineEdit.h"
#include "values/QuotedText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

// The catalogue's list: loading it, sorting it, and the selected row shown in the boxes above it.

using namespace CatalogueWindow;

void frmVELK::loadList()
{
    // An empty year box or the all-years entry means no year filter. The year chosen here also
    // becomes MyGlobal::CurrentItemYear, which queryList passes to the store.
    const QString text = cboYear->currentText();
    QString year;
    if (!text.isEmpty() && text != AllYears)
        year = text;
    MyGlobal::CurrentItemYear = year;
    // Index 0 of the category box, its empty entry, means all categories.
    const QString category = cboKind->currentIndex() > 0 ? cboKind->currentText() : QString();

    int n = 0;
    try {
        CatalogueStore::Listing listing;
        {
            WorkProgress work = countedRun(QStringLiteral("正在载入项目…… 已读入 %1 条记录"));
            listing = store().listByYearAndCategory(year, category, [&work](int read) { work.setDone(read); });
        }
        StatusBar1->clearMessage();
        n = FillRecordList(listing);
    } catch (const db::DbError& e) {
        // On failure the list is emptied and n stays 0, so the row commands are disabled below.
        StatusBar1->clearMessage();
        m_list->clear();
        reportFailure(e.message());
    }
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdPScore})
        b->setEnabled(n > 0);
    setNextEnabled(n > 0);
    if (isVisible())
        focusList();
}

void frmVELK::queryList()
{
    {
        frmQuery dialog(m_dialogs, this);
        CommandGate::exec(dialog, this);
    }
    // A cancelled query leaves the list and the buttons as they were.
    if (!MyGlobal::QueryConfirmed)
        return;
    // A condition that tests 年度 resets the year box to its first entry and clears the current
    // year, so the store adds no year filter of its own.
    if (MyGlobal::QueryCondition.contains(QStringLiteral("年度"))) {
        cboYear->setCurrentIndex(0);
        MyGlobal::CurrentItemYear.clear();
    }

    int n = 0;
    try {
        QString error;
        const auto condition = QueryConditionCompiler(database()).compile(MyGlobal::QueryCondition, &error);
        // A condition that does not compile is reported and the method returns before the list or
        // the buttons change.
        if (!condition) {
            m_dialogs.critical(this, error, QStringLiteral("错误信息"));
            return;
        }
        CatalogueStore::Listing listing;
        {
            WorkProgress work = countedRun(QStringLiteral("正在查询…… 已找到 %1 条记录"));
            listing = store().listByCondition(*condition, MyGlobal::CurrentItemYear,
                                              [&work](int found) { work.setDone(found); });
        }
        StatusBar1->clearMessage();
        n = FillRecordList(listing);
    } catch (const db::DbError& e) {
        StatusBar1->clearMessage();
        m_list->clear();
        reportFailure(e.message());
    }
    cmdEdit->setEnabled(n > 0);
    cmdDelete->setEnabled(n > 0);
    setNextEnabled(n > 0);
    if (isVisible())
        focusList();
}

// A listing's run: the wait cursor, and the rows counted in the status bar as text (its %1) says.
WorkProgress frmVELK::countedRun(const QString& text)
{
    return WorkProgress(this, [this, text](int done, int) { StatusBar1->showMessage(text.arg(done)); });
}

int frmVELK::FillRecordList(const CatalogueStore::Listing& listing)
{
    // The list is cleared first, so an empty listing leaves an empty list. A category-code failure
    // is shown even when rows came back.
    m_list->clear();
    if (!listing.kindFailure.isEmpty())
        m_dialogs.inform(this, listing.kindFailure, QStringLiteral("查询类别编号"));

    // With no rows, the method names the year and category that were used, clears the number and
    // name boxes and returns 0.
    if (listing.rows.isEmpty()) {
        m_dialogs.message(this,
                          {QStringLiteral("现在数据库中没有满足条件的申请记录, 您可以按 '添加' 按钮加入新记录 !\n\n"
                                          ">>> 您设置的条件：年度=%1,  成果类别='%2' <<<")
                               .arg(quotedValue(cboYear->currentText()), quotedValue(cboKind->currentText())),
                           m_savedCaption, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        setWindowTitle(m_savedCaption);
        txtQxID->clear();
        txtCname->clear();
        txtEname->setTextByCode(QString());
        return 0;
    }

    m_list->setRows(listing.rows);
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        b->setEnabled(true);
    setCurrentRow(0);
    // The callers enable Edit, Delete and Next from this count.
    return m_list->rowCount();
}

void frmVELK::setCurrentRow(int row)
{
    lvw1->setCurrentIndex(m_list->index(row, 0));
}

void frmVELK::sortByColumn(int column)
{
    // Header clicks are ignored while the list is disabled, as it is during editing. All columns
    // share one order, so after an ascending sort on one column, a click on another column sorts
    // it descending.
    if (!lvw1->isEnabled())
        return;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvw1->header()->setSortIndicator(column, m_sortOrder);
    m_list->sort(column, m_sortOrder);
}

int frmVELK::selectedRow() const
{
    if (m_list->rowCount() == 0)
        return -1;
    const QModelIndex current = lvw1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void frmVELK::ShowSelectedRecord(bool fill)
{
    // With fill false, the boxes are cleared whatever is selected, and the category box goes back
    // to its empty entry.
    const int row = fill ? selectedRow() : -1;
    if (row < 0) {
        txtQxID->clear();
        txtCname->clear();
        txtEname->setTextByCode(QString());
        showCategory(QString());
        return;
    }
    txtQxID->setText(m_list->text(row, ColNumber));
    showCategory(m_list->text(row, ColCategory));
    // The Chinese name is set through m_cnameLimit, txtCname's limit, and not directly on the box.
    m_cnameLimit->setTextByCode(m_list->text(row, ColCname));
    txtEname->setTextByCode(m_list->text(row, ColEname));
    LimitedLineEdit::setListTextByCode(cboYear, m_list->text(row, ColYear));
}

void frmVELK::showCategory(const QString& stored)
{
    // The previous extra entry is removed first, so the box never holds more than one.
    if (m_extraKind > 0) {
        cboKind->removeItem(m_extraKind);
        m_extraKind = -1;
    }
    const QString name = stored.trimmed();
    if (name.isEmpty()) {
        cboKind->setCurrentIndex(0);
        return;
    }
    const int entries = cboKind->count();
    PickLists::selectOrAppend(cboKind, name);
    // selectOrAppend added an entry only if the count grew. That entry is now the current one, and
    // its index is kept for confirm and for removal next time.
    if (cboKind->count() > entries)
        m_extraKind = cboKind->currentIndex();
}

void frmVELK::focusList()
{
    lvw1->setFocus();
    listFocused();
}

void frmVELK::listFocused()
{
    ShowSelectedRecord(true);
    const int row = selectedRow();
    if (row >= 0)
        setWindowTitle(QStringLiteral("%1 - %2/%3").arg(m_savedCaption).arg(row + 1).arg(m_list->rowCount()));
    else
        setWindowTitle(m_savedCaption);
}
