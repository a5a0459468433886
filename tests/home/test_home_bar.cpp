// The home screen's bar, toggle, badge and reloads.
#include "HomeAppTest.h"
#include "UnreadNotices.h"

#include "composition/ZQMainViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderTitleView.h"
#include "home/ZQHomeRecorderView.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "server/RefreshFlagTool.h"
#include "server/SessionEvents.h"
#include "server/TarnUserManager.h"
#include "server/ZQDBTool.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"

#include <QJsonDocument>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Everything but the flag stays unset. The QVariant lets a test pass a number, a text or no value
// at all.
std::shared_ptr<ZQHomeDRInfoResult> summaryWithFlag(const QVariant& flag)
{
    auto summary = std::make_shared<ZQHomeDRInfoResult>();
    summary->setIsMaster(flag);
    return summary;
}

// Reads the stored login data instead of the user object in memory, so it shows that the flag was
// really written. A number and a text both come back as "1", and a missing entry as an empty
// string.
QString storedFlag()
{
    const QVariantMap data = UserDefaults::standard().objectForKey(QStringLiteral("data")).toMap();
    return data.value(QStringLiteral("isMaster")).toString();
}

} // namespace

TEST_F(HomeAppTest, TheManagerFlagAddsTheScopeItemOnceAndIsStored)
{
    signInHome(kSalesperson);
    ZQHomePageViewController* screen = home();
    // The salesperson: only the plus button; no company item for one company.
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1);
    // Kept to compare pointers later: adding the scope item must leave this very item in first
    // place.
    UIBarButtonItem* plusItem = screen->navigationItem()->rightBarButtonItems().first();
    EXPECT_EQ(plusItem->customView(), screen->plusButton());
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 0);
    // No flag: nothing changes.
    const QVariant before = TarnUserManager::shareUserManager().getLoginUser()->isMaster();
    screen->setResult(summaryWithFlag(QVariant()));
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1);
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginUser()->isMaster(), before);
    // The flag may come as a number or as text. Each pass starts with 0, which takes the bar back
    // to one item, so the second pass has to add the scope item afresh instead of finding the one
    // from the first.
    for (const QVariant& flag : {QVariant(1), QVariant(QStringLiteral("1"))}) {
        SCOPED_TRACE(flag.toString().toStdString());
        screen->setResult(summaryWithFlag(QVariant(0)));
        ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1);
        screen->setResult(summaryWithFlag(flag));
        const QList<UIBarButtonItem*> items = screen->navigationItem()->rightBarButtonItems();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items.first(), plusItem);
        EXPECT_EQ(storedFlag(), QStringLiteral("1"));
    }
    // The same flag again rebuilds nothing: a selected plus button stays.
    UIBarButtonItem* scopeItem = screen->navigationItem()->rightBarButtonItems().last();
    screen->plusButton()->setSelected(true);
    screen->setResult(summaryWithFlag(QVariant(1)));
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().last(), scopeItem);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().first()->customView(), screen->plusButton());
    EXPECT_TRUE(screen->plusButton()->isSelected());
}

TEST_F(HomeAppTest, ACompanyApplicationShowsTheCompanyItem)
{
    // One company and one pending application.
    platform.addCompany(QStringLiteral("62"), QStringLiteral("远山贸易"));
    // The application has to be in place before signing in, because the bar is checked right
    // afterwards without another reload.
    platform.addApplication(kSalesperson, QStringLiteral("62"));
    signInHome(kSalesperson);
    const QList<UIBarButtonItem*> left = home()->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 1);
}

TEST_F(HomeAppTest, TheToggleAsksForTheOtherFeedKeepingTheScope)
{
    signInHome(kManager);
    ZQHomeRecorderTitleView* toggle = home()->titleView();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(driver.findAllByText(QStringLiteral("首页")).size(), 1);
    // The scope is chosen empty and filled in afterwards through param(), so the toggle's request
    // has to be built from the scope the screen keeps. The wait then lets the request made by the
    // choice finish before the count is taken.
    home()->chooseScope(std::make_shared<ZQFrontPageParamSubModel>());
    home()->param()->sub()->setID(kDepartmentId);
    home()->param()->sub()->setType(QStringLiteral("3"));
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    int asked = backend.requestsTo(kSummaryPath).size();
    // The selected half takes no touch.
    EXPECT_FALSE(driver.tap(toggle->h_leftButton()) && backend.requestsTo(kSummaryPath).size() > asked);
    pump(50);
    EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked);
    ASSERT_TRUE(driver.tap(QStringLiteral("动态")));
    ASSERT_TRUE(waitForSummaries(asked + 1));
    const QJsonObject sent = summaryParams().last();
    // Only the feed changes to "2"; the department filled in above must still be in "sub".
    EXPECT_EQ(sent.value("type").toString(), QStringLiteral("2"));
    EXPECT_EQ(sent.value("sub").toObject().value("ID").toString(), kDepartmentId);
    EXPECT_EQ(home()->segIndex, 1);
    EXPECT_TRUE(toggle->h_rightButton()->isSelected());
    // The half just selected stops taking touches and the other one starts, so the same feed can't
    // be asked for twice in a row.
    EXPECT_FALSE(toggle->h_rightButton()->isUserInteractionEnabled());
    EXPECT_TRUE(toggle->h_leftButton()->isUserInteractionEnabled());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("home-toggle-dynamics.png")).isEmpty());
}

TEST_F(HomeAppTest, AStoredSummaryTurnsTheToggleOnTheMainThreadOnlyForItsFeed)
{
    signInHome(kSalesperson);
    ZQHomeRecorderTitleView* toggle = home()->titleView();
    // Posts from a worker thread and waits up to five seconds for it to end. The post is then
    // over, but its effect on the toggle may still be queued for the main thread, so callers have
    // to pump afterwards.
    auto postFromPool = [] {
        QThreadPool::globalInstance()->start([] {
            NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::HomeFeedStored::kName),
                                                     QVariant(QStringLiteral("0")));
        });
        QThreadPool::globalInstance()->waitForDone(5000);
    };
    // 记录 shown: "0" turns its touches off.
    toggle->h_leftButton()->setUserInteractionEnabled(true);
    postFromPool();
    ASSERT_TRUE(pumpUntil([toggle] { return !toggle->h_leftButton()->isUserInteractionEnabled(); }));
    EXPECT_TRUE(toggle->h_rightButton()->isUserInteractionEnabled());
    // 动态 shown: a late records store changes nothing.
    ASSERT_TRUE(driver.tap(QStringLiteral("动态")));
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    // The dynamics summary's own store has landed first.
    CrmRequestCommon::cacheQueue().waitUntilIdle();
    // Lets whatever that store queued for the main thread run now, so it can't be mistaken for an
    // effect of the late post below.
    pump(50);
    postFromPool();
    pump(50);
    // Had the late "0" been obeyed, the left half would be off as well as the right, and the
    // toggle would take no touch at all.
    EXPECT_TRUE(toggle->h_leftButton()->isUserInteractionEnabled());
    EXPECT_FALSE(toggle->h_rightButton()->isUserInteractionEnabled());
}

TEST_F(HomeAppTest, ChangesElsewhereReloadTheOwnView)
{
    signInHome(kManager);
    // Each pass chooses a department first. Without it the last request would lack "sub" anyway,
    // and the return to the own view would go untested.
    for (const char* name : {"switchQzId", "changeBusiness", "changeCustomerVC", "changeContact"}) {
        SCOPED_TRACE(name);
        auto sub = std::make_shared<ZQFrontPageParamSubModel>();
        sub->setID(kDepartmentId);
        home()->chooseScope(sub);
        ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
        const int asked = backend.requestsTo(kSummaryPath).size();
        NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
        ASSERT_TRUE(waitForSummaries(asked + 1));
        // The wait above is content with more requests than one, so the pump and the exact count
        // are what catch a second reload.
        pump(50);
        EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked + 1);
        EXPECT_FALSE(summaryParams().last().contains("sub"));
    }
}

TEST_F(HomeAppTest, TheReloadFlagReloadsOnceAtTheNextAppearance)
{
    signInHome(kSalesperson);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadHomePageRecordData());
    ZQMainViewController* main = mainScreen();
    // Going to the second tab and back makes the home screen appear again. The assertions inside
    // return from the lambda only, not from the test.
    auto showAgain = [&] {
        ASSERT_TRUE(driver.tap(main->tabBar()->itemViews().value(1)));
        ASSERT_TRUE(driver.tap(main->tabBar()->itemViews().value(0)));
        ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    };
    const int asked = backend.requestsTo(kSummaryPath).size();
    showAgain();
    // Appearing again doesn't reload by itself. The count goes asked, asked + 1 with the flag
    // raised, and stays at asked + 1 the third time because the reload has used the flag up.
    EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked);
    RefreshFlagTool::instance().setReloadHomePageRecordData(true);
    showAgain();
    EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked + 1);
    showAgain();
    EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked + 1);
}

TEST_F(HomeAppTest, TheMeTabBadgeFollowsTheUnreadCount)
{
    struct Case {
        std::optional<int> unread; // none: the request fails
        QString badge;
    };
    signInHome(kSalesperson);
    ZQMainViewController* main = mainScreen();
    UITabBarItem* me = main->tabBar()->items().value(ZQHomePageViewController::kMeTabIndex);
    ASSERT_NE(me, nullptr);
    // The order matters, as each case starts from the badge the last one left: 0 must clear "98",
    // the failed request must keep the "..." of 99, and 3 must replace it. The badge gives up
    // numbers at 99, while a tile still shows 99.
    const QList<Case> cases{{98, "98"}, {0, ""}, {99, "..."}, {std::nullopt, "..."}, {3, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge.toStdString());
        if (!c.unread)
            crm.failNext(kCountPath);
        else
            UnreadNotices::leave(notices, platform.user(kSalesperson).muid, *c.unread);
        const int asked = backend.requestsTo(kCountPath).size();
        ASSERT_TRUE(driver.tap(main->tabBar()->itemViews().value(1)));
        ASSERT_TRUE(driver.tap(main->tabBar()->itemViews().value(0)));
        // Both conditions are needed: just after the tap nothing may be in flight yet, so an idle
        // state alone could be the one from before the request.
        ASSERT_TRUE(pumpUntil([&] {
            return backend.requestsTo(kCountPath).size() > asked && HttpExchange::inFlight() == 0;
        }));
        if (!c.unread) {
            // The request path's own alert tells the failure.
            ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
            driver.answerAlert(0);
            // The alert has to be gone before the next case, which taps the tab bar again.
            ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() == nullptr; }));
        }
        EXPECT_EQ(me->badgeValue(), c.badge);
    }
}
