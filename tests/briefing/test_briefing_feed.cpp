// The briefing feed in the whole client, against the fake back end: its first
// load, paging, empty state, reloads, appearance settings and failures.
#include "BriefingAppTest.h"
#include "ScreenDriverTables.h"
#include "briefing/BriefingListController.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQSelectDateView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "device/Reachability.h"
#include "fieldwork/ZQWorkHomeVIewController.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Drives the briefing feed through the client with taps, header pulls and load-mores, then checks
// the requests that reached the fake back end against what the screen shows. A test puts its
// records into the fake first and opens the feed afterwards, because opening starts the first
// load. Feed requests are counted from 1, so number 1 is that first load and reloads or further
// pages follow it. The reload flag, the keyboard manager and the forced reachability are shared
// state outside the feed, and the tests read or set them directly.
const QString kFeedPath = QString::fromLatin1(CrmModel::kBriefingListPath);

class BriefingFeed : public BriefingAppTest {
protected:
    // Gives the user `count` numbered briefings dated today, under the ID and name the platform
    // knows for that phone. Call it before openFeed, or the first load may find no records.
    void ownBriefings(const QString& phone, int count)
    {
        crm.setBriefings(CrmModel::numberedBriefings(count, kToday, idOf(phone), platform.user(phone).name));
    }
    static bool footerHidden(BriefingListController* feed)
    {
        // A table without a footer counts as hidden, so the check holds whether the feed removes
        // its footer or hides it.
        RefreshFooter* footer = feed->iTableView()->refreshFooter();
        return !footer || footer->isHidden();
    }
    static bool headerSpins(BriefingListController* feed)
    {
        // A missing header counts as not spinning, so waiting for the spin to end cannot hang on a
        // null header.
        RefreshHeader* header = feed->iTableView()->refreshHeader();
        return header && header->isRefreshing();
    }
};

TEST_F(BriefingFeed, AManagersFirstAppearanceAsksTodaysOwnFirstPageAndShowsTheDataButton)
{
    // Seven records fit into one page of ten, so the first answer is also the last one.
    ownBriefings(kManager, 7);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->canNotSlideToPop());
    ASSERT_TRUE(waitForRows(feed, 7));
    // The optional can be opened unchecked here: rows have arrived, so a first request must have
    // been sent.
    const QJsonObject sent = *nthFeedParam(1);
    // The whole object is compared, so an extra key would fail as well; a first page therefore
    // carries no timestamp. The numbers travel as strings.
    const QJsonObject expected{{"option", QJsonObject{{"TimeType", "day"},
                                                      {"TimePeriod", kToday},
                                                      {"PagePerRows", "10"},
                                                      {"PageNum", "1"},
                                                      {"Type", "1"}}}};
    EXPECT_EQ(sent, expected);
    // Seven are all there is.
    EXPECT_TRUE(feed->iTableView()->refreshFooter()->isNoMoreData());
    // currentPage names the page to ask for next: page 1 is loaded, so it stands at 2.
    EXPECT_EQ(feed->currentPage, 2);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadBeiefingData());
    UIButton* data = feed->iDataAgregationBtn();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->isHidden());
    // The button is 40 points square, which leaves 60 - 40 = 20 points to its right and 104 - 40 =
    // 64 below it.
    EXPECT_EQ(data->frame(), QRectF(Style::kScreenWidth - 60, Style::kScreenHeight - 104, 40, 40));
    // It hangs on the feed's view and not on the table, so it stays in place while the cards
    // scroll.
    EXPECT_EQ(data->superview(), feed->view());
    EXPECT_EQ(feed->titleButton()->currentTitle(), QStringLiteral("我的简报"));
    // The grey strip stands above the first card only.
    EXPECT_EQ(feed->heightForHeaderInSection(feed->iTableView(), 0), 10);
    // The test calls the delegate method itself and no table takes the view over, so the test has
    // to free it.
    std::unique_ptr<UIView> strip(feed->viewForHeaderInSection(feed->iTableView(), 0));
    EXPECT_EQ(strip->backgroundColor(), Style::colorFromHex(QStringLiteral("#efeef4")));
    EXPECT_EQ(strip->frame().height(), 10);
    // While shown: no keyboard avoidance, a translucent bar.
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enable());
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
    EXPECT_TRUE(workNavigation()->navigationBar()->isTranslucent());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-feed-first-page.png")).isEmpty());
}

TEST_F(BriefingFeed, TheBarStartsAtTodayWithBackOnAndForwardOff)
{
    auto* feed = openFeed(kSalesperson);
    ASSERT_NE(feed, nullptr);
    ZQSelectDateView* bar = feed->iSelectDateView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), kToday);
    EXPECT_EQ(bar->iTimeBtn()->currentTitleColor(), Style::colorFromHex(QStringLiteral("#1cbf9b")));
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一天"));
    EXPECT_EQ(bar->iAfterDayBtn()->currentTitle(), QStringLiteral("后一天"));
    EXPECT_TRUE(bar->iBrforDayBtn()->isEnabled());
    EXPECT_EQ(bar->iBrforDayBtn()->alpha(), 1.0);
    // Today is the latest day the bar offers at the start, so forward is both disabled and dimmed.
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->iAfterDayBtn()->alpha(), 0.4);
    EXPECT_TRUE(ScreenDriver::isShown(bar->iTimeBtn()));
}

TEST_F(BriefingFeed, ASalespersonsFeedHidesTheDataButtonAndAnEmptyDayShowsTheEmptyPicture)
{
    auto* feed = openFeed(kSalesperson);
    ASSERT_NE(feed, nullptr);
    // Waiting for the request first tells a feed that did not ask from one that asked but did not
    // show its empty view.
    ASSERT_TRUE(backend.waitForRequest(kFeedPath));
    ASSERT_TRUE(pumpUntil([&] { return feed->iTableView()->backgroundView() == feed->nothingView(); }));
    EXPECT_TRUE(feed->iDataAgregationBtn()->isHidden());
    EXPECT_TRUE(footerHidden(feed));
    auto* picture = feed->nothingView()->iMageView();
    EXPECT_DOUBLE_EQ(picture->center().y(), feed->nothingView()->bounds().height() / 2);
    // The helper returns a description of what is out of place, empty when the picture sits right.
    // It runs again after a failure to put that text into the message.
    EXPECT_TRUE(pumpUntil([&] {
        return ScreenDriverTables::emptyViewMisplacement(feed->iTableView(), picture).isEmpty();
    })) << qPrintable(ScreenDriverTables::emptyViewMisplacement(feed->iTableView(), picture));
    // No strip over an empty feed.
    std::unique_ptr<UIView> strip(feed->viewForHeaderInSection(feed->iTableView(), 0));
    // An empty feed still returns a header view, one of zero size, and not null.
    EXPECT_EQ(strip->frame().size(), QSizeF(0, 0));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-feed-empty.png")).isEmpty());
}

TEST_F(BriefingFeed, LoadMoresAskTheNextPagesWithThePreviousStamp)
{
    // Four pages of ten leave one record over, so the footer must still offer more after page 4.
    ownBriefings(kManager, 41);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 10));
    QString stamp = feed->timestamp;
    EXPECT_EQ(stamp, QStringLiteral("bts1"));
    for (int page = 2; page <= 4; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(ScreenDriverTables::loadMore(driver, feed->iTableView()));
        // Each page costs one request, so the request number equals the page number.
        const std::optional<QJsonObject> asked = nthFeedParam(page);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->value("option").toObject().value("PageNum").toString(), QString::number(page));
        // The stamp was read after the previous page arrived; a feed that kept sending an older
        // one would fail here if the stamps differ.
        EXPECT_EQ(asked->value("timestampe").toString(), stamp);
        ASSERT_TRUE(waitForRows(feed, page * 10));
        EXPECT_EQ(feed->currentPage, page + 1);
        stamp = feed->timestamp;
    }
    EXPECT_FALSE(feed->iTableView()->refreshFooter()->isNoMoreData());
}

TEST_F(BriefingFeed, LaterAppearancesReloadOnlyWithTheFlagAndLeavingRestoresTheKeyboardAndBar)
{
    ownBriefings(kManager, 2);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 2));
    // A card opens its briefing's detail with a copy of the record.
    ASSERT_TRUE(driver.tap(card(feed, 1)->iTimeLabel()));
    auto* detail = workTopIs<ZQBriefingDetailViewController>();
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->iBriefingModel, nullptr);
    // Different pointers show that the detail holds its own record, so changes made there do not
    // reach the feed's list.
    EXPECT_NE(detail->iBriefingModel, feed->iListArray.at(1));
    EXPECT_EQ(detail->iBriefingModel->ID(), QStringLiteral("bf02"));
    // The detail keeps the feed's translucent bar and its keyboard manager off.
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enable());
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
    EXPECT_TRUE(workNavigation()->navigationBar()->isTranslucent());

    workNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    // A reload that must not happen gives nothing to wait for, so the loop runs on a while to let
    // a stray request show up.
    pump(200);
    EXPECT_EQ(feedRequests(), 1);

    // Raised before the card is opened, so the flag is already up when the feed appears again.
    RefreshFlagTool::instance().setReloadBeiefingData(true);
    ASSERT_TRUE(driver.tap(card(feed, 0)->iTimeLabel()));
    ASSERT_NE(workTopIs<ZQBriefingDetailViewController>(), nullptr);
    workNavigation()->popViewController(false);
    ASSERT_TRUE(backend.waitForRequest(kFeedPath, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([] { return !RefreshFlagTool::instance().reloadBeiefingData(); }));
    // The reload starts over at page 1, although currentPage already pointed to 2.
    EXPECT_EQ(nthFeedParam(2)->value("option").toObject().value("PageNum").toString(), QStringLiteral("1"));
}

TEST_F(BriefingFeed, ARefusedPullDownKeepsTheRowsAndToastsTheServersText)
{
    ownBriefings(kManager, 3);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 3));
    // Scripted after the first load has finished, so the failure hits the pull-down and not the
    // opening.
    crm.failNext(kFeedPath, CrmModel::ScriptedError, QStringLiteral("简报暂不可用"));
    feed->iTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("简报暂不可用")); }));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(feed); }));
    EXPECT_EQ(feed->iTableView()->numberOfRowsInSection(0), 3);
    // A refused reload leaves the paging alone too: the next load-more would still ask for page 2.
    EXPECT_EQ(feed->currentPage, 2);
}

TEST_F(BriefingFeed, OfflineOnlyTheRoadsAlertShows)
{
    ownBriefings(kManager, 3);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 3));
    Reachability::setForcedReachable(false);
    feed->iTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("网络连接中断，请检查网络"); }));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(feed); }));
    // The alert is the single report of the lost connection; a toast on top would tell the user
    // twice.
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_EQ(feed->iTableView()->numberOfRowsInSection(0), 3);
    // The forced state is static and outlives the feed, so it is put back here.
    Reachability::setForcedReachable(true);
}

TEST_F(BriefingFeed, AFailedReloadAfterAScopeChangeEmptiesTheFeedWithoutFooter)
{
    ownBriefings(kManager, 12);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 10));
    crm.failNext(kFeedPath, CrmModel::ScriptedError, QStringLiteral("稍后再试"));
    ASSERT_TRUE(chooseScopeRow(feed->titleButton(), QStringLiteral("提交给我的简报")));
    ASSERT_TRUE(backend.waitForRequest(kFeedPath, EventPump::kBoundMs, 2));
    // Unlike a refused pull-down, this failure clears the list: the ten rows belong to the scope
    // just left and must not stand under the new title.
    ASSERT_TRUE(waitForRows(feed, 0));
    EXPECT_EQ(feed->iTableView()->backgroundView(), feed->nothingView());
    EXPECT_TRUE(footerHidden(feed));
    EXPECT_FALSE(headerSpins(feed));
}

TEST_F(BriefingFeed, AnAnswerSupersededByAScopeChangeChangesNothingAndTheHeaderSpinsOn)
{
    auto own = CrmModel::numberedBriefings(3, kToday, idOf(kManager), QStringLiteral("王经理"));
    auto submitted = briefingBy(QStringLiteral("sub1"), kSalesperson);
    // Naming the manager in ScopeUser puts the salesperson's briefing into the scope of those
    // submitted to the manager, where it is the one record.
    submitted.record.insert(QStringLiteral("ScopeUser"),
                            QJsonArray{QJsonObject{{"ID", idOf(kManager)}, {"Name", "王经理"}}});
    own.append(submitted);
    crm.setBriefings(own);
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 3));
    // A fourth own briefing: an applied scope-"1" answer would show it.
    own.append(CrmModel::numberedBriefings(4, kToday, idOf(kManager), QStringLiteral("王经理")).last());
    // Changed after the first load, so the two scope-"1" answers differ: three rows before, four
    // if the late answer were applied.
    crm.setBriefings(own);
    // Held from here on, so the first load is not among the held requests: the pull-down is the
    // first and the scope change the second.
    FakeHold* feeds = backend.hold(kFeedPath);
    feed->iTableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(feeds->waitHeld(1));
    ASSERT_TRUE(chooseScopeRow(feed->titleButton(), QStringLiteral("提交给我的简报")));
    ASSERT_TRUE(feeds->waitHeld(2));
    // First load, pull-down and scope change make three.
    ASSERT_EQ(feedRequests(), 3);
    EXPECT_EQ(nthFeedParam(3)->value("option").toObject().value("Type").toString(), QStringLiteral("2"));
    // The answer to the scope-"1" reload arrives first and is dropped.
    feeds->releaseOne(0);
    // Two exchanges were open; when one is left, the old answer has run its course and the checks
    // below are not too early.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    EXPECT_TRUE(headerSpins(feed));
    // Three rows mean the dropped answer neither added the fourth briefing nor cleared the list.
    EXPECT_EQ(feed->iTableView()->numberOfRowsInSection(0), 3);
    feeds->release();
    ASSERT_TRUE(waitForRows(feed, 1));
    EXPECT_FALSE(headerSpins(feed));
    EXPECT_EQ(feed->iListArray.first()->ID(), QStringLiteral("sub1"));
}

} // namespace
