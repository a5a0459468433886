/*
 * Thin wrappers over NotificationCenter that differ in which centre they use and on which thread a
 * block runs. Block registrations pass through onQueue, which ties the block to a queue object's
 * thread before the centre stores it; registrations by observing object reach the centre
 * unwrapped. Posting and removal forward their arguments, reordered or padded to the centre's
 * signature. No state is kept here: a registration lives in the centre passed in, or in the
 * default one.
 */
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

NotificationCenter& defaultCenter()
{
    return NotificationCenter::defaultCenter();
}

// The block, run on the queue's thread: at once when the post happens there,
// queued otherwise (and dropped when the queue's object is gone by then).
NotificationCenter::Handler onQueue(QObject* queue, NotificationCenter::Handler block)
{
    // With no queue the block goes to the centre bare, without the checks for an empty block or
    // for the thread that the wrapper makes.
    if (!queue)
        return block;
    // Held weakly because the registration does not own the queue object and may outlast it.
    QPointer<QObject> target(queue);
    return [target, block](const Notification& notification) {
        if (!target || !block)
            return;
        if (QThread::currentThread() == target->thread()) {
            block(notification);
            return;
        }
        // Block and notification are captured by value because the post may have returned before
        // the queue's thread runs them. A call already queued still runs after its token is
        // removed.
        QMetaObject::invokeMethod(target.data(), [block, notification] { block(notification); },
                                  Qt::QueuedConnection);
    };
}

} // namespace

namespace NSNotificationCenterBriefingExtension {

QObject* mainQueue()
{
    // Null until the application object exists, and onQueue would then hand back the bare block,
    // so create the application before registering for the main queue.
    return QCoreApplication::instance();
}

Token addObserverForName(const QString& name, const QVariant& object, QObject* queue, Handler block)
{
    return defaultCenter().addObserver(name, onQueue(queue, std::move(block)), object);
}

Token addObserverForName(const QString& name, QObject* queue, Handler block)
{
    return addObserverForName(defaultCenter(), name, queue, std::move(block));
}

Token addObserverForName(NotificationCenter& center, const QString& name, QObject* queue, Handler block)
{
    return center.addObserver(name, onQueue(queue, std::move(block)));
}

Token addObserverInMainQueueForName(const QString& name, Handler block)
{
    return addObserverInMainQueueForName(defaultCenter(), name, std::move(block));
}

Token addObserverInMainQueueForName(NotificationCenter& center, const QString& name, Handler block)
{
    return center.addObserver(name, onQueue(mainQueue(), std::move(block)));
}

void addObserver(QObject* observer, Handler selector, const QString& name, const QVariant& object)
{
    defaultCenter().addObserver(observer, name, std::move(selector), object);
}

void addObserver(QObject* observer, Handler selector, const QString& name)
{
    addObserver(defaultCenter(), observer, std::move(selector), name);
}

void addObserver(NotificationCenter& center, QObject* observer, Handler selector, const QString& name)
{
    center.addObserver(observer, name, std::move(selector));
}

void removeObserver(QObject* observer)
{
    defaultCenter().removeObserver(observer);
}

void removeObserver(Token token)
{
    defaultCenter().removeObserver(token);
}

void removeObserver(QObject* observer, const QString& name)
{
    removeObserver(defaultCenter(), observer, name);
}

void removeObserver(NotificationCenter& center, QObject* observer, const QString& name)
{
    center.removeObserver(observer, name);
}

void removeObserver(QObject* observer, const QString& name, const QVariant& object)
{
    defaultCenter().removeObserver(observer, name, object);
}

void postNotification(const Notification& notification)
{
    defaultCenter().post(notification.name, notification.object, notification.userInfo);
}

void postNotificationName(const QString& name, const QVariant& object)
{
    defaultCenter().post(name, object);
}

// Chosen over the QVariant overload when given a QVariantMap, as an exact match beats a
// conversion. To send a map as the object, use the form with both object and userInfo.
void postNotificationName(const QString& name, const QVariantMap& userInfo)
{
    postNotificationName(defaultCenter(), name, userInfo);
}

void postNotificationName(NotificationCenter& center, const QString& name, const QVariantMap& userInfo)
{
    center.post(name, {}, userInfo);
}

void postNotificationName(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    defaultCenter().post(name, object, userInfo);
}

} // namespace NSNotificationCenterBriefingExtension
