/*
 * Checks one typed password against the stored value and, when it matches, unlocks AdminLock and
 * accepts. Every failure, from a short entry to an unreadable store, rejects the window.
 */
#include "app/frmPwdChk.h"

#include "app/AdminLock.h"
#include "app/PasswordHash.h"
#include "app/PasswordWindows.h"
#include "platform/dialogs/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPwdChk::frmPwdChk(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmPwdChk"));
    setWindowTitle(QStringLiteral("口令校验"));

    txtPwd = PasswordWindows::passwordBox(this, QStringLiteral("txtPwd"));

    auto* hint = new QLabel(QStringLiteral("(输入的口令应为6-12个字符或数字)"), this);
    PasswordWindows::makeHint(hint);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("输入口令:"), this), 0, 0);
    grid->addWidget(txtPwd, 0, 1);
    grid->addWidget(hint, 1, 1);
    const PasswordWindows::Buttons buttons = PasswordWindows::layOut(this, grid, QStringLiteral("校验"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    connect(cmdOK, &QPushButton::clicked, this, &frmPwdChk::check);
}

void frmPwdChk::check()
{
    const QString typed = txtPwd->text();
    // Fewer than six characters is refused before the store is read; unlike frmModifyPwd there is
    // no trimming, so six spaces pass this test.
    if (typed.size() < 6) {
        m_dialogs.message(this, {QStringLiteral("口令输入错误 !"), QStringLiteral("VELK"), Dialogs::Icon::None,
                                 Dialogs::Buttons::Ok, Dialogs::Button::Ok});
        reject();
        return;
    }

    const std::optional<QString> stored = PasswordWindows::readStored(m_dialogs, this);
    if (!stored) {
        reject();
        return;
    }
    if (!PasswordHash::matches(typed, *stored)) {
        m_dialogs.warn(this, QStringLiteral("口令输入错误 !"), QStringLiteral("错误"));
        reject();
        return;
    }
    // Unlocked before accept(), so the lock is already open when the caller's exec() returns
    // Accepted.
    AdminLock::unlock();
    accept();
}
