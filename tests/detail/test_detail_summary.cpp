// The summary request of the detail screens when answers come late: which
// answer may still change the screen and what it leaves for the other
// screens, and a screen whose object the server says is gone.
#include "DetailAppTest.h"

#include "detail/WXTHModel.h"
#include "foundation/UserDefaults.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/YMTextData.h"
#include "server/RefreshFlagTool.h"
#include "ui/RefreshFooter.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

const QString kDealSummary = QStringLiteral("/rest/tarnOpportunity/summary");
const QString kCustomerSummary = QStringLiteral("/rest/tarnAccount/summary");
const QString kRecordPage = QString::fromLatin1(CrmModel::kRecordPagePath);

class DetailSummaryTest : public DetailAppTest {
protected:
    // Reads the saved defaults directly, so a check on it sees what the screens left for one
    // another, not what one screen keeps in memory.
    static QVariant stored(const QString& key) { return UserDefaults::standard().objectForKey(key); }
    // Sets the rights that the scripted server gives for objects of `kind`. Calling it between two
    // requests gives their answers different rights, which is how the tests tell the answers
    // apart.
    void grant(int kind, const QVariantList& privileges)
    {
        crm.setPrivileges(kind, QJsonArray::fromVariantList(privileges));
    }
    // `count` records, the first `newer` of 2016-03-08, the rest of 2016-03-07.
    static QJsonArray recordsOf(int count, int newer)
    {
        QJsonArray records;
        for (int i = 0; i < count; ++i) {
            // recordsOf(30, 2) puts r0 and r1 on the newer day and r2 to r29 on the older one;
            // with `newer` 0 the whole list falls on 2016-03-07. The IDs follow the index, so a
            // row's ID tells its place in the arrival order.
            const bool isNewer = i < newer;
            records.append(QJsonObject{
                {QStringLiteral("ID"), QStringLiteral("r%1").arg(i)},
                {QStringLiteral("Content"), QStringLiteral("拜访记录%1").arg(i)},
                {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")},
                                                        {QStringLiteral("Name"), QStringLiteral("王五")}}},
                {QStringLiteral("Time"),
                 QJsonObject{{QStringLiteral("Date"), isNewer ? QStringLiteral("2016-03-08") : QStringLiteral("2016-03-07")},
                             {QStringLiteral("Time"), QStringLiteral("10:00")},
                             {QStringLiteral("Week"), isNewer ? QStringLiteral("星期二") : QStringLiteral("星期一")}}}});
        }
        return records;
    }
    // Counts the rows of all days together, so it can be compared with the number of records
    // loaded.
    static qsizetype rowsOf(DetailFrame* screen) { return screen->timeline().tableDataSource.size(); }
    static bool noMoreData(DetailFrame* screen) { return screen->tableView()->refreshFooter()->isNoMoreData(); }
};

// Two summary requests of one screen are answered in reverse order. The later request must win,
// both on the screen and in the stored rights.
TEST_F(DetailSummaryTest, AnAnswerSupersededByTheScreensNextRequestChangesNothing)
{
    const QVariantList first = grants(14, {1});
    const QVariantList second = grants(14, {13});
    grant(CrmModel::Deals, first);
    // Held before the screen opens, so that its very first request is caught.
    FakeHold* summaries = backend.hold(kDealSummary);
    auto* deal = qobject_cast<ZQBusinessDetailViewController*>(openDetail(1, QStringLiteral("d1")));
    ASSERT_NE(deal, nullptr);
    ASSERT_TRUE(summaries->waitHeld(1));
    // The pull-down's request, answered before the first one.
    grant(CrmModel::Deals, second);
    deal->headerRefreshing();
    ASSERT_TRUE(summaries->waitHeld(2));
    // Held requests are counted from 0 in order of arrival: 1 is the pull-down's request, and the
    // one made on opening stays held.
    summaries->releaseOne(1);
    // The screen's rights are a pointer that may still be null while no answer has been taken, so
    // it is tested before it is read.
    ASSERT_TRUE(pumpUntil([&] { return deal->privileges && *deal->privileges == second; }));
    ASSERT_TRUE(loaded());
    summaries->release();
    // The checks below would prove nothing before the old answer has been delivered, so the test
    // waits until no request is left.
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(deal->privileges, nullptr);
    EXPECT_EQ(*deal->privileges, second);
    EXPECT_EQ(stored(QStringLiteral("businessPrivileges")).toList(), second);
}

// Both deals store their rights under one key and share one refresh flag, so an answer for the
// closed deal A could overwrite what deal B has just set.
TEST_F(DetailSummaryTest, ALateAnswerOfAClosedScreenLeavesTheNewerObjectsRightsAndFlag)
{
    const QVariantList dealA = grants(14, {1, 8});
    const QVariantList dealB = grants(14, {9});
    grant(CrmModel::Deals, dealA);
    FakeHold* summaries = backend.hold(kDealSummary);
    ASSERT_NE(openDetail(1, QStringLiteral("dA")), nullptr);
    ASSERT_TRUE(summaries->waitHeld(1));
    // A is closed before its answer; B opens and is answered at once.
    ASSERT_TRUE(onCrmRoot());
    grant(CrmModel::Deals, dealB);
    ASSERT_NE(openDetail(1, QStringLiteral("dB"), false), nullptr);
    // A's request is still held after its screen has closed, so B's is the second one, index 1 in
    // the release below.
    ASSERT_TRUE(summaries->waitHeld(2));
    summaries->releaseOne(1);
    // The wait ends when B's rights are stored; from here a change back to dealA can come only
    // from A's answer.
    ASSERT_TRUE(pumpUntil([&] { return stored(QStringLiteral("businessPrivileges")).toList() == dealB; }));
    ASSERT_TRUE(loaded());
    // Raised by a change made after B's answer: A's answer must not lower it.
    RefreshFlagTool::instance().setReloadBusinessRecordData(true);
    summaries->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(stored(QStringLiteral("businessPrivileges")).toList(), dealB);
    EXPECT_TRUE(RefreshFlagTool::instance().reloadBusinessRecordData());
    // The flag belongs to a shared instance that outlives this test, so it is lowered again.
    RefreshFlagTool::instance().setReloadBusinessRecordData(false);
}

TEST_F(DetailSummaryTest, AScreenWhoseObjectIsGoneLeavesItsStack)
{
    enum Meanwhile { Nothing, PushedOver, Closed, Superseded };
    // `stays` says whether the detail screen is expected on the stack at the end. The "closed"
    // case checks that a late refusal takes nothing more off the stack, and "another code" that a
    // failure alone does not close the screen.
    const struct {
        const char* name;
        int code;
        Meanwhile meanwhile;
        bool stays;
    } cases[] = {
        {"on top", -108, Nothing, false},
        {"under a pushed screen", -108, PushedOver, false},
        {"closed", -108, Closed, false},
        {"superseded by a pull-down", -108, Superseded, true},
        {"another code", CrmModel::ScriptedError, Nothing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(onCrmRoot());
        backend.clearLog();
        UINavigationController* navigation = crmNavigation();
        // Taken before the detail screen opens, as the bottom of the stack expected at the end.
        UIViewController* root = crmTop();
        // The refusal is held until the screen has been pushed over, closed or pulled down.
        FakeHold* summaries = backend.hold(kCustomerSummary);
        // The failure is used up by one request. In the superseded case the request made on
        // opening gets it, and the pull-down's is answered normally.
        crm.failNext(kCustomerSummary, c.code, QStringLiteral("客户已删除"));
        // A QPointer turns null when its object is deleted, so the end of the loop can ask whether
        // the screen was destroyed without touching a dead pointer.
        QPointer<UIViewController> detail = openDetail(0, QStringLiteral("a1"), false);
        ASSERT_FALSE(detail.isNull());
        ASSERT_TRUE(summaries->waitHeld(1));
        QPointer<UIViewController> over;
        if (c.meanwhile == PushedOver) {
            over = new UIViewController;
            navigation->pushViewController(over, false);
        } else if (c.meanwhile == Closed) {
            navigation->popViewController(false);
        } else if (c.meanwhile == Superseded) {
            qobject_cast<ZQListViewController*>(detail.data())->headerRefreshing();
            // The pull-down's answer comes first.
            ASSERT_TRUE(summaries->waitHeld(2));
            summaries->releaseOne(1);
            // One request waiting and one in flight means that the two are the same request, the
            // held refusal, and that the pull-down's answer has been dealt with.
            ASSERT_TRUE(pumpUntil([&] { return summaries->waiting() == 1 && HttpExchange::inFlight() == 1; }));
        }
        summaries->release();
        ASSERT_TRUE(waitIdle());
        // Built from the bottom up. With a screen pushed over it, the detail screen has to vanish
        // from the middle, leaving the root and the pushed screen.
        QList<UIViewController*> expected{root};
        if (c.stays)
            expected.append(detail.data());
        if (c.meanwhile == PushedOver)
            expected.append(over.data());
        // A screen whose object is gone leaves half a second after the refusal.
        if (c.stays)
            pump(700);
        else
            pumpUntil([&] { return navigation->viewControllers() == expected; });
        // The result of the wait above is not checked, because this comparison reports a stack
        // that never got there. A screen that stays is watched for 700 ms, longer than the half
        // second after which it would have left.
        EXPECT_EQ(navigation->viewControllers(), expected);
        if (!c.stays) {
            // Off the stack is not enough: the screen must also be deleted, so nothing may go on
            // holding it.
            EXPECT_TRUE(pumpUntil([&] { return detail.isNull(); }));
        }
        EXPECT_TRUE(loaded());
    }
}

TEST_F(DetailSummaryTest, TheSummaryFillsTheTimelineAndThePullUpPagesOn)
{
    crm.setObjectRecords(CrmModel::Customers, QStringLiteral("a1"), recordsOf(30, 2));
    auto* customer = qobject_cast<DetailFrame*>(openDetail(0, QStringLiteral("a1")));
    ASSERT_NE(customer, nullptr);
    // 30 records exist, but the summary brings the first page of 25.
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 25; }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(customer->timeline().sections, (QStringList{"2016-03-08", "2016-03-07"}));
    EXPECT_EQ(customer->timeline().dayTitle(0), QStringLiteral("2016-03-08  星期二"));
    EXPECT_EQ(customer->tableView()->numberOfSections(), 2);
    // 25 rows less the two of 2016-03-08.
    EXPECT_EQ(customer->tableView()->numberOfRowsInSection(1), 23);
    // `currentPage` is the page to ask for next, not the one shown last; the pull-up below sends
    // this 2.
    EXPECT_EQ(customer->currentPage, 2);
    // The first page came back full, so the footer must still offer more.
    EXPECT_FALSE(noMoreData(customer));
    ASSERT_NE(customer->headModel, nullptr);
    EXPECT_EQ(customer->headModel->customer_userID(), "a1");
    EXPECT_EQ(customer->headModel->customer_cjje(), QStringLiteral("成交金额￥0"));
    EXPECT_EQ(customer->headModel->customer_stage(), QStringLiteral("未开始"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-customer-records.png")).isEmpty());

    // Drops the requests made on opening, so the one found below is the pull-up's.
    backend.clearLog();
    customer->footerRefreshing();
    const std::optional<RecordedRequest> request = backend.waitForRequest(kRecordPage);
    ASSERT_TRUE(request.has_value());
    const QJsonObject param = CrmModel::paramOf(*request);
    // In the order of the keys below. objType is the server's number, 1 for a customer and 4 for a
    // deal, and not the 0 or 1 given to openDetail. The values must be JSON strings, since
    // toString() gives an empty string for a number.
    const QStringList expected{"2", "25", "3", "1", "a1", "ts0"};
    QStringList sent;
    for (const char* key : {"page", "rowsPerPage", "type", "objType", "ID", "timestamp"})
        sent.append(param.value(QString::fromLatin1(key)).toString());
    EXPECT_EQ(sent, expected);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 30; }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(customer->currentPage, 3);
    // Five came back: no more to load. The day keeps its rows in arrival order.
    EXPECT_TRUE(noMoreData(customer));
    // The older day had r2 to r24 in rows 0 to 22; r25 to r29 follow in rows 23 to 27, so row n
    // holds r(n + 2).
    const auto last = customer->timeline().rowAt(1, 27);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->messageBody()->posterID(), "r29");
}

// 60 records make pages of 25, 25 and 10. Page 2 fails once and is asked for again; page 3 is
// overtaken by a pull-down.
TEST_F(DetailSummaryTest, AFailedPageIsAskedAgainAndALatePageOfOldRowsIsDropped)
{
    crm.setObjectRecords(CrmModel::Deals, QStringLiteral("d1"), recordsOf(60, 0));
    auto* deal = qobject_cast<DetailFrame*>(openDetail(1, QStringLiteral("d1")));
    ASSERT_NE(deal, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(deal) == 25; }));
    ASSERT_TRUE(loaded());
    backend.clearLog();
    crm.failNext(kRecordPage);
    deal->footerRefreshing();
    ASSERT_TRUE(backend.waitForRequest(kRecordPage).has_value());
    ASSERT_TRUE(loaded());
    // The page number moves on when a page arrives, not when it is asked for. Otherwise the next
    // pull-up would skip records 26 to 50.
    EXPECT_EQ(deal->currentPage, 2);
    EXPECT_EQ(rowsOf(deal), 25);
    deal->footerRefreshing();
    // Waits for the second request to this path since the log was cleared; the first is the one
    // that failed.
    const std::optional<RecordedRequest> again = backend.waitForRequest(kRecordPage, EventPump::kBoundMs, 2);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(CrmModel::paramOf(*again).value(QStringLiteral("page")).toString(), "2");
    EXPECT_EQ(CrmModel::paramOf(*again).value(QStringLiteral("objType")).toString(), "4");
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(deal) == 50; }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(deal->currentPage, 3);
    // A page asked for before a pull-down's summary comes back after it.
    FakeHold* page = backend.hold(kRecordPage);
    deal->footerRefreshing();
    ASSERT_TRUE(page->waitHeld());
    // The failed request, its repeat, and the held one for page 3.
    ASSERT_EQ(backend.requestsTo(kRecordPage).size(), 3);
    // Summaries are not held here, so this one is answered at once and takes the timeline from 50
    // rows back to 25.
    deal->headerRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(deal) == 25; }));
    page->release();
    ASSERT_TRUE(waitIdle());
    // Appending the late page's 10 records would give 35 rows, with records 26 to 50 missing
    // between them.
    EXPECT_EQ(rowsOf(deal), 25);
    EXPECT_EQ(deal->currentPage, 2);
}

TEST_F(DetailSummaryTest, TheNetworksSummaryReplacesTheCachedOneWhole)
{
    // The IDs carry the list's length, c3-0 to c3-2 against c2-0 and c2-1, so the cached and the
    // network's records have none in common.
    auto dated = [](const QStringList& dates) {
        QJsonArray records;
        for (int i = 0; i < dates.size(); ++i)
            records.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c%1-%2").arg(dates.size()).arg(i)},
                                       {QStringLiteral("Content"), QStringLiteral("记录")},
                                       {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), dates.at(i)}}}});
        return records;
    };
    const QVariantList cachedRights = grants(10, {1});
    const QVariantList networkRights = grants(10, {8});
    crm.setObjectRecords(CrmModel::Customers, QStringLiteral("a1"), dated({"2016-03-07", "2016-03-06", "2016-03-06"}));
    grant(CrmModel::Customers, cachedRights);
    auto* first = qobject_cast<DetailFrame*>(openDetail(0, QStringLiteral("a1")));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(first) == 3; }));
    ASSERT_TRUE(loaded());
    pump(300);
    // Opened again: the cached summary at once, then the network's.
    crm.setObjectRecords(CrmModel::Customers, QStringLiteral("a1"), dated({"2016-03-08", "2016-03-08"}));
    grant(CrmModel::Customers, networkRights);
    // Holding the network's answer leaves the cached summary alone on the screen long enough to be
    // checked.
    FakeHold* summary = backend.hold(kCustomerSummary);
    auto* again = qobject_cast<DetailFrame*>(openDetail(0, QStringLiteral("a1")));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(again) == 3; }));
    EXPECT_EQ(again->timeline().sections, (QStringList{"2016-03-07", "2016-03-06"}));
    // Raised after the cached summary is shown, so that the lowering checked below can come only
    // from the network's answer.
    RefreshFlagTool::instance().setReloadCustomRecordData(true);
    ASSERT_TRUE(summary->waitHeld());
    summary->release();
    // Two rows, not five: the cached rows are replaced and not added to.
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(again) == 2; }));
    EXPECT_EQ(again->timeline().sections, (QStringList{"2016-03-08"}));
    // Two summaries were shown, yet the next page is still the second, because neither counts as a
    // further page.
    EXPECT_EQ(again->currentPage, 2);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadCustomRecordData());
    EXPECT_EQ(stored(QStringLiteral("customPrivileges")).toList(), networkRights);
}

} // namespace
