#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>

// What one chat-service SDK stand-in was asked, and the answers a test has
// lined up for it. The chat app itself does not exist on the desktop: a test
// queues the request or response the app would send back, then hands the
// client a callback address; the SDK delivers the oldest queued item to the
// receiver that handles the address. Main thread.
template <class Delegate>
class ChatServiceRecord final {
public:
    // One callback address handed to the SDK.
    struct HandledURL {
        QUrl url;
        const Delegate* receiver = nullptr;   // nullptr when none was given
        bool accepted = false;                // the address was the service's own
    };
    using Delivery = std::function<void(Delegate& receiver)>;

    void registerApp(const QString& appId)
    {
        appId_ = appId;
        ++registrations_;
    }
    bool isRegistered() const { return registrations_ > 0 && !appId_.isEmpty(); }
    QString registeredAppId() const { return appId_; }
    int registrationCount() const { return registrations_; }

    void setDebugMode(bool enabled) { debugMode_ = enabled; }
    bool debugMode() const { return debugMode_; }

    // Lines up what the chat app sends with the next accepted address.
    void enqueue(Delivery delivery) { pending_.push_back(std::move(delivery)); }
    int pendingCount() const { return static_cast<int>(pending_.size()); }

    // Accepts the address when its scheme is `scheme` (the service's
    // callback scheme for the registered id; letters compared without case)
    // and hands the oldest queued item to `receiver`. Without a receiver the
    // item is still used up, as the app's answer is gone once read.
    bool handle(const QUrl& url, const QString& scheme, Delegate* receiver)
    {
        const bool accepted = isRegistered() && !url.scheme().isEmpty()
                              && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
        handled_.append({url, receiver, accepted});
        if (!accepted || pending_.empty())
            return accepted;
        Delivery delivery = std::move(pending_.front());
        pending_.pop_front();
        if (receiver)
            delivery(*receiver);
        return true;
    }
    QList<HandledURL> handledURLs() const { return handled_; }

    void reset() { *this = ChatServiceRecord(); }

private:
    QString appId_;
    int registrations_ = 0;
    bool debugMode_ = false;
    std::deque<Delivery> pending_;
    QList<HandledURL> handled_;
};
