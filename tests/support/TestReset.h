#pragma once

#include <functional>

// Reset hooks of the client's singletons. A subsystem's tests register the
// hook that returns its shared state to a fresh start; every hook runs at the
// start of every test, after the platform layer has been reset (the data
// folder is already the test's new one and the notification centre has no
// observers, so a hook re-adds any observer its singleton needs).
class TestReset final {
public:
    static void add(std::function<void()> hook);
    // Runs every registered hook in registration order.
    static void runAll();

    TestReset() = delete;
};
