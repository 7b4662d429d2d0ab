#pragma once

#include <QWidget>

class QToolButton;

// A pair of small up and down arrow buttons beside a box (an up-down control). The buttons take no focus, so
// that clicking them leaves the focus in the box beside them.
class UpDownButtons : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownButtons(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

Q_SIGNALS:
    void upClicked();
    void downClicked();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
