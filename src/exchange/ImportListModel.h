#pragma once

#include "exchange/ImportStore.h"

#include "exchange/TickedRowsModel.h"

#include <QHash>
#include <QList>

// The import window's list of an exchange file's projects: column 0 the project number with a tick box, column 1
// the project's name, in the file's record order. A row keeps the file's own number (the rows and side files of
// the project are found under it) and the number it is to be stored under, which the user may change; only the
// changed numbers are held apart. Held compactly: a list that shows tens of thousands of projects costs little
// more than their texts.
class ImportListModel : public TickedRowsModel
{
    Q_OBJECT

public:
    explicit ImportListModel(QObject* parent = nullptr);

    // Puts in a file's projects, every row unticked.
    void setRows(QList<ImportStore::ListRow> rows);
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
    QList<ImportStore::ListRow> m_rows; // as the file holds them
    QHash<int, QString> m_numbers;      // row -> the number the user gave it
};
