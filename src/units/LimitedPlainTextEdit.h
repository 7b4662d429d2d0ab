#pragma once

#include <QPlainTextEdit>

// A plain multi-line box whose user input is limited to a number of characters without touching text set by
// code (setPlainText): a stored value longer than the limit is shown whole and written back unchanged; the
// user can shorten it but not lengthen it. Typed, pasted, dropped and composed text is held to the limit.
class LimitedPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedPlainTextEdit(int maxChars, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // How many characters an insertion may still add in place of the current selection.
    qsizetype room() const;

    int m_max;
};
