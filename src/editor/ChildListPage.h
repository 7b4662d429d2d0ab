#pragma once

#include "editor/EditorStore.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// Base of the editor's three tabs of child rows (earlier awards, evaluations, patents): a row of inputs above a
// report-style list with the buttons 加入 and 删除 beside it. The rows are written and deleted by the tab's own
// buttons, at once; nothing here touches the editor's flag of unsaved changes or its save.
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

    QTreeWidget* list() const { return m_list; }
    QPushButton* deleteButton() const { return m_delete; }

protected:
    explicit ChildListPage(QWidget* parent = nullptr);

    // Builds the list with the hidden "ID" column followed by the visible columns (widths in pixels).
    QTreeWidget* makeList(const QString& name, const QStringList& headers, const QList<int>& widths);
    static QLabel* sectionTitle(const QString& text);

    QTreeWidget* m_list = nullptr;
    QPushButton* m_delete = nullptr;
};
