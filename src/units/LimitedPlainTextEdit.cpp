#include "units/LimitedPlainTextEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>

LimitedPlainTextEdit::LimitedPlainTextEdit(int maxChars, QWidget* parent) : QPlainTextEdit(parent), m_max(maxChars) {}

qsizetype LimitedPlainTextEdit::room() const
{
    const qsizetype current = toPlainText().size();
    const qsizetype selected = textCursor().selectedText().size();
    return std::max<qsizetype>(m_max, current) - (current - selected);
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    const bool inserts = newLine || (!text.isEmpty() && text.at(0).isPrint() &&
                                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (inserts && room() < (newLine ? 1 : text.size())) {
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
    if (n <= 0)
        return;
    QString text = source->text();
    if (text.size() <= n)
        return QPlainTextEdit::insertFromMimeData(source);
    text.truncate(n);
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
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(std::max<qsizetype>(n, 0)), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}
