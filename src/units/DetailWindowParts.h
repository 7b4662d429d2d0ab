#pragma once

class QLabel;
class QLineEdit;
class QStatusBar;

// Parts that the detail windows of the project (completing units, application certificates) share.
namespace units {

// A read-only box that repeats the name of what the window edits: window-coloured text on teal.
void styleLockedName(QLineEdit* box);
// Sets up a status bar without size grip and returns its single panel, StatusBar1_Panel1, which takes the
// whole width.
QLabel* addStatusPanel(QStatusBar* bar);

} // namespace units
