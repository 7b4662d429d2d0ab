// Loaded into a Qt program with LD_PRELOAD by startup.sh: when its main window (the top-level widget named
// MDIFrmVELK) paints for the first time, prints the moment on the monotonic clock ("painted_ns N") and asks the
// program to quit the normal way. startup.sh reads the clock just before it starts the process: the difference
// is the start-up time a user waits for. Takes nothing else from the program.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject
{
public:
    using QObject::QObject;
    bool m_done = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("MDIFrmVELK") && !m_done) {
            m_done = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            printf("painted_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            fflush(stdout);
            QCoreApplication::quit();
        }
        return false;
    }
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
