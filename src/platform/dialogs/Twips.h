#pragma once

#include <QWidget>

// Window sizes and positions are given in twips (1/1440 inch); these turn them into pixels of the widget's
// screen.
namespace units {

inline int twipsX(const QWidget* widget, int twips)
{
    return twips * widget->logicalDpiX() / 1440;
}

inline int twipsY(const QWidget* widget, int twips)
{
    return twips * widget->logicalDpiY() / 1440;
}

} // namespace units
