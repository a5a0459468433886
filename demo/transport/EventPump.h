#pragma once

#include <functional>

// Runs the main thread's event loop while waiting for a condition (a test,
// a script's step, the service host's waits): replies, socket frames, queued
// notifications and deferred deletions are delivered while it pumps.
namespace EventPump {

// How long a wait for a condition lasts at most by default: generous, since
// other work may load the machine; a condition that holds ends it at once.
constexpr int kBoundMs = 10000;

// Pumps until `condition` holds or `ms` milliseconds have passed; returns
// whether the condition holds at the end.
bool until(const std::function<bool()>& condition, int ms = kBoundMs);
// Pumps for `ms` milliseconds.
void run(int ms);

} // namespace EventPump
