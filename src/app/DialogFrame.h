#pragma once

class QDialog;
class QWidget;

namespace DialogFrame {

// A fixed dialog frame: title and close box, no minimise or maximise button, not resizable (the layout's
// size, or the given size for windows placed by hand).
void makeFixed(QDialog* dialog);
void makeFixed(QDialog* dialog, int width, int height);

} // namespace DialogFrame
