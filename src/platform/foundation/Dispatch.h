#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;

// The phone's dispatch queues over Qt: the Qt main thread is the main queue,
// the global QThreadPool the background queue.
namespace Dispatch {

bool isMainThread();

// Runs `fn` on the main thread later (queued), even when called from it.
// With a context, nothing runs once the context has been destroyed.
void async(std::function<void()> fn);
void async(QObject* context, std::function<void()> fn);

// Runs `fn` on the main thread and waits for it; inline when already on it.
void sync(std::function<void()> fn);

// Runs `fn` on the main thread after `ms` milliseconds, dropped when `context` dies.
void after(int ms, QObject* context, std::function<void()> fn);

// Runs `fn` on the background pool.
void background(std::function<void()> fn);

// Runs `fn` exactly once for the given flag, on any thread.
void once(std::once_flag& flag, const std::function<void()>& fn);

// A timer owned by `context` (destroyed with it) firing `fn` on the context's
// thread every `ms` milliseconds, or once when `repeat` is false. Started at once.
QTimer* timer(QObject* context, int ms, bool repeat, std::function<void()> fn);

// A serial queue: blocks run on the background pool one at a time, in the
// order they were queued, and never on the caller's stack. For work whose
// order matters (writes of later replies must land after earlier ones).
class SerialQueue final {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> fn);
    // Waits until the queue has run all its blocks and is idle. Never call it
    // from a block of the same queue.
    void waitUntilIdle();

private:
    struct State;
    static void drain(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

} // namespace Dispatch
