#pragma once

class QAbstractButton;
class QPlainTextEdit;
class QString;

// The buttons under a condition expression, shared by the catalogue's query window and the data query: AND, OR and
// ")" append to an expression that is not empty, "(" starts one or appends, 清除 empties it.
namespace ExpressionButtons {

struct Buttons
{
    QAbstractButton* andButton;
    QAbstractButton* orButton;
    QAbstractButton* left;
    QAbstractButton* right;
    QAbstractButton* erase;
};

void connect(QPlainTextEdit* expression, const Buttons& buttons);

// Puts text at the end of the expression, and the box's cursor after it.
void append(QPlainTextEdit* expression, const QString& text);

} // namespace ExpressionButtons
