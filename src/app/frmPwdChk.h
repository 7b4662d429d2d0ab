#pragma once

#include <QDialog>

class Dialogs;
class QLineEdit;
class QPushButton;

// "口令校验": one attempt per opening to enter the administrator password. A correct password unlocks the
// administration commands for the rest of the run (AdminLock); the window then closes with Accepted.
class frmPwdChk : public QDialog
{
    Q_OBJECT

public:
    explicit frmPwdChk(Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* txtPwd;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private Q_SLOTS:
    void check();

private:
    Dialogs& m_dialogs;
};
