#pragma once

#include <QAbstractListModel>
#include <QDialog>
#include <QStringList>
#include <vector>

class QListView;
class QPushButton;

// The lines of a closing list, packed: the lines one after the other in texts of a few dozen kilobytes each, and
// where each line lies, so that a line costs its characters and a few bytes, however many lines there are. Each
// line is an entry as one line (listedLine); each entry is let go once its line is packed, and the packing texts
// are small enough to take the room the entries leave. Read-only.
class ListedLines : public QAbstractListModel
{
public:
    explicit ListedLines(QStringList entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QStringView line(int row) const;
    // The lines of rows (all when rows is empty), in the list's order, one a line.
    QString text(QList<int> rows = {}) const;

private:
    struct Place
    {
        quint32 chunk;
        quint32 start;
        quint32 length;
    };
    std::vector<QString> m_chunks;
    std::vector<Place> m_places;
};

// The box of Dialogs::listed(): its icon and text at the top, the list below them, one entry a row, in a view that
// scrolls and whose rows can be selected (Ctrl+A, Shift and Ctrl with the arrows or clicks) and copied (Ctrl+C),
// and the buttons 复制 (the whole list to the clipboard) and 确定. However long the list, the box takes no more than
// the room its screen leaves it, its buttons in view.
class ListedBox : public QDialog
{
public:
    // The entries are let go as their lines are packed: a caller done with its list moves it in.
    ListedBox(QWidget* parent, const QString& title, const QString& text, QStringList entries,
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
