#pragma once

#include <QDialog>

class Dialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "设置单位信息": picks the user's unit from 单位代码 and stores it in the per-user settings store. It cannot
// be closed while no valid unit is stored; when 单位代码 offers no unit at all, the user may instead leave the
// program (quitChosen).
class frmSetUnit : public QDialog
{
    Q_OBJECT

public:
    explicit frmSetUnit(Dialogs& dialogs, QWidget* parent = nullptr);

    // True when the user chose to leave the program instead of storing a unit.
    bool quitRequested() const { return m_quitRequested; }

    QLabel* lblTip;
    QLabel* Label2;
    QLabel* Label1;
    QComboBox* cboUnitCode;
    QLabel* lblName;
    QLineEdit* txtUnitName;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

Q_SIGNALS:
    // A unit was confirmed and stored; name is the new UserUnitName (the main window's status text).
    void unitChosen(const QString& name);
    // The user confirmed leaving the program (see quitRequested()).
    void quitChosen();

public Q_SLOTS:
    // Every way of closing (cmdOK, cmdCancel, Esc, the close box) ends here and is refused while no valid
    // unit is stored.
    void done(int result) override;

private Q_SLOTS:
    void entrySelected(int index);
    void confirm();
    void cancel();

private:
    void load();
    bool noEntrySelected() const;

    Dialogs& m_dialogs;
    bool m_quitRequested = false;
};
