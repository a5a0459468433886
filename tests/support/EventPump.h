#pragma once

#include <functional>

// Runs the main thread's event loop from a test: replies, socket frames,
// queued notifications and deferred deletions are delivered while it pumps.
namespace EventPump {

// Pumps until `condition` holds or `ms` milliseconds have passed; returns
// whether the condition holds at the end.
bool until(const std::function<bool()>& condition, int ms = 5000);
// Pumps for `ms` milliseconds.
void run(int ms);

} // namespace EventPump
