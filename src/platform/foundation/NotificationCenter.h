#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// One posted notification. `object` is the sender: a QObject* (wrapped with
// QVariant::fromValue<QObject*>) or a plain value such as a text.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The application-wide notification centre.
//
// post() delivers synchronously on the posting thread, in the order the
// observers were added. Observers may be added or removed from inside a
// delivery: a removed observer is not called again, an added one is called
// from the next post on. Thread-safe.
class NotificationCenter final {
public:
    using Token = quint64;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // An empty `name` observes every notification; an invalid `object`
    // observes every sender, a valid one only notifications whose object equals it.
    Token addObserver(const QString& name, Handler handler, const QVariant& object = {});
    // Tied to `owner`: removed automatically when the owner is destroyed.
    Token addObserver(QObject* owner, const QString& name, Handler handler,
                      const QVariant& object = {});
    // Like the owner variant, but the handler always runs on the main thread
    // (inline when posted there, queued otherwise) and is skipped once the owner died.
    Token addMainThreadObserver(QObject* owner, const QString& name, Handler handler,
                                const QVariant& object = {});

    void removeObserver(Token token);
    void removeObserver(QObject* owner);
    void removeObserver(QObject* owner, const QString& name, const QVariant& object = {});
    void removeObservers(const QString& name);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    // Posts from the main thread: inline when already there, queued otherwise.
    void postOnMainThread(const QString& name, const QVariant& object = {},
                          const QVariantMap& userInfo = {});

    int observerCount() const;
    // Drops every observer (used between tests).
    void reset();

private:
    NotificationCenter();
    struct Impl;
    Impl* d_;
};
