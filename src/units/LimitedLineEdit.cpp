#include "units/LimitedLineEdit.h"

#include "core/TextRules.h"
#include "values/Gbk.h"

#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

// Judges each user edit against the text before it: an edit that keeps the text within the limit, or does not
// make it longer, passes; otherwise the inserted part is cut from its end until the text fits, and an edit
// that cannot fit at all is refused.
class LimitValidator : public QValidator
{
public:
    explicit LimitValidator(LimitedLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        if (m_edit->m_byCode || m_edit->fits(input))
            return Acceptable;
        const QString& before = m_edit->m_last;
        // An edit that makes the text no longer in either measure passes: a stored text longer than the limit
        // can be shortened.
        if (m_edit->measure(input) <= m_edit->measure(before) &&
            (m_edit->m_fieldBytes <= 0 || values::gbkSize(input) <= values::gbkSize(before)))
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
        while (!inserted.isEmpty() && !m_edit->fits(head + inserted + tail)) {
            inserted.chop(1);
            if (!inserted.isEmpty() && inserted.back().isHighSurrogate())
                inserted.chop(1);
        }
        if (inserted.isEmpty())
            return Invalid;
        input = head + inserted + tail;
        pos = int(head.size() + inserted.size());
        return Acceptable;
    }

private:
    LimitedLineEdit* m_edit;
};

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new LimitValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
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

bool LimitedLineEdit::fits(const QString& text) const
{
    if (m_limit > 0 && measure(text) > m_limit)
        return false;
    return m_fieldBytes <= 0 || values::gbkSize(text) <= m_fieldBytes;
}

void LimitedLineEdit::setText(const QString& text)
{
    m_byCode = true;
    QLineEdit::setText(text);
    m_byCode = false;
    m_last = QLineEdit::text();
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_digitsOnly && event->text().size() == 1) {
        const QChar c = event->text().at(0);
        if (c.isPrint() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
