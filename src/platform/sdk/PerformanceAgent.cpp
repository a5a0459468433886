/*
 * Keeps one application id for the whole process behind a mutex. Holding an id is what counts as
 * started, so an id stored as an empty string counts too.
 */
#include "sdk/PerformanceAgent.h"

#include "foundation/DebugLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <optional>

namespace {

// Started before the application object exists, so guarded on its own.
struct AgentState {
    QMutex mutex;
    std::optional<QString> appId;
};

AgentState& agent()
{
    static AgentState state;
    return state;
}

} // namespace

void PerformanceAgent::start(const QString& appId)
{
    {
        // The lock covers only this inner block, so logging runs after its release.
        QMutexLocker locker(&agent().mutex);
        agent().appId = appId;
    }
    ZQLog(QStringLiteral("performance agent started"));
}

bool PerformanceAgent::isStarted()
{
    QMutexLocker locker(&agent().mutex);
    return agent().appId.has_value();
}

QString PerformanceAgent::appId()
{
    QMutexLocker locker(&agent().mutex);
    return agent().appId.value_or(QString());
}

void PerformanceAgent::resetForTesting()
{
    QMutexLocker locker(&agent().mutex);
    agent().appId.reset();
}
