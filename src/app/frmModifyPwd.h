#pragma once

#include <QDialog>

class Dialogs;
class QLineEdit;
class QPushButton;

// "修改口令": replaces the administrator password. Works only while the program is unlocked (AdminLock).
class frmModifyPwd : public QDialog
{
    Q_OBJECT

public:
    explicit frmModifyPwd(Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* txtOldPwd;
    QLineEdit* txtNewPwd;
    QLineEdit* txtNewpwd1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private Q_SLOTS:
    void change();

private:
    Dialogs& m_dialogs;
};
