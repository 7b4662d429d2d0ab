#pragma once

#include "catalogue/CatalogueStore.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The catalogue's list (lvw1) as a model over the rows the store read: ten columns, "序号" (the running number)
// and the project's texts. No item is made per row or cell. The running numbers count the rows as listed and
// again after each sort; a row added later gets the next number, a deleted row takes its number with it. Sorting
// reorders the rows here: by the column's text, compared as plain text (the running number too), equal texts
// keeping their order, the selected row staying selected.
class CatalogueListModel : public QAbstractTableModel
{
public:
    enum Column {
        ColNo = 0,
        ColNumber,
        ColCategory,
        ColCname,
        ColRecommend,
        ColAward,
        ColGrassApply,
        ColGrassAward,
        ColYear,
        ColEname,
        ColumnCount
    };

    // headers: the ten captions; centred: the columns shown centred (the four levels), headers included.
    CatalogueListModel(QStringList headers, QList<int> centredHeaders, QObject* parent = nullptr);

    void setRows(QList<CatalogueStore::Row> rows);
    void clear() { setRows({}); }
    void append(const CatalogueStore::Row& row);
    void replace(int row, const CatalogueStore::Row& data);
    void removeAt(int row);
    const CatalogueStore::Row& rowAt(int row) const { return m_rows.at(row); }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void renumber();

    QList<CatalogueStore::Row> m_rows;
    QList<int> m_running; // 序号 of each row
    QStringList m_headers;
    QList<int> m_centredHeaders;
};
