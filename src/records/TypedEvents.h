#pragma once

#include "foundation/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <concepts>
#include <functional>
#include <utility>

// Typed events over the notification centre.
//
// An event is a plain struct: its notification name as `kName`, its data as
// typed fields, `Notification note() const` that spells the data as the
// notification's sender and user info, and `static E from(const Notification&)`
// that reads them back. post() and observe() are the only places that speak
// to the centre for an event, so a poster and its observers agree on the name
// and on every key by construction; what other code (or a test's spy) posts
// or watches by the plain name and keys still meets the typed side.
//
// This core lives on the records floor because the lowest floors post events
// too (the messenger client, the server session): every floor that posts or
// observes an event can include it, and it needs nothing but the platform's
// notification centre. The events themselves are declared in headers named
// *Events.h, each on the lowest floor that posts them.
namespace Events {

template <class E>
concept Event = requires(const E& event, const Notification& note) {
    { E::kName } -> std::convertible_to<const char*>;
    { event.note() } -> std::same_as<Notification>;
    { E::from(note) } -> std::same_as<E>;
};

// An event that carries nothing but its name.
template <class Self>
struct Bare {
    Notification note() const { return {QString::fromLatin1(Self::kName), {}, {}}; }
    static Self from(const Notification&) { return {}; }
};

template <Event E>
QString nameOf()
{
    return QString::fromLatin1(E::kName);
}

template <Event E>
void post(const E& event)
{
    const Notification note = event.note();
    NotificationCenter::defaultCenter().post(nameOf<E>(), note.object, note.userInfo);
}

// Posts from the main thread: inline when already there, queued otherwise.
template <Event E>
void postOnMainThread(const E& event)
{
    const Notification note = event.note();
    NotificationCenter::defaultCenter().postOnMainThread(nameOf<E>(), note.object, note.userInfo);
}

// Calls `handler` for each post of E until `owner` is destroyed (or stops
// observing E).
template <Event E>
NotificationCenter::Token observe(QObject* owner, std::function<void(const E&)> handler)
{
    return NotificationCenter::defaultCenter().addObserver(
        owner, nameOf<E>(), [handler = std::move(handler)](const Notification& note) { handler(E::from(note)); });
}

// Like observe(), but the handler always runs on the main thread and is
// skipped once the owner died.
template <Event E>
NotificationCenter::Token observeOnMainThread(QObject* owner, std::function<void(const E&)> handler)
{
    return NotificationCenter::defaultCenter().addMainThreadObserver(
        owner, nameOf<E>(), [handler = std::move(handler)](const Notification& note) { handler(E::from(note)); });
}

template <Event E>
void stopObserving(QObject* owner)
{
    NotificationCenter::defaultCenter().removeObserver(owner, nameOf<E>());
}

} // namespace Events
