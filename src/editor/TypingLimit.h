#pragma once

#include <QPlainTextEdit>

class QLineEdit;

// Typing limits that never cut text set by code. QLineEdit::setMaxLength also cuts setText, which would lose
// the end of a stored value that is longer than the box allows (for example one written by an import); these
// limits act on the user's edits only. A text that is already longer can be shortened but not lengthened.

// Limits what the user types or pastes into edit to maxChars characters. Installs a validator on edit (do not
// set another one).
void limitTyping(QLineEdit* edit, int maxChars);

// A plain multi-line box with the same kind of limit on what the user types, pastes or composes.
class LimitedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedPlainTextEdit(int maxChars, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // How many characters an insertion may still add in place of the current selection.
    qsizetype room() const;

    int m_max;
};
