#include "editor/ChildListPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

ChildListPage::ChildListPage(QWidget* parent) : QWidget(parent) {}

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

void ChildListPage::load(const QList<EditorChildRow>& rows)
{
    for (const EditorChildRow& row : rows) {
        auto* item = new QTreeWidgetItem(QStringList{QString()} + row.cells);
        item->setData(0, IdRole, row.id);
        m_list->insertTopLevelItem(0, item);
    }
    if (rows.isEmpty())
        m_delete->setEnabled(false);
}
