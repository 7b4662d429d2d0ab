#include "app/PaintThreads.h"
#include "platform/files/Descriptors.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace PaintThreads {

namespace {

// Descriptors left free after the threads: the database, its log and index, the lock file, a temporary file.
constexpr int Reserve = 8;
constexpr int MostThreads = 4;

} // namespace

int hold()
{
    const int wanted = std::clamp(QThread::idealThreadCount(), 1, MostThreads);
    const int available = files::freeDescriptors(wanted + Reserve);
    const int threads = available == 0 ? 0 : std::clamp(available - Reserve, 1, wanted);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    // The pool starts a thread for a task only below its limit: with every task waiting for the others, each one
    // runs on a thread of its own, and the limit keeps the pool from starting more later.
    pool->setMaxThreadCount(std::max(threads, 1));
    if (threads == 0)
        return 0;
    struct Meeting
    {
        QSemaphore arrived;
        QSemaphore leave;
    };
    // Shared with the tasks, which may still be leaving the semaphore when this returns.
    const auto meeting = std::make_shared<Meeting>();
    for (int i = 0; i < threads; ++i)
        pool->start([meeting] {
            meeting->arrived.release();
            meeting->leave.acquire();
        });
    meeting->arrived.acquire(threads);
    meeting->leave.release(threads);
    return threads;
}

} // namespace PaintThreads
