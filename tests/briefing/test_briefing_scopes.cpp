// The feed's scope menu and the choice of persons, in the whole client.
#include "BriefingAppTest.h"
#include "PickerStrip.h"
#include "ScreenDriverTables.h"
#include "briefing/BriefingListController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Drives the feed's scope menu and the person picker by touch and judges the result by the
// requests that reach the backend on this path. A test first lets the feed load, then changes or
// leaves the scope, and compares the number of requests and the option object of the newest one.
// The scope strings are "1" for the user's own briefings, "2" for those submitted to them and "3"
// for chosen persons.
const QString kFeedPath = QString::fromLatin1(CrmModel::kBriefingListPath);

class BriefingScopes : public BriefingAppTest {
protected:
    void SetUp() override
    {
        BriefingAppTest::SetUp();
        CrmModel::Colleague first;
        first.id = QStringLiteral("u31");
        first.name = QStringLiteral("周同事");
        CrmModel::Colleague second;
        second.id = QStringLiteral("u32");
        second.name = QStringLiteral("吴同事");
        crm.setColleagues({first, second});
    }
    // n counts from 1. A request that never came gives an empty object, so the comparisons that
    // expect a value fail instead of reading an empty optional.
    QJsonObject optionOf(int n) { return nthFeedParam(n).value_or(QJsonObject()).value("option").toObject(); }
    // Opens the scope menu and taps its row `text`.
    bool tapMenuRow(BriefingListController* feed, const QString& text)
    {
        if (!driver.tap(feed->titleButton()) || !pumpUntil([&] { return feed->isTypeChooseOpen(); }))
            return false;
        // The menu may report itself open while still moving; the pause lets its rows come to rest
        // before one is touched.
        pump(400);
        return ScreenDriverTables::tapRow(driver, qobject_cast<ZQTypeChooseViewController*>(feed->typeChooseController())->tableView(), text);
    }
    // Null when the menu row could not be tapped or when the top screen is not the picker, so
    // callers assert on the result.
    ZQCompanyContactListController* openPicker(BriefingListController* feed)
    {
        if (!tapMenuRow(feed, QStringLiteral("按人员查看")))
            return nullptr;
        return workTopIs<ZQCompanyContactListController>();
    }
};

TEST_F(BriefingScopes, TheMenuOffersThreeScopesAndTheShownOneOnlyClosesIt)
{
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kFeedPath));
    pump(100);
    ASSERT_TRUE(driver.tap(feed->titleButton()));
    ASSERT_TRUE(pumpUntil([&] { return feed->isTypeChooseOpen(); }));
    EXPECT_EQ(qobject_cast<ZQTypeChooseViewController*>(feed->typeChooseController())->objType, 3U);
    EXPECT_EQ(qobject_cast<ZQTypeChooseViewController*>(feed->typeChooseController())->dataArray,
              QStringList({QStringLiteral("我的简报"), QStringLiteral("提交给我的简报"), QStringLiteral("按人员查看")}));
    EXPECT_TRUE(feed->titleButton()->isSelected());
    pump(400);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-feed-scope-menu.png")).isEmpty());
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, qobject_cast<ZQTypeChooseViewController*>(feed->typeChooseController())->tableView(), QStringLiteral("我的简报")));
    ASSERT_TRUE(pumpUntil([&] { return !feed->isTypeChooseOpen(); }));
    // Gives an unwanted reload time to arrive; without the pause the count of 1 could pass too
    // early.
    pump(200);
    EXPECT_EQ(feedRequests(), 1);
    EXPECT_FALSE(feed->titleButton()->isSelected());
    EXPECT_EQ(feed->scope, QStringLiteral("1"));

    ASSERT_TRUE(chooseScopeRow(feed->titleButton(), QStringLiteral("提交给我的简报")));
    ASSERT_TRUE(backend.waitForRequest(kFeedPath, EventPump::kBoundMs, 2));
    const QJsonObject second = optionOf(2);
    EXPECT_EQ(second.value("Type").toString(), QStringLiteral("2"));
    // A new scope starts its paging afresh: page 1, no timestampe from the former list, and no
    // UserID, which belongs to the choice of persons.
    EXPECT_EQ(second.value("PageNum").toString(), QStringLiteral("1"));
    EXPECT_FALSE(nthFeedParam(2)->contains("timestampe"));
    EXPECT_FALSE(second.contains("UserID"));
    EXPECT_EQ(feed->titleButton()->currentTitle(), QStringLiteral("提交给我的简报"));
}

TEST_F(BriefingScopes, TwoChosenColleaguesAreAskedInOrderUnderTheirTitleWithTheUserLocked)
{
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kFeedPath));
    pump(100);
    // The second round starts with scope "3" already shown. Choosing it again must still open the
    // picker, with none of the first round's persons kept, and submitting must send a new request.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* picker = openPicker(feed);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isSingleSelect());
        EXPECT_TRUE(picker->amountLimit());
        // It opens with nobody chosen, the user locked.
        EXPECT_TRUE(picker->selectedUsers().isEmpty());
        // Asserted before first() is called, which needs a list that is not empty.
        ASSERT_EQ(picker->cannotReSelectUsers().size(), 1);
        EXPECT_EQ(recordCast<ZQContactModel>(picker->cannotReSelectUsers().first())->ID(), idOf(kManager));
        ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("吴同事")) != nullptr; }));
        ASSERT_TRUE(driver.tap(QStringLiteral("吴同事")));
        ASSERT_TRUE(driver.tap(QStringLiteral("周同事")));
        // Read just before submitting, so that request before + 1 is the one this choice causes:
        // the second request in round 0, the third in round 1.
        const int before = feedRequests();
        ASSERT_TRUE(driver.tap(pickerSubmitButton(picker)));
        ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
        ASSERT_TRUE(backend.waitForRequest(kFeedPath, EventPump::kBoundMs, before + 1));
        const QJsonObject option = optionOf(before + 1);
        EXPECT_EQ(option.value("Type").toString(), QStringLiteral("3"));
        // The order is that of the taps, u32 then u31. The colleagues were set up the other way
        // round, so a list in stored order would fail here.
        EXPECT_EQ(option.value("UserID").toArray(), QJsonArray({"u32", "u31"}));
        EXPECT_EQ(option.value("PageNum").toString(), QStringLiteral("1"));
        EXPECT_EQ(feed->titleButton()->currentTitle(), QStringLiteral("按人员查看"));
        EXPECT_EQ(feed->scope, QStringLiteral("3"));
        pump(100);
    }
}

TEST_F(BriefingScopes, LeavingThePickerKeepsTheScopeAndItsPaging)
{
    // Fifteen briefings fill a first page of ten and leave five for the second, so the rows go
    // from 10 to 15 when more are loaded.
    crm.setBriefings(CrmModel::numberedBriefings(15, kToday, idOf(kManager), QStringLiteral("王经理")));
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 10));
    ASSERT_NE(openPicker(feed), nullptr);
    // Goes back without submitting. The title, the scope and the loaded rows must stay, and no
    // request may follow.
    workNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    pump(200);
    EXPECT_EQ(feedRequests(), 1);
    EXPECT_EQ(feed->scope, QStringLiteral("1"));
    EXPECT_EQ(feed->titleButton()->currentTitle(), QStringLiteral("我的简报"));
    EXPECT_EQ(feed->iTableView()->numberOfRowsInSection(0), 10);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, feed->iTableView()));
    ASSERT_TRUE(backend.waitForRequest(kFeedPath, EventPump::kBoundMs, 2));
    const QJsonObject option = optionOf(2);
    EXPECT_EQ(option.value("Type").toString(), QStringLiteral("1"));
    // Page 2 shows that the paging went on from where it was; a feed reset by the picker would ask
    // for page 1 again, without the timestampe checked next.
    EXPECT_EQ(option.value("PageNum").toString(), QStringLiteral("2"));
    EXPECT_EQ(nthFeedParam(2)->value("timestampe").toString(), QStringLiteral("bts1"));
    ASSERT_TRUE(waitForRows(feed, 15));
}

} // namespace
