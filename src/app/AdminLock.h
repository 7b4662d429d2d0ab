#pragma once

#include <QString>

// The administrator unlock of the running program. Locked at every start; a successful password check
// unlocks it for the rest of the run, and nothing locks it again. The main window enables its two locked
// commands from it, and the windows behind them (frmInit, frmModifyPwd) check it themselves as well.
namespace AdminLock {

bool isUnlocked();
void unlock();

// Back to the state of a fresh start (tests only: a run never locks again).
void resetForNewRun();

// Shown by a locked window that was opened without the password check.
inline const QString LockedText = QStringLiteral("请先进行口令校验, 校验通过后才能使用此功能 !");

} // namespace AdminLock
