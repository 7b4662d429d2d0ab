/*
 * Replaces the administrator password after checking the lock, the stored value, the typed old
 * password and the twice-typed new one. The password boxes and the OK and Cancel pair come from
 * the PasswordWindows helpers. change() reads the stored value through
 * PasswordWindows::readStored, compares the old password with PasswordHash::matches and writes the
 * new one through PasswordStore. Each refused attempt closes the window as rejected.
 */
#include "app/frmModifyPwd.h"

#include "app/AdminLock.h"
#include "app/AppIcon.h"
#include "app/PasswordHash.h"
#include "app/PasswordStore.h"
#include "app/PasswordWindows.h"
#include "core/MyGlobal.h"
#include "platform/dialogs/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmModifyPwd::frmModifyPwd(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmModifyPwd"));
    setWindowTitle(QStringLiteral("修改口令"));

    auto* picture = new QLabel(this);
    picture->setPixmap(AppIcon::icon().pixmap(32, 32));

    using PasswordWindows::passwordBox;
    txtOldPwd = passwordBox(this, QStringLiteral("txtOldPwd"));
    txtNewPwd = passwordBox(this, QStringLiteral("txtNewPwd"));
    txtNewpwd1 = passwordBox(this, QStringLiteral("txtNewpwd1"));
    auto* hint = new QLabel(QStringLiteral("提示:口令应由6 - 12 个字符或者数字组成 !"), this);
    PasswordWindows::makeHint(hint);

    auto* grid = new QGridLayout;
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("旧口令:"), this), 0, 1);
    grid->addWidget(txtOldPwd, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("新口令:"), this), 1, 1);
    grid->addWidget(txtNewPwd, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("重输新口令:"), this), 2, 1);
    grid->addWidget(txtNewpwd1, 2, 2);
    grid->addWidget(hint, 3, 1, 1, 2);
    // layOut adds the buttons below the grid and hands them back; only cmdOK is connected in this
    // file.
    const PasswordWindows::Buttons buttons = PasswordWindows::layOut(this, grid, QStringLiteral("确定"));
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    connect(cmdOK, &QPushButton::clicked, this, &frmModifyPwd::change);
}

void frmModifyPwd::change()
{
    // The menu item is enabled only after the check; the window holds to the same rule on its own.
    if (!AdminLock::isUnlocked()) {
        m_dialogs.warn(this, AdminLock::LockedText);
        reject();
        return;
    }

    // An empty optional means the stored password could not be read; the window closes with
    // nothing changed.
    const std::optional<QString> stored = PasswordWindows::readStored(m_dialogs, this);
    if (!stored) {
        reject();
        return;
    }
    const QString newPassword = txtNewPwd->text();
    // All three tests must hold. For example, "abc12345" typed twice with the right old password
    // passes, while "  abc  " fails the length test because trimming leaves only three characters.
    const bool accepted = newPassword == txtNewpwd1->text() && PasswordHash::matches(txtOldPwd->text(), *stored) &&
                          newPassword.trimmed().size() >= 6;
    if (!accepted) {
        m_dialogs.warn(this, QStringLiteral("口令输入错误, 不能修改口令 !"), QStringLiteral("警告"));
        reject();
        return;
    }
    try {
        // A store opened for this one write only; its errors surface as db::DbError.
        PasswordStore(MyGlobal::DatabasePath).replace(newPassword);
    } catch (const db::DbError& e) {
        m_dialogs.critical(this, e.message(), windowTitle());
        reject();
        return;
    }
    m_dialogs.warn(this, QStringLiteral("口令已经被成功修改, 请记住新的口令 !!!"), QStringLiteral("提示"));
    // Accepted only after the new password has been written.
    accept();
}
