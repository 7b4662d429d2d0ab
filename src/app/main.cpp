#include "app/Startup.h"
#include "app/shared/MyGlobal.h"
#include "app/shared/ProgramFolder.h"
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    QApplication::setOrganizationName(QStringLiteral("VELK"));

    QtDialogs dialogs;
    Startup startup(dialogs, ProgramFolder::ofExecutable());
    if (!startup.run())
        return 0;

    QMainWindow frame;
    frame.setObjectName(QStringLiteral("MDIFrmVELK"));
    frame.setWindowTitle(QStringLiteral("成果奖励推荐书管理系统"));
    frame.statusBar()->showMessage(QStringLiteral("用户单位：") + MyGlobal::UserUnitName);
    frame.showMaximized();
    return app.exec();
}
