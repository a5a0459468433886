/*
 * Checks how NotificationCenter picks observers and on which thread and when it calls them.
 * Observers register with a name, a sender and an owner, the first two of which can be left open;
 * post() calls the matching ones before it returns, on the posting thread, except that main-thread
 * observers are queued when the post comes from a worker. The tests cover matching, removal,
 * changes made from inside a callback, the death of an owner and use from several threads at once.
 * Callbacks record into locals of the test, and the order and number of those records are what is
 * compared.
 */
#include "PlatformTest.h"

#include "foundation/NotificationCenter.h"

#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class NotificationCenterTest : public PlatformTest {
protected:
    // The center is shared and outlives the test, while the callbacks capture the test's locals.
    // An observer must therefore not be reached by a post after its test has ended.
    NotificationCenter& center = NotificationCenter::defaultCenter();
};

// Wraps the pointer as QObject*, whatever the class of the object, so the variant's type is the
// same for each sender.
QVariant sender(QObject* object)
{
    return QVariant::fromValue<QObject*>(object);
}

TEST_F(NotificationCenterTest, DeliversNameObjectAndUserInfoSynchronously)
{
    QObject poster;
    std::vector<Notification> received;
    center.addObserver(QStringLiteral("loginOrLogout"),
                       [&](const Notification& n) { received.push_back(n); });

    center.post(QStringLiteral("loginOrLogout"), sender(&poster), {{QStringLiteral("state"), 1}});

    ASSERT_EQ(received.size(), 1u);   // already delivered when post() returns
    EXPECT_EQ(received[0].name, QStringLiteral("loginOrLogout"));
    EXPECT_EQ(received[0].object.value<QObject*>(), &poster);
    EXPECT_EQ(received[0].userInfo.value(QStringLiteral("state")).toInt(), 1);
}

TEST_F(NotificationCenterTest, DeliversOnlyMatchingNamesInTheOrderObserversWereAdded)
{
    QStringList calls;
    center.addObserver(QStringLiteral("a"), [&](const Notification&) { calls << "first-a"; });
    center.addObserver(QStringLiteral("b"), [&](const Notification&) { calls << "b"; });
    // An empty name observes every name. It is registered between the two observers of "a" to show
    // that such observers keep their place in the order.
    center.addObserver(QString(), [&](const Notification& n) { calls << "any-" + n.name; });
    center.addObserver(QStringLiteral("a"), [&](const Notification&) { calls << "second-a"; });

    center.post(QStringLiteral("a"));
    center.post(QStringLiteral("c"));

    // The post of "a" reaches the first, third and fourth observer in the order they were added;
    // the post of "c" reaches only the one without a name.
    EXPECT_EQ(calls, (QStringList{"first-a", "any-a", "second-a", "any-c"}));
}

TEST_F(NotificationCenterTest, FiltersBySender)
{
    QObject one;
    QObject two;
    QTimer derived;   // wrapped as its own class, still the same object
    // One pairing of the sender asked for and the sender posted. An invalid variant in observed
    // accepts any sender; in posted it means that no sender was given, which does not satisfy an
    // observer that named one.
    struct Case {
        const char* label;
        QVariant observed;
        QVariant posted;
        bool delivered;
    };
    // In the derived case one variant holds a QObject* and the other a QTimer*, both to the same
    // object. The match has to go by the object, not by the variant's type.
    const std::vector<Case> cases = {
        {"any sender, object posted", QVariant(), sender(&one), true},
        {"any sender, nothing posted", QVariant(), QVariant(), true},
        {"same object", sender(&one), sender(&one), true},
        {"other object", sender(&one), sender(&two), false},
        {"object observed, nothing posted", sender(&one), QVariant(), false},
        {"derived pointer equals QObject*", sender(&derived), QVariant::fromValue(&derived), true},
        {"same text", QStringLiteral("chat-1"), QStringLiteral("chat-1"), true},
        {"other text", QStringLiteral("chat-1"), QStringLiteral("chat-2"), false},
    };
    for (const Case& c : cases) {
        // Drops the observer of the previous case, whose callback refers to a calls variable that
        // no longer exists.
        center.reset();
        int calls = 0;
        center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++calls; }, c.observed);
        center.post(QStringLiteral("n"), c.posted);
        EXPECT_EQ(calls, c.delivered ? 1 : 0) << c.label;
    }
}

TEST_F(NotificationCenterTest, RemovesObservers)
{
    QObject owner;
    QObject other;
    QObject source;
    // One way of removing observers. remove gets the token of the "token-x" observer and ignores
    // it unless it removes by token; stillCalled lists the labels expected afterwards, in call
    // order.
    struct Case {
        const char* label;
        std::function<void(NotificationCenter::Token token)> remove;
        QStringList stillCalled;
    };
    // The lists follow the posts below, first "x" and then "y". That is why "owner-y" comes last,
    // although it is registered before "other-x".
    const std::vector<Case> cases = {
        {"by token", [&](NotificationCenter::Token t) { center.removeObserver(t); },
         {"owner-x-source", "other-x", "owner-y"}},
        {"by owner", [&](NotificationCenter::Token) { center.removeObserver(&owner); },
         {"token-x", "other-x"}},
        {"by name", [&](NotificationCenter::Token) { center.removeObservers(QStringLiteral("x")); },
         {"owner-y"}},
        {"by owner and name",
         [&](NotificationCenter::Token) { center.removeObserver(&owner, QStringLiteral("x")); },
         {"token-x", "other-x", "owner-y"}},
        {"by owner, name and object",
         [&](NotificationCenter::Token) {
             center.removeObserver(&owner, QStringLiteral("x"), sender(&other));   // not observed
             // Owner, name and object must all match. "owner-y" survives because its name differs,
             // "other-x" because its owner does.
             center.removeObserver(&owner, QStringLiteral("x"), sender(&source));
         },
         {"token-x", "other-x", "owner-y"}},
    };
    for (const Case& c : cases) {
        center.reset();
        QStringList calls;
        auto token = center.addObserver(QStringLiteral("x"), [&](const Notification&) { calls << "token-x"; });
        center.addObserver(&owner, QStringLiteral("x"), [&](const Notification&) { calls << "owner-x-source"; },
                           sender(&source));
        center.addObserver(&owner, QStringLiteral("y"), [&](const Notification&) { calls << "owner-y"; });
        center.addObserver(&other, QStringLiteral("x"), [&](const Notification&) { calls << "other-x"; });

        c.remove(token);
        // Posted with the source as sender, or "owner-x-source" would stay silent even when it had
        // not been removed.
        center.post(QStringLiteral("x"), sender(&source));
        center.post(QStringLiteral("y"));

        EXPECT_EQ(calls, c.stillCalled) << c.label;
        // Each remaining observer is called exactly once by the two posts, so the number of labels
        // is also the number of observers left. Removal by token, for example, leaves three.
        EXPECT_EQ(center.observerCount(), c.stillCalled.size()) << c.label;
    }
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAgain)
{
    QStringList calls;
    // Declared ahead of the first observer because its callback captures it by reference. The real
    // token is filled in below, before the first post.
    NotificationCenter::Token second = 0;
    NotificationCenter::Token first = center.addObserver(QStringLiteral("n"), [&](const Notification&) {
        calls << "first";
        // Removing from inside a callback means that the center cannot hold a non-recursive lock
        // while it calls observers, or this would deadlock.
        center.removeObserver(first);    // itself
        center.removeObserver(second);   // one later in the same delivery
    });
    second = center.addObserver(QStringLiteral("n"), [&](const Notification&) { calls << "second"; });
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { calls << "third"; });

    center.post(QStringLiteral("n"));
    center.post(QStringLiteral("n"));

    // The first post calls first, skips second, which was removed a moment before its turn, and
    // goes on to third. The second post finds only third.
    EXPECT_EQ(calls, (QStringList{"first", "third", "third"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryHearsTheNextPost)
{
    int added = 0;
    bool once = false;
    center.addObserver(QStringLiteral("n"), [&](const Notification&) {
        // This observer stays registered and runs again on the second post; the flag keeps it from
        // adding another one then.
        if (once) return;
        once = true;
        center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++added; });
    });

    center.post(QStringLiteral("n"));
    // The new observer matches the name but was added while the post was under way, so it must not
    // hear that post.
    EXPECT_EQ(added, 0);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(added, 1);
}

TEST_F(NotificationCenterTest, OwnerDestroyedDuringDeliveryStopsItsObservers)
{
    auto owner = std::make_unique<QObject>();
    int ownerCalls = 0;
    // Has no owner, so it survives. Being added first, it destroys the owner while the observer
    // below is still waiting for its turn in the same delivery.
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { owner.reset(); });
    center.addObserver(owner.get(), QStringLiteral("n"), [&](const Notification&) { ++ownerCalls; });

    center.post(QStringLiteral("n"));

    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(center.observerCount(), 1);
}

TEST_F(NotificationCenterTest, OwnerDeathRemovesItsObservers)
{
    int calls = 0;
    auto* owner = new QObject;
    center.addObserver(owner, QStringLiteral("n"), [&](const Notification&) { ++calls; });
    center.addMainThreadObserver(owner, QStringLiteral("n"), [&](const Notification&) { ++calls; });
    // Plain and main-thread observers both count, so the zero below shows that the owner's death
    // removed both kinds.
    ASSERT_EQ(center.observerCount(), 2);

    delete owner;
    center.post(QStringLiteral("n"));

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST_F(NotificationCenterTest, MainThreadObserverRunsOnTheMainThreadWhenPostedFromAWorker)
{
    QObject owner;
    std::atomic<int> calls = 0;
    QThread* deliveredOn = nullptr;
    QThread* plainDeliveredOn = nullptr;
    // Runs after post() has returned on the worker, so the queued delivery has to carry the
    // notification's content with it.
    center.addMainThreadObserver(&owner, QStringLiteral("n"), [&](const Notification& n) {
        deliveredOn = QThread::currentThread();
        EXPECT_EQ(n.userInfo.value(QStringLiteral("k")).toString(), QStringLiteral("v"));
        ++calls;
    });
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { plainDeliveredOn = QThread::currentThread(); });

    // Only the address is compared later. The QThread object that Qt provides for a std::thread
    // may be gone after the join, so it must not be dereferenced.
    QThread* worker = nullptr;
    std::thread thread([&] {
        worker = QThread::currentThread();
        center.post(QStringLiteral("n"), {}, {{QStringLiteral("k"), QStringLiteral("v")}});
    });
    thread.join();

    EXPECT_EQ(plainDeliveredOn, worker);   // plain observers run on the posting thread
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST_F(NotificationCenterTest, MainThreadDeliveryIsSkippedWhenTheOwnerDiesFirst)
{
    auto* owner = new QObject;
    int calls = 0;
    center.addMainThreadObserver(owner, QStringLiteral("n"), [&](const Notification&) { ++calls; });
    std::thread([&] { center.post(QStringLiteral("n")); }).join();   // queued for the main thread

    // The delivery is already queued and no events have been handled since. Unregistering the
    // observer is not enough here: the waiting call itself has to be dropped.
    delete owner;
    int marker = 0;
    center.addObserver(QStringLiteral("done"), [&](const Notification&) { ++marker; });
    // Serves as a marker behind the first delivery: when it has arrived, the skipped callback has
    // had its chance to run.
    std::thread([&] { center.postOnMainThread(QStringLiteral("done")); }).join();
    ASSERT_TRUE(pumpUntil([&] { return marker == 1; }));   // queued after the first delivery

    EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, PostOnMainThreadDeliversOnTheMainThread)
{
    QThread* deliveredOn = nullptr;
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { deliveredOn = QThread::currentThread(); });

    center.postOnMainThread(QStringLiteral("n"));
    EXPECT_EQ(deliveredOn, QThread::currentThread());   // inline on the main thread

    // Cleared so that the value from the inline post cannot end the wait below.
    deliveredOn = nullptr;
    std::thread([&] { center.postOnMainThread(QStringLiteral("n")); }).join();
    ASSERT_TRUE(pumpUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndObserverChangesAreSafe)
{
    // Atomic because a plain observer runs on the posting thread, here on four of them at once.
    std::atomic<int> steady = 0;
    center.addObserver(QStringLiteral("n"), [&](const Notification&) { ++steady; });
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i) {
                // Each round changes the list of observers while other threads deliver from it.
                // The callback captures nothing, so it does not matter if another thread's post
                // reaches it too.
                const auto token = center.addObserver(QStringLiteral("n"), [](const Notification&) {});
                center.post(QStringLiteral("n"));
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    // Each of the 4 * 500 = 2000 posts must reach the steady observer once, whatever the other
    // threads add or remove meanwhile.
    EXPECT_EQ(steady, kThreads * kPosts);
    // Only the steady observer is left, so each thread's token removed just its own observer.
    EXPECT_EQ(center.observerCount(), 1);
}

} // namespace
