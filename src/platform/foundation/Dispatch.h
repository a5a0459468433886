#pragma once

#include <QObject>
#include <functional>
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

} // namespace Dispatch
