/*
 * Small setup helpers for the detail windows' widgets.
 */
#include "units/DetailWindowParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace units {

void styleLockedName(QLineEdit* box)
{
    QPalette p = box->palette();
    // Read before Base is overwritten, so the text takes the box's former background colour.
    const QColor windowBackground = p.color(QPalette::Base);
    p.setColor(QPalette::Base, QColor(0, 192, 192));
    p.setColor(QPalette::Text, windowBackground);
    box->setPalette(p);
}

QLabel* addStatusPanel(QStatusBar* bar)
{
    bar->setSizeGripEnabled(false);
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    // Stretch 1 widens the panel.
    bar->addWidget(panel, 1);
    return panel;
}

} // namespace units
