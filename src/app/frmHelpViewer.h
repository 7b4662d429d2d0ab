#pragma once

#include <QDialog>

class QTextBrowser;

// The program's help: the HTML pages of Help/ in a browser, from the contents page on. Links stay inside
// the help folder; nothing outside the program is started.
class frmHelpViewer : public QDialog
{
    Q_OBJECT

public:
    // contentsPage: the full path of the contents page, which must exist.
    explicit frmHelpViewer(const QString& contentsPage, QWidget* parent = nullptr);

    void showContents();

    QTextBrowser* txtHelp;

private:
    QString m_contentsPage;
};
