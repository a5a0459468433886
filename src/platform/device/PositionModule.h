#pragma once

// The machine's positioning source, in a module of its own ("positioning",
// see LazyModule) so that only a program that locates maps the positioning
// framework. The interfaces hold only Qt and standard types and inline
// members: the module links nothing of the client.
#include <QDateTime>
#include <functional>
#include <memory>

// Fixes from the machine's default source, delivered on the thread that
// made the feed.
class PositionFeed {
public:
    virtual ~PositionFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;

    // A valid fix.
    std::function<void(double latitude, double longitude, const QDateTime& timestamp)> position;
    // The source's error code (never its "no error").
    std::function<void(int error)> failed;
};

class PositionModule {
public:
    virtual ~PositionModule() = default;
    // Null when the machine has no positioning source.
    virtual std::unique_ptr<PositionFeed> newDefaultFeed() = 0;
};

// The symbol the module exports: returns its one entry object.
#define CRM_POSITION_MODULE_ENTRY "crmPositionModule"
using PositionModuleEntry = PositionModule* (*)();

namespace PositionModules {
// The loaded module; null when it is missing (then the machine has no source).
PositionModule* positioning();
} // namespace PositionModules
