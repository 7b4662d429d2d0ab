#include "platform/dialogs/PreviewPrinting.h"

#include "platform/dialogs/Dialogs.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace PreviewPrinting {

void printWithRoomForFiles(QPrintPreviewDialog* preview, QAction* print, Dialogs& dialogs)
{
    if (!preview || !print)
        return;
    // Qt's own handler goes: the action is the preview's, and nothing but this opens the print dialog from it.
    QObject::disconnect(print, &QAction::triggered, preview, nullptr);
    QObject::connect(print, &QAction::triggered, preview, [preview, &dialogs] {
        if (!dialogs.roomForFiles(preview, Dialogs::PrintDialogDescriptors, QStringLiteral("打印")))
            return;
        QPrintDialog dialog(preview->printer(), preview);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
            pages->print();
        preview->accept();
    });
}

} // namespace PreviewPrinting
