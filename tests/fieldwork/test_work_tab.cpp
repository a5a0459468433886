// The work tab in the whole client against the fake back end: its fixed
// rows, the links the service hands each user, the cache and the company
// switch, and what every row opens.
#include "ManualTimerClock.h"
#include "WorkAppTest.h"
#include "briefing/BriefingListController.h"
#include "crm/ZQWebViewController.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "kits/cells/ZQCrmHomeTableViewCell.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/TarnUserManager.h"
#include "server/ZQDBTool.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Drives the work tab through requests, company switches and taps, and checks the rows it shows.
// Links set on the fake service decide how it answers the tab's next request, and posting
// switchQzId makes the tab ask again. The table is then read back as texts and compared with the
// three fixed rows plus the expected links. Answers also reach a cache through a queue of its own,
// so tests that read the cache or rely on it wait for that queue first.
const QString kLinks = QString::fromLatin1(CrmModel::kWebLinksPath);
const QString kMqr = QStringLiteral("https://mqr.example.com/m");
const QString kHx = QStringLiteral("https://hx.example.com/h");
const QString kTt = QStringLiteral("https://tt.example.com/t");

class WorkTab : public WorkAppTest {
protected:
    // Every shown row as "title/image", section after section.
    static QStringList menu(ZQWorkHomeVIewController* tab)
    {
        QStringList rows;
        UITableView* table = tab->tableView();
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                // A cell of another class gives an empty entry instead of being skipped, so the
                // list keeps its length and the comparison fails at that row.
                auto* shown = qobject_cast<ZQCrmHomeTableViewCell*>(cell(table, row, section));
                rows.append(shown ? shown->titleLabel()->text() + u'/' + shown->headImageView()->image().name()
                                  : QString());
            }
        return rows;
    }
    // The expected menu: the fixed rows come first, whatever the links are, and an empty list
    // stands for a tab without links.
    static QStringList withFixed(const QStringList& links)
    {
        return QStringList{QStringLiteral("外勤/img_201"), QStringLiteral("轨迹/img_202"), QStringLiteral("简报/img_6")} +
               links;
    }
    // Counts since the back end started recording, so a test that looks for a new request compares
    // with a count taken earlier.
    int linkRequests() const { return int(backend.requestsTo(kLinks).size()); }
    // The menu built again, as a company switch builds it; waits for its answer.
    bool reload(ZQWorkHomeVIewController* tab)
    {
        // Taken before the post, because the load's request is already in the count: with 1
        // before, the wait is for the second.
        const int before = linkRequests();
        NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
        if (!backend.waitForRequest(kLinks, EventPump::kBoundMs, before + 1))
            return false;
        // The wait above ends when the request arrives, not when its answer is shown; this gives
        // the answer time to reach the table.
        pump(100);
        return tab->firstPageLoads() > 0;
    }
    static void waitForCacheWrites() { CrmRequestCommon::cacheQueue().waitUntilIdle(); }
};

TEST_F(WorkTab, TheDemoAccountSeesTheFixedRowsOnlyAndAsksNothing)
{
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    // The load's own request has to be counted before the demo key is set, or the final count of 1
    // would prove nothing about the switch.
    ASSERT_TRUE(pumpUntil([&] { return linkRequests() == 1; }));
    UserDefaults::standard().setObject(QString::fromLatin1(TarnUserManager::kSimulateExperienceKey), 1);
    // A link is on offer, so a request made by mistake would show up as a fourth row as well as in
    // the count.
    crm.setWebLinks(kManager, QJsonObject{{"HXurl", kHx}});
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    // No request is expected, so there is no event to wait for and a fixed time has to pass
    // instead.
    pump(200);
    // Nothing between setting the key and this line can return early, so the shared defaults do
    // not keep it after the test.
    UserDefaults::standard().removeObjectForKey(QString::fromLatin1(TarnUserManager::kSimulateExperienceKey));
    EXPECT_EQ(linkRequests(), 1);
    EXPECT_EQ(menu(tab), withFixed({}));
    EXPECT_EQ(tab->tableView()->numberOfSections(), 1);
}

TEST_F(WorkTab, TheLinksOfTheAnswerShowInTheirOrderOnlyWhenPresent)
{
    struct Case {
        const char* name;
        QJsonObject links;
        QStringList rows;
    };
    // An empty text counts as no link. QJsonObject keeps its keys sorted (HXurl, MQRurl, TTurl),
    // so the last case, which expects MQRurl's row first, shows that the tab sets the order.
    const QList<Case> cases{
        {"none", QJsonObject{}, {}},
        {"empty texts", QJsonObject{{"MQRurl", ""}, {"HXurl", ""}}, {}},
        {"only HXurl", QJsonObject{{"HXurl", kHx}}, {QStringLiteral("Corvane红人/img_8")}},
        {"all three",
         QJsonObject{{"TTurl", kTt}, {"HXurl", kHx}, {"MQRurl", kMqr}},
         {QStringLiteral("微Corvane/img_7"), QStringLiteral("Corvane红人/img_8"), QStringLiteral("Corvane头条/img_9")}},
    };
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    // At load one link request, for the user's own ID.
    ASSERT_TRUE(pumpUntil([&] { return linkRequests() == 1; }));
    // Leaves time for a second request at load to appear, which the unchanged count then rules
    // out.
    pump(100);
    EXPECT_EQ(linkRequests(), 1);
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(paramOf(backend.requestsTo(kLinks).first()), (QJsonObject{{"user", user->ID()}}));
    EXPECT_EQ(menu(tab), withFixed({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crm.setWebLinks(kManager, c.links);
        ASSERT_TRUE(reload(tab));
        // The first two cases expect the menu that is already there, so this poll passes at once
        // for them; it is the wait inside reload() that gives them meaning.
        ASSERT_TRUE(pumpUntil([&] { return menu(tab) == withFixed(c.rows); })) << menu(tab).join(u' ').toStdString();
        // Without links the second section is absent, not empty.
        EXPECT_EQ(tab->tableView()->numberOfSections(), c.rows.isEmpty() ? 1 : 2);
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-tab-links.png")).isEmpty());
}

TEST_F(WorkTab, ALaterAnswerWithOneLinkShowsOneRowAndKeepsTheOtherLinks)
{
    crm.setWebLinks(kManager, QJsonObject{{"MQRurl", kMqr}, {"HXurl", kHx}, {"TTurl", kTt}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    // value(1) gives an empty list while there is no second section, so polling before the answer
    // is harmless.
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.value(1).size() == 3; }));
    const QString hx2 = QStringLiteral("https://hx.example.com/second");
    crm.setWebLinks(kManager, QJsonObject{{"HXurl", hx2}});
    ASSERT_TRUE(reload(tab));
    ASSERT_TRUE(pumpUntil([&] { return menu(tab) == withFixed({QStringLiteral("Corvane红人/img_8")}); }));
    // The rows follow the latest answer, but a link missing from it keeps its earlier value in the
    // tab's field.
    EXPECT_EQ(tab->MQRurl, kMqr);
    EXPECT_EQ(tab->TTurl, kTt);
    EXPECT_EQ(tab->HXurl, hx2);
    ASSERT_TRUE(driver.tap(QStringLiteral("Corvane红人")));
    auto* page = workTopIs<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->showTitle(), QStringLiteral("Corvane红人"));
    EXPECT_EQ(page->showURL(), hx2);
}

TEST_F(WorkTab, ACachedAnswerShowsAtOnceAndAFailureThenLeavesTheFixedRows)
{
    crm.setWebLinks(kManager, QJsonObject{{"HXurl", kHx}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.size() == 2; }));
    // The switch below shows what the cache holds, so the first answer must be written before it.
    waitForCacheWrites();
    ASSERT_TRUE(ZQDBTool::getCrmMenuData());
    crm.failNext(kLinks);
    // Holding the request keeps its failure back, so the menu can be checked between asking and
    // failing.
    FakeHold* links = backend.hold(kLinks);
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    // The cached links, before the request is answered.
    EXPECT_EQ(menu(tab), withFixed({QStringLiteral("Corvane红人/img_8")}));
    ASSERT_TRUE(links->waitHeld());
    EXPECT_EQ(menu(tab), withFixed({QStringLiteral("Corvane红人/img_8")}));
    links->release();
    // The failure takes away the links section the cache had filled: two sections become one.
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.size() == 1; }));
    EXPECT_EQ(menu(tab), withFixed({}));
}

TEST_F(WorkTab, ASwitchAsksAgainAndAnEarlierAnswerArrivingLastIsDropped)
{
    crm.setWebLinks(kManager, QJsonObject{{"MQRurl", kMqr}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.size() == 2; }));
    waitForCacheWrites();
    const int before = linkRequests();
    // The first switch is answered slowly, with the links of then.
    crm.setWebLinks(kManager, QJsonObject{{"TTurl", kTt}});
    FakeHold* links = backend.hold(kLinks);
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    // The first request must have arrived before the links change, or it would be answered with
    // the second switch's links.
    ASSERT_TRUE(links->waitHeld(1));
    crm.setWebLinks(kManager, QJsonObject{{"HXurl", kHx}});
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    ASSERT_TRUE(links->waitHeld(2));
    ASSERT_EQ(backend.requestsTo(kLinks).size(), before + 2);
    // Held requests are counted from 0, so this answers the second switch while the first still
    // waits; its HXurl row appears next.
    links->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return menu(tab) == withFixed({QStringLiteral("Corvane红人/img_8")}); }));
    // Now the first switch's answer goes out, carrying TTurl, after the newer one has been shown.
    links->release();
    ASSERT_TRUE(waitIdle());
    waitForCacheWrites();
    EXPECT_EQ(menu(tab), withFixed({QStringLiteral("Corvane红人/img_8")}));
    // Fields outlive later answers that lack them, so an empty TTurl shows that the late answer
    // was dropped before it set anything.
    EXPECT_TRUE(tab->TTurl.isEmpty());
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    for (const RecordedRequest& asked : backend.requestsTo(kLinks))
        EXPECT_EQ(paramOf(asked).value("user").toString(), user->ID());
    // Only the latest request's links enter the cache.
    ASSERT_TRUE(ZQDBTool::getCrmMenuData());
    EXPECT_EQ(ZQDBTool::getCrmMenuData()->HXurl(), kHx);
    EXPECT_TRUE(ZQDBTool::getCrmMenuData()->TTurl().isEmpty());
}

TEST_F(WorkTab, RowsSixtyHighUnderTwentyPointHeadersAndTheArrowStaysASecond)
{
    crm.setWebLinks(kManager, QJsonObject{{"MQRurl", kMqr}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.size() == 2; }));
    UITableView* table = tab->tableView();
    for (int section = 0; section < 2; ++section) {
        EXPECT_EQ(tab->heightForHeaderInSection(table, section), 20);
        UIView* header = tab->viewForHeaderInSection(table, section);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->frame().height(), 20);
        EXPECT_EQ(header->backgroundColor(), Style::colorFromHex(QStringLiteral("#efeef4")));
        // The header was asked for directly and not handed to the table, so the test has to delete
        // it.
        delete header;
        EXPECT_EQ(tab->heightForRowAtIndexPath(table, IndexPath(section, 0)), 60);
    }
    // Set up before the tap, so that the arrow's timer runs on this clock and no real second has
    // to pass.
    ManualTimerClock clock;
    auto* row = qobject_cast<ZQCrmHomeTableViewCell*>(cell(table, 2, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("简报")));
    EXPECT_TRUE(row->arrowBtn()->isSelected());
    // 0.9 s is just short of the second; the 0.2 s that follow make 1.1 s and bring the arrow
    // back.
    clock.advance(0.9);
    EXPECT_TRUE(row->arrowBtn()->isSelected());
    clock.advance(0.2);
    EXPECT_FALSE(row->arrowBtn()->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(WorkTab, EachRowOpensItsScreen)
{
    // The script link is not empty, so it still gets a row, and the section holds two; it is
    // refused on opening.
    crm.setWebLinks(kManager, QJsonObject{{"MQRurl", kMqr}, {"TTurl", QStringLiteral("javascript:alert(1)")}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.value(1).size() == 2; }));

    ASSERT_TRUE(driver.tap(QStringLiteral("外勤")));
    ASSERT_NE(workTopIs<ZQWorkViewController>(), nullptr);
    // Each tap looks for a row by its text, so the tab has to be on top again before the next one.
    ASSERT_TRUE(backTo(tab));

    ASSERT_TRUE(driver.tap(QStringLiteral("轨迹")));
    auto* traces = workTopIs<ZQTraceListViewController>();
    ASSERT_NE(traces, nullptr);
    EXPECT_EQ(traces->title(), QStringLiteral("我的轨迹"));
    // Checked on the shared navigation bar, whose state belongs to the whole stack and not to the
    // traces screen alone.
    EXPECT_FALSE(workNavigation()->navigationBar()->isTranslucent());
    EXPECT_FALSE(workNavigation()->isNavigationBarHidden());
    ASSERT_TRUE(backTo(tab));

    ASSERT_TRUE(driver.tap(QStringLiteral("简报")));
    auto* briefings = workTopIs<BriefingListController>();
    ASSERT_NE(briefings, nullptr);
    EXPECT_TRUE(briefings->canNotSlideToPop());
    ASSERT_TRUE(backTo(tab));

    ASSERT_TRUE(driver.tap(QStringLiteral("微Corvane")));
    auto* page = workTopIs<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->showTitle(), QStringLiteral("微Corvane"));
    EXPECT_EQ(page->showURL(), kMqr);
    ASSERT_TRUE(backTo(tab));

    // A link that is no web page opens the page blank.
    ASSERT_TRUE(driver.tap(QStringLiteral("Corvane头条")));
    // Looked up afresh, since the earlier pointer belongs to the page that was left.
    page = workTopIs<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("无法打开该网址")) != nullptr; }));
    EXPECT_TRUE(page->loadedURL().isEmpty());
}

} // namespace
