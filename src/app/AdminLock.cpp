/*
 * Keeps the run's unlock state in one file-local flag, false at start.
 */
#include "app/AdminLock.h"

namespace AdminLock {

namespace {
bool s_unlocked = false;
}

bool isUnlocked()
{
    return s_unlocked;
}

void unlock()
{
    s_unlocked = true;
}

void resetForNewRun()
{
    s_unlocked = false;
}

} // namespace AdminLock
