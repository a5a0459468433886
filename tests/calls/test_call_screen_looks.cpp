// The call screen's looks while the caller's own telephone rings: a light
// status bar and back arrow on the navy background, and the whole action bar
// whose end button stays tappable above the instruction panel.
#include "CallScreenTest.h"

#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UITableView.h"

#include <QImage>

namespace {

class CallScreenLooks : public CallScreenTest {
protected:
    // The screen restored on session s3 with the caller still rung.
    void presentRinging()
    {
        im.addRunningSession(QStringLiteral("s3"));
        im.setTalkLog("s3", log({logPerson("张三", "13800000000", 0, 1), logPerson("王五", "13700000000", 1)}));
        present(UIAppTootlePhoneViewController::kRestore, {}, QStringLiteral("s3"));
        ASSERT_FALSE(screen.isNull());
        ASSERT_TRUE(pumpUntil([this] { return screen->tipView() && ScreenDriver::isShown(screen->tipView()); }));
    }
    // The lightest pixel a view draws.
    static int lightest(UIView* view)
    {
        const QImage picture = view->grab().toImage();
        int best = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() > 200)
                    best = qMax(best, qMin(c.red(), qMin(c.green(), c.blue())));
            }
        return best;
    }
};

TEST_F(CallScreenLooks, TheStatusBarAndTheBackArrowAreLightWhileTheScreenShows)
{
    presentRinging();
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIApplication::StatusBarStyle::LightContent);
    const QList<UIView*> left = screen->navigationController()->navigationBar()->leftItemViews();
    ASSERT_FALSE(left.isEmpty());
    EXPECT_GT(lightest(left.first()), 220) << "the back arrow is dark on the navy bar";
    ScreenDriver::screenshot(QStringLiteral("call_screen_ringing.png"));

    rootScreen->dismissViewController(false);
    ASSERT_TRUE(pumpUntil([this] { return closed(); }));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarStyle(), UIApplication::StatusBarStyle::Default);
}

TEST_F(CallScreenLooks, TheEndButtonWorksAboveThePanelWhileTheCallerIsRung)
{
    presentRinging();
    UIView* bar = screen->actionBar() ? screen->actionBar()->superview() : nullptr;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(bar));
    EXPECT_EQ(bar->frame().height(), 200);
    EXPECT_EQ(bar->frame().bottom(), screen->view()->bounds().bottom());
    UICollectionView* actions = screen->actionBar();
    actions->layoutIfNeeded();
    auto* end = qobject_cast<UIAppTalkCollectionViewCell*>(actions->cellForItemAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->title->text(), QStringLiteral("结束会议"));
    // The end button's middle lies above the panel, its title under the
    // panel's top edge: a tap on the words still ends the meeting.
    const QRectF endFrame = end->convertRectToView(end->bounds(), screen->view());
    EXPECT_LT(endFrame.center().y(), screen->tipView()->frame().top());
    const QRectF titleFrame = end->title->convertRectToView(end->title->bounds(), screen->view());
    EXPECT_GT(titleFrame.center().y(), screen->tipView()->frame().top());
    EXPECT_EQ(driver.findControlByText(QStringLiteral("结束会议")), end->title);
    ASSERT_TRUE(driver.tap(QStringLiteral("结束会议")));
    settle();
    EXPECT_EQ(requestsTo("talk/closeTalk"), 1);
    EXPECT_TRUE(pumpUntil([this] { return closed(); }));
}

// Once the caller joins, the panel goes: the log shows whole above the end
// button, which still ends the meeting.
TEST_F(CallScreenLooks, WithoutThePanelTheLogShowsAboveTheEndButton)
{
    presentRinging();
    pushState("13800000000", 1);
    ASSERT_TRUE(pumpUntil([this] { return !ScreenDriver::isShown(screen->tipView()); }));
    UICollectionView* actions = screen->actionBar();
    actions->layoutIfNeeded();
    auto* end = qobject_cast<UIAppTalkCollectionViewCell*>(actions->cellForItemAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(end, nullptr);
    UIView* log = screen->logView();
    ASSERT_NE(log, nullptr);
    UITableView* table = screen->tableView();
    const QRectF logFrame = log->convertRectToView(log->bounds(), screen->view());
    const QRectF tableFrame = table->frame();
    // The log lies inside the table's frame, so nothing of it is cut.
    EXPECT_LE(logFrame.bottom(), tableFrame.bottom());
    const QRectF endFrame = end->convertRectToView(end->bounds(), screen->view());
    EXPECT_GE(endFrame.top(), logFrame.bottom());
    EXPECT_LE(endFrame.bottom(), screen->view()->bounds().bottom());
    EXPECT_TRUE(driver.findByText(screen->record.first()) != nullptr);
    ScreenDriver::screenshot(QStringLiteral("call_screen_joined.png"));
    ASSERT_TRUE(driver.tap(QStringLiteral("结束会议")));
    settle();
    EXPECT_EQ(requestsTo("talk/closeTalk"), 1);
}

} // namespace
