/*
 * Imitates a phone's push registration inside the process. Registering records the wanted types,
 * takes the preset answer as the user's, and later reports a token or an error to the delegate.
 * Notifications are handed in through deliverRemoteNotification() and passed straight on. A
 * generation counter separates registrations made before a reset from those made after it.
 */
#include "device/RemoteNotificationCenter.h"

#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"

#include <QCryptographicHash>

// The empty bodies let a delegate override only the callbacks it needs.
void RemoteNotificationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray&) {}
void RemoteNotificationDelegate::didFailToRegisterForRemoteNotificationsWithError(const Error&) {}
void RemoteNotificationDelegate::didReceiveRemoteNotification(const QVariantMap&) {}

RemoteNotificationCenter& RemoteNotificationCenter::sharedCenter()
{
    static RemoteNotificationCenter center;
    return center;
}

RemoteNotificationDelegate* RemoteNotificationCenter::delegate() const
{
    return delegate_;
}

void RemoteNotificationCenter::setDelegate(RemoteNotificationDelegate* delegate)
{
    delegate_ = delegate;
}

void RemoteNotificationCenter::registerUserNotificationSettings(int types)
{
    requestedTypes_ = types;
    // Worked out from the answer in force now; a later setAnswer() changes the enabled types only
    // when settings are registered again.
    enabledTypes_ = answer_ == Answer::Refused ? None : types;
}

void RemoteNotificationCenter::registerForRemoteNotifications()
{
    // Counts attempts, so a refused registration is included.
    ++registrations_;
    requestToken();
}

void RemoteNotificationCenter::registerForRemoteNotificationTypes(int types)
{
    registerUserNotificationSettings(types);
    registerForRemoteNotifications();
}

// The user's answer is known at once; the token, like the platform's, comes
// after the call has returned.
void RemoteNotificationCenter::requestToken()
{
    registered_ = answer_ == Answer::Granted;
    // A refusal is silent: the delegate hears neither a token nor an error. An answer that is
    // neither Refused nor Granted leads to the error below.
    if (answer_ == Answer::Refused)
        return;
    // Copied so that a setAnswer() made before the queued call runs does not change the outcome of
    // this registration.
    const Answer answer = answer_;
    const int generation = generation_;
    Dispatch::async(this, [this, answer, generation] {
        // The delegate is looked up on delivery, so one set after registering still gets the
        // result; with none set by then, the result is dropped.
        if (!delegate_ || generation != generation_)
            return;
        if (answer == Answer::Granted) {
            ZQLog(QStringLiteral("push registration granted"));
            delegate_->didRegisterForRemoteNotificationsWithDeviceToken(deviceToken());
        } else {
            delegate_->didFailToRegisterForRemoteNotificationsWithError(Error::withDescription(
                QStringLiteral("RemoteNotificationCenter"), 3010,
                QStringLiteral("remote notifications are not available")));
        }
    });
}

bool RemoteNotificationCenter::isRegisteredForRemoteNotifications() const
{
    return registered_;
}

int RemoteNotificationCenter::enabledRemoteNotificationTypes() const
{
    return enabledTypes_;
}

QByteArray RemoteNotificationCenter::deviceToken()
{
    // The hash of a constant text, so the token is the same 32 bytes on each call and in every
    // run.
    return QCryptographicHash::hash(QByteArrayLiteral("crm desktop push token"), QCryptographicHash::Sha256);
}

void RemoteNotificationCenter::deliverRemoteNotification(const QVariantMap& userInfo)
{
    // Recorded before the delegate is called, and also when there is none.
    delivered_.append(userInfo);
    if (delegate_)
        delegate_->didReceiveRemoteNotification(userInfo);
}

void RemoteNotificationCenter::setAnswer(Answer answer)
{
    answer_ = answer;
}

int RemoteNotificationCenter::requestedTypes() const
{
    return requestedTypes_;
}

int RemoteNotificationCenter::registrationCount() const
{
    return registrations_;
}

QList<QVariantMap> RemoteNotificationCenter::deliveredNotifications() const
{
    return delivered_;
}

void RemoteNotificationCenter::resetForTesting()
{
    delegate_ = nullptr;
    answer_ = Answer::Granted;
    requestedTypes_ = None;
    enabledTypes_ = None;
    registered_ = false;
    registrations_ = 0;
    delivered_.clear();
    // For example, a token requested at generation 0 finds 1 after the reset and is discarded,
    // even if a new delegate has been set meanwhile.
    ++generation_;   // a token still on its way belongs to the earlier test
}
