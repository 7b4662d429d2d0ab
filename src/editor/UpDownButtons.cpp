/*
 * Builds the two arrow buttons, stacks them with no margin or gap, and forwards each button's
 * clicked signal as this widget's own upClicked or downClicked.
 */
#include "editor/UpDownButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDownButtons::UpDownButtons(QWidget* parent) : QWidget(parent)
{
    const auto arrow = [this](Qt::ArrowType type, const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(type);
        b->setFocusPolicy(Qt::NoFocus);
        // Auto-repeat makes a held button emit clicked again and again, so holding it keeps
        // stepping.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        return b;
    };
    m_up = arrow(Qt::UpArrow, QStringLiteral("up"));
    m_down = arrow(Qt::DownArrow, QStringLiteral("down"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &UpDownButtons::upClicked);
    connect(m_down, &QToolButton::clicked, this, &UpDownButtons::downClicked);
}
