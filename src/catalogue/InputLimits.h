#pragma once

#include <QPlainTextEdit>
#include <QValidator>

// Limits on what the user types into the catalogue's inputs. A text that the program sets stays whole even when
// it is longer than the limit (a stored value is shown as it is and written back unchanged); only typing, pasting
// and dropping are held to the limit.

// A line edit's limit: an edit that would make the text longer than maxChars, or put anything but the digits
// 0-9 into it when digitsOnly is set, is refused as a whole (a paste included).
class TypedTextValidator : public QValidator
{
    Q_OBJECT

public:
    TypedTextValidator(int maxChars, bool digitsOnly, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int m_maxChars;
    bool m_digitsOnly;
};

// A multi-line text box that refuses an edit that would make its text longer than maxChars.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(int maxChars, QWidget* parent = nullptr);
    // Sets the text without the limit.
    void setTextByCode(const QString& text);

private:
    void checkEdit();

    int m_maxChars;
    QString m_accepted;
    bool m_setting = false;
};
