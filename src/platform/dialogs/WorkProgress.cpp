#include "platform/dialogs/WorkProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <utility>

namespace {

int paintInterval = 50;
std::function<void()> paintHook;

} // namespace

WorkProgress::WorkProgress(QWidget* window) : m_paintInterval(paintInterval)
{
    begin(window);
}

WorkProgress::WorkProgress(QProgressBar* bar) : m_bar(bar), m_paintInterval(paintInterval)
{
    if (m_bar) {
        m_barWasHidden = m_bar->isHidden();
        m_bar->setRange(0, 0);
        m_bar->setValue(0);
        m_bar->show();
    }
    begin(bar);
}

WorkProgress::WorkProgress(QLabel* label, std::function<QString(int, int)> text)
    : WorkProgress(label, [label, text = std::move(text)](int done, int total) { label->setText(text(done, total)); })
{
}

WorkProgress::WorkProgress(QWidget* window, std::function<void(int, int)> show)
    : m_show(std::move(show)), m_paintInterval(paintInterval)
{
    begin(window);
}

WorkProgress::~WorkProgress()
{
    if (m_bar && m_barWasHidden)
        m_bar->hide();
}

int WorkProgress::setPaintInterval(int milliseconds)
{
    return std::exchange(paintInterval, milliseconds);
}

std::function<void()> WorkProgress::setPaintHook(std::function<void()> hook)
{
    return std::exchange(paintHook, std::move(hook));
}

void WorkProgress::begin(QWidget* widget)
{
    m_busy = std::make_unique<CommandGate::Busy>(widget);
    paintNow();
}

void WorkProgress::setTotal(int total)
{
    m_total = std::max(total, 0);
    m_done = 0;
    m_nextBarValue = 0;
    if (m_bar) {
        m_bar->setRange(0, m_total);
        showOnBar();
    }
    paintNow();
}

void WorkProgress::showOnBar()
{
    // A finer step than a thousandth of the bar is no wider than a pixel, and the bar works out its look on every
    // value it is given. It would also paint itself there and then, on every value that moves it by a pixel; the
    // new value is painted with the window instead, when the run next lets it paint.
    const bool updates = m_bar->updatesEnabled();
    m_bar->setUpdatesEnabled(false);
    m_bar->setValue(m_total > 0 ? std::min(m_done, m_total) : 0);
    m_bar->setUpdatesEnabled(updates);
    // The next value falls on the next thousandth, never past the total: a painting between two thousandths
    // would otherwise push it beyond the total, and the bar would stop short of its end.
    const int step = std::max(1, m_total / 1000);
    m_nextBarValue = m_done < m_total ? std::min(m_total, (m_done / step + 1) * step) : m_done + step;
}

void WorkProgress::paintNow()
{
    if (m_show)
        m_show(m_done, m_total);
    if (m_bar)
        showOnBar();
    if (paintHook)
        paintHook();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}
