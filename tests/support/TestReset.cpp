/*
 * Keeps a mutex-guarded, process-wide list of callbacks and runs a snapshot of it in order.
 */
#include "TestReset.h"

#include <QMutex>
#include <vector>

namespace {

QMutex& hooksMutex()
{
    static QMutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& hooks()
{
    // Built on first use, so static initialisers in other files can already call add().
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void TestReset::add(std::function<void()> hook)
{
    if (!hook)
        return;
    QMutexLocker lock(&hooksMutex());
    hooks().push_back(std::move(hook));
}

void TestReset::runAll()
{
    std::vector<std::function<void()>> copy;
    {
        QMutexLocker lock(&hooksMutex());
        // A hook added during the run is not in this copy and waits for the next runAll().
        copy = hooks();
    }
    // Run outside the lock: a hook may register another one.
    for (const auto& hook : copy)
        hook();
}
