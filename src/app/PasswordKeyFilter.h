#pragma once

#include <QValidator>

class QLineEdit;

// The key filter of the password boxes: only the letters a-z and A-Z and the digits 0-9 are taken. Other
// characters, typed or pasted, are dropped (the rest of a paste is kept) and the computer beeps.
class PasswordKeyFilter : public QValidator
{
    Q_OBJECT

public:
    explicit PasswordKeyFilter(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    static bool isAllowed(QChar c);

    // Makes box a password box of the administration windows: the filter, and "*" for each character.
    static void apply(QLineEdit* box);

Q_SIGNALS:
    // A character was dropped.
    void refused() const;
};
