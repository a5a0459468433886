#include "foundation/Dispatch.h"

#include "foundation/DispatchMailbox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <future>

namespace Dispatch {

namespace {

// The main thread's mailbox, made on first use and destroyed with the
// application object. Posting holds the lock so that the mailbox cannot go
// while a block is being put in.
struct MainMailbox {
    std::mutex mutex;
    Mailbox* mailbox = nullptr;
};

MainMailbox& mainMailbox()
{
    static MainMailbox main;
    return main;
}

void closeMainMailbox()
{
    MainMailbox& main = mainMailbox();
    Mailbox* closing = nullptr;
    {
        std::lock_guard lock(main.mutex);
        std::swap(closing, main.mailbox);
    }
    delete closing;
}

// False when there is no application object (nothing can be handed to the
// main thread then); `fn` is left with the caller.
bool postToMain(std::function<void()>& fn)
{
    MainMailbox& main = mainMailbox();
    std::lock_guard lock(main.mutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (!main.mailbox) {
        main.mailbox = new Mailbox;
        if (main.mailbox->thread() != app->thread()) main.mailbox->moveToThread(app->thread());
        QObject::connect(app, &QObject::destroyed, &closeMainMailbox);
    }
    main.mailbox->post(std::move(fn));
    return true;
}

// Blocks for the background pool wait here; each pool task takes the oldest.
// The pool's task itself carries nothing, so the hand-over is this queue's
// lock. Never destroyed: a pool thread may still take a block while the
// process's statics are torn down.
BlockQueue& backgroundBlocks()
{
    static auto* blocks = new BlockQueue;
    return *blocks;
}

} // namespace

bool isMainThread()
{
    // Without an application object there is no main loop to hand work to:
    // the calling thread serves as the main thread.
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void async(std::function<void()> fn)
{
    if (!fn) return;
    // Without an application object the caller serves as the main thread.
    if (!postToMain(fn)) fn();
}

void async(QObject* context, std::function<void()> fn)
{
    if (!context) {
        async(std::move(fn));
        return;
    }
    QPointer<QObject> guard(context);
    async([guard, fn = std::move(fn)] {
        if (guard && fn) fn();
    });
}

void sync(std::function<void()> fn)
{
    if (!fn) return;
    if (isMainThread()) {
        fn();
        return;
    }
    // A block dropped unrun (the application is going) breaks the promise,
    // which ends the wait as well.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::function<void()> block = [fn = std::move(fn), done] {
        fn();
        done->set_value();
    };
    if (!postToMain(block)) return;
    done.reset();   // the queued block holds the only promise now
    finished.wait();
}

void after(int ms, QObject* context, std::function<void()> fn)
{
    if (!fn) return;
    // The single-shot timer is made on the main thread so that it has an
    // event loop to fire in; with a context it dies with the context.
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    auto schedule = [ms, guard, hasContext, fn = std::move(fn)]() mutable {
        if (!hasContext) {
            QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
        } else if (guard) {
            QTimer::singleShot(ms, guard.data(), std::move(fn));
        }
    };
    if (isMainThread() && QCoreApplication::instance()) {
        schedule();
    } else {
        async(std::move(schedule));
    }
}

void background(std::function<void()> fn)
{
    if (!fn) return;
    backgroundBlocks().push(std::move(fn));
    QThreadPool::globalInstance()->start([] {
        if (std::function<void()> block = backgroundBlocks().takeOldest()) block();
    });
}

void once(std::once_flag& flag, const std::function<void()>& fn)
{
    std::call_once(flag, [&fn] {
        if (fn) fn();
    });
}

QTimer* timer(QObject* context, int ms, bool repeat, std::function<void()> fn)
{
    auto* t = new QTimer;
    t->setSingleShot(!repeat);
    t->setInterval(ms);
    QObject::connect(t, &QTimer::timeout, t, [fn = std::move(fn)] {
        if (fn) fn();
    });
    if (!context) {
        // Nothing owns it but the caller.
        t->start();
        return t;
    }
    if (context->thread() == QThread::currentThread()) {
        t->setParent(context);
        t->start();
        return t;
    }
    // A QObject cannot get a parent in another thread: hand the timer to the
    // context's thread and adopt it there (or drop it if the context died).
    t->moveToThread(context->thread());
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(t, [t, guard] {
        if (!guard) {
            t->deleteLater();
            return;
        }
        t->setParent(guard.data());
        t->start();
    }, Qt::QueuedConnection);
    return t;
}

// The state outlives the queue object while a drain is still running, so a
// queue destroyed with blocks pending finishes them safely.
struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::function<void()>> blocks;
    bool running = false;
};

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() = default;

void SerialQueue::async(std::function<void()> fn)
{
    if (!fn) return;
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->blocks.push_back(std::move(fn));
        if (!state_->running) {
            state_->running = true;
            start = true;
        }
    }
    if (start)
        background([state = state_] { drain(state); });
}

void SerialQueue::drain(const std::shared_ptr<State>& state)
{
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->blocks.empty()) {
                state->running = false;
                state->idle.notify_all();
                return;
            }
            block = std::move(state->blocks.front());
            state->blocks.pop_front();
        }
        block();
    }
}

void SerialQueue::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->idle.wait(lock, [this] { return !state_->running && state_->blocks.empty(); });
}

} // namespace Dispatch
