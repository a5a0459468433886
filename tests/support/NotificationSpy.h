#pragma once

#include "EventPump.h"

#include "foundation/NotificationCenter.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

// Records the notifications of one name posted on the default centre, from
// any thread, while it lives.
class NotificationSpy final {
public:
    struct Entry {
        QString name;
        QVariant object;
        QVariantMap userInfo;
        QThread* thread = nullptr; // the thread it was delivered on

        bool onMainThread() const;
    };

    // An empty name records every notification; a valid `object` only those
    // of that sender.
    explicit NotificationSpy(const QString& name, const QVariant& object = {});
    ~NotificationSpy();
    NotificationSpy(const NotificationSpy&) = delete;
    NotificationSpy& operator=(const NotificationSpy&) = delete;

    int count() const;
    QList<Entry> entries() const;
    Entry at(int index) const;
    // The latest one; an empty entry when none arrived.
    Entry last() const;
    // Pumps the main thread's event loop until `count` notifications have
    // arrived in all, or `ms` have passed; whether they did.
    bool wait(int count = 1, int ms = EventPump::kBoundMs) const;
    void clear();

private:
    NotificationCenter::Token token_;
    mutable QMutex mutex_;
    QList<Entry> entries_;
};
