#pragma once

#include <QString>

// The map SDK's manager, started once with the map SDK's access key and
// kept alive for the whole run. The key is a secret: it is never logged.
// Main thread.
class MapManager final {
public:
    MapManager() = default;

    // False when the start is refused (an empty key, or a refusal a test
    // scripted); the manager then stays stopped.
    bool start(const QString& key);
    bool isStarted() const;
    // The key of the last start call, refused or not (tests read it).
    QString key() const;

    // --- Tests.
    static void setRefusesStart(bool refuses);
    static void resetForTesting();

private:
    QString key_;
    bool started_ = false;
};
