#include "platform/dialogs/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

namespace ScreenFit {

namespace {

// A dialog that has not been placed is centred over its parent once it shows.
bool placedByDialog(const QWidget* window)
{
    return qobject_cast<const QDialog*>(window) && !window->testAttribute(Qt::WA_Moved);
}

// The screen the window stands on, or will once it is placed (a dialog about to be centred over its parent).
const QScreen* screenOf(const QWidget* window, bool aboutToShow = false)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect over =
        aboutToShow && placedByDialog(window) && parent ? parent->frameGeometry() : window->frameGeometry();
    if (const QScreen* s = QGuiApplication::screenAt(over.center()))
        return s;
    return parent ? parent->screen() : window->screen();
}

// The size the window's layout needs when each of its scroll areas shows its whole page.
QSize unscrolledSize(QWidget* window)
{
    if (window->layout())
        window->layout()->activate();
    // What each scroll area's page lacks of its minimum size in the view it has now. A page of a stack that is not
    // in front has not been laid out: it will get the stack's size.
    QSize lacking(0, 0);
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->widget() || area->window() != window)
            continue;
        QSize view = area->size();
        if (auto* stack = qobject_cast<QStackedWidget*>(area->parentWidget()))
            view = stack->size();
        view -= QSize(2 * area->frameWidth(), 2 * area->frameWidth());
        lacking = lacking.expandedTo(area->widget()->minimumSizeHint() - view);
    }
    return window->size() + lacking;
}

QSize roomOn(const QWidget* window, const QScreen* screen)
{
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - (window->frameGeometry().size() - window->size());
}

// Fits its window at each show the program asks for (not at a restore from the task bar).
class FitOnShow : public QObject
{
public:
    explicit FitOnShow(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            fit(true);
            // Once shown, at the size it ended with (a window may still lay itself out as it shows), the window is
            // held to its screen again.
            QTimer::singleShot(0, this, [this] {
                if (m_window->isVisible())
                    fit(false);
            });
        }
        return false;
    }

private:
    void fit(bool aboutToShow)
    {
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return; // the screen's room already
        const bool placedLater = aboutToShow && placedByDialog(m_window);
        const QSize before = m_window->size();
        const QPoint centre = m_window->frameGeometry().center();
        const QSize size =
            before.expandedTo(unscrolledSize(m_window)).boundedTo(roomOn(m_window, screenOf(m_window, aboutToShow)));
        const bool fixedByLayout = m_window->layout() && m_window->layout()->sizeConstraint() == QLayout::SetFixedSize;
        if (!fixedByLayout && size != before) {
            if (m_window->minimumSize() == m_window->maximumSize()) {
                m_window->setFixedSize(size);
            } else {
                m_window->setMinimumSize(m_window->minimumSize().boundedTo(size));
                m_window->resize(size);
            }
            if (placedLater)
                return; // the dialog centres itself over its parent, on its parent's screen
            m_window->move(m_window->pos() + centre - m_window->frameGeometry().center());
        }
        if (!placedLater)
            keepOnScreen(m_window);
    }

    QWidget* m_window;
};

} // namespace

QScrollArea* scrolling(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

QSize room(const QWidget* window)
{
    return roomOn(window, screenOf(window));
}

void fitWhenShown(QWidget* window)
{
    window->installEventFilter(new FitOnShow(window));
}

QString wrappable(const QString& text, const QFontMetrics& metrics, int width)
{
    width = std::max(width, 1);
    QString out;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    while (from < text.size()) {
        breaks.setPosition(from);
        qsizetype to = breaks.toNextBoundary();
        if (to < 0 || to <= from)
            to = text.size();
        const QStringView run = QStringView(text).mid(from, to - from);
        if (metrics.horizontalAdvance(run.toString()) <= width) {
            out += run;
        } else {
            // Cut at whole characters (a surrogate pair, a letter with its marks), each measured on its own.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run.toString());
            qsizetype start = 0;
            int used = 0;
            while (start < run.size()) {
                qsizetype end = characters.toNextBoundary();
                if (end < 0 || end <= start)
                    end = run.size();
                const QString character = run.mid(start, end - start).toString();
                const int advance = metrics.horizontalAdvance(character);
                if (used > 0 && used + advance > width) {
                    out += QChar(0x200B);
                    used = 0;
                }
                out += character;
                used += advance;
                start = end;
            }
        }
        from = to;
    }
    return out;
}

int boxTextWidth(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() / 3 : 400;
}

void keepOnScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int x = std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        window->move(window->pos() + QPoint(x - frame.x(), y - frame.y()));
}

void leadToolBar(QToolBar* bar, const QList<QAction*>& actions)
{
    QAction* first = nullptr; // the first action that stays where it is
    for (QAction* a : bar->actions()) {
        if (!actions.contains(a)) {
            first = a;
            break;
        }
    }
    bool any = false;
    for (QAction* a : actions) {
        if (!a)
            continue;
        bar->insertAction(first, a); // an action the bar holds already moves
        any = true;
    }
    if (any && first)
        bar->insertSeparator(first);
}

QAction* toolBarAction(const QToolBar* bar, const QString& text)
{
    for (QAction* a : bar->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace ScreenFit
