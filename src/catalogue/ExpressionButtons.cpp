/*
 * Wires the condition box's buttons so that each edits the expression only at its end; the user's
 * cursor position is ignored.
 */
#include "catalogue/ExpressionButtons.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace ExpressionButtons {

void append(QPlainTextEdit* expression, const QString& text)
{
    // A fresh cursor on the document is used so the text lands at the end whatever the user has
    // selected; setTextCursor then shows the box's cursor after it.
    QTextCursor cursor(expression->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    expression->setTextCursor(cursor);
}

void connect(QPlainTextEdit* expression, const Buttons& buttons)
{
    // Builds one slot per operator text, each holding its own copy of the text.
    const auto appendToNonEmpty = [expression](const QString& text) {
        return [expression, text] {
            if (!expression->toPlainText().isEmpty())
                append(expression, text);
        };
    };
    // With the box as the context object, each connection ends when the box is destroyed.
    QObject::connect(buttons.andButton, &QAbstractButton::clicked, expression,
                     appendToNonEmpty(QStringLiteral(" AND ")));
    QObject::connect(buttons.orButton, &QAbstractButton::clicked, expression, appendToNonEmpty(QStringLiteral(" OR ")));
    QObject::connect(buttons.right, &QAbstractButton::clicked, expression, appendToNonEmpty(QStringLiteral(") ")));
    QObject::connect(buttons.left, &QAbstractButton::clicked, expression, [expression] {
        // An empty box gets "(" without the leading blank used when appending.
        if (expression->toPlainText().isEmpty())
            expression->setPlainText(QStringLiteral("("));
        else
            append(expression, QStringLiteral(" ("));
    });
    QObject::connect(buttons.erase, &QAbstractButton::clicked, expression, &QPlainTextEdit::clear);
}

} // namespace ExpressionButtons
