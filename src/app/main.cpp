#include "app/MDIFrmVELK.h"
#include "app/Startup.h"
#include "app/UiConventions.h"
#include "core/ProgramFolder.h"
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    QApplication::setOrganizationName(QStringLiteral("VELK"));
    UiConventions::install(app);

    QtDialogs dialogs;
    Startup startup(dialogs, ProgramFolder::ofExecutable());
    if (!startup.run() || !startup.chooseUnit())
        return 0;

    // From here on the program lives in its windows; it ends when the main window closes.
    MDIFrmVELK frame(dialogs);
    frame.show();
    return app.exec();
}
