#include "catalogue/InputLimits.h"

#include "app/shared/TextRules.h"

TypedTextValidator::TypedTextValidator(int maxChars, bool digitsOnly, QObject* parent)
    : QValidator(parent), m_maxChars(maxChars), m_digitsOnly(digitsOnly)
{
}

QValidator::State TypedTextValidator::validate(QString& input, int&) const
{
    if (input.size() > m_maxChars)
        return Invalid;
    if (m_digitsOnly && !input.isEmpty() && !isDigitsOnly(input))
        return Invalid;
    return Acceptable;
}

LimitedTextEdit::LimitedTextEdit(int maxChars, QWidget* parent) : QPlainTextEdit(parent), m_maxChars(maxChars)
{
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::checkEdit);
}

void LimitedTextEdit::setTextByCode(const QString& text)
{
    m_setting = true;
    setPlainText(text);
    m_accepted = text;
    m_setting = false;
}

void LimitedTextEdit::checkEdit()
{
    if (m_setting)
        return;
    const QString text = toPlainText();
    if (text.size() > m_maxChars && text.size() > m_accepted.size()) {
        // Refuse the edit: back to the text before it, the cursor where the edit began.
        const int grown = int(text.size() - m_accepted.size());
        const int pos = qMax(0, textCursor().position() - grown);
        m_setting = true;
        setPlainText(m_accepted);
        m_setting = false;
        QTextCursor c = textCursor();
        c.setPosition(qMin(pos, int(m_accepted.size())));
        setTextCursor(c);
        return;
    }
    m_accepted = text;
}
