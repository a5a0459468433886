// The applause before a like, on a clock the test moves by hand.
#include "CrmFacadeTest.h"
#include "ManualTimerClock.h"
#include "device/SoundPlayer.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Checks a clapping animation laid over a view, the sound played with it and the finish callback,
// then a sound player and a serial queue on their own. The fixture points the sound player at a
// recorder and owns a hand-moved clock, so an applause ends when a test advances time and not when
// real time passes. The applause tests start one or two, advance the clock in steps, and flush
// deferred deletes before counting the views left, so that a view waiting on its delete is gone by
// then.
class Applause : public CrmFacadeTest {
protected:
    void SetUp() override
    {
        CrmFacadeTest::SetUp();
        SoundPlayer::setBackend(&sound);
    }

    UIView* stage() { return screen->view(); }
    int applauseViews(UIView* view)
    {
        // Counting is needed because overlapping applauses share one tag, and a lookup by tag
        // hands back a single view, so it could not tell two from one.
        int count = 0;
        for (UIView* sub : view->subviews())
            count += sub->tag() == ZQCRMTool::kApplaudTag ? 1 : 0;
        return count;
    }
    static void flushDeletes()
    {
        // A null receiver means the pending deletes of all objects are carried out now. Without an
        // event loop turning, objects passed to deleteLater would otherwise stay alive through the
        // checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ZQCRMTool::Finish noting(QStringList& flags)
    {
        return [&flags](const QString& flag) { flags.append(flag); };
    }

    ManualTimerClock clock;
    SoundPlayer::Recording sound;
};

TEST_F(Applause, PlaysItsFramesAndSoundThenFinishes)
{
    QStringList flags;
    ZQCRMTool::showApplaudWithSuperView(stage(), noting(flags));

    auto* view = dynamic_cast<UIImageView*>(stage()->viewWithTag(ZQCRMTool::kApplaudTag));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), QRectF(60, 127.5, 200, 200));
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_TRUE(view->isAnimating());
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.6);
    EXPECT_EQ(view->animationRepeatCount(), 0);
    const QList<UIImage> frames = view->animationImages();
    ASSERT_EQ(frames.size(), 14);
    for (int i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].name(), QStringLiteral("pic_applaud%1").arg(i + 1));
        EXPECT_FALSE(frames[i].isPlaceholder()) << i + 1;
    }
    EXPECT_EQ(sound.played,
              (QList<QPair<QString, QString>>{{QStringLiteral("鼓掌"), QStringLiteral("m4a")}}));
    EXPECT_TRUE(
        QFile::exists(SoundPlayer::resourcePath(QStringLiteral("鼓掌"), QStringLiteral("m4a"))));
    window->layoutIfNeeded();
    driver.screenshot(QStringLiteral("crm-applause.png"));

    // The two steps bracket the end: at 0.59 nothing has been reported and the view is still
    // there, and the last 0.01 reaches 0.6, the length of one pass through the frames.
    clock.advance(0.59);
    EXPECT_TRUE(flags.isEmpty());
    EXPECT_EQ(applauseViews(stage()), 1);
    clock.advance(0.01);
    EXPECT_EQ(flags, QStringList{QStringLiteral("1")});
    flushDeletes();
    EXPECT_EQ(stage()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    // Long after the end the flag list must still hold one entry, so the timer may not repeat.
    clock.advance(5);
    EXPECT_EQ(flags.size(), 1);
}

TEST_F(Applause, TwoOverlappingApplausesEachRemoveOneView)
{
    QStringList flags;
    ZQCRMTool::showApplaudWithSuperView(stage(), noting(flags));
    // The first runs from 0 to 0.6 and the second from 0.3 to 0.9, so the steps below land on 0.6
    // with one view left and on 0.9 with none.
    clock.advance(0.3);
    ZQCRMTool::showApplaudWithSuperView(stage(), noting(flags));
    EXPECT_EQ(applauseViews(stage()), 2);
    clock.advance(0.3);
    flushDeletes();
    EXPECT_EQ(flags.size(), 1);
    EXPECT_EQ(applauseViews(stage()), 1);
    clock.advance(0.3);
    flushDeletes();
    EXPECT_EQ(flags, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(applauseViews(stage()), 0);
    EXPECT_EQ(sound.played.size(), 2);
}

TEST_F(Applause, FinishesOnceEvenWhenTheViewIsGone)
{
    QStringList flags;
    auto* gone = new UIView(QRectF(0, 0, 320, 568));
    stage()->addSubview(gone);
    ZQCRMTool::showApplaudWithSuperView(gone, noting(flags));
    clock.advance(0.3);
    // The host view dies at 0.3 with the applause still running. The timer must still report at
    // 0.6, once, without relying on the view it was started for.
    delete gone;
    clock.advance(0.3);
    EXPECT_EQ(flags, QStringList{QStringLiteral("1")});
    clock.advance(1);
    EXPECT_EQ(flags.size(), 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Applause, WithoutAFinishBlockTheViewStillGoes)
{
    ZQCRMTool::showApplaudWithSuperView(stage(), nullptr);
    clock.advance(0.6);
    flushDeletes();
    EXPECT_EQ(applauseViews(stage()), 0);
}

TEST(SoundPlayerTest, AMissingSoundIsSilent)
{
    SoundPlayer::playResource(QStringLiteral("没有这个声音"), QStringLiteral("m4a"));
    SoundPlayer::Recording recording;
    SoundPlayer::setBackend(&recording);
    SoundPlayer::playResource(QStringLiteral("鼓掌"), QStringLiteral("m4a"));
    // The recorder is a local object, so it is detached before it goes out of scope.
    SoundPlayer::setBackend(nullptr);
    EXPECT_EQ(recording.played.size(), 1);
}

TEST(SerialQueueTest, RunsBlocksOneAtATimeInOrder)
{
    Dispatch::SerialQueue queue;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        queue.async([&order, &running, &overlapped, i] {
            // fetch_add returns the value before the addition, so anything but 0 means another
            // block is between its add and its subtract.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    // The blocks hold references to these locals, so they must all have run before the vector is
    // read or the test returns.
    queue.waitUntilIdle();
    EXPECT_FALSE(overlapped.load());
    ASSERT_EQ(order.size(), 200U);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

} // namespace
