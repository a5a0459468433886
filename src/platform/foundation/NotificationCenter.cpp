/*
 * Passes named notifications from posters to the observers registered for them. Registering puts a
 * shared record in one list guarded by a mutex. A post collects the matching records under that
 * mutex, releases it and then runs the handlers, directly or, for main-thread observers when
 * posted elsewhere, through the main queue. All forms of removal, including the one set off by an
 * owner's destroyed() signal, go through removeIf(), which marks the record dead before dropping
 * it, since a delivery may still hold it.
 */
#include "foundation/NotificationCenter.h"

#include "foundation/Dispatch.h"

#include <QHash>
#include <QPointer>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Senders compare by QVariant equality. A pointer to any QObject subclass is
// brought to QObject* first, so that a sender wrapped as its own class equals
// the same object wrapped as QObject*.
QVariant normalisedSender(const QVariant& object)
{
    // constData() points at the stored pointer, not at the object, hence the extra level of
    // indirection. Plain values and an invalid variant pass through unchanged.
    if (object.isValid() && object.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        return QVariant::fromValue<QObject*>(*static_cast<QObject* const*>(object.constData()));
    }
    return object;
}

} // namespace

struct NotificationCenter::Impl {
    // Shared by the list and by deliveries in progress, so a record outlives its removal until the
    // last of them lets go.
    struct Observer {
        Token token = 0;
        QString name;
        QVariant object;
        Handler handler;
        QObject* owner = nullptr;         // identity only; never dereferenced
        QPointer<QObject> ownerGuard;     // for queued main-thread delivery
        bool mainThread = false;
        // Atomic because deliver() reads it without the mutex while removeIf() may clear it on
        // another thread.
        std::atomic<bool> alive{true};

        // The posted object must have been through normalisedSender(), as the stored one was, or a
        // pointer wrapped as its own class would not equal the same pointer wrapped as QObject*.
        bool matches(const QString& postedName, const QVariant& postedObject) const
        {
            if (!name.isEmpty() && name != postedName) return false;
            return !object.isValid() || object == postedObject;
        }
    };
    using ObserverPtr = std::shared_ptr<Observer>;

    mutable std::mutex mutex;
    std::vector<ObserverPtr> observers;   // in the order they were added
    // Starts at 1, so 0 is not handed out as a token.
    Token nextToken = 1;
    // One destroyed() connection per owner, made with the owner's first observer.
    QHash<QObject*, QMetaObject::Connection> ownerConnections;

    Token add(QObject* owner, const QString& name, Handler handler, const QVariant& object,
              bool mainThread);
    // Removes the observers the predicate selects and drops the destroyed()
    // connections of owners left without observers (outside the lock).
    template <typename Pred>
    void removeIf(Pred pred);
    void deliver(const ObserverPtr& observer, const Notification& note);
};

NotificationCenter::Token NotificationCenter::Impl::add(QObject* owner, const QString& name,
                                                        Handler handler, const QVariant& object,
                                                        bool mainThread)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = normalisedSender(object);
    observer->handler = std::move(handler);
    observer->owner = owner;
    observer->ownerGuard = owner;
    observer->mainThread = mainThread;

    bool needsConnection = false;
    Token token = 0;
    {
        std::lock_guard lock(mutex);
        token = nextToken++;
        observer->token = token;
        observers.push_back(observer);
        needsConnection = owner && !ownerConnections.contains(owner);
        // The empty connection reserves the owner's place under the lock, so another thread adding
        // an observer for the same owner sees it and does not connect a second time.
        if (needsConnection) ownerConnections.insert(owner, {});
    }
    if (needsConnection) {
        // Direct connection: destroyed() is emitted on the owner's thread while
        // the owner is being torn down, so its observers go before it is gone.
        auto connection = QObject::connect(owner, &QObject::destroyed, [this, owner] {
            removeIf([owner](const Observer& o) { return o.owner == owner; });
        });
        std::lock_guard lock(mutex);
        auto it = ownerConnections.find(owner);
        if (it != ownerConnections.end()) it.value() = connection;
    }
    return token;
}

template <typename Pred>
void NotificationCenter::Impl::removeIf(Pred pred)
{
    // Gathered under the lock and disconnected after it, so that Qt's own locking does not nest
    // inside this mutex.
    std::vector<QMetaObject::Connection> unused;
    {
        std::lock_guard lock(mutex);
        QSet<QObject*> touchedOwners;
        auto it = observers.begin();
        while (it != observers.end()) {
            if (pred(**it)) {
                (*it)->alive = false;
                if ((*it)->owner) touchedOwners.insert((*it)->owner);
                it = observers.erase(it);
            } else {
                ++it;
            }
        }
        for (QObject* owner : touchedOwners) {
            // An owner keeps its connection while it has observers left: with one of two removed,
            // the other must still go when the owner is destroyed.
            const bool stillUsed = std::any_of(observers.begin(), observers.end(),
                                               [owner](const ObserverPtr& o) { return o->owner == owner; });
            if (!stillUsed) {
                auto found = ownerConnections.find(owner);
                if (found != ownerConnections.end()) {
                    unused.push_back(found.value());
                    ownerConnections.erase(found);
                }
            }
        }
    }
    for (const auto& connection : unused) QObject::disconnect(connection);
}

// Without the main-thread flag the handler runs on whichever thread posted.
void NotificationCenter::Impl::deliver(const ObserverPtr& observer, const Notification& note)
{
    if (!observer->alive) return;
    if (!observer->mainThread || Dispatch::isMainThread()) {
        observer->handler(note);
        return;
    }
    QPointer<QObject> guard = observer->ownerGuard;
    // Tells an observer registered without an owner, whose guard is null from the start, from one
    // whose owner has died. The queued block asks again when it runs, because the observer or its
    // owner may have gone in the meantime.
    const bool hasOwner = observer->owner != nullptr;
    Dispatch::async([observer, note, guard, hasOwner] {
        if (!observer->alive || (hasOwner && !guard)) return;
        observer->handler(note);
    });
}

NotificationCenter::NotificationCenter() : d_(new Impl) {}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers may still be removed by owners that die
    // during static destruction.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

// Without an owner nothing removes the observer automatically: it stays until its token, its name
// or reset() takes it out.
NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Handler handler,
                                                          const QVariant& object)
{
    return d_->add(nullptr, name, std::move(handler), object, false);
}

NotificationCenter::Token NotificationCenter::addObserver(QObject* owner, const QString& name,
                                                          Handler handler, const QVariant& object)
{
    return d_->add(owner, name, std::move(handler), object, false);
}

NotificationCenter::Token NotificationCenter::addMainThreadObserver(QObject* owner,
                                                                    const QString& name,
                                                                    Handler handler,
                                                                    const QVariant& object)
{
    return d_->add(owner, name, std::move(handler), object, true);
}

// A token that is unknown or already removed selects nothing, so a repeated call has no effect.
void NotificationCenter::removeObserver(Token token)
{
    d_->removeIf([token](const Impl::Observer& o) { return o.token == token; });
}

void NotificationCenter::removeObserver(QObject* owner)
{
    // Observers without an owner store null here, so a null argument would otherwise remove all of
    // them.
    if (!owner) return;
    d_->removeIf([owner](const Impl::Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name, const QVariant& object)
{
    if (!owner) return;
    const QVariant sender = normalisedSender(object);
    // An empty name or invalid object widens the removal to whatever the owner registered. It does
    // not work the other way round: giving a name leaves the owner's observer of all names in
    // place, because names are compared exactly.
    d_->removeIf([owner, &name, &sender](const Impl::Observer& o) {
        return o.owner == owner && (name.isEmpty() || o.name == name)
            && (!sender.isValid() || o.object == sender);
    });
}

// An empty name removes just the observers registered for all names; reset() is the call that
// drops everyone.
void NotificationCenter::removeObservers(const QString& name)
{
    d_->removeIf([&name](const Impl::Observer& o) { return o.name == name; });
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    // Handlers get the sender as the poster wrapped it; the normalised copy below serves for
    // matching alone.
    const Notification note{name, object, userInfo};
    const QVariant sender = normalisedSender(object);
    std::vector<Impl::ObserverPtr> targets;
    {
        std::lock_guard lock(d_->mutex);
        for (const auto& observer : d_->observers) {
            if (observer->matches(name, sender)) targets.push_back(observer);
        }
    }
    // Handlers run without the lock, so they may post, add and remove freely;
    // the alive flag skips those removed meanwhile.
    for (const auto& observer : targets) d_->deliver(observer, note);
}

void NotificationCenter::postOnMainThread(const QString& name, const QVariant& object,
                                          const QVariantMap& userInfo)
{
    if (Dispatch::isMainThread()) {
        post(name, object, userInfo);
        return;
    }
    // Captured by value, since the caller's arguments may be gone when the block runs. Observers
    // are matched at that time, so one added in between is called and one removed is not.
    Dispatch::async([this, name, object, userInfo] { post(name, object, userInfo); });
}

int NotificationCenter::observerCount() const
{
    std::lock_guard lock(d_->mutex);
    return static_cast<int>(d_->observers.size());
}

void NotificationCenter::reset()
{
    // Goes through removeIf() instead of clearing the list, so that queued deliveries are
    // cancelled and the owners' connections are dropped as well.
    d_->removeIf([](const Impl::Observer&) { return true; });
}
