// The frame of the detail screens as a user meets it: the first load, the
// "记录" / "动态" switch with the dynamics and their pages, the write bar and
// the writer it opens, the change notifications, a tap on the status bar,
// what leaving and being covered do, and what a row's taps open.
#include "DetailAppTest.h"

#include "deals/ZQCreatBusinessViewController.h"
#include "detail/WXTHModel.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTextData.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQRecordMapper.h"
#include "recordscreens/WXRecordWriteController.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "server/RefreshFlagTool.h"
#include "ui/ImageCache.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIWindow.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Opens the customer, deal and contact screens (kinds 0, 1 and 2) in the running app against a
// fake backend and checks what they show, send and open. The usual course is to seed crm, open a
// screen, wait until it has settled, clear the request log and then act, so that the requests
// counted belong to that act. DetailFrameTest holds the opening, waiting and tapping;
// DetailBarTest adds readers for what the navigation bar paints, and the functions near the end
// measure contrast in a grab of the window. A held answer keeps a screen in its loading state
// while it is looked at. Reload flags and the keyboard manager are shared by the screens, so a
// test that changes them has to mind the next one.
const QString kDynamicPage = QString::fromLatin1(CrmModel::kDynamicPagePath);

// Each kind has a summary path of its own, and both segments of a screen use it. The param "type"
// tells them apart, "1" for the records and "2" for the dynamics.
QString summaryPath(int kind) { return CrmModel::teamPath(kind, QStringLiteral("summary")); }

// Gives an empty string when the key is absent or its value is not a JSON string, so an expected
// "2" also checks that the client sends text and not a number.
QString paramText(const RecordedRequest& request, const char* key)
{
    return CrmModel::paramOf(request).value(QString::fromLatin1(key)).toString();
}

// `count` acts of the colleague u1 (孙销售, who writes the records too) on
// the object, a minute apart, the newest at 09:00 of `day`: the object's
// 动态 as the model tells them, newest first, each naming her and the object.
void recordActsOn(CrmModel& crm, int kind, const QString& id, int count, const QDate& day = QDate(2016, 3, 9))
{
    QList<CrmModel::Colleague> colleagues = crm.colleagues();
    // Loops call this function once per kind on the same model. The colleague is added just when
    // u1 is not there yet, so repeated calls do not list her twice.
    if (std::none_of(colleagues.cbegin(), colleagues.cend(), [](const CrmModel::Colleague& c) { return c.id == QLatin1String("u1"); })) {
        colleagues.append({.id = QStringLiteral("u1"), .name = QStringLiteral("孙销售")});
        crm.setColleagues(colleagues);
    }
    const QString name = kind == CrmModel::Deals      ? QStringLiteral("云帆办公采购")
                         : kind == CrmModel::Contacts ? QStringLiteral("王经理")
                                                      : QStringLiteral("云帆科技");
    // Counts down so that the oldest act is recorded first: for count 3 the times are 08:58, 08:59
    // and 09:00. Odd i are edits, even ones creations, so the newest is a creation. Up to 541 acts
    // stay on the given day; one more would reach back past midnight and add a second date.
    for (int i = count - 1; i >= 0; --i)
        crm.recordAct(CrmModel::Act{.when = QDateTime(day, QTime(9, 0)).addSecs(-60 * i),
                                    .by = QStringLiteral("u1"),
                                    .kind = QLatin1String(i % 2 ? CrmModel::kEdited : CrmModel::kCreated),
                                    .objectKind = kind,
                                    .objectId = id,
                                    .objectName = name});
}

// Ids start at r0 for each object, so records of two objects share ids. All lie on one date and
// form one section; the weekday text fits the default date, a Monday.
QJsonArray recordsOn(int count, const QString& date = QStringLiteral("2016-03-07"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("r%1").arg(i)},
                                {QStringLiteral("Content"), QStringLiteral("拜访记录%1").arg(i)},
                                {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")},
                                                                        {QStringLiteral("Name"), QStringLiteral("孙销售")}}},
                                {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), date},
                                                                     {QStringLiteral("Time"), QStringLiteral("10:00")},
                                                                     {QStringLiteral("Week"), QStringLiteral("星期一")}}}});
    return list;
}

// Adds to DetailAppTest what the tests here share: opening a screen as a DetailFrame, waiting for
// it and touching its switch.
class DetailFrameTest : public DetailAppTest {
protected:
    // Gives null if no detail screen came up, which the tests check before going on. With fromRoot
    // false the controllers already on the stack stay below the new screen.
    DetailFrame* open(int kind, const QString& id, bool fromRoot = true)
    {
        return qobject_cast<DetailFrame*>(openDetail(kind, id, fromRoot));
    }
    // Waits until the screen's first page is shown and nothing loads.
    bool settled(DetailFrame* screen)
    {
        // The three waits run in this order and stop at the first that fails: the head model has
        // arrived, the overlay is gone, the pull-down has ended. A screen without a refresh header
        // passes the last one. After a failed first load headModel stays null, so this cannot be
        // used there.
        return pumpUntil([&] { return screen->headModel != nullptr; }) && loaded() && pumpUntil([&] {
                   return !screen->tableView()->refreshHeader() || !screen->tableView()->refreshHeader()->isRefreshing();
               });
    }
    // Taps segment `index` of the screen's switch as a finger would.
    void tapSegment(DetailFrame* screen, int index)
    {
        // Goes through a point on the screen and not through the segment action, so a switch that
        // takes no touches ignores it. Tests that want to pass over that lock call segmentAction
        // themselves.
        UISegmentedControl* segments = screen->segmentedControl.data();
        driver.tapAt(ScreenDriver::screenPointOf(segments, segments->rectForSegmentAtIndex(index).center()));
    }
    static qsizetype rowsOf(DetailFrame* screen) { return screen->timeline().tableDataSource.size(); }
    // Reads the footer without a null check, so it is for screens whose list already has one.
    static bool noMoreData(DetailFrame* screen) { return screen->tableView()->refreshFooter()->isNoMoreData(); }
    static QString typeOf(const RecordedRequest& request) { return paramText(request, "type"); }
};

// Covers the first load from both sides: the state while the summary is held, then the state after
// its release, with one request in total.
TEST_F(DetailFrameTest, EachScreenOpensWithOneRecordsSummaryAndItsWriteBar)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(onCrmRoot());
        // Opening the previous kind sent requests too, so the log is emptied before each screen.
        backend.clearLog();
        // Held while the loading state is looked at.
        FakeHold* summary = backend.hold(summaryPath(kind));
        DetailFrame* screen = open(kind, QStringLiteral("o%1").arg(kind));
        ASSERT_NE(screen, nullptr);
        // The loading state may be looked at once the request has reached the hold; before that
        // the overlay might not be up yet.
        ASSERT_TRUE(summary->waitHeld());
        // Loading: the overlay, and the switch takes no touch.
        EXPECT_EQ(driver.toastText(), QStringLiteral("加载中…"));
        ASSERT_NE(screen->segmentedControl, nullptr);
        EXPECT_FALSE(screen->segmentedControl->isUserInteractionEnabled());
        // The tap lands on the dynamics segment while the switch is off. segIndex has to stay 0,
        // and the single request of type "1" further down confirms that nothing was sent for it.
        tapSegment(screen, 1);
        EXPECT_EQ(screen->segIndex, 0);
        EXPECT_EQ(screen->navigationItem()->titleView(), screen->segmentedControl.data());
        EXPECT_EQ(screen->segmentedControl->titleForSegmentAtIndex(0), QStringLiteral("记录"));
        EXPECT_EQ(screen->segmentedControl->titleForSegmentAtIndex(1), QStringLiteral("动态"));
        summary->release();
        ASSERT_TRUE(settled(screen));
        // Waits until the traffic has ended, so that a second summary sent late would still be
        // counted below.
        ASSERT_TRUE(waitIdle());
        const QList<RecordedRequest> sent = backend.requestsTo(summaryPath(kind));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(typeOf(sent.first()), "1");
        EXPECT_EQ(paramText(sent.first(), "ID"), QStringLiteral("o%1").arg(kind));
        EXPECT_TRUE(screen->segmentedControl->isUserInteractionEnabled());
        UIView* bar = screen->view()->viewWithTag(DetailFrame::kWriteBarTag);
        ASSERT_NE(bar, nullptr);
        // The bar spans 522 to 568 in the screen's view. The table starts 64 points above that
        // view, under the navigation bar, and ends at 524.
        EXPECT_EQ(bar->frame(), QRectF(0, 522, 320, 46));
        EXPECT_TRUE(ScreenDriver::isShown(bar));
        EXPECT_EQ(screen->tableView()->frame(), QRectF(0, -64, 320, 588));
    }
}

// The flag belongs to the deals as a kind and not to one deal: the first screen to appear after it
// was raised reloads and lowers it, and another deal screen further down the stack then finds
// nothing to do.
TEST_F(DetailFrameTest, TwoDealScreensShareOneReloadFlag)
{
    DetailFrame* first = open(1, QStringLiteral("d1"));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(settled(first));
    DetailFrame* second = open(1, QStringLiteral("d2"), false);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(settled(second));
    pump(300);
    // Makes sure that opening the two screens left the flag down, as otherwise the reload below
    // could come from an earlier cause.
    EXPECT_FALSE(RefreshFlagTool::instance().reloadBusinessRecordData());
    // A record written from somewhere raises the deals' flag.
    auto* cover = new UIViewController;
    crmNavigation()->pushViewController(cover, false);
    // Raised while the second deal is covered, so it is seen at that screen's next appearance,
    // after the pop below.
    RefreshFlagTool::instance().setReloadBusinessRecordData(true);
    backend.clearLog();
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == second; }));
    const std::optional<RecordedRequest> reload = backend.waitForRequest(summaryPath(CrmModel::Deals));
    ASSERT_TRUE(reload.has_value());
    EXPECT_EQ(paramText(*reload, "ID"), "d2");
    ASSERT_TRUE(settled(second));
    pump(300);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadBusinessRecordData());
    // The first one comes back to a lowered flag: it does not reload.
    backend.clearLog();
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == first; }));
    // An absent request can only be shown by waiting: the screen gets 300 ms in which a reload
    // would have been sent.
    pump(300);
    EXPECT_TRUE(backend.requestsTo(summaryPath(CrmModel::Deals)).isEmpty());
}

// Going back from a customer skips the chooser it was opened from, as the user is done with
// choosing.
TEST_F(DetailFrameTest, BackFromACustomerLeavesTheCustomerChooserOut)
{
    ASSERT_TRUE(onCrmRoot());
    UIViewController* root = crmTop();
    auto* chooser = new ZQCreatBusinessViewController;
    crmNavigation()->pushViewController(chooser, false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == chooser; }));
    ASSERT_TRUE(loaded());
    DetailFrame* customer = open(0, QStringLiteral("a1"), false);
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(settled(customer));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == root; }));
    // The whole stack is compared, so the chooser may not be left in it even though the top
    // controller is already the right one.
    EXPECT_EQ(crmNavigation()->viewControllers(), QList<UIViewController*>{root});
}

// The menu is found by its tag in the navigation controller's view. That view also contains the
// screens' own views, so a search through all levels could meet a field with the same tag; this
// test puts one there.
TEST_F(DetailFrameTest, LeavingRemovesTheMenuButNoDeeperViewOfItsTag)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(onCrmRoot());
        // A field of the screen under the detail has the menu's tag.
        UIViewController* root = crmTop();
        // Held by a QPointer, which turns null if the view is deleted. A wrongly removed field
        // then shows as a failed check and not as a read of freed memory.
        QPointer<UIView> field = new UIView(QRectF(0, 0, 10, 10));
        field->setTag(DetailFrame::kMenuTag);
        root->view()->addSubview(field);
        // The root stays on the stack because its view holds the field that has to survive.
        DetailFrame* screen = open(kind, QStringLiteral("m%1").arg(kind), false);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        QPointer<UIView> menu = new UIView(QRectF(0, 64, 320, 100));
        menu->setTag(DetailFrame::kMenuTag);
        // Added directly to the navigation controller's view, where the drop-down menu lives; the
        // field lies one screen deeper.
        crmNavigation()->view()->addSubview(menu);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == root; }));
        EXPECT_FALSE(field.isNull());
        EXPECT_EQ(field ? field->superview() : nullptr, root->view());
        // The contact screen has no menu to remove.
        EXPECT_EQ(menu && menu->superview() != nullptr, kind == 2);
        // Clears up for the next kind, which uses the same root. Deleting a null pointer does
        // nothing, so it does not matter whether the screen has already removed the menu.
        delete menu.data();
        delete field.data();
    }
}

// A failed summary must not leave the screen locked: the switch works again, a header without data
// is in place and the screen stays on the stack.
TEST_F(DetailFrameTest, AFailedFirstLoadFreesTheSwitchAndShowsTheEmptyHeader)
{
    crm.failNext(summaryPath(CrmModel::Deals));
    DetailFrame* deal = open(1, QStringLiteral("d1"));
    ASSERT_NE(deal, nullptr);
    ASSERT_TRUE(backend.waitForRequest(summaryPath(CrmModel::Deals)).has_value());
    // settled() would wait in vain here, as headModel stays null; the freed switch is the sign
    // that the failure has been dealt with.
    ASSERT_TRUE(pumpUntil([&] { return deal->segmentedControl->isUserInteractionEnabled(); }));
    driver.answerAlert(0);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(deal->headModel, nullptr);
    ASSERT_NE(deal->tableView()->tableHeaderView(), nullptr);
    EXPECT_EQ(deal->tableView()->tableHeaderView()->frame().height(), 446);
    EXPECT_EQ(deal->navigationController(), crmNavigation());
}

// Goes through the dynamics from beginning to end: switch, first page, second page, an empty third
// one and back. The counts decide the result: 30 acts make a page of 25 and one of 5, while the 3
// records tell the two lists apart.
TEST_F(DetailFrameTest, TheDynamicsSegmentLoadsItsOwnSummaryAndPagesOn)
{
    crm.setObjectRecords(CrmModel::Customers, QStringLiteral("a1"), recordsOn(3));
    recordActsOn(crm, CrmModel::Customers, QStringLiteral("a1"), 30);
    DetailFrame* customer = open(0, QStringLiteral("a1"));
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(settled(customer));
    // Kept for two comparisons: the table gains the write bar's 46 points in the dynamics and has
    // to be back at this height in the records.
    const double tableHeight = customer->tableView()->frame().height();
    backend.clearLog();
    // Raised by hand to show that the dynamics' summary leaves it alone. The flag asks for new
    // records, which this answer does not bring.
    RefreshFlagTool::instance().setReloadCustomRecordData(true);
    tapSegment(customer, 1);
    EXPECT_EQ(customer->segIndex, 1);
    EXPECT_FALSE(ScreenDriver::isShown(customer->view()->viewWithTag(DetailFrame::kWriteBarTag)));
    EXPECT_EQ(customer->tableView()->frame().height(), tableHeight + 46);
    const std::optional<RecordedRequest> summary = backend.waitForRequest(summaryPath(CrmModel::Customers));
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(typeOf(*summary), "2");
    EXPECT_EQ(paramText(*summary, "ID"), "a1");
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 25; }));
    ASSERT_TRUE(loaded());
    // The dynamics summary leaves the reload flag as it was.
    EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData());
    // Lowered again by the test, as the flag outlives the screen and would make a later appearance
    // reload.
    RefreshFlagTool::instance().setReloadCustomRecordData(false);
    EXPECT_EQ(customer->timeline().sections, QStringList{"2016-03-09"});
    const auto first = customer->timeline().rowAt(0, 0);
    ASSERT_NE(first, nullptr);
    // The customer's own act: its dynamic is of the customer's type.
    EXPECT_EQ(first->messageBody()->dynamicType(), "1");
    EXPECT_EQ(first->messageBody()->posterDynamics()->size(), 2);
    EXPECT_EQ(first->messageBody()->posterShortDate(), "09:00");
    // currentPage is the page to ask for next and not the one shown: 2 after the summary, 3 after
    // the second page.
    EXPECT_EQ(customer->currentPage, 2);
    EXPECT_FALSE(noMoreData(customer));
    EXPECT_DOUBLE_EQ(customer->tableView()->rectForRowAtIndexPath({0, 0}).height(), 44);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-customer-dynamics.png")).isEmpty());

    // The pull-up asks the dynamics list for page 2, without an overlay.
    customer->footerRefreshing();
    EXPECT_TRUE(driver.toastText().isEmpty());
    const std::optional<RecordedRequest> page = backend.waitForRequest(kDynamicPage);
    ASSERT_TRUE(page.has_value());
    QStringList sent;
    // Read in a fixed order and compared as one list, so a failure shows the six params side by
    // side. The timestamp "ts0" has to accompany the paging request.
    for (const char* key : {"page", "rowsPerPage", "type", "objType", "ID", "timestamp"})
        sent.append(paramText(*page, key));
    EXPECT_EQ(sent, (QStringList{"2", "25", "3", "1", "a1", "ts0"}));
    // Page 2 adds its 5 rows to the 25 and does not replace them. Being shorter than 25, it also
    // marks the end for the footer.
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 30; }));
    EXPECT_EQ(customer->currentPage, 3);
    EXPECT_TRUE(noMoreData(customer));
    // An empty further page rebuilds nothing and still counts.
    const auto before = customer->timeline().tableDataSource.first();
    customer->footerRefreshing();
    // The log was not cleared since the first pull-up, so the wait is for the second request to
    // this path; without the count it would return at once with the old one.
    ASSERT_TRUE(backend.waitForRequest(kDynamicPage, EventPump::kBoundMs, 2).has_value());
    ASSERT_TRUE(pumpUntil([&] { return customer->currentPage == 4; }));
    // The first row is still the one from before the empty page, which shows that the rows were
    // not made anew.
    EXPECT_EQ(customer->timeline().tableDataSource.first(), before);

    // Back to the records: the table has its first height, the bar shows.
    backend.clearLog();
    tapSegment(customer, 0);
    EXPECT_EQ(customer->segIndex, 0);
    EXPECT_EQ(customer->tableView()->frame().height(), tableHeight);
    EXPECT_TRUE(ScreenDriver::isShown(customer->view()->viewWithTag(DetailFrame::kWriteBarTag)));
    const std::optional<RecordedRequest> records = backend.waitForRequest(summaryPath(CrmModel::Customers));
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(typeOf(*records), "1");
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 3; }));
}

// The screens differ in when they show the overlay: the customer for the summary, the deal for
// neither, the contact for both summary and page.
TEST_F(DetailFrameTest, DynamicsOverlaysAndFailuresPerScreen)
{
    const struct {
        int kind;
        bool summaryOverlay;
        bool pageOverlay;
        const char* objType;
    } cases[] = {{0, true, false, "1"}, {1, false, false, "4"}, {2, true, true, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(onCrmRoot());
        const QString id = QStringLiteral("y%1").arg(c.kind);
        // Exactly one full page. The next page is therefore empty, yet currentPage goes on from 2
        // to 3 below.
        recordActsOn(crm, c.kind, id, 25);
        DetailFrame* screen = open(c.kind, id);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        backend.clearLog();
        // Each answer is held while the wait is looked at.
        FakeHold* summary = backend.hold(summaryPath(c.kind));
        EXPECT_TRUE(screen->segmentedControl->isUserInteractionEnabled());
        tapSegment(screen, 1);
        EXPECT_EQ(screen->segIndex, 1);
        ASSERT_TRUE(summary->waitHeld());
        // Both sides are negated: an empty toast is expected just when the case wants no overlay.
        // The request is held meanwhile, so the overlay cannot have gone already.
        EXPECT_EQ(driver.toastText().isEmpty(), !c.summaryOverlay);
        summary->release();
        ASSERT_TRUE(pumpUntil([&] { return rowsOf(screen) == 25; }));
        ASSERT_TRUE(loaded());
        // A second hold, on the paging path this time. It is set before the pull-up, so the answer
        // cannot slip through.
        FakeHold* nextPage = backend.hold(kDynamicPage);
        screen->footerRefreshing();
        const std::optional<RecordedRequest> page = backend.waitForRequest(kDynamicPage);
        ASSERT_TRUE(page.has_value());
        ASSERT_TRUE(nextPage->waitHeld());
        EXPECT_EQ(paramText(*page, "objType"), QString::fromLatin1(c.objType));
        EXPECT_EQ(driver.toastText().isEmpty(), !c.pageOverlay);
        nextPage->release();
        ASSERT_TRUE(pumpUntil([&] { return screen->currentPage == 3; }));
        ASSERT_TRUE(loaded());
        // A failed dynamics summary keeps the rows and builds no header.
        crm.failNext(summaryPath(c.kind));
        // The cached dynamics answer at once; the network's failure follows.
        screen->headerRefreshing();
        // Kept as a pointer and compared after the failure: the very same header view has to be in
        // place, not an equal one built anew.
        const UIView* header = screen->tableView()->tableHeaderView();
        // The switch to the dynamics sent the first summary since the log was cleared, the
        // pull-down the second; the wait is for the latter.
        ASSERT_TRUE(backend.waitForRequest(summaryPath(c.kind), EventPump::kBoundMs, 2).has_value());
        // The request layer's own alert, gone by itself.
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        // The alert has to go before the remaining checks and before the next kind is opened under
        // it.
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
        ASSERT_TRUE(loaded());
        EXPECT_EQ(rowsOf(screen), 25);
        EXPECT_EQ(screen->tableView()->tableHeaderView(), header);
        EXPECT_TRUE(screen->segmentedControl->isUserInteractionEnabled());
    }
}

// "动态" chosen while scrolled far down the records shows the few dynamics at
// once, not the empty space past their end.
TEST_F(DetailFrameTest, DynamicsChosenWhileScrolledDownShowFromTheirTop)
{
    crm.setObjectRecords(CrmModel::Customers, QStringLiteral("a1"), recordsOn(25));
    recordActsOn(crm, CrmModel::Customers, QStringLiteral("a1"), 2);
    DetailFrame* customer = open(0, QStringLiteral("a1"));
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(settled(customer));
    UITableView* table = customer->tableView();
    // A drag far longer than the screen, so that the table runs on by itself. The result is read
    // after it has come to rest.
    table->simulateDrag(QPointF(0, -6000));
    // Offset 1500 is far beyond the end of two dynamics, whose rows are a fraction of the records'
    // height; a table that kept its offset would show nothing.
    ASSERT_TRUE(pumpUntil([&] { return !table->isDecelerating() && table->contentOffset().y() > 1500; }));
    ASSERT_TRUE(loaded());
    ScreenDriver::screenshot(QStringLiteral("detail-records-scrolled.png"));
    tapSegment(customer, 1);
    ASSERT_EQ(customer->segIndex, 1);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(customer) == 2; }));
    ASSERT_TRUE(loaded());
    // Row positions are brought up to date before the visible rows are read.
    table->layoutIfNeeded();
    // Both dynamics lie in the table's visible part.
    const QList<IndexPath> visible = table->indexPathsForVisibleRows();
    EXPECT_TRUE(visible.contains(IndexPath(0, 0)) && visible.contains(IndexPath(0, 1))) << visible.size();
    // The visible part in the table's own coordinates: its top is the content offset. Both the
    // list of visible rows and the position of the second row are checked, so a stale list would
    // not hide a wrong offset.
    const QRectF shown(table->contentOffset(), table->bounds().size());
    EXPECT_TRUE(shown.intersects(table->rectForRowAtIndexPath({0, 1})));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-dynamics-after-scroll.png")).isEmpty());
}

// Records and dynamics are asked for on the same path, and their answers may arrive in either
// order. An answer for the segment no longer chosen has to be dropped.
TEST_F(DetailFrameTest, ARecordsAnswerAfterDynamicsWereChosenChangesNothing)
{
    crm.setObjectRecords(CrmModel::Contacts, QStringLiteral("c1"), recordsOn(4));
    recordActsOn(crm, CrmModel::Contacts, QStringLiteral("c1"), 2);
    // One hold catches both requests, as the path is the same. They are told apart by their order:
    // first the records, then the dynamics.
    FakeHold* summaries = backend.hold(summaryPath(CrmModel::Contacts));
    DetailFrame* contact = open(2, QStringLiteral("c1"));
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(summaries->waitHeld(1));
    // The switch is off while the first page loads; from code it is chosen anyway.
    contact->segmentedControl->setSelectedSegmentIndex(1);
    contact->segmentAction(contact->segmentedControl);
    // The dynamics' answer comes first; the records' late one changes nothing.
    ASSERT_TRUE(summaries->waitHeld(2));
    // Counted from 0, so this lets the second request go, the dynamics, while the records stay
    // held.
    summaries->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(contact) == 2; }));
    // Now the records' answer arrives late. It has 4 rows and the dynamics 2, so the row count
    // below would betray it.
    summaries->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(rowsOf(contact), 2);
    // "2" is the contact's type, so the rows shown are still the object's dynamics and not
    // records.
    EXPECT_EQ(contact->timeline().rowAt(0, 0)->messageBody()->dynamicType(), "2");
    EXPECT_TRUE(contact->segmentedControl->isUserInteractionEnabled());
    EXPECT_TRUE(loaded());
}

// One round per kind through the life of a covered screen: open the writer, check what it was
// given, raise the flag as a save does, come back and reload.
TEST_F(DetailFrameTest, TheWriteButtonOpensTheWriterForTheObject)
{
    // objType and fromType are two different numberings: a deal is objType "4" but fromType 2, a
    // contact objType "2" but fromType 3. Mixing them up would file a record under the wrong kind.
    const struct {
        int kind;
        const char* id;
        const char* objType;
        unsigned fromType;
    } cases[] = {{0, "a5", "1", 1}, {1, "d5", "4", 2}, {2, "c5", "2", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(onCrmRoot());
        DetailFrame* screen = open(c.kind, QString::fromLatin1(c.id));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        // Set by hand on the screen's object, as these objects are not seeded with coordinates.
        // The writer has to receive them in its own location model.
        screen->obj->setLat(QStringLiteral("31.2"));
        screen->obj->setLng(QStringLiteral("121.5"));
        // The button is the last subview of the write bar; a view added after it would be tapped
        // in its place.
        ASSERT_TRUE(driver.tap(screen->view()->viewWithTag(DetailFrame::kWriteBarTag)->subviews().last()));
        auto* writer = crmTopIs<WXRecordWriteController>();
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(writer->ID, QString::fromLatin1(c.id));
        EXPECT_EQ(writer->objType, QString::fromLatin1(c.objType));
        EXPECT_EQ(writer->fromType, c.fromType);
        ASSERT_NE(writer->iLBSModel, nullptr);
        EXPECT_EQ(writer->iLBSModel->Lat(), "31.2");
        EXPECT_EQ(writer->iLBSModel->Lng(), "121.5");
        // Covered: the table has no delegate and the keyboard manager is on.
        EXPECT_EQ(screen->tableView()->delegate(), nullptr);
        EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enable());
        // The writer's save raises the flag: back on the screen, it reloads.
        backend.clearLog();
        // Stands in for a save: just the flag is raised, and no record is sent. The reload that
        // follows is caused by the flag alone.
        writer->resetRefreshFlag();
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        // While a detail screen is in front, the keyboard manager is off, with its toolbar. It
        // goes on when the screen is covered or left, so other screens find it as they need it.
        EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enable());
        EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
        EXPECT_NE(screen->tableView()->delegate(), nullptr);
        ASSERT_TRUE(backend.waitForRequest(summaryPath(c.kind)).has_value());
        ASSERT_TRUE(settled(screen));
    }
    // Leaving turns the keyboard manager on again.
    ASSERT_TRUE(onCrmRoot());
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enable());
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
}

// The status is checked at the tap and not when the bar is built: the same screen refuses first as
// voided, then as stalled.
TEST_F(DetailFrameTest, AStalledOrVoidedDealRefusesToWrite)
{
    const struct {
        const char* status;
        const char* toast;
    } cases[] = {{"3", "生意已经作废，无法发布记录"}, {"2", "生意已经停滞，无法发布记录"}};
    DetailFrame* deal = open(1, QStringLiteral("d7"));
    ASSERT_NE(deal, nullptr);
    ASSERT_TRUE(settled(deal));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Changed on the model directly and without a reload, so the tap has to read the current
        // value.
        deal->headModel->setBusiness_status(QString::fromLatin1(c.status));
        ASSERT_TRUE(driver.tap(deal->view()->viewWithTag(DetailFrame::kWriteBarTag)->subviews().last()));
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.toast));
        pump(100);
        EXPECT_EQ(crmTop(), deal);
        // Waits until the toast has gone, so that the next round cannot take this one's text for
        // its own.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }, 5000));
    }
}

// Each case posts one notification to an open screen and checks two things: whether a field of the
// head took the new value and whether the summary was asked for again.
TEST_F(DetailFrameTest, ChangeHandlersTakeOnlyTheShownObjectsRecord)
{
    auto post = [](const char* name, const QVariantMap& model) {
        // The record is passed twice, as the notification's object and under "model" in its extra
        // data, so a handler may read either.
        const RecordPtr record = ZQRecordMapper::recordFromKeyValues<ZQCustomDataModel>(model);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(name), recordVariant(record),
                                                 {{QStringLiteral("model"), recordVariant(record)}});
    };
    const QVariantMap customer{{"ID", "a1"}, {"Name", "新星河"}, {"ThumbPath", "t.jpg"}, {"Address", "上海"}};
    const QVariantMap otherCustomer{{"ID", "a2"}, {"Name", "别家"}};
    // Amount and AmountPlan differ widely so that the one shown can be recognised: the case
    // expects 1,234,567.5 with separators, not 9. AccountID names a1, which makes this a deal of
    // the customer screen's object.
    const QVariantMap deal{{"ID", "d1"}, {"Name", "大单二期"}, {"Stage", "5"}, {"Amount", "1234567.5"},
                           {"AmountPlan", "9"}, {"Status", "1"},
                           {"AccountID", QVariantMap{{"ID", "a1"}, {"Name", "星河"}}}};
    const QVariantMap contact{{"ID", "c1"}, {"Name", "李四"}, {"Mobile", "13900000000"},
                              {"AccountID", QVariantMap{{"ID", "a1"}, {"Name", "星河"}}}};
    // An empty shown means that the handler must not have written the field, as for an object with
    // another id. reloads is separate from that: a deal of the shown customer leaves the name
    // alone and still asks for the summary.
    const struct {
        const char* name;
        int kind;
        const char* id;
        const char* notification;
        QVariantMap model;
        const char* field;
        const char* shown;
        bool reloads;
    } cases[] = {
        {"customer saved", 0, "a1", "changeCustomerVC", customer, "customer_userName", "新星河", false},
        {"another customer", 0, "a1", "changeCustomerVC", otherCustomer, "customer_userName", "", false},
        {"a deal of the customer", 0, "a1", "changeBusiness", deal, "customer_userName", "", true},
        {"deal saved", 1, "d1", "changeBusiness", deal, "business_monery", "1,234,567.5", true},
        {"another deal", 1, "d1", "changeBusiness", QVariantMap{{"ID", "d2"}, {"Name", "x"}}, "business_name", "", false},
        {"the deal's customer", 1, "d1", "changeCustomerVC", QVariantMap{{"ID", "a1"}, {"Name", "新星河"}},
         "business_userName", "新星河", false},
        {"contact saved", 2, "c1", "changeContact", contact, "contact_mobilePhone", "13900000000", false},
        {"another contact", 2, "c1", "changeContact", QVariantMap{{"ID", "c9"}, {"Mobile", "1"}}, "contact_mobilePhone", "",
         false},
        {"the contact's customer", 2, "c1", "changeCustomerVC", QVariantMap{{"ID", "a1"}, {"Name", "新星河"}},
         "contact_userName", "新星河", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(onCrmRoot());
        DetailFrame* screen = open(c.kind, QString::fromLatin1(c.id));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        // Opened again, the cached summary answers first: the network's too.
        ASSERT_TRUE(waitIdle());
        // The deal's and contact's customer as the summary would name it.
        screen->headModel->setBusiness_userID(QStringLiteral("a1"));
        screen->headModel->setContact_userID(QStringLiteral("a1"));
        // The head is held on its own, so the check reads the model the handler worked on even if
        // the reload has put another one on the screen.
        const auto head = screen->headModel;
        backend.clearLog();
        post(c.notification, c.model);
        // Waiting for a request makes sense just where one is due. In the other cases the pause
        // below gives an unwanted one the time to appear.
        if (c.reloads) {
            ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(summaryPath(c.kind)).size() == 1; }));
        }
        pump(300);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(head->property(c.field).toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(backend.requestsTo(summaryPath(c.kind)).size(), c.reloads ? 1 : 0);
        ASSERT_TRUE(loaded());
    }
}

// The tap scrolls each screen to its top, but the contact does not load anything with it.
TEST_F(DetailFrameTest, AStatusBarTapReloadsTheCustomerAndTheDealNotTheContact)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(onCrmRoot());
        // Twenty records make the list long enough to be scrolled by 400 points; in a short one
        // the tap would have no way to go.
        crm.setObjectRecords(kind, QStringLiteral("s%1").arg(kind), recordsOn(20));
        DetailFrame* screen = open(kind, QStringLiteral("s%1").arg(kind));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        screen->tableView()->setContentOffset(QPointF(0, 400));
        backend.clearLog();
        // Starts the search at the window, as a tap on the status bar does, and returns whether a
        // scroll view took it.
        EXPECT_TRUE(UIScrollView::scrollToTopInView(UIApplication::sharedApplication().keyWindow()));
        pump(500);
        EXPECT_EQ(screen->tableView()->contentOffset().y() <= 0, true);
        // Customer and deal ask twice for one tap, once through the pull-down and once directly.
        // The contact asks not at all.
        EXPECT_EQ(backend.requestsTo(summaryPath(kind)).size(), kind == 2 ? 0 : 2);
        ASSERT_TRUE(settled(screen));
        // Two answers arrived for one list; the rows must be there once, 20 and not 40.
        EXPECT_EQ(rowsOf(screen), 20);
    }
}

// Four events are tried one after the other: a scroll, a change of segment and a covering screen
// for the pop-out, then destorySelf for the comment bar.
TEST_F(DetailFrameTest, LeavingOrScrollingDismissesThePopOutAndTheCommentBarCloses)
{
    DetailFrame* customer = open(0, QStringLiteral("a1"));
    ASSERT_NE(customer, nullptr);
    ASSERT_TRUE(settled(customer));
    // Takes the screen's pop-out if it has one and otherwise makes one and hands it to the row
    // actions. It returns whether the pop-out is shown, so each later check starts from a known
    // state.
    auto showPop = [&] {
        auto* pop = customer->operationView() ? customer->operationView() : WFPopView::initailzerWFOperationView();
        customer->rowActions().setOperationView(pop);
        pop->showAtView(customer->view(), QRectF(200, 200, 30, 20), false);
        return pop->shouldShowed();
    };
    ASSERT_TRUE(showPop());
    // Ten points are enough: any scroll has to dismiss the pop-out, as it points at a place that
    // moves away.
    customer->tableView()->setContentOffset(QPointF(0, 10));
    EXPECT_FALSE(customer->operationView()->shouldShowed());
    ASSERT_TRUE(showPop());
    tapSegment(customer, 1);
    EXPECT_FALSE(customer->operationView()->shouldShowed());
    ASSERT_TRUE(settled(customer));
    ASSERT_TRUE(showPop());
    crmNavigation()->pushViewController(new UIViewController, false);
    EXPECT_FALSE(customer->operationView()->shouldShowed());
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == customer; }));

    // The comment bar is put in place by hand, with row 3 as its target, and not opened through a
    // tap.
    auto* input = new YMReplyInputView(QRectF(0, 0, 320, 44), customer->view());
    customer->view()->addSubview(input);
    customer->replyView = input;
    customer->replyIndex = 3;
    // Puts replyIndex back to -1, which stands for no row, and clears the pointer at once. The
    // view itself may go later.
    customer->rowActions().destorySelf();
    EXPECT_EQ(customer->replyIndex, -1);
    EXPECT_EQ(customer->replyView, nullptr);
    // Looks at the view's children and pumps events, since the input view need not be deleted at
    // the moment the pointer is cleared.
    EXPECT_TRUE(pumpUntil([&] { return customer->view()->findChildren<YMReplyInputView*>().isEmpty(); }));
}

// Sends one item per type through openDynamicItem and checks the screen that comes up, by class
// and by what it was given.
TEST_F(DetailFrameTest, ADynamicsItemOpensWhatItNames)
{
    // Each item gets a place and coordinates whatever its type, so the type and id alone decide
    // what opens; a person's item must not open the map.
    auto item = [](const char* id, const char* type) {
        auto click = std::make_shared<WXClickModel>();
        click->setID(QString::fromLatin1(id));
        click->setObjType(QString::fromLatin1(type));
        click->setName(QStringLiteral("星河大厦"));
        click->setAddress(QStringLiteral("上海市浦东新区"));
        click->setLng(QStringLiteral("121.5"));
        click->setLat(QStringLiteral("31.2"));
        return click;
    };
    // "41" and "42" open the same screen on different tabs. The last two rows open nothing: "5" is
    // not a type that leads anywhere, and an item without an id has no target even when its type
    // "1" is known.
    const struct {
        const char* type;
        const char* id;
        const char* opens;   // class name, "" for nothing
    } cases[] = {
        {"1", "a3", "ZQCustomerDetailViewController"}, {"2", "c3", "ZQContactDetailViewController"},
        {"4", "d3", "ZQBusinessDetailViewController"}, {"37", "r3", "ZQRecordDetailController"},
        {"41", "u3", "ZQTitleMyViewController"},       {"42", "u3", "ZQTitleMyViewController"},
        {"43", "p3", "ZQCustomerMapViewController"},   {"99", "u3", "ZQProfileViewController"},
        {"5", "x3", ""},                               {"1", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.id);
        ASSERT_TRUE(onCrmRoot());
        DetailFrame* screen = open(2, QStringLiteral("c1"));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        screen->rowActions().openDynamicItem(item(c.id, c.type));
        // Also needed for the cases that open nothing: a wrong screen gets 300 ms to appear before
        // the top is read.
        pump(300);
        UIViewController* top = crmTop();
        if (!*c.opens) {
            EXPECT_EQ(top, screen);
            continue;
        }
        ASSERT_NE(top, screen);
        EXPECT_STREQ(top->metaObject()->className(), c.opens);
        const QString type = QString::fromLatin1(c.type);
        // Customer, contact and deal screens all derive from DetailFrame, so this one check covers
        // types "1", "2" and "4". The casts for the other types give null and skip their checks.
        if (auto* detail = qobject_cast<DetailFrame*>(top)) {
            EXPECT_EQ(detail->ID, QString::fromLatin1(c.id));
        }
        if (auto* record = qobject_cast<ZQRecordDetailController*>(top)) {
            EXPECT_EQ(record->recordID, "r3");
            // Opened from a dynamic, the record has no list it came from: 0, whereas a row of the
            // records gives 1, 2 or 3.
            EXPECT_EQ(record->fromType, 0u);
        }
        if (auto* titles = qobject_cast<ZQTitleMyViewController*>(top)) {
            EXPECT_EQ(titles->ID, "u3");
            // Type "41" is the first tab, index 0, and "42" the second.
            EXPECT_EQ(titles->iSelectIndex, type == "41" ? 0 : 1);
        }
        if (auto* map = qobject_cast<ZQCustomerMapViewController*>(top)) {
            ASSERT_NE(map->location, nullptr);
            EXPECT_EQ(map->location->AddrName(), QStringLiteral("星河大厦"));
            EXPECT_EQ(map->location->Address(), QStringLiteral("上海市浦东新区"));
            EXPECT_EQ(map->location->Lat(), "31.2");
            EXPECT_EQ(map->location->Lng(), "121.5");
        }
        if (auto* profile = qobject_cast<ZQProfileViewController*>(top)) {
            EXPECT_EQ(profile->userID(), "u3");
        }
    }
}

// Selecting a record first notes on its body which object it was seen under, then opens the detail
// with a message of its own. The same row does nothing in the dynamics.
TEST_F(DetailFrameTest, SelectingARecordWritesItsSourceAndOpensTheDetail)
{
    const struct {
        int kind;
        const char* id;
        const char* label;
        const char* objType;
        unsigned fromType;
    } cases[] = {{0, "a8", "客户", "1", 1}, {1, "d8", "生意", "4", 2}, {2, "c8", "联系人", "2", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(onCrmRoot());
        crm.setObjectRecords(c.kind, QString::fromLatin1(c.id), recordsOn(2));
        recordActsOn(crm, c.kind, QString::fromLatin1(c.id), 2);
        DetailFrame* screen = open(c.kind, QString::fromLatin1(c.id));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        ASSERT_EQ(rowsOf(screen), 2);
        screen->tableView()->selectRowAtIndexPath(IndexPath{0, 1}, false, UITableView::ScrollPosition::None);
        // The handler is called directly, with row 1 already selected, as it would be after a tap.
        screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath{0, 1});
        auto* detail = crmTopIs<ZQRecordDetailController>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->fromType, c.fromType);
        const auto body = screen->timeline().rowAt(0, 1)->messageBody();
        EXPECT_EQ(body->fromLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(body->fromObjID(), QString::fromLatin1(c.id));
        EXPECT_EQ(body->fromObjType(), QString::fromLatin1(c.objType));
        ASSERT_NE(detail->messageData, nullptr);
        // The detail works on another body with the same poster id, so what it changes there does
        // not alter the row in the list behind it.
        EXPECT_NE(detail->messageData->messageBody(), body);
        EXPECT_EQ(detail->messageData->messageBody()->posterID(), body->posterID());
        // In the dynamics nothing opens.
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        tapSegment(screen, 1);
        // Records and dynamics both have 2 rows here, so the row count alone would be true before
        // the switch; segIndex has to be checked with it, and settled() then waits for the load.
        ASSERT_TRUE(pumpUntil([&] { return rowsOf(screen) == 2 && screen->segIndex == 1; }));
        ASSERT_TRUE(settled(screen));
        screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath{0, 0});
        pump(200);
        EXPECT_EQ(crmTop(), screen);
    }
}

// Reads the navigation bar as it is painted: its background picture gives colour and opacity, and
// the buttons are known by the names of their pictures.
class DetailBarTest : public DetailFrameTest {
protected:
    // The white (or other) opacity the bar is painted with; 0 when clear.
    QColor barColour() const
    {
        // Without a background picture the bar counts as clear. Otherwise the corner pixel speaks
        // for the whole, as the picture is taken to be of one colour.
        const std::optional<UIImage> picture = crmNavigation()->navigationBar()->backgroundImage();
        if (!picture || picture->isNull())
            return QColor(0, 0, 0, 0);
        return picture->image().pixelColor(0, 0);
    }
    // Gives the picture's name, or an empty string when there is no item or its view is not a
    // button. A removed menu and an item of another make therefore look the same to a check.
    static QString pictureOf(UIBarButtonItem* item)
    {
        auto* button = item ? qobject_cast<UIButton*>(item->customView()) : nullptr;
        return button ? button->backgroundImageForState(UIControl::StateNormal).name() : QString();
    }
    static QString left(DetailFrame* screen) { return pictureOf(screen->navigationItem()->leftBarButtonItem()); }
    static QString right(DetailFrame* screen) { return pictureOf(screen->navigationItem()->rightBarButtonItem()); }
};

// The bar's white follows offset divided by threshold, and the threshold is the height of each
// screen's header picture. Each screen is scrolled through four offsets and then covered twice, in
// the middle and past the header.
TEST_F(DetailBarTest, TheBarTurnsWhiteAsTheHeaderScrollsAway)
{
    const QColor dark(0x23, 0x18, 0x15);
    // The contact comes twice because its right button depends on the right to edit; customer and
    // deal have a menu in any case. An empty menu name means that the picture is not checked.
    const struct {
        const char* name;
        int kind;
        double threshold;
        bool editable;   // the contact's entry 1 is "1"
        const char* menu;
    } screens[] = {
        {"customer", 0, 200, false, "nav_img_5_n"},
        {"deal", 1, 230, false, "nav_img_5_n"},
        {"contact, may edit", 2, 199, true, ""},
        {"contact, may not edit", 2, 199, false, ""},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(onCrmRoot());
        // Grants entry 1 or none of the six, by the case. It is set before the screen opens, as
        // the rights are read with the summary.
        crm.setPrivileges(CrmModel::Contacts, QJsonArray::fromVariantList(grants(6, s.editable ? std::initializer_list<int>{1}
                                                                                             : std::initializer_list<int>{})));
        // A screen of its own per case: a cached summary would bring the last case's rights.
        const QString id = QStringLiteral("b%1").arg(&s - screens);
        crm.setObjectRecords(s.kind, id, recordsOn(20));
        DetailFrame* screen = open(s.kind, id);
        ASSERT_NE(screen, nullptr);
        EXPECT_DOUBLE_EQ(screen->opaqueThreshold(), s.threshold);
        ASSERT_TRUE(settled(screen));
        EXPECT_TRUE(crmNavigation()->navigationBar()->isTranslucent());
        UITableView* table = screen->tableView();
        // Customer and deal have a right button without any right being set, the contact just when
        // entry 1 is "1".
        const bool hasRight = s.kind != 2 || s.editable;
        // For the customer with threshold 200: offset 199 gives 199/200 = 0.995 for both values.
        // At 200 the bar is fully white, while aAlpha falls back to 0; the two must not be taken
        // for one another.
        const struct {
            double y;
            double alpha;     // aAlpha afterwards
            double white;     // the bar's white opacity
            bool pulled;
        } steps[] = {
            // Offsets from the table's resting top (its 64-point inset).
            {0, 0, 0, false},
            {s.threshold - 1, (s.threshold - 1) / s.threshold, (s.threshold - 1) / s.threshold, false},
            {s.threshold, 0, 1, false},
            // Pulled down: a light bar.
            {-1, 0, 0, true},
        };
        ASSERT_EQ(table->contentInset().top(), 64);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.y);
            // The steps count from the resting top, but the table's offset there is -64 because of
            // its inset. Step 0 is thus offset -64, and step -1 is -65.
            table->setContentOffset(QPointF(0, step.y - 64));
            EXPECT_NEAR(screen->aAlpha, step.alpha, 1e-6);
            const QColor bar = barColour();
            // Pulled below its rest, the table shows no header under the bar, so the bar gets a
            // solid light colour and not a clear one. aAlpha is still 0 at this point.
            if (step.pulled) {
                EXPECT_EQ(bar.rgb(), QColor(0xef, 0xee, 0xf4).rgb());
                EXPECT_EQ(bar.alpha(), 255);
            } else {
                // The tolerance of 0.01 takes up the rounding to 8-bit opacity: 0.995 can be
                // stored as 254/255, about 0.996.
                EXPECT_NEAR(bar.alphaF(), qBound(0.0, step.white, 1.0), 0.01);
            }
            // The header pictures are light (the theme's green, the
            // contact's green to white, the customer's grey placeholder)
            // and so is the bar: the controls are dark at every step.
            EXPECT_EQ(left(screen), QStringLiteral("nav_img_1_n"));
            EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, hasRight);
            if (*s.menu) {
                EXPECT_EQ(right(screen), QString::fromLatin1(s.menu));
            }
            EXPECT_EQ(screen->segmentedControl->tintColor().rgb(), dark.rgb());
            // Pictures are taken at three of the four steps; the one just short of the threshold
            // looks the same as full white.
            if (step.y == 0 || step.y == s.threshold || step.pulled) {
                EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-bar-%1-at-%2.png")
                                                          .arg(&s - screens)
                                                          .arg(step.y))
                                 .isEmpty());
            }
        }
        // Scrolled to the middle and covered, it comes back as it was left.
        table->setContentOffset(QPointF(0, 100 - 64));
        // The navigation bar is shared with the other screens, so a covered detail screen has to
        // give it back opaque and without its own picture.
        crmNavigation()->pushViewController(new UIViewController, false);
        EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
        EXPECT_FALSE(crmNavigation()->navigationBar()->backgroundImage().has_value());
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        // The opacity is worked out anew from the offset: 100/200 = 0.5 for the customer, 100/230
        // = 0.43 for the deal.
        EXPECT_NEAR(barColour().alphaF(), 100.0 / s.threshold, 0.01);
        EXPECT_EQ(left(screen), QStringLiteral("nav_img_1_n"));
        // Scrolled past the header and covered, it comes back white with dark controls.
        table->setContentOffset(QPointF(0, s.threshold + 40 - 64));
        // The same covering once more, now 40 points past the threshold, where the result is a
        // full white and no fraction.
        crmNavigation()->pushViewController(new UIViewController, false);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        EXPECT_EQ(barColour().alpha(), 255);
        EXPECT_EQ(left(screen), QStringLiteral("nav_img_1_n"));
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, hasRight);
        if (*s.menu) {
            EXPECT_EQ(right(screen), QString::fromLatin1(s.menu));
        }
        EXPECT_EQ(screen->segmentedControl->tintColor().rgb(), dark.rgb());
        EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-bar-%1-back-scrolled.png").arg(s.kind)).isEmpty());
        table->setContentOffset(QPointF(0, s.threshold - 64));
        EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-bar-%1-white.png").arg(s.kind)).isEmpty());
    }
}

// Checks the bar at the moment the screen is pushed, before any load has ended. It has to count
// from the resting top of -64 and not from offset 0.
TEST_F(DetailBarTest, TheFirstAppearanceFollowsTheTablesOffsetFromItsRestingTop)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(onCrmRoot());
        const QString id = QStringLiteral("w%1").arg(kind);
        crm.setObjectRecords(kind, id, recordsOn(20));
        // Made and pushed here and not through open(), so that the first appearance can be looked
        // at without any wait in between.
        auto* screen = qobject_cast<DetailFrame*>(makeDetail(kind, id));
        ASSERT_NE(screen, nullptr);
        crmNavigation()->pushViewController(screen, false);
        // Opened with its pull-down, the table rests over the header: a clear
        // bar.
        ASSERT_NE(screen->tableView()->refreshHeader(), nullptr);
        EXPECT_TRUE(screen->tableView()->refreshHeader()->isRefreshing());
        UITableView* table = screen->tableView();
        // Offset plus inset is the distance from rest. During the opening pull-down it is below 0,
        // and the bound turns that into a clear bar.
        const double fromRest = table->contentOffset().y() + table->contentInset().top();
        EXPECT_NEAR(barColour().alphaF(), qBound(0.0, fromRest / screen->opaqueThreshold(), 1.0), 0.01);
        // Over the light pictures and the light pulled bar, the dark arrow.
        EXPECT_EQ(left(screen), QStringLiteral("nav_img_1_n"));
        if (kind == 0) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-bar-first-appearance.png")).isEmpty());
        }
        ASSERT_TRUE(settled(screen));
        // A fifth of the way: for the customer 0.2 * 200 - 64 = -24. aAlpha and the painted bar
        // both have to say 0.2.
        screen->tableView()->setContentOffset(QPointF(0, 0.2 * screen->opaqueThreshold() - 64));
        EXPECT_NEAR(screen->aAlpha, 0.2, 1e-6);
        EXPECT_NEAR(barColour().alphaF(), 0.2, 0.01);
        screen->tableView()->setContentOffset(QPointF(0, -64));
        EXPECT_EQ(barColour().alpha(), 0);
    }
}

// Follows one deal through three appearances: open, back at rest, and back after it was voided.
TEST_F(DetailBarTest, AnAppearanceAtRestStaysClearAndAVoidedDealLosesItsMenu)
{
    DetailFrame* deal = open(1, QStringLiteral("v1"));
    ASSERT_NE(deal, nullptr);
    // Before its header, the white table lies under the clear bar: dark controls.
    EXPECT_EQ(right(deal), QStringLiteral("nav_img_5_n"));
    ASSERT_TRUE(settled(deal));
    // Left at its resting top, it comes back clear over the header.
    deal->tableView()->setContentOffset(QPointF(0, -64));
    EXPECT_EQ(deal->aAlpha, 0);
    EXPECT_EQ(barColour().alpha(), 0);
    crmNavigation()->pushViewController(new UIViewController, false);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == deal; }));
    EXPECT_EQ(barColour().alpha(), 0);
    EXPECT_EQ(left(deal), QStringLiteral("nav_img_1_n"));
    // The status is changed on the model while the screen is in front. Nothing happens to the menu
    // yet; the next appearance takes it away.
    deal->headModel->setBusiness_status(QStringLiteral("3"));
    // Every appearance of a voided deal takes the menu away.
    crmNavigation()->pushViewController(new UIViewController, false);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == deal; }));
    EXPECT_EQ(right(deal), QString());
    // Ten points above the rest the table is pulled down, and the menu has to stay away there.
    deal->tableView()->setContentOffset(QPointF(0, -64 - 10));
    EXPECT_EQ(right(deal), QString());
    // The first scroll at or below the resting top brings it back.
    deal->tableView()->setContentOffset(QPointF(0, -64 + 5));
    // Five points below the rest the bar is set up again as for any scroll, and the menu comes
    // with it although the status is still "3".
    EXPECT_EQ(right(deal), QStringLiteral("nav_img_5_n"));
}

// On the customer and deal screens a tap outside the rows and the record
// texts closes the drop-down menu; taps on a row or a record's text keep
// their meaning and leave it. The contact screen has no menu.
TEST_F(DetailFrameTest, ATapOutsideTheRowsClosesTheMenu)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(onCrmRoot());
        const QString id = QStringLiteral("t%1").arg(kind);
        crm.setObjectRecords(kind, id, recordsOn(2));
        DetailFrame* screen = open(kind, id);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        ASSERT_EQ(rowsOf(screen), 2);
        // The menu is a plain view with the right tag, placed where the real one would be; the tap
        // has to find it by the tag.
        QPointer<UIView> menu = new UIView(QRectF(200, 64, 120, 40));
        menu->setTag(DetailFrame::kMenuTag);
        crmNavigation()->view()->addSubview(menu);

        // The filter: a row's content and a record's text are not for it.
        UITableViewCell* cell = screen->tableView()->cellForRowAtIndexPath(IndexPath{0, 0});
        ASSERT_NE(cell, nullptr);
        // Just the touched view is filled in, as the filter decides by it. The recogniser is
        // passed as null and plays no part.
        UITouch onRow;
        onRow.view = cell->contentView();
        const QList<WFTextView*> texts = cell->findChildren<WFTextView*>();
        UITouch onHeader;
        onHeader.view = screen->tableView()->tableHeaderView();
        EXPECT_FALSE(screen->gestureRecognizerShouldReceiveTouch(nullptr, onRow));
        // The record's text may be drawn by another view, so this check runs just if the cell has
        // a text view.
        if (!texts.isEmpty()) {
            UITouch onText;
            onText.view = texts.first();
            EXPECT_FALSE(screen->gestureRecognizerShouldReceiveTouch(nullptr, onText));
        }
        EXPECT_TRUE(screen->gestureRecognizerShouldReceiveTouch(nullptr, onHeader));

        // A tap on the header where it shows only text.
        driver.tapAt(ScreenDriver::screenPointOf(screen->tableView()->tableHeaderView(), QPointF(160, 164)));
        // Leaves time for the tap to take effect, both for the menu to go and for a screen that
        // should not open.
        pump(500);
        EXPECT_EQ(crmTop(), screen);
        // Removed on the customer and the deal, still there on the contact. The delete that
        // follows clears it for the next kind either way.
        EXPECT_EQ(menu && menu->superview() != nullptr, kind == 2);
        delete menu.data();
    }
}

// The header picture of a detail screen: the full-width picture at the top
// of the table's header.
UIImageView* headerPicture(DetailFrame* screen)
{
    // Gives null before the header exists or when it has no such picture. The picture is
    // recognised by lying at the header's origin and having its full width, so smaller images such
    // as icons are passed over.
    UIView* header = screen->tableView()->tableHeaderView();
    if (!header)
        return nullptr;
    for (UIView* view : header->subviews())
        if (auto* picture = qobject_cast<UIImageView*>(view);
            picture && picture->frame().topLeft() == QPointF(0, 0) && picture->frame().width() == header->frame().width())
            return picture;
    return nullptr;
}

// How much a colour weighs to the eye, from black (0) to white (1).
double luminanceOf(QRgb pixel)
{
    // Turns a channel value of the screen into light: a short straight piece near black, a power
    // curve above it. The middle value 128 gives about 0.22 and not 0.5.
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Green counts most and blue least.
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The order of the two does not matter. Equal colours give 1, black against white (1 + 0.05) / (0
// + 0.05) = 21.
double contrastOf(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// How far a control stands out, in a grab of the window, from the bar
// around it: each pixel of its box against the bar just left and right of
// the box on the same row (the lower of the two), and the contrast that at
// least 20 of the box's pixels reach, so that a stray edge pixel does not
// count as the control.
double standsOut(const QImage& grab, const UIView* control)
{
    // A control that is absent or not in a window gives 0 and so fails any lower limit, instead of
    // being skipped.
    if (!control || !control->uiWindow())
        return 0;
    // The grab may have more pixels than the screen has points: 640 pixels for 320 points would
    // give 2, and a box 30 points wide would be 60 pixels.
    const double scale = grab.width() / UIScreen::mainScreen().bounds().width();
    const QRectF box = control->convertRectToView(control->bounds(), nullptr);
    // Rounded outwards to whole pixels, then cut to the grab, so that the loops never read outside
    // it.
    const QRect pixels = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect() & grab.rect();
    constexpr int kBeside = 3;
    constexpr qsizetype kInk = 20;
    QList<double> contrasts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        // The surroundings are sampled anew on each row, 3 pixels outside the box on either side,
        // because the picture under a clear bar changes from row to row. A sample beyond the edge
        // of the grab is left out.
        QList<double> beside;
        for (int x : {pixels.left() - kBeside, pixels.right() + kBeside})
            if (grab.rect().contains(x, y))
                beside.append(luminanceOf(grab.pixel(x, y)));
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const double shown = luminanceOf(grab.pixel(x, y));
            // 21 is the highest contrast there is, so the first sample replaces it unless it is
            // just as high. The lower of the two sides counts, as the control has to stand out
            // from both.
            double least = 21;
            for (double around : beside)
                least = std::min(least, contrastOf(shown, around));
            contrasts.append(least);
        }
    }
    // Too few pixels to judge, for instance when the box lies almost outside the grab.
    if (contrasts.size() < kInk)
        return 0;
    // Sorted from high to low, the entry at index 19 is the contrast that 20 pixels reach. With 19
    // pixels at 8 and the rest at 1.2 the result is 1.2.
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    return contrasts.at(kInk - 1);
}

// A dark photo in the image cache under `address`.
void cacheDarkPhoto(const QString& address)
{
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(QColor(0x1e, 0x2a, 0x3c));
    // Stored under the address the customer's record names, so the header can take it from the
    // cache.
    ImageCache::sharedImageCache().storeImage(UIImage(photo), address, false);
}

// Every control of the bar (back, "记录" / "动态", the menu or the contact's
// "编") stands out at least 3:1 from what the bar shows around it, at every
// offset from rest to past the header picture: over the picture seen
// through the clear bar, over the white rows that come under the fading bar
// before the picture has gone, and on the white bar; and over a customer's
// dark photo as well as over the light placeholder.
TEST_F(DetailBarTest, EveryBarControlReadsAtEveryOffsetOfEachScreen)
{
    const QString darkPhoto = QStringLiteral("http://img.example/dark-customer.png");
    // picture is the height of the header picture and, as checked below, the offset at which the
    // bar becomes opaque. The customer is tried twice, with the placeholder and with a dark photo.
    const struct {
        const char* name;
        int kind;
        double picture;
        const char* photo;
    } screens[] = {{"customer", 0, 200, ""}, {"customer-photo", 0, 200, "dark"}, {"deal", 1, 230, ""}, {"contact", 2, 199, ""}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(onCrmRoot());
        // Entry 1 gives the contact its edit button. Without it there would be no right item, and
        // reading its custom view further down would go through a null pointer.
        crm.setPrivileges(CrmModel::Contacts, QJsonArray::fromVariantList(grants(6, {1})));
        // The place in the table makes the id, k0 to k3, so the two customer cases do not share a
        // cached summary.
        const QString id = QStringLiteral("k%1").arg(&s - screens);
        if (*s.photo) {
            cacheDarkPhoto(darkPhoto);
            crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), id},
                                              {QStringLiteral("Name"), QStringLiteral("夜色传媒")},
                                              {QStringLiteral("ImgPath"), darkPhoto}});
        }
        crm.setObjectRecords(s.kind, id, recordsOn(20));
        DetailFrame* screen = open(s.kind, id);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(settled(screen));
        if (*s.photo) {
            // Proves that the photo's address has reached the head model; otherwise the case could
            // pass over the placeholder and say nothing about dark pictures.
            ASSERT_EQ(screen->headModel->customer_imagePath(), darkPhoto);
        }
        UIImageView* picture = headerPicture(screen);
        ASSERT_NE(picture, nullptr);
        EXPECT_DOUBLE_EQ(picture->frame().height(), s.picture);
        EXPECT_DOUBLE_EQ(screen->opaqueThreshold(), s.picture);
        UITableView* table = screen->tableView();
        QList<double> offsets;
        for (double y = 0; y <= s.picture + 40; y += 10)
            offsets.append(y);
        // Adds the offsets around the change that steps of 10 may miss: for the deal 190, 229, 230
        // and 260, where 229 is the last point before full white. A repeated offset does no harm.
        offsets.append({s.picture - 40, s.picture - 1, s.picture, s.picture + 30});
        for (double y : offsets) {
            SCOPED_TRACE(y);
            // Offsets count from rest, so the inset is taken off: with 64 points, y = 0 puts the
            // table at -64.
            table->setContentOffset(QPointF(0, y - table->contentInset().top()));
            // The bar's controls have to be in their final places before the grab, as their boxes
            // are read from the views and laid over the picture.
            crmNavigation()->navigationBar()->layoutIfNeeded();
            // The bar fades to white over the picture and is white past it.
            EXPECT_NEAR(barColour().alphaF(), std::min(1.0, y / s.picture), 0.01);
            // One grab serves the three controls, so they are measured in the same state of the
            // screen.
            const QImage grab = UIScreen::mainScreen().snapshot();
            // Read again at each offset, since the screen may put other items on the bar while it
            // scrolls. The measuring needs the views that are in the window now.
            const struct {
                const char* name;
                UIView* view;
            } controls[] = {
                {"back", screen->navigationItem()->leftBarButtonItem()->customView()},
                {"switch", screen->segmentedControl.data()},
                {"menu", screen->navigationItem()->rightBarButtonItem()->customView()},
            };
            for (const auto& control : controls)
                EXPECT_GE(standsOut(grab, control.view), 3.0) << control.name;
            // Three pictures per screen show the stages: clear at rest, fading 40 points before
            // the end of the picture, and white 30 points past it.
            if (y == 0 || y == s.picture - 40 || y == s.picture + 30) {
                EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-bar-reads-%1-at-%2.png")
                                                          .arg(QString::fromLatin1(s.name))
                                                          .arg(y))
                                 .isEmpty());
            }
        }
    }
}

} // namespace
