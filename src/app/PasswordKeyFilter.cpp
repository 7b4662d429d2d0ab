/*
 * Narrows the password boxes to ASCII letters and digits. validate removes every other character,
 * moves the cursor back by the number of characters it removed before the cursor, and emits
 * refused. The constructor connects refused to a beep.
 */
#include "app/PasswordKeyFilter.h"

#include <QApplication>
#include <QLineEdit>

PasswordKeyFilter::PasswordKeyFilter(QObject* parent) : QValidator(parent)
{
    connect(this, &PasswordKeyFilter::refused, this, [] { QApplication::beep(); });
}

bool PasswordKeyFilter::isAllowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

QValidator::State PasswordKeyFilter::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        if (isAllowed(input.at(i)))
            kept.append(input.at(i));
        else if (i < pos)
            --newPos;
    }
    if (kept.size() != input.size()) {
        input = kept;
        pos = newPos;
        Q_EMIT refused();
    }
    // Always Acceptable, because the input has already been cut down to allowed characters.
    return Acceptable;
}

void PasswordKeyFilter::apply(QLineEdit* box)
{
    box->setValidator(new PasswordKeyFilter(box));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
