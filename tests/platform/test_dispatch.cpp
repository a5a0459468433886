#include "PlatformTest.h"

#include "foundation/Dispatch.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using DispatchTest = PlatformTest;

QThread* mainThread()
{
    return QCoreApplication::instance()->thread();
}

TEST_F(DispatchTest, KnowsTheMainThread)
{
    EXPECT_TRUE(Dispatch::isMainThread());
    bool onWorker = true;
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
    Dispatch::async(&survivor, [&] { keptRan = true; });
    delete context;

    ASSERT_TRUE(pumpUntil([&] { return keptRan; }));
    EXPECT_FALSE(droppedRan);
}

TEST_F(DispatchTest, SyncRunsInlineOnTheMainThreadAndWaitsFromAWorker)
{
    bool inlineRan = false;
    Dispatch::sync([&] { inlineRan = true; });
    EXPECT_TRUE(inlineRan);

    std::atomic<bool> finished = false;
    QThread* ranOn = nullptr;
    bool seenBeforeReturn = false;
    std::thread worker([&] {
        Dispatch::sync([&] { ranOn = QThread::currentThread(); });
        seenBeforeReturn = ranOn != nullptr;
        finished = true;
    });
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
    Dispatch::after(10, doomed, [&] { doomedRan = true; });
    EXPECT_EQ(ranOn, nullptr);
    delete doomed;

    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());
    EXPECT_FALSE(doomedRan);

    // Scheduled from a worker thread, it still fires on the main thread.
    ranOn = nullptr;
    std::thread([&] { Dispatch::after(5, &context, [&] { ranOn = QThread::currentThread(); }); }).join();
    ASSERT_TRUE(pumpUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, mainThread());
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
    Dispatch::once(flag, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(DispatchTest, RepeatingTimerFiresUntilItsContextDies)
{
    auto* context = new QObject;
    int fired = 0;
    QPointer<QTimer> timer = Dispatch::timer(context, 5, true, [&] { ++fired; });
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(pumpUntil([&] { return fired >= 3; }));

    delete context;
    EXPECT_TRUE(timer.isNull());   // destroyed with its context
    const int firedBefore = fired;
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
    std::thread([&] { timer = Dispatch::timer(&context, 1, false, [&] { firedOn = QThread::currentThread(); }); })
        .join();
    ASSERT_TRUE(pumpUntil([&] { return firedOn != nullptr; }));
    EXPECT_EQ(firedOn, mainThread());
    EXPECT_EQ(timer->parent(), &context);
}

} // namespace
