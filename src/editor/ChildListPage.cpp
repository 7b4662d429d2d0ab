/*
 * Builds the shared parts of the child-row tabs and runs their delete. makeList, sectionTitle and
 * listWithButtons assemble the controls, connectList wires 加入, 删除 and row clicks, and bind creates
 * the ChildListStore that both buttons need. Until bind has run, both buttons do nothing, because
 * each handler first checks for the store. load and appendRow keep each row's ID under IdRole in
 * column 0, and deleteSelected hands that ID to the store; addRow and copyRow come from each
 * derived page.
 */
#include "editor/ChildListPage.h"

#include "db/Database.h"
#include "units/LeaveCheckGuard.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

ChildListPage::ChildListPage(ChildListStore::List kind, QWidget* parent) : QWidget(parent), m_kind(kind) {}

QTreeWidget* ChildListPage::makeList(const QString& name, const QStringList& headers, const QList<int>& widths)
{
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(QStringList{QStringLiteral("ID")} + headers);
    list->header()->setSectionsMovable(false);
    list->hideColumn(0); // nothing reads the ID column
    // Widths start at column 1, after the hidden ID column: widths {80, 200} set columns 1 and 2.
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i + 1, widths.at(i));
    return list;
}

QLabel* ChildListPage::sectionTitle(const QString& text)
{
    auto* title = new QLabel(text);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    return title;
}

QHBoxLayout* ChildListPage::listWithButtons(QTreeWidget* list, QPushButton* add, QPushButton* remove)
{
    auto* body = new QHBoxLayout;
    body->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    body->addLayout(buttons);
    return body;
}

void ChildListPage::connectList(QPushButton* add)
{
    connect(add, &QPushButton::clicked, this, [this] {
        // The store exists only after bind, so a click before bind is ignored; the same holds for
        // 删除 below.
        if (m_store)
            addRow();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (m_store)
            deleteSelected();
    });
    // Only a click copies a row; a selection made by the page, or the list taking the focus, does not.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // itemClicked can pass a null item; copyRow is never called with one.
        if (item)
            copyRow(item);
    });
}

void ChildListPage::load(const QList<EditorChildRow>& rows)
{
    for (const EditorChildRow& row : rows) {
        // The empty first string fills the hidden ID column, so that row.cells land in columns 1
        // onward.
        auto* item = new QTreeWidgetItem(QStringList{QString()} + row.cells);
        item->setData(0, IdRole, row.id);
        m_list->insertTopLevelItem(0, item);
    }
    if (rows.isEmpty())
        m_delete->setEnabled(false);
}

void ChildListPage::bind(Dialogs& dialogs, db::Database& db, const QString& projectNo)
{
    m_dialogs = &dialogs;
    m_store = std::make_unique<ChildListStore>(db, projectNo);
    // The guard is made only on the first bind, with those dialogs. A later bind replaces the
    // store and the dialogs but keeps the guard and the inputs it already watches.
    if (!m_guard) {
        m_guard = new LeaveCheckGuard(dialogs, this);
        watchInputs(*m_guard);
    }
}

bool ChildListPage::listHoldsKey(const QString& key) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(2) == key)
            return true;
    return false;
}

void ChildListPage::select(QTreeWidgetItem* item)
{
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

void ChildListPage::appendRow(qint64 id, const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(QStringList{QString()} + cells);
    item->setData(0, IdRole, id);
    m_list->addTopLevelItem(item);
    m_delete->setEnabled(true);
    select(item);
    m_list->setFocus(Qt::OtherFocusReason);
}

void ChildListPage::reportFailure(const QString& description, const QString& title)
{
    dialogs().message(window(),
                      {description, title, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, Dialogs::Button::Ok});
}

void ChildListPage::searchSelect(QComboBox* box, const QString& text)
{
    // If text is not found, the last entry stays selected. On an empty box this index is -1, which
    // clears the selection.
    box->setCurrentIndex(box->count() - 1);
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        box->setCurrentIndex(i);
}

void ChildListPage::deleteSelected()
{
    // The empty-list case is handed to the page before any selection is read, so each page decides
    // what 删除 does here.
    if (m_list->topLevelItemCount() == 0) {
        deleteOnEmptyList();
        return;
    }
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    // The position is taken before the delete, so the row that then fills that place can be
    // selected afterwards.
    const int position = m_list->indexOfTopLevelItem(item);
    bool removed = false;
    try {
        removed = m_store->remove(m_kind, item->data(0, IdRole).toLongLong());
    } catch (const db::DbError& e) {
        reportFailure(e.message(), QStringLiteral("删除"));
        // After either failure the item stays in the list and the inputs are untouched.
        return;
    }
    if (!removed) {
        reportFailure(QStringLiteral("错误: 在数据库中未找到该条记录 !"), QStringLiteral("删除"));
        return;
    }
    // takeTopLevelItem gives up ownership of the item, so it is deleted here.
    delete m_list->takeTopLevelItem(position);
    if (m_list->topLevelItemCount() == 0) {
        m_delete->setEnabled(false);
        return;
    }
    // Selects the row now at the deleted position, or the last row when the deleted one was last.
    // For example, deleting position 4 of rows 0 to 4 leaves four rows and selects position 3.
    QTreeWidgetItem* next = m_list->topLevelItem(std::min(position, m_list->topLevelItemCount() - 1));
    select(next);
    // copyRow is called directly, so the inputs show the newly selected row.
    copyRow(next);
}
