#pragma once

#include "EventPump.h"
#include "RecordedRequest.h"

#include <QList>
#include <QObject>
#include <functional>
#include <utility>

// A hold on the replies to one path of a service host (ServiceHost::hold).
// While it is held, a reply is chosen and logged as usual but not sent: the
// client's request stays out for as long as whoever holds it (a test, a
// drive script) looks at what the client shows meanwhile (a wait panel, a
// disabled button), however slow the machine is.
// release() sends every waiting reply and lets later ones go at once.
class ReplyHold final : public QObject {
    Q_OBJECT
public:
    explicit ReplyHold(QObject* parent = nullptr) : QObject(parent) {}

    bool isHeld() const { return held_; }
    // Replies waiting now.
    int waiting() const { return int(waiting_.size()); }
    // Pumps until `count` replies wait (the client's requests have arrived
    // and are held); whether they do.
    bool waitHeld(int count = 1, int ms = EventPump::kBoundMs);
    // Sends the waiting replies, in the order they were held.
    void release();
    // Sends only the waiting reply `index` (0: the first held) and keeps
    // holding the rest: a later request's answer overtakes an earlier one's.
    void releaseOne(int index);
    // Holds again: replies chosen from now on wait for the next release().
    void hold() { held_ = true; }
    // Holds only the requests `which` accepts (none: every request to the
    // path): the one a test is about, not another screen's request of the
    // same path.
    void setWhich(std::function<bool(const RecordedRequest&)> which) { which_ = std::move(which); }
    // Whether a request arriving now is held.
    bool catches(const RecordedRequest& request) const
    {
        return held_ && (!which_ || which_(request));
    }

    // For the connection that keeps a reply back: `send` sends it (the
    // connection guards against its own end).
    void keepWaiting(std::function<void()> send);

Q_SIGNALS:
    void replyHeld();
    void released();

private:
    bool held_ = true;
    std::function<bool(const RecordedRequest&)> which_;
    QList<std::function<void()>> waiting_;
};
