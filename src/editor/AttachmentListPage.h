#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The tab "附件目录": the attachment list rtbMatterML (a field of the project's row), the button cmdOther that
// opens the project's attachment file, and the notes that showNotes() writes each time the tab is selected.
class AttachmentListPage : public QWidget
{
    Q_OBJECT

public:
    explicit AttachmentListPage(QWidget* parent = nullptr);

    void showNotes();

    QPlainTextEdit* rtbMatterML;
    QPushButton* cmdOther;
    QPlainTextEdit* Text1;
    QLabel* lblAddition[3];
};
