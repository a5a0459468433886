/*
 * Keeps the last key and whether its start was accepted.
 */
#include "sdk/MapManager.h"

#include "foundation/DebugLog.h"

#include <atomic>

namespace {

// Shared by all managers, and read only when one starts.
std::atomic<bool> gRefusesStart{false};

} // namespace

bool MapManager::start(const QString& key)
{
    key_ = key;
    // Each call decides afresh, so a refused restart also stops a running manager.
    started_ = !key.isEmpty() && !gRefusesStart;
    ZQLog(started_ ? QStringLiteral("map manager started") : QStringLiteral("map manager refused to start"));
    return started_;
}

bool MapManager::isStarted() const
{
    return started_;
}

QString MapManager::key() const
{
    return key_;
}

void MapManager::setRefusesStart(bool refuses)
{
    gRefusesStart = refuses;
}

void MapManager::resetForTesting()
{
    gRefusesStart = false;
}
