#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace Dispatch {

// Blocks waiting to be run, oldest first, guarded by a standard mutex.
class BlockQueue final {
public:
    void push(std::function<void()> fn);
    // An empty function when no block waits.
    std::function<void()> takeOldest();
    // Takes every waiting block out (to be dropped by the caller).
    std::deque<std::function<void()>> takeAll();

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> blocks_;
};

// Hands blocks to the thread the mailbox lives in. A block is queued under a
// standard mutex and one plain event per block wakes the receiving thread,
// which takes the oldest block under the same mutex and runs it. The mutex,
// not the event queue, carries the block from one thread to the other, so a
// race checker sees the hand-over (Qt's own queued calls guard it inside
// Qt, where such a checker cannot follow).
//
// The wake-up event has the type of Qt's queued calls, so a block keeps its
// place among them and code that flushes queued calls flushes blocks too.
// Blocks still queued when the mailbox is destroyed are dropped.
class Mailbox final : public QObject {
public:
    Mailbox();
    ~Mailbox() override;

    // Any thread. The mailbox must outlive the call.
    void post(std::function<void()> fn);

protected:
    bool event(QEvent* event) override;

private:
    BlockQueue blocks_;
};

} // namespace Dispatch
