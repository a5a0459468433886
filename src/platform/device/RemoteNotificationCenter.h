#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariantMap>

// Receives the answers of push registration and the pushed notifications,
// on the main thread; defaults do nothing.
class RemoteNotificationDelegate {
public:
    virtual ~RemoteNotificationDelegate() = default;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    virtual void didFailToRegisterForRemoteNotificationsWithError(const Error& error);
    virtual void didReceiveRemoteNotification(const QVariantMap& userInfo);
};

// Push registration and delivery. The desktop has no push service: a
// registration the user allowed answers with a device token that is the same
// on every run (deviceToken()), and pushed payloads come from
// deliverRemoteNotification() (tests and the test entry). The token is a
// secret: it is never logged. Main thread.
class RemoteNotificationCenter final : public QObject {
    Q_OBJECT
public:
    // The kinds of notice the application asks for (a bit mask).
    enum NotificationType { None = 0, Badge = 1, Sound = 2, Alert = 4 };
    // How the user and the push service answer a registration (tests script it).
    enum class Answer { Granted, Refused, Failed };

    // The launch-options entry holding the notification that launched the application.
    static constexpr const char* kLaunchOptionsRemoteNotificationKey =
        "UIApplicationLaunchOptionsRemoteNotificationKey";

    static RemoteNotificationCenter& sharedCenter();

    RemoteNotificationDelegate* delegate() const;
    void setDelegate(RemoteNotificationDelegate* delegate);

    // Newer systems: the kinds of notice first, then the registration.
    void registerUserNotificationSettings(int types);
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const;
    // Earlier systems: both in one call.
    void registerForRemoteNotificationTypes(int types);
    // The kinds of notice the user allowed; None when refused or never asked.
    int enabledRemoteNotificationTypes() const;

    // The token a granted registration hands to the delegate: 32 bytes, the
    // same on every run.
    static QByteArray deviceToken();

    // Hands a pushed payload to the delegate, as the platform does for a
    // notification received while running.
    void deliverRemoteNotification(const QVariantMap& userInfo);

    // --- Tests.
    void setAnswer(Answer answer);
    // The kinds asked for by the last settings or types registration.
    int requestedTypes() const;
    int registrationCount() const;
    QList<QVariantMap> deliveredNotifications() const;
    void resetForTesting();

private:
    RemoteNotificationCenter() = default;
    void requestToken();

    RemoteNotificationDelegate* delegate_ = nullptr;
    Answer answer_ = Answer::Granted;
    int requestedTypes_ = None;
    int enabledTypes_ = None;
    bool registered_ = false;
    int registrations_ = 0;
    QList<QVariantMap> delivered_;
    int generation_ = 0;
};
