#pragma once

class Dialogs;
class QAction;
class QPrintPreviewDialog;

// The 打印 of Qt's print preview opens the print dialog without asking anyone, and the print dialog completes its
// file name from a folder listing on a thread of its own, which ends the process when it cannot have its
// descriptors. A preview handed to this prints as other commands open their dialogs: its 打印 (print, the
// preview's toolbar action) opens the print dialog only with room for the descriptors a file dialog takes
// (Dialogs::roomForFiles) and otherwise says, under "打印", that too many files are open; once the dialog is
// accepted the preview prints its pages and closes, as Qt's own 打印 does.
namespace PreviewPrinting {

void printWithRoomForFiles(QPrintPreviewDialog* preview, QAction* print, Dialogs& dialogs);

} // namespace PreviewPrinting
