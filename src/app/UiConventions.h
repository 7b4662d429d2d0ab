#pragma once

#include <QString>

class QApplication;

// What every window of the program shares without each one asking for it:
// - Chinese everywhere: the default locale is zh_CN and Qt's own Chinese texts are loaded, so the standard file,
//   font and colour dialogs, the calendar and the boxes' context menus speak Chinese whatever the system's
//   language is;
// - the dialogs are Qt's own, never the desktop's, and every file list in them tells file types by name alone
//   (FileTypesByName): nothing but the engine opens the database's files;
// - a one-line box takes a pasted or dropped line break as a blank (a line break can never be stored from it);
// - a read-only one-line box shows the start of its text, not its end;
// - one interface face, interfaceFamily(), for every window whatever the system's language: the application font,
//   and the Chinese face names that windows ask for (宋体, SimSun, 黑体, ...) stand for it, so no window mixes a
//   serif face drawn by a fallback with the sans face of its neighbours.
// Called once by main() right after the application object exists; window tests call it the same way.
namespace UiConventions {

void install(QApplication& app);

// The family every window is drawn in (installed by scripts/deps.sh); it holds Latin and Chinese.
QString interfaceFamily();

} // namespace UiConventions
