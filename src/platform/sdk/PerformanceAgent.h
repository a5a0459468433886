#pragma once

#include <QString>

// The performance-monitoring agent the process entry starts with its
// application id before the application loop runs. The desktop sends no
// measurements anywhere; the agent keeps what it was given so tests can read it.
class PerformanceAgent final {
public:
    PerformanceAgent() = delete;

    static void start(const QString& appId);
    static bool isStarted();
    static QString appId();

    // --- Tests: not started.
    static void resetForTesting();
};
