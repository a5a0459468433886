#pragma once

#include <QByteArray>

// The web engine will not start its sandbox in a process run as root: the
// first in-app page would end the process. Run as root, the engine is told
// to go without one; any other user keeps the sandbox.
namespace WebEngineSandbox {

// The engine's switch for that.
inline constexpr const char* kNoSandboxSwitch = "--no-sandbox";

// `flags` (the engine's command-line switches, blank-separated) with the
// no-sandbox switch added when `root` and not already there.
QByteArray flagsFor(const QByteArray& flags, bool root);

// Before the application object is made (every program that may show a
// page): for root only, adds the switch to QTWEBENGINE_CHROMIUM_FLAGS and
// logs that it did. True when the switch is in force for root.
bool prepareProcess();

} // namespace WebEngineSandbox
