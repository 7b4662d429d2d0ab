#pragma once

#include "platform/dialogs/ListedEntries.h"

#include <QAbstractListModel>
#include <QDialog>

class QListView;
class QPushButton;

// The lines of a closing list: its entries, packed (ListedEntries), each made one line (listedLine) where it lies, so
// that a line costs its characters and a few bytes, however many lines there are. Read-only.
class ListedLines : public QAbstractListModel
{
public:
    explicit ListedLines(ListedEntries entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QStringView line(int row) const { return m_lines.at(row); }
    // The lines of rows (all when rows is empty), in the list's order, one a line.
    QString text(QList<int> rows = {}) const;

private:
    ListedEntries m_lines;
};

// The box of Dialogs::listed(): its icon and text at the top, the list below them, one entry a row, in a view that
// scrolls and whose rows can be selected (Ctrl+A, Shift and Ctrl with the arrows or clicks) and copied (Ctrl+C),
// and the buttons 复制 (the whole list to the clipboard) and 确定. However long the list, the box takes no more than
// the room its screen leaves it, its buttons in view.
class ListedBox : public QDialog
{
public:
    // The box takes the entries over, their lines made where they lie: a caller done with its list moves it in.
    ListedBox(QWidget* parent, const QString& title, const QString& text, ListedEntries entries,
              int icon = 0 /* a QMessageBox::Icon */);

    QListView* list() const { return m_list; }
    const ListedLines& lines() const { return *m_lines; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* okButton() const { return m_ok; }

    // Shown at the size the list would like within the room its screen leaves it, on that screen.
    void setVisible(bool visible) override;

private:
    ListedLines* m_lines;
    QListView* m_list;
    QPushButton* m_copy;
    QPushButton* m_ok;
};
