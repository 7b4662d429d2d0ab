/*
 * Fills a combo box with a blank entry followed by the 单位代码 entries, preselects the stored unit
 * and, on confirm, stores the chosen code with the shown name through UnitSettings.
 * MyGlobal::UserUnitCode and UserUnitName are shared with the rest of the program and are
 * rewritten here on load, on confirm and on every attempt to close. done() is the single gate for
 * closing: it reads the store back and keeps the window open while no valid unit is stored, unless
 * the list is empty and the user chooses to quit.
 */
#include "app/frmSetUnit.h"

#include "app/DialogFrame.h"
#include "app/UnitListStore.h"
#include "core/MyGlobal.h"
#include "core/UnitSettings.h"
#include "db/Database.h"
#include "platform/dialogs/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Caption = QStringLiteral("设置单位信息");

// An entry is "编号.名称" with two-character codes: the code is its first two characters, the name the text
// from its fourth character on.
QString codeOf(const QString& entry)
{
    return entry.left(2);
}

QString nameOf(const QString& entry)
{
    // Example: "07.Alpha" gives the code "07" and the name "Alpha"; "07." gives an empty name.
    return entry.mid(3);
}

} // namespace

frmSetUnit::frmSetUnit(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSetUnit"));
    setWindowTitle(Caption);

    lblTip = new QLabel(QStringLiteral("请选择 或 设置用户单位的编号及名称："), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    QFont tipFont(QStringLiteral("宋体"));
    tipFont.setPointSizeF(10.5);
    lblTip->setFont(tipFont);
    Label2 = new QLabel(QStringLiteral("（如果单位信息不存在，请修改单位编码表）"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(QStringLiteral("单位编号："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboUnitCode = new QComboBox(this);
    cboUnitCode->setObjectName(QStringLiteral("cboUnitCode"));
    cboUnitCode->setEditable(false);
    cboUnitCode->setMinimumWidth(280);
    lblName = new QLabel(QStringLiteral("单位名称："), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtUnitName = new QLineEdit(this);
    txtUnitName->setObjectName(QStringLiteral("txtUnitName"));
    // Never enabled: the name comes from the chosen entry or from the stored name.
    txtUnitName->setEnabled(false);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cboUnitCode, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(txtUnitName, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTip);
    layout->addWidget(Label2);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    DialogFrame::makeFixed(this);

    // Connected before load(), which blocks the box's signals while filling it and later selects
    // an entry on purpose.
    connect(cboUnitCode, &QComboBox::currentIndexChanged, this, &frmSetUnit::entrySelected);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetUnit::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetUnit::cancel);

    load();
}

void frmSetUnit::load()
{
    // A missing code reads as "00" here, which matches only a listed unit whose code is 00.
    MyGlobal::UserUnitCode = UnitSettings::unitCodeOr(QStringLiteral("00"));
    MyGlobal::UserUnitName = UnitSettings::unitNameOr(UnitSettings::UnknownUnit);

    QStringList entries;
    try {
        UnitListStore::readEntries(MyGlobal::DatabasePath, &entries);
    } catch (const db::DbError& e) {
        // The entries read so far stay, and none is selected.
        const QSignalBlocker blocker(cboUnitCode);
        // The blank first entry stands for no selection, as do index 0 and -1 in noEntrySelected.
        cboUnitCode->addItem(QString());
        cboUnitCode->addItems(entries);
        cboUnitCode->setCurrentIndex(-1);
        m_dialogs.critical(this, e.message(), Caption);
        return;
    }

    {
        const QSignalBlocker blocker(cboUnitCode);
        cboUnitCode->addItem(QString());
        cboUnitCode->addItems(entries);
        cboUnitCode->setCurrentIndex(-1);
    }
    // Starts at 1 to skip the blank entry.
    for (int i = 1; i < cboUnitCode->count(); ++i) {
        if (codeOf(cboUnitCode->itemText(i)) == MyGlobal::UserUnitCode) {
            // With signals on again this calls entrySelected, which writes the table's name; the
            // next line then puts the stored name over it.
            cboUnitCode->setCurrentIndex(i);
            // The stored name, which may differ from the table's if the unit was renamed since.
            txtUnitName->setText(MyGlobal::UserUnitName);
            return;
        }
    }
    // No entry matches the stored code: the blank entry shows, which still counts as nothing
    // selected.
    cboUnitCode->setCurrentIndex(0);
    txtUnitName->clear();
}

void frmSetUnit::entrySelected(int index)
{
    // Index 0 (the blank entry) and -1 leave the shown name as it is.
    if (index > 0)
        txtUnitName->setText(nameOf(cboUnitCode->itemText(index)));
}

bool frmSetUnit::noEntrySelected() const
{
    return cboUnitCode->currentIndex() <= 0;
}

void frmSetUnit::confirm()
{
    if (noEntrySelected()) {
        m_dialogs.critical(this, QStringLiteral("请选择用户单位信息 ！"), Caption);
        return;
    }
    // The code comes from the entry and the name from the box, which may still hold the stored
    // name rather than the table's.
    MyGlobal::UserUnitCode = codeOf(cboUnitCode->currentText());
    MyGlobal::UserUnitName = txtUnitName->text();
    UnitSettings::store(MyGlobal::UserUnitCode, MyGlobal::UserUnitName);
    Q_EMIT unitChosen(MyGlobal::UserUnitName);
    accept();
}

void frmSetUnit::cancel()
{
    if (noEntrySelected()) {
        m_dialogs.inform(this, QStringLiteral("请选择一个合适的单位！"), Caption);
        return;
    }
    reject();
}

// Reads the store back instead of the window's state, so a close counts as allowed only once
// store() has written a unit. A missing code reads as "01" here and so passes the code test; a
// missing name reads as UnknownUnit, which keeps the window open.
void frmSetUnit::done(int result)
{
    MyGlobal::UserUnitCode = UnitSettings::unitCodeOr(QStringLiteral("01"));
    MyGlobal::UserUnitName = UnitSettings::unitNameOr(UnitSettings::UnknownUnit);
    const bool unitStored = !MyGlobal::UserUnitName.isEmpty() && !MyGlobal::UserUnitCode.isEmpty() &&
                            MyGlobal::UserUnitName != UnitSettings::UnknownUnit;
    if (unitStored) {
        QDialog::done(result);
        return;
    }

    // With no unit in 单位代码 nothing can be chosen here, and the unit-code editor is reached only from the
    // main window: offer to leave the program instead of locking the user in.
    if (cboUnitCode->count() <= 1) {
        const auto answer =
            m_dialogs.ask(this, QStringLiteral("单位代码表中还没有任何单位, 不能设置用户单位信息。\n是否退出本系统 ?"),
                          QStringLiteral("设置用户单位信息"), Dialogs::Buttons::YesNo, Dialogs::Button::No);
        if (answer == Dialogs::Button::Yes) {
            m_quitRequested = true;
            Q_EMIT quitChosen();
            // Calls the base class directly, skipping the stored-unit test that would refuse this
            // close again.
            QDialog::done(QDialog::Rejected);
        }
        return;
    }
    // Otherwise QDialog::done is never reached and the window stays open.
    m_dialogs.inform(this, QStringLiteral("请一定要选择一个合适的用户单位信息！"), QStringLiteral("设置用户单位信息"));
}
