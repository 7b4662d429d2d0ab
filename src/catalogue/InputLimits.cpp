/*
 * Guards typed input in two ways. A validator on a line edit judges each edit against the text
 * before it. A plain-text box instead lets the edit happen, then restores the last accepted text
 * when the edit went too far. Both have a setTextByCode path that raises a flag, so program-set
 * text passes the limit.
 */
#include "catalogue/InputLimits.h"

#include "core/TextRules.h"
#include "values/Gbk.h"

TypedTextValidator::TypedTextValidator(int maxChars, bool digitsOnly, QLineEdit* edit)
    : QValidator(edit), m_edit(edit), m_maxChars(maxChars), m_digitsOnly(digitsOnly)
{
    // textChanged follows the validation of an edit, so m_last holds the text before it while it is judged.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
    edit->setValidator(this);
}

QValidator::State TypedTextValidator::validate(QString& input, int&) const
{
    if (m_byCode)
        return Acceptable;
    // Overlong text is refused only when it grows. For example, with maxChars 10 and a
    // 15-character text set by code, a deletion giving 14 characters passes, while typing to 16 is
    // refused.
    if (input.size() > m_maxChars && input.size() > m_last.size())
        return Invalid;
    if (m_digitsOnly && !input.isEmpty() && !isDigitsOnly(input))
        return Invalid;
    return Acceptable;
}

void TypedTextValidator::setTextByCode(const QString& text)
{
    m_byCode = true;
    m_edit->setText(text);
    m_byCode = false;
    // m_last becomes the shown text, the base for the next edit's growth test.
    m_last = m_edit->text();
}

LimitedTextEdit::LimitedTextEdit(int maxChars, int fieldBytes, QWidget* parent)
    : QPlainTextEdit(parent), m_maxChars(maxChars), m_fieldBytes(fieldBytes)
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
    // Both tests measure growth from m_accepted, so an oversized text set by code can still be
    // shortened.
    const bool tooLong = text.size() > m_maxChars && text.size() > m_accepted.size();
    const bool tooBig =
        m_fieldBytes > 0 && values::gbkSize(text) > m_fieldBytes && values::gbkSize(text) > values::gbkSize(m_accepted);
    if (tooLong || tooBig) {
        // Refuse the edit: back to the text before it, the cursor where the edit began.
        const int grown = int(text.size() - m_accepted.size());
        // The cursor after the edit minus the growth gives where the edit began. For example,
        // pasting 5 characters at position 3 into 8 leaves the cursor at 8, so pos is 3.
        const int pos = qMax(0, textCursor().position() - grown);
        // m_setting stops the restore's own textChanged from being checked again.
        m_setting = true;
        setPlainText(m_accepted);
        m_setting = false;
        QTextCursor c = textCursor();
        // Clamped so the position stays inside the restored text.
        c.setPosition(qMin(pos, int(m_accepted.size())));
        setTextCursor(c);
        return;
    }
    m_accepted = text;
}
