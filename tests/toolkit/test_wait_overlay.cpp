#include "../ui/UiScreenTest.h"
#include "ManualTimerClock.h"
#include "toolkit/UIViewHudToastWaiting.h"
#include "toolkit/WaitViewUtil.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UILabel.h"

#include <QUrl>
#include <atomic>
#include <thread>

namespace {

const QString kIdle = QStringLiteral("加载中...  ");
const QString kLoading = QStringLiteral("加载中...");
const QString kTip = QStringLiteral("执行时间过长，可能是网络环境不好，请确定网络畅通后重新尝试。");

// The overlay's state table, driven by a clock the test moves.
class WaitOverlayTest : public UiScreenTest {
protected:
    static WaitViewUtil* overlay() { return WaitViewUtil::sharedWaitView(); }
    static bool networkIndicator() { return UIApplication::sharedApplication().isNetworkActivityIndicatorVisible(); }
    // Runs the text steps queued for the main thread.
    static void runQueued() { ScreenDriver::pump(0); }

    ManualTimerClock clock_;
};

TEST_F(WaitOverlayTest, TheFirstStartShowsAtOnceWithTheIdleText)
{
    WaitViewUtil::startLoading();
    WaitViewUtil* wait = overlay();
    EXPECT_TRUE(wait->isShowing());
    EXPECT_EQ(wait->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(wait->superview(), UIApplication::sharedApplication().windows().last());
    EXPECT_EQ(wait->label()->text(), kIdle);
    EXPECT_EQ(wait->label()->frame(), QRectF(110, 264, 100, 40));
    EXPECT_TRUE(wait->spinner()->isAnimating());
    EXPECT_EQ(wait->label()->viewWithTag(WaitViewUtil::kSpinnerTag), wait->spinner());
    EXPECT_FALSE(networkIndicator());
    EXPECT_TRUE(wait->isTimerRunning());
    EXPECT_EQ(wait->timeInterval(), 120);
}

TEST_F(WaitOverlayTest, TheGraceTimerEndsALongWaitWithATip)
{
    WaitViewUtil::startLoading();
    clock_.advance(119.9);
    EXPECT_TRUE(overlay()->isShowing());
    EXPECT_TRUE(driver().toastText().isEmpty());
    clock_.advance(0.1);
    WaitViewUtil* wait = overlay();
    EXPECT_FALSE(wait->isShowing());
    EXPECT_FALSE(wait->spinner()->isAnimating());
    EXPECT_FALSE(networkIndicator());
    EXPECT_FALSE(wait->isTimerRunning());
    EXPECT_EQ(driver().toastText(), kTip);
}

TEST_F(WaitOverlayTest, ASecondStartOnlyRestartsTheTimer)
{
    WaitViewUtil::startLoading();
    overlay()->updateText(QStringLiteral("正在发送..."));
    runQueued();
    clock_.advance(100);
    WaitViewUtil::startLoading();
    EXPECT_EQ(overlay()->label()->text(), QStringLiteral("正在发送..."));
    clock_.advance(100);
    EXPECT_TRUE(overlay()->isShowing());
    clock_.advance(20);
    EXPECT_FALSE(overlay()->isShowing());
}

TEST_F(WaitOverlayTest, EndHidesAndAStartAfterwardsFadesInWithTheLoadingText)
{
    WaitViewUtil::startLoading();
    WaitViewUtil::endLoading();
    WaitViewUtil* wait = overlay();
    EXPECT_FALSE(wait->isShowing());
    EXPECT_EQ(wait->label()->text(), kIdle);
    EXPECT_FALSE(wait->isTimerRunning());
    EXPECT_FALSE(wait->spinner()->isAnimating());

    // A second end changes nothing but the text.
    wait->updateText(QStringLiteral("x"));
    runQueued();
    WaitViewUtil::endLoading();
    EXPECT_FALSE(wait->isShowing());
    EXPECT_EQ(wait->label()->text(), kIdle);

    WaitViewUtil::startLoading();
    EXPECT_TRUE(wait->isShowing());
    EXPECT_EQ(wait->alpha(), 1);
    EXPECT_EQ(wait->label()->text(), kLoading);
    EXPECT_TRUE(wait->spinner()->isAnimating());
    EXPECT_TRUE(networkIndicator());
    WaitViewUtil::endLoading();
    EXPECT_FALSE(networkIndicator());
    // Nothing was pending when the wait ended in time: no tip later either.
    clock_.advance(600);
    EXPECT_TRUE(driver().toastText().isEmpty());
}

TEST_F(WaitOverlayTest, UpdateTextOnAHiddenOverlayStartsTheTimerButShowsNothing)
{
    WaitViewUtil::endLoading();
    WaitViewUtil* wait = overlay();
    wait->updateText(QStringLiteral("正在发送,剩余3个"));
    runQueued();
    EXPECT_FALSE(wait->isShowing());
    EXPECT_EQ(wait->label()->text(), QStringLiteral("正在发送,剩余3个"));
    EXPECT_TRUE(wait->isTimerRunning());
    clock_.advance(120);
    EXPECT_FALSE(wait->isShowing());
    EXPECT_EQ(wait->label()->text(), kIdle);
    EXPECT_TRUE(driver().toastText().isEmpty());
}

TEST_F(WaitOverlayTest, EndBeforeAnyOverlayBuildsItHidden)
{
    WaitViewUtil::endLoading();
    WaitViewUtil* wait = overlay();
    EXPECT_FALSE(wait->isShowing());
    EXPECT_EQ(wait->label()->text(), kIdle);
    EXPECT_FALSE(wait->isTimerRunning());
}

TEST_F(WaitOverlayTest, LabelWidthFollowsTheText)
{
    WaitViewUtil* wait = overlay();
    wait->updateText(QString(200, u'长'));
    runQueued();
    EXPECT_EQ(wait->label()->frame().width(), wait->frame().width());
    EXPECT_EQ(wait->label()->frame().height(), 40);
    // The end step keeps the wide box; the next start measures its text again.
    WaitViewUtil::endLoading();
    EXPECT_EQ(wait->label()->frame().width(), wait->frame().width());
    WaitViewUtil::startLoading();
    EXPECT_LT(wait->label()->frame().width(), 100);
    EXPECT_EQ(wait->label()->text(), kLoading);
}

TEST_F(WaitOverlayTest, SetTimeOutChangesTheGraceAndEnds)
{
    WaitViewUtil::startLoading();
    overlay()->setTimeOut(5);
    EXPECT_FALSE(overlay()->isShowing());
    WaitViewUtil::startLoading();
    clock_.advance(5);
    EXPECT_FALSE(overlay()->isShowing());
    EXPECT_EQ(driver().toastText(), kTip);
}

TEST_F(WaitOverlayTest, StartAndEndFromABackgroundThread)
{
    std::atomic<int> step{0};
    std::thread worker([&step] {
        WaitViewUtil::startLoading();
        step = 1;
        WaitViewUtil::endLoading();
        UIViewHudToast::startWaiting(nullptr);
        step = 2;
    });
    ASSERT_TRUE(ScreenDriver::pumpUntil([&step] { return step.load() == 2; }));
    worker.join();
    EXPECT_TRUE(overlay()->isShowing());
    UIViewHudToast::endWaiting(rootView());
    EXPECT_FALSE(overlay()->isShowing());
}

TEST_F(WaitOverlayTest, EveryCallBringsTheOverlayToTheFront)
{
    WaitViewUtil* wait = overlay();
    UIView* later = new UIView(QRectF(0, 0, 10, 10));
    window()->addSubview(later);
    ASSERT_EQ(window()->subviews().last(), later);
    EXPECT_EQ(overlay(), wait);
    EXPECT_EQ(window()->subviews().last(), wait);
}

TEST_F(WaitOverlayTest, AnOverlayInsideAView)
{
    WaitViewUtil* first = overlay();
    WaitViewUtil* inside = WaitViewUtil::sharedWaitView(rootView());
    EXPECT_NE(inside, first);
    EXPECT_EQ(inside->superview(), rootView());
    EXPECT_EQ(inside->frame(), QRectF(0, 64, 320, 504));
    EXPECT_EQ(first->superview(), window());
    inside->startLoadingWithOffHeightTop(10, 20);
    EXPECT_EQ(inside->frame(), QRectF(0, 10, 320, 568 - 30));
}

TEST_F(WaitOverlayTest, TheUpdateAlertShowsOnceAndOpensOnlyWebAddresses)
{
    UIApplication::sharedApplication().setRecordsOpenedURLs(true);
    WaitViewUtil* wait = overlay();
    wait->setUrlStr(QStringLiteral("https://www.corvane.example/download"));
    wait->alertView();
    wait->alertView();
    EXPECT_EQ(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert).size(), 1);
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("新版本"));
    EXPECT_EQ(driver().alertMessage(), QStringLiteral("发现新版本,更新后继续使用"));
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("立即更新")));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              QList<QUrl>{QUrl(QStringLiteral("https://www.corvane.example/download"))});

    UIApplication::sharedApplication().clearOpenedURLs();
    wait->setUrlStr(QStringLiteral("file:///etc/passwd"));
    wait->alertView();
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("立即更新")));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

} // namespace
