#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QAction;
class QFontMetrics;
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

// The text with a place to break (a zero-width space) put into every run of it without one that is wider than width
// in metrics, at the last character that still fits: a label that wraps its words then keeps within width whatever
// the text quotes (a value of full-width digits or letters has no place to break of its own). Runs as wide as
// width or narrower are left as they are.
QString wrappable(const QString& text, const QFontMetrics& metrics, int width);

// The width a box's text keeps to on the screen of the widget (or the primary screen without one): a third of
// its available width, so that the box with its icon, margins and frame lies well within it.
int boxTextWidth(const QWidget* widget);

// Moves the window so that its frame lies on its screen's available area, as far as the frame fits.
void keepOnScreen(QWidget* window);

// Puts the actions (null ones left out) at the head of the toolbar, in their order, with a separator after them:
// a toolbar wider than its window puts its last actions behind its "»", and these stay in view.
void leadToolBar(QToolBar* bar, const QList<QAction*>& actions);

// The toolbar's action whose text is text, or null.
QAction* toolBarAction(const QToolBar* bar, const QString& text);

} // namespace ScreenFit
