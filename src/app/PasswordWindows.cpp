/*
 * Provides what the password check and password change windows share: the stored password, the
 * hint colour, filtered password boxes, and the OK/取消 row that closes each layout. readStored
 * opens a PasswordStore on MyGlobal::DatabasePath and reads the initial password from
 * MyGlobal::ProgramFolder, so both must be set before it is called.
 */
#include "app/PasswordWindows.h"

#include "app/DialogFrame.h"
#include "app/PasswordKeyFilter.h"
#include "app/PasswordStore.h"
#include "core/InstallSettings.h"
#include "core/MyGlobal.h"
#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace PasswordWindows {

std::optional<QString> readStored(Dialogs& dialogs, QWidget* window)
{
    try {
        PasswordStore store(MyGlobal::DatabasePath);
        const std::optional<QString> stored =
            store.stored(InstallSettings::initialAdminPassword(MyGlobal::ProgramFolder));
        // No row and no initial password: the user is told why before the empty result is
        // returned.
        if (!stored)
            dialogs.warn(window, NoInitialPasswordText, QStringLiteral("错误"));
        return stored;
    } catch (const db::DbError& e) {
        // Opening the connection, the read and the insert of the initial password all end here.
        // The message goes under the window's own caption.
        dialogs.critical(window, e.message(), window->windowTitle());
        return std::nullopt;
    }
}

void makeHint(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    label->setPalette(palette);
}

QLineEdit* passwordBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PasswordKeyFilter::apply(box);
    return box;
}

Buttons layOut(QDialog* window, QGridLayout* grid, const QString& okCaption)
{
    Buttons b;
    b.ok = new QPushButton(okCaption, window);
    b.ok->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default and 取消 is not auto-default, so Enter in a box presses OK.
    b.ok->setDefault(true);
    b.cancel = new QPushButton(QStringLiteral("取消"), window);
    b.cancel->setObjectName(QStringLiteral("cmdCancel"));
    b.cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b.ok);
    buttons->addWidget(b.cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    DialogFrame::makeFixed(window);
    // Only 取消 is connected here. The ok button is returned to the caller unconnected.
    QObject::connect(b.cancel, &QPushButton::clicked, window, &QDialog::reject);
    return b;
}

} // namespace PasswordWindows
