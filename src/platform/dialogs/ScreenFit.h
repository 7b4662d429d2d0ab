#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QAction;
class QScrollArea;
class QToolBar;
class QWidget;

// Windows on a screen smaller than they were laid out for (a laptop beside its task bar, a large screen at 150 %,
// an 800×600 screen): a window takes the size it needs, up to the room its screen leaves it, and the part of it
// that holds the inputs scrolls where that room is smaller.
namespace ScreenFit {

// The page inside a scroll area without a frame, for a window's body or a tab: the page is given the whole view
// and never less than its own minimum size, so where the view is smaller the page scrolls instead of being
// squeezed or cut. On a screen with room for the page nothing of it shows.
QScrollArea* scrolling(QWidget* page);

// The room a top-level window has on its screen: the screen's available area less the window's frame.
QSize room(const QWidget* window);

// Sizes the window when it is shown, each time: its size then, grown to what its layout needs for each scroll
// area to show its whole page, within room(); a window of fixed size keeps the new size fixed. A dialog is then
// centred over its parent as before; any other window keeps its centre. Once shown, its frame is kept on the
// screen's available area.
void fitWhenShown(QWidget* window);

// Moves the window so that its frame lies on its screen's available area, as far as the frame fits.
void keepOnScreen(QWidget* window);

// Puts the actions (null ones left out) at the head of the toolbar, in their order, with a separator after them:
// a toolbar wider than its window puts its last actions behind its "»", and these stay in view.
void leadToolBar(QToolBar* bar, const QList<QAction*>& actions);

// The toolbar's action whose text is text, or null.
QAction* toolBarAction(const QToolBar* bar, const QString& text);

} // namespace ScreenFit
