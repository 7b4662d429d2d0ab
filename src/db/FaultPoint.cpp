/*
 * Keeps one process-wide test hook in a function-local static; faultPoint answers false unless a
 * hook is set.
 */
#include "db/FaultPoint.h"

namespace db {

namespace {
FaultHook& hook()
{
    static FaultHook h;
    return h;
}
} // namespace

void setFaultHook(FaultHook h)
{
    hook() = std::move(h);
}

bool faultHookSet()
{
    return bool(hook());
}

bool faultPoint(const char* point, const QString& subject)
{
    return hook() && hook()(point, subject);
}

} // namespace db
