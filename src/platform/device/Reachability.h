#pragma once

#include <optional>

// The network test that requests make before they go out. The answer is
// synchronous: reachable unless the system's network information reports
// the network as disconnected (no backend, or an unknown state, counts as
// reachable, so a desktop without network information still works).
//
// Tests force the answer with setForcedReachable(); the setting CRM_REACHABLE
// ("1" or "0", see AppConfig) forces it for a whole run. A forced answer of
// the test wins over the setting. Thread-safe.
class Reachability final {
public:
    static bool isReachable();

    // std::nullopt gives the answer back to the setting and the system.
    static void setForcedReachable(std::optional<bool> reachable);
    static std::optional<bool> forcedReachable();

    Reachability() = delete;
};
