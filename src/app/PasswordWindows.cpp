#include "app/PasswordWindows.h"

#include "app/PasswordStore.h"
#include "app/shared/InstallSettings.h"
#include "app/shared/MyGlobal.h"
#include "platform/dialogs/Dialogs.h"

#include <QLabel>
#include <QWidget>

namespace PasswordWindows {

std::optional<QString> readStored(Dialogs& dialogs, QWidget* window)
{
    try {
        PasswordStore store(MyGlobal::DatabasePath);
        const std::optional<QString> stored =
            store.stored(InstallSettings::initialAdminPassword(MyGlobal::ProgramFolder));
        if (!stored)
            dialogs.warn(window, NoInitialPasswordText, QStringLiteral("错误"));
        return stored;
    } catch (const db::DbError& e) {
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

} // namespace PasswordWindows
