/*
 * Checks the Dispatch helpers that move blocks between threads: queued and blocking calls to the
 * main thread, delays and timers, pool work and run-once. The test bodies run on the main thread,
 * so a block queued there runs only while the test itself delivers events, through pumpUntil(),
 * pump() or sendPostedEvents(). Results come back through locals captured by reference. Those
 * touched only on the main thread are plain, while a value that another thread sets as the test
 * polls it is atomic.
 */
#include "PlatformTest.h"

#include "foundation/Dispatch.h"

#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using DispatchTest = PlatformTest;

// Reads the thread from the application object, so the expected value does not depend on
// Dispatch::isMainThread(). Needs a live QCoreApplication.
QThread* mainThread()
{
    return QCoreApplication::instance()->thread();
}

TEST_F(DispatchTest, KnowsTheMainThread)
{
    EXPECT_TRUE(Dispatch::isMainThread());
    bool onWorker = true;
    // join() orders the thread's write before the read below, so a plain bool is enough. It starts
    // as true so that only a real answer from the worker can pass.
    std::thread([&] { onWorker = Dispatch::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST_F(DispatchTest, AsyncRunsLaterOnTheMainThread)
{
    QThread* ranOn = nullptr;
    Dispatch::async([&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, nullptr);   // queued even when called from the main thread
    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());

    ranOn = nullptr;
    // join() delivers no events, so the block is still queued when the sending thread ends. An
    // async() that waited for its block would hang here.
    std::thread([&] { Dispatch::async([&] { ranOn = QThread::currentThread(); }); }).join();
    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());
}

TEST_F(DispatchTest, AsyncWithAContextIsDroppedWhenTheContextDies)
{
    auto* context = new QObject;
    QObject survivor;
    bool droppedRan = false;
    bool keptRan = false;
    Dispatch::async(context, [&] { droppedRan = true; });
    // Queued after the block that should be dropped. Once this one has run, the turn of the first
    // has passed, and droppedRan can be judged without a fixed wait.
    Dispatch::async(&survivor, [&] { keptRan = true; });
    delete context;

    ASSERT_TRUE(pumpUntil([&] { return keptRan; }));
    EXPECT_FALSE(droppedRan);
}

TEST_F(DispatchTest, SyncRunsInlineOnTheMainThreadAndWaitsFromAWorker)
{
    bool inlineRan = false;
    // On the main thread the block has to run in place: waiting for the event loop from here would
    // never end.
    Dispatch::sync([&] { inlineRan = true; });
    EXPECT_TRUE(inlineRan);

    std::atomic<bool> finished = false;
    QThread* ranOn = nullptr;
    bool seenBeforeReturn = false;
    std::thread worker([&] {
        Dispatch::sync([&] { ranOn = QThread::currentThread(); });
        // Read on the worker straight after sync() returns, which shows that the call waited for
        // the block and did not merely queue it.
        seenBeforeReturn = ranOn != nullptr;
        finished = true;
    });
    // Pump before joining. The worker is held in sync() until its block has run here, so joining
    // first would deadlock.
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(ranOn, mainThread());
    EXPECT_TRUE(seenBeforeReturn);
}

TEST_F(DispatchTest, AfterRunsOnTheMainThreadUnlessTheContextDied)
{
    QObject context;
    auto* doomed = new QObject;
    QThread* ranOn = nullptr;
    bool doomedRan = false;
    Dispatch::after(20, &context, [&] { ranOn = QThread::currentThread(); });
    // The shorter delay goes to the doomed context: when the block with delay 20 has run, this one
    // with delay 10 was already due and would have shown itself.
    Dispatch::after(10, doomed, [&] { doomedRan = true; });
    EXPECT_EQ(ranOn, nullptr);
    delete doomed;

    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());
    EXPECT_FALSE(doomedRan);

    // Scheduled from a worker thread, it still fires on the main thread.
    ranOn = nullptr;
    // The worker ends right after scheduling and runs no event loop, so the delay has to be kept
    // by the main thread.
    std::thread([&] { Dispatch::after(5, &context, [&] { ranOn = QThread::currentThread(); }); }).join();
    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());
}

TEST_F(DispatchTest, AsyncKeepsItsPlaceAmongQueuedCallsAndIsFlushedWithThem)
{
    QStringList order;
    QObject receiver;
    Dispatch::async([&] { order << QStringLiteral("a"); });
    // Qt's own queued calls alternate with async(), once without a context and once with one.
    // Blocks kept in a separate queue would come out in another order, such as a, c, b, d.
    QMetaObject::invokeMethod(&receiver, [&] { order << QStringLiteral("b"); }, Qt::QueuedConnection);
    Dispatch::async(&receiver, [&] { order << QStringLiteral("c"); });
    QMetaObject::invokeMethod(&receiver, [&] { order << QStringLiteral("d"); }, Qt::QueuedConnection);
    EXPECT_TRUE(order.isEmpty());

    // Code that delivers only queued calls delivers the blocks as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d"}));
}

TEST_F(DispatchTest, BlocksFromManyThreadsAllArriveInEachThreadsOrderWithWhatTheyCarry)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 200;
    // Each block carries data written on its sending thread; the main thread
    // reads it, which a race checker follows only through the hand-over.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t, &seen] {
            for (int i = 0; i < kBlocks; ++i) {
                // Three copies of i, so at(2) is in range and gives i back: block 7 pushes 7.
                auto carried = std::make_shared<std::vector<int>>(3, i);
                // The sending thread only passes the reference to seen on; the push happens on the
                // main thread. That is why the inner vectors need no lock.
                Dispatch::async([t, carried, &seen] { seen[t].push_back(carried->at(2)); });
            }
        });
    }
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s.size() == kBlocks; });
    }));
    // Each thread's list must read 0 to 199 in order. How the blocks of different threads
    // interleave is left open.
    std::vector<int> expected(kBlocks);
    std::iota(expected.begin(), expected.end(), 0);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

TEST_F(DispatchTest, SyncFromManyWorkersHandsBackWhatTheMainThreadWrote)
{
    constexpr int kWorkers = 4;
    std::vector<QString> written(kWorkers);
    std::vector<QString> readBack(kWorkers);
    std::atomic<int> finished = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &written, &readBack, &finished] {
            Dispatch::sync([w, &written] { written[w] = QStringLiteral("worker %1").arg(w); });
            // The main thread wrote this slot while the worker was held in sync(), and each worker
            // has a slot of its own, so neither vector needs a lock.
            readBack[w] = written[w];
            ++finished;
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return finished.load() == kWorkers; }));
    for (auto& worker : workers) worker.join();
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(readBack[w], QStringLiteral("worker %1").arg(w));
}

TEST_F(DispatchTest, EveryBackgroundBlockRunsOnceWithWhatItCarriesAndHandsBack)
{
    constexpr int kBlocks = 100;
    // -1 marks a slot that no block has filled; a real result, i * 2, is never negative.
    std::vector<int> results(kBlocks, -1);
    int delivered = 0;
    for (int i = 0; i < kBlocks; ++i) {
        auto input = std::make_shared<std::vector<int>>(4, i);
        // Two hops: the pool thread doubles the number, then the main thread stores it, so results
        // and delivered stay plain. For i = 7 the input is four sevens, doubled is 14 and
        // results[7] becomes 14.
        Dispatch::background([i, input, &results, &delivered] {
            const int doubled = input->at(3) * 2;
            Dispatch::async([i, doubled, &results, &delivered] {
                results[i] = doubled;
                ++delivered;
            });
        });
    }
    ASSERT_TRUE(pumpUntil([&] { return delivered == kBlocks; }));
    // The count has already reached 100 here. Draining the pool and pumping once more lets a block
    // that ran twice push it higher.
    QThreadPool::globalInstance()->waitForDone();
    pump(10);
    EXPECT_EQ(delivered, kBlocks);
    for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(results[i], i * 2) << i;
}

TEST_F(DispatchTest, BackgroundRunsOffTheMainThread)
{
    std::atomic<QThread*> ranOn = nullptr;
    Dispatch::background([&] { ranOn = QThread::currentThread(); });
    ASSERT_TRUE(pumpUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_NE(ranOn.load(), mainThread());
}

TEST_F(DispatchTest, OnceRunsExactlyOnceAcrossThreads)
{
    std::once_flag flag;
    std::atomic<int> runs = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] { Dispatch::once(flag, [&] { ++runs; }); });
    }
    for (auto& thread : threads) thread.join();
    // A late call with the same flag, after the eight threads are done, must not run the block
    // either.
    Dispatch::once(flag, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(DispatchTest, RepeatingTimerFiresUntilItsContextDies)
{
    auto* context = new QObject;
    int fired = 0;
    // QPointer turns null when the timer is destroyed, so the deletion can be checked below
    // without touching a dead object.
    QPointer<QTimer> timer = Dispatch::timer(context, 5, true, [&] { ++fired; });
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(pumpUntil([&] { return fired >= 3; }));

    delete context;
    EXPECT_TRUE(timer.isNull());   // destroyed with its context
    const int firedBefore = fired;
    // Goes on delivering events so that a timer which outlived its context would raise the count.
    pump(30);
    EXPECT_EQ(fired, firedBefore);
}

TEST_F(DispatchTest, SingleShotTimerFiresOnce)
{
    QObject context;
    int fired = 0;
    Dispatch::timer(&context, 1, false, [&] { ++fired; });
    ASSERT_TRUE(pumpUntil([&] { return fired == 1; }));
    pump(20);
    EXPECT_EQ(fired, 1);
}

TEST_F(DispatchTest, TimerMadeOnAWorkerForAMainThreadContextFiresOnTheMainThread)
{
    QObject context;
    QThread* firedOn = nullptr;
    QPointer<QTimer> timer;
    // The worker is gone before the timer fires, so the timer has to belong to the context's
    // thread and not to the one that asked for it.
    std::thread([&] { timer = Dispatch::timer(&context, 1, false, [&] { firedOn = QThread::currentThread(); }); })
        .join();
    ASSERT_TRUE(pumpUntil([&] { return firedOn != nullptr; }));
    EXPECT_EQ(firedOn, mainThread());
    // Reading the parent after the shot relies on a single-shot timer staying alive until its
    // context goes.
    EXPECT_EQ(timer->parent(), &context);
}

} // namespace
