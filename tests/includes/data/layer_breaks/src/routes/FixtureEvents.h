/*
 * Ties an event type to its notice name, "opened".
 */
#pragma once

namespace Events {
struct Opened {
    static constexpr const char* kName = "opened";
};
} // namespace Events
