#pragma once

#include <QAbstractTableModel>
#include <QList>

// A table model whose rows may carry a tick box in column 0: the ticks, their changes told to the views, and the
// tick's data, flag and edit for column 0. A model that takes no ticks leaves the list of ticks empty.
class TickedRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // The rows ticked, in their order.
    QList<int> tickedRows() const;

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    bool takesTicks(const QModelIndex& index) const
    {
        return index.isValid() && index.column() == 0 && index.row() < m_ticks.size();
    }
    // The tick of index's row in column 0 for Qt::CheckStateRole, nothing otherwise.
    QVariant tickData(const QModelIndex& index, int role) const;
    // Qt::ItemIsUserCheckable where the row takes a tick in this column.
    Qt::ItemFlags tickFlag(const QModelIndex& index) const;

    QList<bool> m_ticks; // one per row of a model that takes ticks
};
