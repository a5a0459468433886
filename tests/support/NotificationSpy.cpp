/*
 * Stores what an observer on the default centre receives and hands the test copies of it. The
 * mutex guards the list because a delivery may append from another thread while the test reads.
 */
#include "NotificationSpy.h"

#include "EventPump.h"

#include <QCoreApplication>

bool NotificationSpy::Entry::onMainThread() const
{
    return QCoreApplication::instance() && thread == QCoreApplication::instance()->thread();
}

NotificationSpy::NotificationSpy(const QString& name, const QVariant& object)
{
    token_ = NotificationCenter::defaultCenter().addObserver(
        name,
        [this](const Notification& notification) {
            QMutexLocker lock(&mutex_);
            entries_.append({notification.name, notification.object, notification.userInfo,
                             QThread::currentThread()});
        },
        object);
}

NotificationSpy::~NotificationSpy()
{
    NotificationCenter::defaultCenter().removeObserver(token_);
}

int NotificationSpy::count() const
{
    QMutexLocker lock(&mutex_);
    return static_cast<int>(entries_.size());
}

QList<NotificationSpy::Entry> NotificationSpy::entries() const
{
    QMutexLocker lock(&mutex_);
    return entries_;
}

NotificationSpy::Entry NotificationSpy::at(int index) const
{
    QMutexLocker lock(&mutex_);
    // An index out of range gives an empty entry.
    return entries_.value(index);
}

NotificationSpy::Entry NotificationSpy::last() const
{
    QMutexLocker lock(&mutex_);
    return entries_.isEmpty() ? Entry{} : entries_.last();
}

bool NotificationSpy::wait(int count, int ms) const
{
    // count() takes the lock anew at each check, so it is not held while events are pumped and
    // deliveries can still append. Entries recorded before the call count too, unless clear()
    // removed them.
    return EventPump::until([this, count] { return this->count() >= count; }, ms);
}

void NotificationSpy::clear()
{
    QMutexLocker lock(&mutex_);
    entries_.clear();
}
