#include "app/MDIFrmVELK.h"
#include "app/PaintThreads.h"
#include "app/Startup.h"
#include "app/UiConventions.h"
#include "core/ProgramFolder.h"
#include "db/ErrorText.h"
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QFontDatabase>

#include <thread>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    QApplication::setOrganizationName(QStringLiteral("VELK"));
    UiConventions::install(app);
    QtDialogs dialogs;
    // Before any other thread: the threads Qt paints on take their descriptors now (PaintThreads.h). Without a
    // single one to be had, the program says so rather than be stopped by the first large painting.
    if (PaintThreads::hold() == 0) {
        dialogs.critical(nullptr, db::tooManyFilesSentence(), QStringLiteral("错误"));
        return 0;
    }
    // The list of the system's fonts is read on a second thread while the start goes on: the main window's first
    // texts then find it read, or wait for the rest of it, instead of reading it all themselves.
    const std::jthread fontList([] { QFontDatabase::families(); });

    Startup startup(dialogs, ProgramFolder::ofExecutable());
    if (!startup.begin())
        return 0;
    // Without a stored unit the unit window comes first, over a database already checked.
    if (startup.unitMissing() && !(startup.finish() && startup.chooseUnit()))
        return 0;

    // From here on the program lives in its windows; it ends when the main window closes. The main window shows
    // while the database is still being checked, and takes the user's input once the check has let it through.
    MDIFrmVELK frame(dialogs);
    frame.show();
    startup.finishWhileShown(frame);
    return app.exec();
}
