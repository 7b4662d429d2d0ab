#pragma once

#include "platform/dialogs/WorkProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <functional>

// Samples what the user sees while a long run holds the thread. While the probe lives the window is painted at
// every step of a run (WorkProgress's paint interval is 0), and a timer that fires whenever events are let through
// takes a sample: whether the wait cursor is shown, and the text that read() makes of the window (a bar's value, a
// status text).
class FeedbackProbe
{
public:
    struct Sample
    {
        bool waitCursor = false;
        QString shown;
    };

    explicit FeedbackProbe(std::function<QString()> read)
        : m_read(std::move(read)), m_interval(WorkProgress::setPaintInterval(0))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const QCursor* cursor = QApplication::overrideCursor();
            samples.append({cursor && cursor->shape() == Qt::WaitCursor, m_read()});
        });
        m_timer.start(0);
    }
    ~FeedbackProbe() { WorkProgress::setPaintInterval(m_interval); }
    FeedbackProbe(const FeedbackProbe&) = delete;
    FeedbackProbe& operator=(const FeedbackProbe&) = delete;

    // "shown" of a visible bar: "value/maximum"; of a hidden one: "hidden".
    static QString barText(const QProgressBar* bar)
    {
        return bar->isVisible() ? QStringLiteral("%1/%2").arg(bar->value()).arg(bar->maximum())
                                : QStringLiteral("hidden");
    }

    // Whether every sample was taken under the wait cursor.
    bool alwaysWaiting() const
    {
        for (const Sample& s : samples)
            if (!s.waitCursor)
                return false;
        return !samples.isEmpty();
    }

    // The bar's texts (barText) while run() runs, each once in their order; nothing when any of them was seen
    // without the wait cursor.
    static QStringList barWhile(const QProgressBar* bar, const std::function<void()>& run)
    {
        FeedbackProbe probe([bar] { return barText(bar); });
        run();
        return probe.alwaysWaiting() ? probe.shownTexts() : QStringList();
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const Sample& s : samples)
            if (texts.isEmpty() || texts.last() != s.shown)
                texts.append(s.shown);
        return texts;
    }

    QList<Sample> samples;

private:
    std::function<QString()> m_read;
    int m_interval;
    QTimer m_timer;
};
