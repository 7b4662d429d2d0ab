#pragma once

#include <QDialog>

class Dialogs;
class QFrame;
class QLabel;
class QPushButton;

// "关于 Velk...": the program's name, maker and version label. Uses no database and starts no program.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* lblVersion;
    QFrame* Line1;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo; // below the visible area; reached only by its access key Alt+S

public Q_SLOTS:
    // There is no system-information tool on this platform to start: says so.
    void StartSysInfo();

private:
    Dialogs& m_dialogs;
};
