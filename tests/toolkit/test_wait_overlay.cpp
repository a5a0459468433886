/*
 * Tests the shared wait overlay and the waiting panel that can be put on a view, including calls
 * from other threads and the state after an alert. A start shows the overlay and runs a grace
 * timer; an end, or the timer running out, hides it and restores the idle text. Tests move the
 * timer by advancing the clock of the fixture, and text set through updateText needs a turn of the
 * main queue before it is checked. The last fixture repeats the basic steps after an alert has
 * been answered, when a hidden alert window remains.
 */
#include "../platform/ui/UiScreenTest.h"
#include "ManualTimerClock.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "toolkit/waits/UIViewHudToastWaiting.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ProgressHUD.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QUrl>
#include <atomic>
#include <thread>

namespace {

// The idle and loading texts differ by two trailing spaces, and the tests rely on that: the idle
// text belongs to a newly built or ended overlay, the loading text to one started again after an
// end. Trimming either would blur the two paths.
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

// The first start builds the overlay already showing, so it keeps the idle text and leaves the
// network indicator off. The label is centred in 320 by 568: 110 + 100 / 2 = 160 and 264 + 40 / 2
// = 284.
TEST_F(WaitOverlayTest, TheFirstStartShowsAtOnceWithTheIdleText)
{
    WaitViewUtil::startLoading();
    WaitViewUtil* wait = overlay();
    EXPECT_TRUE(wait->isShowing());
    EXPECT_EQ(wait->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(wait->superview(), window());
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

// The second start comes at 100 seconds and keeps the text already set. At 200 the overlay is
// still up, since 100 seconds have passed since the restart; 20 more complete the 120.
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

// A start on a hidden overlay takes another path than the first one: it sets the loading text and
// turns the network indicator on, and the end has to turn it off again.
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

// The timer runs although nothing is on show. When it fires after 120 seconds it resets the text
// but gives no tip, because there was no visible wait to explain.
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

// 200 characters would need more room than there is, so the label stops at the width of the
// overlay. Ending changes the text but not the box, which is why the width is still full until the
// next start measures again.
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

// Setting the timeout also ends the running wait, so a new start is needed before the 5 seconds
// can be tried.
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
    // The main thread pumps before it joins, so that work handed over by the worker can run. The
    // start, end and start again must take effect in that order, which leaves the overlay showing.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&step] { return step.load() == 2; }));
    worker.join();
    EXPECT_TRUE(overlay()->isShowing());
    UIViewHudToast::endWaiting(rootView());
    EXPECT_FALSE(overlay()->isShowing());
}

// Asking for the shared overlay is not a plain getter: it also moves the overlay above views added
// to the window later.
TEST_F(WaitOverlayTest, EveryCallBringsTheOverlayToTheFront)
{
    WaitViewUtil* wait = overlay();
    UIView* later = new UIView(QRectF(0, 0, 10, 10));
    window()->addSubview(later);
    ASSERT_EQ(window()->subviews().last(), later);
    EXPECT_EQ(overlay(), wait);
    EXPECT_EQ(window()->subviews().last(), wait);
}

// Passing a view gives a separate overlay and leaves the one on the window where it was. Its
// default frame starts at 64, so the height is 568 - 64 = 504. With offsets 10 and 20 it starts at
// 10 and loses both from the height, which gives 538.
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
    // Recording the opened addresses lets the test compare what the alert button passed on, and
    // also see that a file address opened nothing.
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
    // The first alert has been answered, so this call shows a new one; while an alert is up, a
    // further call adds none.
    wait->alertView();
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("立即更新")));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

// --- The waiting panel on a view -------------------------------------------------------------

TEST_F(WaitOverlayTest, TheWaitingPanelShowsASpinnerWithItsText)
{
    UIViewHudToast::showHUDWaiting(rootView());
    QPointer<ProgressHUD> first = ProgressHUD::HUDForView(rootView());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isShowing());
    EXPECT_EQ(first->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_EQ(first->labelText(), QStringLiteral("正在执行"));

    // Thirteen characters and more go to the detail text.
    const QString longText = QStringLiteral("正在上传附件，请稍候片刻就好");
    ASSERT_GE(longText.size(), 13);
    UIViewHudToast::showHUDWaiting(rootView(), longText);
    QPointer<ProgressHUD> second = ProgressHUD::HUDForView(rootView());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->labelText().isEmpty());
    EXPECT_EQ(second->detailsLabelText(), longText);
    // The driver reads the text of a waiting panel as a toast too, so this doesn't mean that a
    // separate toast was shown.
    EXPECT_EQ(driver().toastText(), longText);

    // One: the most recent goes at once; all: every one.
    UIViewHudToast::hideHUDWaiting(rootView(), false);
    // A hidden panel may already be deleted, so a null QPointer counts as hidden. The first panel
    // must remain, since false hides just the latest.
    EXPECT_TRUE(!second || !second->isShowing());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isShowing());
    UIViewHudToast::showHUDWaiting(rootView(), QStringLiteral("保存中"));
    UIViewHudToast::hideHUDWaiting(rootView(), true);
    for (ProgressHUD* hud : ProgressHUD::allHUDsForView(rootView()))
        EXPECT_FALSE(hud->isShowing());
    EXPECT_TRUE(!first || !first->isShowing());
}

TEST_F(WaitOverlayTest, TheWaitingPanelFromAnotherThreadIsUpWhenTheCallReturns)
{
    UIView* view = rootView();
    std::atomic<bool> returned{false};
    std::thread worker([view, &returned] {
        UIViewHudToast::showHUDWaiting(view, QStringLiteral("同步中"));
        returned = true;
    });
    // Joining at once would block the main thread and keep it from running what the worker hands
    // over, so it pumps until the call has returned.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&returned] { return returned.load(); }));
    worker.join();
    ProgressHUD* hud = ProgressHUD::HUDForView(view);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), QStringLiteral("同步中"));
}

// --- After an alert ---------------------------------------------------------------------------

// Once an alert has been shown, the presenter's alert window stays among the
// windows, hidden; what the client draws must still land on the screens.
class AfterAnAlertTest : public WaitOverlayTest {
protected:
    // Shows an alert, answers it and runs the queued steps, so the alert is gone before the test
    // goes on. A failed ASSERT leaves this helper but not the test that called it.
    void answerAnAlert(const QString& message)
    {
        auto* alert = new UIAlertView(QStringLiteral("提示"), message, nullptr, QStringLiteral("好的"));
        alert->show();
        ASSERT_TRUE(driver().answerAlert(QStringLiteral("好的")));
        runQueued();
        ASSERT_EQ(driver().topAlert(), nullptr);
    }
};

TEST_F(AfterAnAlertTest, TheOverlayAndATipAreOnScreen)
{
    answerAnAlert(QStringLiteral("第一次提示"));
    WaitViewUtil::startLoading();
    WaitViewUtil* wait = overlay();
    EXPECT_TRUE(wait->isShowing());
    // The overlay must attach to the window of the app; in the hidden alert window it would count
    // as showing and yet not be seen.
    EXPECT_EQ(wait->uiWindow(), window());
    EXPECT_TRUE(ScreenDriver::isShown(wait->label()));
    WaitViewUtil::endLoading();

    WaitViewUtil::showTip(QStringLiteral("未识别到企业二维码"));
    UIView* tip = driver().findByText(QStringLiteral("未识别到企业二维码"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(tip));
    EXPECT_EQ(tip->uiWindow(), window());
    ScreenDriver::screenshot(QStringLiteral("toolkit-tip-after-alert.png"));
}

// One alert comes before the wait and one during it, so the alert window is used again while the
// overlay is up. Once the wait ends, neither may go on catching taps: the count goes from 0 to 1.
TEST_F(AfterAnAlertTest, TapsReachTheScreenAfterAnAlertAnsweredDuringAWait)
{
    int taps = 0;
    auto* button = new UIButton(QRectF(60, 300, 200, 44));
    button->setTitle(QStringLiteral("保存"));
    button->addTarget(rootView(), [&taps] { ++taps; }, UIControl::TouchUpInside);
    rootView()->addSubview(button);

    answerAnAlert(QStringLiteral("第一次提示"));
    WaitViewUtil::startLoading();
    // The overlay takes the taps while the wait runs.
    driver().tap(button);
    EXPECT_EQ(taps, 0);
    answerAnAlert(QStringLiteral("等待中的提示"));
    WaitViewUtil::endLoading();
    runQueued();

    ASSERT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);
}

} // namespace
