#pragma once

#include "exchange/LegacyDbfSet.h"

#include "exchange/TickedRowsModel.h"

#include <QList>
#include <QStringList>
#include <memory>

// The rows of one list of the legacy import window: the texts of a dBASE table (LegacyDbfSet::Table), shown as
// the window lists them (LegacyDbfSet::listText), column 0 the running number, and in a list that takes ticks a
// tick box in column 0 of every row. A cell of several lines shows as one line, the whole text in its tool tip.
// The window renumbers, sorts and drops rows here; the import reads the texts back through rows(), which shares
// them without copying. The texts of memo fields are not held: their cells in rows() are empty, and text() and
// the view read them from the memo file (memos()) by the row's record (records()) when they are shown.
class LegacyListModel : public TickedRowsModel
{
    Q_OBJECT

public:
    explicit LegacyListModel(bool tickable, QObject* parent = nullptr);

    // Puts in a new table: its column titles and its rows, every row unticked; row i is record i of the file,
    // whose memo texts memos holds (none when null).
    void setTable(const QStringList& headers, LegacyDbfSet::Rows rows,
                  std::shared_ptr<const LegacyDbfSet::Memos> memos = {});
    const QStringList& headers() const { return m_headers; }
    const LegacyDbfSet::Rows& rows() const { return m_rows; }
    const QList<qsizetype>& records() const { return m_records; } // the record of each row
    std::shared_ptr<const LegacyDbfSet::Memos> memos() const { return m_memos; }

    // As listed; a memo text read from its file.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    void dropRow(int row);
    // Orders the rows by the text of column in the order of the user's language, equal texts keeping their
    // order; the current row and the selection follow their rows.
    void sortRows(int column, bool descending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool m_tickable;
    QStringList m_headers;
    LegacyDbfSet::Rows m_rows;
    QList<qsizetype> m_records;
    std::shared_ptr<const LegacyDbfSet::Memos> m_memos;
};
