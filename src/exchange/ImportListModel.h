#pragma once

#include "exchange/ImportStore.h"

#include "exchange/TickedRowsModel.h"

#include <QHash>
#include <QList>
#include <array>
#include <functional>
#include <memory>

namespace db {
class Database;
}

// The import window's list of an exchange file's projects: column 0 the project number with a tick box, column 1
// the project's name, in the file's record order. A row keeps the file's own number (the rows and side files of
// the project are found under it) and the number it is to be stored under, which the user may change; only the
// changed numbers are held apart.
//
// The rows are kept as they were loaded in a private temporary database of the list's own, which the engine holds
// in a few pages of memory and a temporary file, and are read back a block at a time for what the view shows and
// the run reads: a list of a hundred thousand projects takes no more of the process's memory than a short one,
// besides a tick a row.
class ImportListModel : public TickedRowsModel
{
    Q_OBJECT

public:
    explicit ImportListModel(QObject* parent = nullptr);
    ~ImportListModel() override;

    // Puts in the rows that `next` hands over one at a time (false once there are none), every row unticked.
    // Throws db::DbError, leaving the list empty, when they cannot be kept.
    void load(const std::function<bool(ImportStore::ListRow& row)>& next);
    void setRows(const QList<ImportStore::ListRow>& rows);
    void clear();

    QString fileNumber(int row) const;
    // The number the row's project is stored under: the file's own unless the user changed it.
    QString number(int row) const;
    void setNumber(int row, const QString& number);
    // The first row other than `except` whose number (as stored) is `number`; -1 when none.
    int rowWithNumber(const QString& number, int except = -1) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Rows first .. first + rows.size() - 1 as they were loaded, read back together.
    struct Block
    {
        int first = -1;
        QList<ImportStore::ListRow> rows;
        quint64 used = 0; // when it was last read, for replacing the oldest
    };
    const ImportStore::ListRow* row(int row) const;
    void forget(); // empties the list; the caller tells the views

    std::unique_ptr<db::Database> m_store; // the rows as loaded; none while the list is empty
    int m_count = 0;
    mutable std::array<Block, 4> m_blocks;
    mutable quint64 m_reads = 0;
    QHash<int, QString> m_numbers; // row -> the number the user gave it
};
