/*
 * Holds user insertions in a plain-text box to m_max characters and, when m_maxBytes is set, to
 * that many GBK bytes. Each path by which the user inserts text (keys, paste or drop, input
 * method) asks fitting for the part that fits in place of the current selection. A typed character
 * that does not fit whole is dropped, while pasted, dropped and composed text is cut to what fits.
 * Text set by code never passes through these paths, so a longer stored text stays whole.
 */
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
    // The room is the larger of the limit and the current length, less the text that stays. For
    // example, with a limit of 10, a stored text of 12 and 3 selected, the room is 12 - 9 = 3, so
    // the text can be replaced but not lengthened. With 6 characters and nothing selected, the
    // room is 10 - 6 = 4.
    const qsizetype roomChars = std::max<qsizetype>(m_max, current.size()) - (current.size() - selected.size());
    QString text = inserted.left(std::max<qsizetype>(roomChars, 0));
    // Only when the insertion was cut: a high surrogate left last would split a surrogate pair, so
    // it goes too.
    if (text.size() < inserted.size() && !text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    if (m_maxBytes > 0) {
        const int currentBytes = values::gbkSize(current);
        // The same room rule in GBK bytes, applied to what the character limit already kept.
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
    // The key is accepted so that QPlainTextEdit never inserts it. Ctrl and Alt combinations and
    // non-printable keys pass through as shortcuts and editing keys.
    if (inserts && fitting(text).size() < text.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

namespace {

// A text as the box keeps it: each line end (CR LF, CR or LF) one line feed, as the box's text gives it back.
QString withBoxLineEnds(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString kept = text;
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    kept.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return kept;
}

} // namespace

void LimitedPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    // Measured as it will be kept: a pasted CR LF is one line end.
    const QString text = withBoxLineEnds(source->text());
    const QString fits = fitting(text);
    // Nothing was cut and no CR was turned into a line feed, so the original data passes unchanged
    // to the base class.
    if (fits.size() == text.size() && text.size() == source->text().size())
        return QPlainTextEdit::insertFromMimeData(source);
    // Nothing fits: the paste or drop inserts nothing.
    if (fits.isEmpty())
        return;
    // The fitted part goes in as plain text only.
    QMimeData cut;
    cut.setText(fits);
    QPlainTextEdit::insertFromMimeData(&cut);
}

void LimitedPlainTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = withBoxLineEnds(event->commitString());
    const QString fits = fitting(commit);
    // This compares with the raw commit string, so a commit whose line ends changed is rebuilt
    // too.
    if (fits.size() == event->commitString().size())
        return QPlainTextEdit::inputMethodEvent(event);
    // The preedit, its attributes and the replacement range are kept; only the committed text is
    // replaced by the part that fits.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}
