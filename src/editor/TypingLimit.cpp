/*
 * The validator judges QLineEdit edits, while LimitedPlainTextEdit checks keys, pastes and
 * input-method commits before passing them to its base class. Both allow the larger of the limit
 * and the current length, so a longer text can shrink but never grow.
 */
#include "editor/TypingLimit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QValidator>
#include <algorithm>

namespace {

// Judges each user edit against the accepted text before it: an edit that keeps the text within the limit,
// or does not make it longer, passes; otherwise the characters just inserted before the cursor are cut until
// the text fits. setText does not run a validator, so text set by code is never judged.
class TypingLimitValidator : public QValidator
{
public:
    TypingLimitValidator(QLineEdit* edit, int maxChars)
        : QValidator(edit)
        , m_max(maxChars)
        , m_accepted(edit->text().size())
    {
        // Tracks every text change, setText included, so the next edit is judged against the text
        // that stood before it.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text.size(); });
    }

    State validate(QString& input, int& pos) const override
    {
        // Example: limit 10, accepted text 12 characters, edit makes 13: allowed 12, excess 1, and
        // the character just before the cursor is removed.
        const qsizetype allowed = std::max<qsizetype>(m_max, m_accepted);
        const qsizetype excess = input.size() - allowed;
        if (excess <= 0)
            return Acceptable;
        // When the excess is more than the characters before the cursor, it cannot all be taken
        // from the insertion, so the edit is rejected.
        if (excess > pos)
            return Invalid;
        input.remove(pos - excess, excess);
        pos -= int(excess);
        return Acceptable;
    }

private:
    int m_max;
    qsizetype m_accepted;
};

} // namespace

void limitTyping(QLineEdit* edit, int maxChars)
{
    edit->setValidator(new TypingLimitValidator(edit, maxChars));
}

LimitedPlainTextEdit::LimitedPlainTextEdit(int maxChars, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_max(maxChars)
{
}

qsizetype LimitedPlainTextEdit::room() const
{
    const qsizetype current = toPlainText().size();
    const qsizetype selected = textCursor().selectedText().size();
    // Example: limit 10, text 12, selection 3: 12 - 9 = 3 characters may replace the selection.
    return std::max<qsizetype>(m_max, current) - (current - selected);
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    // Return or Enter counts as one inserted character; Ctrl or Alt shortcuts and non-printing
    // keys always pass.
    const bool inserts = newLine || (!text.isEmpty() && text.at(0).isPrint()
                                     && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (inserts && room() < (newLine ? 1 : text.size())) {
        // Accepting the event swallows the key so nothing is inserted.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    const qsizetype n = room();
    // With no room the paste is dropped whole.
    if (n <= 0)
        return;
    QString text = source->text();
    if (text.size() <= n)
        return QPlainTextEdit::insertFromMimeData(source);
    text.truncate(n);
    // Never leaves the high half of a surrogate pair without its low half.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    QMimeData cut;
    cut.setText(text);
    QPlainTextEdit::insertFromMimeData(&cut);
}

void LimitedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const qsizetype n = room();
    if (event->commitString().size() <= n)
        return QPlainTextEdit::inputMethodEvent(event);
    // Only the commit string is cut to the room; the preedit text and attributes pass unchanged.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(std::max<qsizetype>(n, 0)), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}
