#pragma once

#include "foundation/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Shortcuts for observing and posting. The forms without a centre act on the
// default centre. A `queue` is the object whose thread runs a block observer:
// null runs it on the posting thread, qApp (mainQueue()) on the main thread.
// Block observers are removed only through the token they return; removing an
// observing object removes its handler registrations, not block observers.
namespace NSNotificationCenterBriefingExtension {

using Token = NotificationCenter::Token;
using Handler = NotificationCenter::Handler;

// The main thread's queue.
QObject* mainQueue();

Token addObserverForName(const QString& name, const QVariant& object, QObject* queue, Handler block);
Token addObserverForName(const QString& name, QObject* queue, Handler block);
Token addObserverForName(NotificationCenter& center, const QString& name, QObject* queue, Handler block);
Token addObserverInMainQueueForName(const QString& name, Handler block);
Token addObserverInMainQueueForName(NotificationCenter& center, const QString& name, Handler block);

// Handler registrations tied to `observer`: dropped when it is destroyed.
void addObserver(QObject* observer, Handler selector, const QString& name, const QVariant& object);
void addObserver(QObject* observer, Handler selector, const QString& name);
void addObserver(NotificationCenter& center, QObject* observer, Handler selector, const QString& name);

void removeObserver(QObject* observer);
void removeObserver(Token token);
void removeObserver(QObject* observer, const QString& name);
void removeObserver(NotificationCenter& center, QObject* observer, const QString& name);
void removeObserver(QObject* observer, const QString& name, const QVariant& object);

void postNotification(const Notification& notification);
void postNotificationName(const QString& name, const QVariant& object);
void postNotificationName(const QString& name, const QVariantMap& userInfo);
void postNotificationName(NotificationCenter& center, const QString& name, const QVariantMap& userInfo);
void postNotificationName(const QString& name, const QVariant& object, const QVariantMap& userInfo);

} // namespace NSNotificationCenterBriefingExtension
