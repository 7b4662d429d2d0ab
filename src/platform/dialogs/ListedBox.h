#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// The box of Dialogs::listed(): its icon and text at the top, the list below them in a read-only text area that
// scrolls and whose text can be selected and copied, and the buttons 复制 (the whole list to the clipboard) and
// 确定. However long the list, the box takes no more than the room its screen leaves it, its buttons in view.
class ListedBox : public QDialog
{
public:
    ListedBox(QWidget* parent, const QString& title, const QString& text, const QStringList& entries,
              int icon = 0 /* a QMessageBox::Icon */);

    QPlainTextEdit* list() const { return m_list; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* okButton() const { return m_ok; }

    // Shown at the size the list would like within the room its screen leaves it, on that screen.
    void setVisible(bool visible) override;

private:
    QPlainTextEdit* m_list;
    QPushButton* m_copy;
    QPushButton* m_ok;
};
