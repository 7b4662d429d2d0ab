#pragma once

#include <QTreeWidget>

// A record list in report view: whole rows selected one at a time, no editing in place, no sorting, the
// selection kept visible when the list loses the focus. rowChosen() reports a row the user chose, by a click
// (also on the row that is already selected) or by moving with the keyboard; rows selected by code report
// nothing.
class RecordList : public QTreeWidget
{
    Q_OBJECT

public:
    struct Column
    {
        QString caption;
        int twips = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit RecordList(QWidget* parent = nullptr);

    // Replaces the columns. A column one twip wide (the hidden ID column) is hidden.
    void setColumns(const QList<Column>& columns);

    int rowCount() const { return topLevelItemCount(); }
    // 0-based; -1 when no row is selected.
    int selectedRow() const;
    void selectRow(int row);
    QTreeWidgetItem* row(int row) const { return topLevelItem(row); }
    // Appends a row with the given cell texts and returns its index.
    int appendRow(const QStringList& cells);
    void setCells(int row, int firstColumn, const QStringList& cells);
    // The first row whose column holds text; -1 when none does.
    int findRow(int column, const QString& text) const;
    // Writes 1, 2, 3 ... into the first column in list order.
    void renumber();
    // Fixes the list's height at `twips`, or taller where its font needs more to show `rows` whole rows under
    // the header and above a horizontal scroll bar.
    void setHeightForRows(int twips, int rows);

Q_SIGNALS:
    void rowChosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<Qt::Alignment> m_alignments;
};
