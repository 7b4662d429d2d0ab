#include "units/LimitedPlainTextEdit.h"

#include "values/Gbk.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <algorithm>

LimitedPlainTextEdit::LimitedPlainTextEdit(int maxChars, QWidget* parent) : QPlainTextEdit(parent), m_max(maxChars) {}

QString LimitedPlainTextEdit::fitting(const QString& inserted) const
{
    const QString current = toPlainText();
    const QString selected = textCursor().selection().toPlainText();
    const qsizetype roomChars = std::max<qsizetype>(m_max, current.size()) - (current.size() - selected.size());
    QString text = inserted.left(std::max<qsizetype>(roomChars, 0));
    if (text.size() < inserted.size() && !text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    if (m_maxBytes > 0) {
        const int currentBytes = values::gbkSize(current);
        const int roomBytes = std::max(m_maxBytes, currentBytes) - (currentBytes - values::gbkSize(selected));
        text = values::gbkLeft(text, std::max(roomBytes, 0));
    }
    return text;
}

void LimitedPlainTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = newLine ? QStringLiteral("\n") : event->text();
    const bool inserts = newLine || (!text.isEmpty() && text.at(0).isPrint() &&
                                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (inserts && fitting(text).size() < text.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    const QString text = source->text();
    const QString fits = fitting(text);
    if (fits.size() == text.size())
        return QPlainTextEdit::insertFromMimeData(source);
    if (fits.isEmpty())
        return;
    QMimeData cut;
    cut.setText(fits);
    QPlainTextEdit::insertFromMimeData(&cut);
}

void LimitedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString fits = fitting(event->commitString());
    if (fits.size() == event->commitString().size())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}
