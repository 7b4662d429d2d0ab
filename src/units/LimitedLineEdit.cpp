#include "units/LimitedLineEdit.h"

#include "core/TextRules.h"
#include "values/Gbk.h"

#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>
#include <algorithm>

namespace {

bool isPlainDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// Judges each user edit against the text before it. With typed digits only, the inserted part keeps its digits 0-9
// only (an insertion without any is refused). An edit that keeps the text within the limit, or does not make it
// longer, passes; otherwise the inserted part is cut at its end to what still fits, in one step whatever its
// length, and an edit that cannot fit at all is refused.
class LimitValidator : public QValidator
{
public:
    explicit LimitValidator(LimitedLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        if (m_edit->m_byCode)
            return Acceptable;
        const QString& before = m_edit->m_last;
        if (!m_edit->m_digitsOnly && m_edit->fits(input))
            return Acceptable;

        // The inserted part is what lies between the common beginning and the common end.
        qsizetype prefix = 0;
        const qsizetype common = std::min(before.size(), input.size());
        while (prefix < common && before.at(prefix) == input.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < common - prefix && before.at(before.size() - 1 - suffix) == input.at(input.size() - 1 - suffix))
            ++suffix;
        const QString head = input.left(prefix);
        const QString tail = input.right(suffix);
        QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        bool changed = false;
        if (m_edit->m_digitsOnly && !inserted.isEmpty()) {
            QString digits;
            for (const QChar c : inserted)
                if (isPlainDigit(c))
                    digits.append(c);
            if (digits.isEmpty())
                return Invalid;
            changed = digits.size() != inserted.size();
            inserted = digits;
        }
        QString candidate = changed ? head + inserted + tail : input;
        // An edit that makes the text no longer in either measure passes: a stored text longer than the limit
        // can be shortened.
        const bool passes = m_edit->fits(candidate) ||
                            (m_edit->measure(candidate) <= m_edit->measure(before) &&
                             (m_edit->m_fieldBytes <= 0 || values::gbkSize(candidate) <= values::gbkSize(before)));
        if (!passes) {
            inserted = m_edit->fittingInsertion(head + tail, inserted);
            if (inserted.isEmpty())
                return Invalid;
            candidate = head + inserted + tail;
            changed = true;
        }
        if (changed) {
            // The box forgets its undo steps when its validator changes an edit: the box keeps the step itself.
            m_edit->m_changedEdit =
                LimitedLineEdit::ChangedEdit{before, int(prefix), int(before.size() - prefix - suffix), false, {}};
            input = candidate;
            pos = int(head.size() + inserted.size());
        }
        return Acceptable;
    }

private:
    LimitedLineEdit* m_edit;
};

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The limit is the validator's. Qt's own maximum length would cut a long paste first, one character at a time,
    // before the validator sees it (seconds for 40,000 characters).
    setMaxLength(MaxLength);
    setValidator(new LimitValidator(this));
    // The text as it stands: a handler of textEdited may have set another one before the signal that told of it.
    connect(this, &QLineEdit::textChanged, this, [this] {
        m_last = QLineEdit::text();
        m_changedByUser = m_last == m_editedText;
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_editedText = QLineEdit::text();
        m_changedByUser = true;
    });
}

LimitedLineEdit::LimitedLineEdit(int limit, Unit unit, QWidget* parent) : LimitedLineEdit(parent)
{
    setLimit(limit, unit);
}

void LimitedLineEdit::setLimit(int limit, Unit unit)
{
    m_limit = limit;
    m_unit = unit;
}

int LimitedLineEdit::measure(const QString& text) const
{
    return m_unit == Unit::Bytes ? values::gbkSize(text) : int(text.size());
}

QString LimitedLineEdit::fittingInsertion(const QString& rest, const QString& inserted) const
{
    QString text = inserted;
    if (m_limit > 0) {
        if (m_unit == Unit::Bytes) {
            text = values::gbkLeft(text, std::max(0, m_limit - values::gbkSize(rest)));
        } else {
            text.truncate(std::max<qsizetype>(0, m_limit - rest.size()));
            if (text.size() < inserted.size() && !text.isEmpty() && text.back().isHighSurrogate())
                text.chop(1);
        }
    }
    if (m_fieldBytes > 0)
        text = values::gbkLeft(text, std::max(0, m_fieldBytes - values::gbkSize(rest)));
    return text;
}

bool LimitedLineEdit::fits(const QString& text) const
{
    if (m_limit > 0 && measure(text) > m_limit)
        return false;
    return m_fieldBytes <= 0 || values::gbkSize(text) <= m_fieldBytes;
}

void LimitedLineEdit::setText(const QString& text)
{
    m_changedEdit.reset();
    setTextByCode(text);
}

void LimitedLineEdit::setTextByCode(const QString& text)
{
    m_byCode = true;
    QLineEdit::setText(text);
    m_byCode = false;
    m_last = QLineEdit::text();
}

bool LimitedLineEdit::canUndoChangedEdit() const
{
    // Only while the text is the user's: a text set by code since (a list's entry chosen) has nothing to undo.
    return m_changedEdit && !m_changedEdit->undone && m_changedByUser && !isReadOnly() && !QLineEdit::isUndoAvailable();
}

bool LimitedLineEdit::canRedoChangedEdit() const
{
    return m_changedEdit && m_changedEdit->undone && m_changedByUser && !isReadOnly() &&
           !QLineEdit::isRedoAvailable() && QLineEdit::text() == m_changedEdit->before;
}

void LimitedLineEdit::undoEdit()
{
    if (!canUndoChangedEdit()) {
        QLineEdit::undo();
        return;
    }
    // The text before the edit, its replaced part selected again, as the box's own undo leaves it.
    ChangedEdit& edit = *m_changedEdit;
    edit.after = QLineEdit::text();
    edit.undone = true;
    setTextByCode(edit.before);
    if (edit.replaced > 0)
        setSelection(edit.at, edit.replaced);
    else
        setCursorPosition(edit.at);
    Q_EMIT textEdited(QLineEdit::text());
}

void LimitedLineEdit::redoEdit()
{
    if (!canRedoChangedEdit()) {
        QLineEdit::redo();
        return;
    }
    ChangedEdit& edit = *m_changedEdit;
    edit.undone = false;
    setTextByCode(edit.after);
    Q_EMIT textEdited(QLineEdit::text());
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's 撤销 and 重做 as the keys do them, the step the box keeps itself included. Qt names them by
    // nothing but their text, which ends with their shortcut.
    const auto endsWithKeys = [](const QAction* action, QKeySequence::StandardKey key) {
        return action->text().endsWith(QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
    };
    for (QAction* action : menu->actions()) {
        const bool undo = endsWithKeys(action, QKeySequence::Undo);
        const bool redo = endsWithKeys(action, QKeySequence::Redo);
        if (!undo && !redo)
            continue;
        action->disconnect(this);
        action->setEnabled(undo ? isUndoAvailable() || canUndoChangedEdit()
                                : isRedoAvailable() || canRedoChangedEdit());
        connect(action, &QAction::triggered, this, undo ? &LimitedLineEdit::undoEdit : &LimitedLineEdit::redoEdit);
    }
    menu->popup(event->globalPos());
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) && canUndoChangedEdit()) {
        undoEdit();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo) && canRedoChangedEdit()) {
        redoEdit();
        event->accept();
        return;
    }
    // Shortcuts (Ctrl+V, whose text may be its letter) are not typing.
    if (m_digitsOnly && event->text().size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = event->text().at(0);
        if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

LimitedLineEdit* LimitedLineEdit::limitList(QComboBox* list, int fieldBytes)
{
    list->setEditable(true);
    const bool completes = list->completer() != nullptr;
    auto* box = new LimitedLineEdit(fieldBytes, Unit::Bytes, list);
    box->setObjectName(list->objectName() + QStringLiteral("_text"));
    list->setLineEdit(box);
    if (!completes)
        list->setCompleter(nullptr);
    return box;
}

LimitedLineEdit* LimitedLineEdit::limitYearList(QComboBox* list)
{
    constexpr int YearFieldBytes = 10; // 年度
    return limitList(list, YearFieldBytes);
}

void LimitedLineEdit::setListTextByCode(QComboBox* list, const QString& text)
{
    if (auto* box = qobject_cast<LimitedLineEdit*>(list->lineEdit())) {
        box->setText(text);
        return;
    }
    list->setEditText(text);
}
