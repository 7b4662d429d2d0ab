#pragma once

#include "editor/ChildListStore.h"
#include "editor/EditorStore.h"
#include "platform/dialogs/Dialogs.h"

#include <QWidget>
#include <memory>

class LeaveCheckGuard;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Database;
}

// Base of the editor's three tabs of child rows (earlier awards, evaluations, patents): a row of inputs above a
// report-style list with the buttons 加入 and 删除 beside it. The rows are written and deleted by the tab's own
// buttons, at once; nothing here touches the editor's flag of unsaved changes or its save.
//
// Each list item keeps its row's ID, and 删除 deletes by that ID: the selected row is the one deleted, also
// when another row has the same texts. A click on a row copies it into the inputs; a selection that the page
// makes itself does not.
class ChildListPage : public QWidget
{
    Q_OBJECT

public:
    // The list item role under which each row's ID is kept (first column).
    static constexpr int IdRole = Qt::UserRole;

    // Lists the project's rows, each inserted as the first row so that the list shows them in reverse order of
    // reading. The first column, "ID", stays empty; the row's ID is kept under IdRole. With no rows the delete
    // button is disabled; otherwise it keeps its state.
    void load(const QList<EditorChildRow>& rows);

    // Makes the page work: its boxes go through dialogs, its rows are written on db, the editor's open
    // connection, for the project projectNo. db must stay open while the page is used.
    void bind(Dialogs& dialogs, db::Database& db, const QString& projectNo);

    QTreeWidget* list() const { return m_list; }
    QPushButton* deleteButton() const { return m_delete; }

Q_SIGNALS:
    // A hint for the first panel of the editor's status bar; empty text clears it.
    void hintChanged(const QString& text);

protected:
    explicit ChildListPage(ChildListStore::List kind, QWidget* parent = nullptr);

    // Builds the list with the hidden "ID" column followed by the visible columns (widths in pixels).
    QTreeWidget* makeList(const QString& name, const QStringList& headers, const QList<int>& widths);
    static QLabel* sectionTitle(const QString& text);
    // The list with the add and delete buttons stacked at its right; the list takes the width.
    static QHBoxLayout* listWithButtons(QTreeWidget* list, QPushButton* add, QPushButton* remove);
    // Connects the 加入 and 删除 buttons and the list; called by each page once its controls exist.
    void connectList(QPushButton* add);

    // 加入: checks the inputs and writes a new row (each page's own rules).
    virtual void addRow() = 0;
    // Copies a row's cells into the inputs.
    virtual void copyRow(const QTreeWidgetItem* item) = 0;
    // Installs the page's leaving and entering checks once the dialogs are known.
    virtual void watchInputs(LeaveCheckGuard& guard) { Q_UNUSED(guard) }
    // 删除 on an empty list: the awards and evaluations do nothing, the patents disable the button.
    virtual void deleteOnEmptyList() {}

    // True when a row's key (cell 2) equals key exactly.
    bool listHoldsKey(const QString& key) const;
    // Shows the row after its add: appended at the end with its ID, selected without copying, the delete
    // button enabled and the list focused.
    void appendRow(qint64 id, const QStringList& cells);
    // Reports a failure of the database (the list and the inputs stay as they were).
    void reportFailure(const QString& description, const QString& title);
    // The "search" of a pick list: its last entry, then the first entry equal to text, if any.
    static void searchSelect(QComboBox* box, const QString& text);

    Dialogs& dialogs() const { return *m_dialogs; }
    ChildListStore* store() const { return m_store.get(); }
    ChildListStore::List kind() const { return m_kind; }

    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;

private:
    void deleteSelected();
    void select(QTreeWidgetItem* item);

    ChildListStore::List m_kind;
    Dialogs* m_dialogs = nullptr;
    std::unique_ptr<ChildListStore> m_store;
    LeaveCheckGuard* m_guard = nullptr;
};
