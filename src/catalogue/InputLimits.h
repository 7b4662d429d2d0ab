#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

// Limits on what the user types into the catalogue's inputs. A text that the program sets stays whole even when
// it is longer than the limit (a stored value is shown as it is and written back unchanged); only typing, pasting
// and dropping are held to the limit.

// A line edit's limit: an edit that would make the text longer than maxChars, or put anything but the digits
// 0-9 into it when digitsOnly is set, is refused as a whole (a paste included). A text longer than maxChars that
// the program set through setTextByCode can still be shortened: an edit that does not lengthen it passes.
class TypedTextValidator : public QValidator
{
    Q_OBJECT

public:
    // The validator is the edit's child and its own validator is set to it.
    TypedTextValidator(int maxChars, bool digitsOnly, QLineEdit* edit);
    State validate(QString& input, int& pos) const override;
    // Sets the edit's text without the limit. QLineEdit::setText would judge a longer text as a refused edit,
    // and the line edit accepts every later edit after a refused text, typing beyond the limit included.
    void setTextByCode(const QString& text);

private:
    QLineEdit* m_edit;
    int m_maxChars;
    bool m_digitsOnly;
    bool m_byCode = false;
    QString m_last; // the text before the edit being judged
};

// A multi-line text box that refuses an edit that would make its text longer than maxChars, or than fieldBytes
// GBK bytes, the size of the field it is saved into (0: none).
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    LimitedTextEdit(int maxChars, int fieldBytes, QWidget* parent = nullptr);
    // Sets the text without the limit.
    void setTextByCode(const QString& text);

private:
    void checkEdit();

    int m_maxChars;
    int m_fieldBytes;
    QString m_accepted;
    bool m_setting = false;
};
