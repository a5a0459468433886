#pragma once

#include "records/TypedEvents.h"

#include <QString>
#include <QVariant>

// The server session's events: what the session manager (and the screens
// that finish a sign-in) announce to the application. They are declared
// here, on the server floor, because the session manager posts them and may
// include nothing above it; every floor above includes this header to post
// or observe them. Each keeps the notification name it always had.
namespace Events {

// The user signed in or out (or chose a company): the application chooses
// its root screen again. The sender is what led to it, when the poster has
// it: the sign-in reply, the company list or the company chosen.
struct SignedInOrOut {
    static constexpr const char* kName = "loginOrLogout";
    QVariant cause;

    Notification note() const { return {kName, cause, {}}; }
    static SignedInOrOut from(const Notification& note) { return {note.object}; }
};

// The local store wrote the home page's records ("0") or dynamics ("1"): the
// home page's records/dynamics switch follows. The kind is the sender, as
// text.
struct HomeFeedStored {
    static constexpr const char* kName = "changeButtonStatus";
    QString kind;

    Notification note() const { return {kName, kind, {}}; }
    static HomeFeedStored from(const Notification& note) { return {note.object.toString()}; }
};

} // namespace Events
