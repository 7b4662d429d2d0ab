#include "app/MDIFrmVELK.h"
#include "app/Startup.h"
#include "core/ProgramFolder.h"
#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK"));
    QApplication::setOrganizationName(QStringLiteral("VELK"));
    // Qt's own dialogs (print, page setup, print preview) in Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QtDialogs dialogs;
    Startup startup(dialogs, ProgramFolder::ofExecutable());
    if (!startup.run() || !startup.chooseUnit())
        return 0;

    // From here on the program lives in its windows; it ends when the main window closes.
    MDIFrmVELK frame(dialogs);
    frame.show();
    return app.exec();
}
