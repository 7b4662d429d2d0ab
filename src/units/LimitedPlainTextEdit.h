#pragma once

#include <QPlainTextEdit>

// A plain multi-line box whose user input is limited to a number of characters, and besides to the size of the
// field it is saved into (GBK bytes, setFieldBytes), without touching text set by code (setPlainText): a stored
// value longer than the limit is shown whole and written back unchanged; the user can shorten it but not lengthen
// it. Typed, pasted, dropped and composed text is held to the limit.
class LimitedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedPlainTextEdit(int maxChars, QWidget* parent = nullptr);

    // The size of the field the box is saved into, in GBK bytes; 0: none.
    void setFieldBytes(int bytes) { m_maxBytes = bytes; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The longest beginning of an insertion in place of the current selection that keeps the text within the
    // limits (or, for a longer stored text, no longer than it is), never cut inside a character.
    QString fitting(const QString& inserted) const;

    int m_max;
    int m_maxBytes = 0;
};
