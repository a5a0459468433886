// The data summary in the whole client against the fake back end: opened
// from the feed's data button, its period bar, picker, scope row, counter
// blocks and the replies.
#include "BriefingAppTest.h"
#include "ZoneForTest.h"
#include "briefing/BriefingListController.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingPeriodBar.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQDataSumSelectDeptView.h"
#include "briefing/ZQDataSummaryView.h"
#include "briefing/ZQDataSummaryViewController.h"
#include "briefing/ZQSelectDateView.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerParamer.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The back end's path constant as a QString, shared by the holds and the request counts below so
// that both look at the same address.
const QString kSumPath = QString::fromLatin1(CrmModel::kBriefingSumPath);

// Builds the thirteen counters of one reply. Only the deal amount varies, so the first number of
// the first section tells which seeded sum a reply came from, while the other figures stay fixed
// and can be compared literally.
QJsonObject counters(const QString& deal)
{
    return QJsonObject{{"AmountDeal", deal},        {"AmountRtn", "8000"},       {"AccountInc", "3"},
                       {"AccountVisit", "5"},       {"OpportunityInc", "2"},     {"OpportunityProcess", "4"},
                       {"OpportunityWin", "1"},     {"OpportunityLose", "0"},    {"ContactInc", "6"},
                       {"ContactRe", "7"},          {"RecordNum", "9"},          {"TrendsNum", "10"},
                       {"TrackNum", "11"}};
}

// Opens the summary the way a user does and then reads its state from two sides: the requests the
// back end has recorded and the labels on the screen. Tests call openSummary() first, then
// answered() with a running request count, and only then look at lastOption() or shown().
class BriefingSummary : public BriefingAppTest {
protected:
    // Must run before the feed is opened, as the client asks the back end as soon as its screens
    // appear.
    void seed()
    {
        // Each entry is an ID, a name and a parent ID. d2 lies under d1, which becomes the
        // manager's own department, while d9 has no parent and stands outside that branch, so
        // asking for it is refused.
        crm.setDepartments({{"d1", "销售部", ""}, {"d2", "华东区", "d1"}, {"d9", "全公司财务", ""}});
        crm.setUserDepartment(kManager, "d1");
        // Three sums that cannot be mistaken for each other: 12000 for today, 1400 for the day
        // before, and 300 for d2 today. The d2 entry carries the "0" that the client sends as
        // IncSub when sub-departments are left out.
        crm.setBriefingSums({{"0", "day", kToday, "", counters("12000")},
                             {"0", "day", "2026-12-14", "", counters("1400")},
                             {"d2", "day", kToday, "0", counters("300")}});
        crm.setBriefings({briefingBy(QStringLiteral("b1"), kManager)});
    }
    // Seeds, opens the feed as the manager, taps the data button and returns the summary now on
    // top. Any step that fails gives a null pointer, so callers assert on the result before they
    // use it.
    ZQDataSummaryViewController* openSummary()
    {
        seed();
        BriefingListController* feed = openFeed(kManager);
        if (!feed)
            return nullptr;
        UIButton* data = feed->iDataAgregationBtn();
        // The button has to be waited for, since it may still be hidden when the feed comes up.
        // The tap is tried only once it shows.
        if (!pumpUntil([&] { return !data->isHidden(); }) || !driver.tap(data))
            return nullptr;
        auto* summary = workTopIs<ZQDataSummaryViewController>();
        ScreenDriver::pump(400);
        return summary;
    }
    // Counts the summary requests recorded so far, the opening one included.
    int sent() const { return int(backend.requestsTo(kSumPath).size()); }
    QJsonObject lastOption() const
    {
        // Takes the newest request, so at least one must have arrived: last() on an empty list is
        // not allowed. Call it after answered() or a wait for the request.
        return CrmModel::paramOf(backend.requestsTo(kSumPath).last()).value("option").toObject();
    }
    // Waits for the n-th request and its answer to be shown.
    bool answered(ZQDataSummaryViewController* summary, int n)
    {
        // The count n is cumulative: opening the summary is 1 and a first step is 2. The request
        // is awaited before the toast is looked at, because before the request goes out there is
        // no loading text and that check would pass too early. The five sections are confirmed
        // last.
        return backend.waitForRequest(kSumPath, EventPump::kBoundMs, n) &&
               pumpUntil([&] { return driver.toastText() != QStringLiteral("加载中..."); }) &&
               pumpUntil([&] { return summary->numberOfSectionsInTableView(summary->iTableView()) == 5; });
    }
    // The numbers shown in section `section`.
    QStringList shown(ZQDataSummaryViewController* summary, int section)
    {
        // Scrolls the section's row to the top before asking the table for its cell, and leaves
        // the table scrolled there. If there is no cell or no block in it, the list comes back
        // empty, which fails a comparison with expected numbers.
        UITableView* table = summary->iTableView();
        table->scrollToRowAtIndexPath(IndexPath(section, 0), UITableView::ScrollPosition::Top, false);
        ScreenDriver::pump(30);
        auto* cell = qobject_cast<ZQDataSummaryCell*>(table->cellForRowAtIndexPath(IndexPath(section, 0)));
        QStringList out;
        if (cell && cell->iDataSummaryView())
            for (ZQDataSummarySubView* counter : cell->iDataSummaryView()->counters())
                out.append(counter->numberLabel()->text());
        return out;
    }
    static QString rowText(ZQDataSummaryViewController* summary)
    {
        // The scope row's text, or an empty string while there is no such row.
        return summary->deptView() ? summary->deptView()->iNameLabel()->text() : QString();
    }
};

TEST_F(BriefingSummary, OpensOnTodayWithPlaceholdersUntilTheReply)
{
    // Held until what shows before the reply has been seen.
    FakeHold* sums = backend.hold(kSumPath);
    // The hold has to be in place before this call, since opening the summary sends the first
    // request by itself.
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    // Once the request is held, it has been sent and cannot be answered, so the checks down to the
    // release see the waiting state without racing the reply.
    ASSERT_TRUE(sums->waitHeld());
    EXPECT_EQ(summary->title(), QStringLiteral("数据汇总"));
    ZQSelectDateView* bar = summary->iSelectDateView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), kToday);
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一天"));
    EXPECT_EQ(bar->iAfterDayBtn()->currentTitle(), QStringLiteral("后一天"));
    // Today is the latest day on offer, so the next button is disabled and also dimmed to 0.4,
    // while the previous one stays usable.
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(bar->iAfterDayBtn()->alpha(), 0.4);
    EXPECT_TRUE(bar->iBrforDayBtn()->isEnabled());
    EXPECT_EQ(rowText(summary), QStringLiteral("本部门（包含下属部门）"));
    // The row has two styles in one text. 本部门 fills positions 0 to 2 and the opening bracket is 3,
    // so position 0 samples the larger dark name and position 4 the smaller green note inside the
    // brackets.
    const NSAttributedString row = summary->deptView()->iNameLabel()->attributedText();
    EXPECT_EQ(NSAttributedString::fontOf(row.attributesAt(0))->pixelSize(), 15);
    EXPECT_EQ(NSAttributedString::colorOf(row.attributesAt(0))->name(), QStringLiteral("#231815"));
    EXPECT_EQ(NSAttributedString::fontOf(row.attributesAt(4))->pixelSize(), 13);
    EXPECT_EQ(NSAttributedString::colorOf(row.attributesAt(4))->name(), QStringLiteral("#1cbf9b"));
    EXPECT_EQ(driver.toastText(), QStringLiteral("加载中..."));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-summary-loading.png")).isEmpty());
    for (int section = 0; section < 5; ++section)
        for (const QString& number : shown(summary, section))
            EXPECT_EQ(number, QStringLiteral("--")) << section;

    sums->release();
    ASSERT_TRUE(answered(summary, 1));
    // The whole object is compared, so an extra or missing key fails as well. Department "0" with
    // IncSub "1" is the starting scope: the user's own department with those below it.
    EXPECT_EQ(lastOption(), (QJsonObject{{"TimeType", "day"}, {"TimePeriod", kToday}, {"DeptID", "0"}, {"IncSub", "1"}}));
    // The numbers follow the order of the counters, not of the JSON keys: section 0 is deal and
    // return amounts, section 2 the four opportunity figures, section 4 records, trends and
    // tracks.
    EXPECT_EQ(shown(summary, 0), QStringList({"12000", "8000"}));
    EXPECT_EQ(shown(summary, 2), QStringList({"2", "4", "1", "0"}));
    EXPECT_EQ(shown(summary, 4), QStringList({"9", "10", "11"}));
    // The placeholder 本部门 has given way to the name of d1, the department seed() gave the manager,
    // although the request still said "0".
    EXPECT_EQ(rowText(summary), QStringLiteral("销售部（包含下属部门）"));
    EXPECT_EQ(summary->deptView()->iImageView()->image().name(), QStringLiteral("img_841"));
    UITableView* table = summary->iTableView();
    // One row for each section, in section order. With five headers of 10 the content comes to 521
    // + 50 = 571 points.
    const double heights[] = {100, 110, 100, 110, 101};
    for (int section = 0; section < 5; ++section) {
        EXPECT_EQ(table->numberOfRowsInSection(section), 1);
        EXPECT_EQ(summary->heightForRowAtIndexPath(table, IndexPath(section, 0)), heights[section]);
        EXPECT_EQ(summary->heightForHeaderInSection(table, section), 10);
    }
    // The unique_ptr takes the view this direct call returns and deletes it at the end of the
    // test.
    std::unique_ptr<UIView> header(summary->viewForHeaderInSection(table, 0));
    EXPECT_EQ(header->backgroundColor().name(), QStringLiteral("#efeef4"));
    // The calls to shown() left the table scrolled to its last section, so it goes back to the top
    // before the picture is taken.
    table->setContentOffset(QPointF(0, 0));
    ScreenDriver::pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-summary.png")).isEmpty());
}

TEST_F(BriefingSummary, ADayBackAndForwardReturnsToTodayWithNextOff)
{
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    ASSERT_TRUE(driver.tap(bar->iBrforDayBtn()));
    // The second request overall: the opening made the first, and the step back adds one.
    ASSERT_TRUE(answered(summary, 2));
    // One day before kToday, which is also the second seeded sum. Label, sent period and the
    // number 1400 must agree, so a step that changed just the label would be caught.
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_EQ(shown(summary, 0).value(0), QStringLiteral("1400"));
    ASSERT_TRUE(driver.tap(bar->iAfterDayBtn()));
    // Coming back to today sends a third request instead of showing the first reply again.
    ASSERT_TRUE(answered(summary, 3));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), kToday);
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_EQ(shown(summary, 0).value(0), QStringLiteral("12000"));
}

// Two steps are sent while their replies are held, and the replies are let go in the opposite
// order. The late reply of the older step must not overwrite what the newer one has shown.
TEST_F(BriefingSummary, OnlyTheNewestRepliesCount)
{
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    // The step back's reply comes after the step forward's.
    FakeHold* sums = backend.hold(kSumPath);
    ASSERT_TRUE(driver.tap(bar->iBrforDayBtn()));
    // Waits until the step back is held as the first request, which fixes the order in which the
    // two are numbered below.
    ASSERT_TRUE(sums->waitHeld(1));
    // The loading panel holds the touches: the second step comes straight.
    summary->getBriefListData(0, false);
    ASSERT_TRUE(sums->waitHeld(2));
    // Held requests count from 0, so 1 is the step forward. Today's reply goes out first while the
    // step back is still held.
    sums->releaseOne(1);
    // With one exchange left in flight, the newer reply has been received. Without this wait,
    // releasing the other at once could let the two arrive in either order.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    sums->release();
    ASSERT_TRUE(waitIdle());
    // The loading text must go away even though one of the two replies is not shown.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), kToday);
    // Had the older reply been applied on arrival, this would read 1400.
    EXPECT_EQ(shown(summary, 0).value(0), QStringLiteral("12000"));
    EXPECT_EQ(driver.toastText(), QString());
}

TEST_F(BriefingSummary, ThePickerOpensOnceOnTheShownKindAndItsDoneSendsThePeriod)
{
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    ASSERT_TRUE(driver.tap(bar->iTimeBtn()));
    CustomDatePickerView* picker = ::BriefingPeriodBar::shownPicker(summary->view());
    ASSERT_NE(picker, nullptr);
    const QRectF bounds = summary->view()->bounds();
    // The picker starts 300 points above the bottom edge and is 236 high, so 64 points stay free
    // below it.
    EXPECT_EQ(picker->frame(), QRectF(0, bounds.height() - 300, bounds.width(), 236));
    EXPECT_EQ(picker->tag(), 4000);
    EXPECT_EQ(picker->segCtrl()->selectedSegmentIndex(), 0);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-summary-picker-day.png")).isEmpty());
    // A second tap on the label opens no second picker.
    summary->showDatePicker();
    // The child views are counted by type, because shownPicker() returns a single pointer and
    // could not tell one picker from two.
    int pickers = 0;
    for (UIView* child : summary->view()->subviews())
        if (qobject_cast<CustomDatePickerView*>(child))
            ++pickers;
    EXPECT_EQ(pickers, 1);

    // "周报" and its present week.
    picker->segCtrl()->setSelectedSegmentIndex(1);
    // The test sets the segment and then calls the handler itself, in that order, so the handler
    // is given a control that already stands on the new kind.
    picker->segmentAction(picker->segCtrl());
    picker->clickedDoneItem();
    ASSERT_TRUE(answered(summary, 2));
    EXPECT_EQ(::BriefingPeriodBar::shownPicker(summary->view()), nullptr);
    EXPECT_EQ(summary->briefType, 1);
    // The week that holds kToday runs from Monday 14 to Sunday 20 December. The label shows both
    // ends, but the request below carries just the Monday.
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2026.12.14-2026.12.20"));
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一周"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_EQ(lastOption().value("TimeType").toString(), QStringLiteral("week"));
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2026-12-14"));

    // Months: the picker opens on the present month whatever period shows.
    ASSERT_TRUE(driver.tap(bar->iBrforDayBtn()));
    ASSERT_TRUE(answered(summary, 3));
    ASSERT_TRUE(driver.tap(bar->iTimeBtn()));
    picker = ::BriefingPeriodBar::shownPicker(summary->view());
    ASSERT_NE(picker, nullptr);
    // The first Done changed the summary's kind to 1, so the picker now opens on weeks and no
    // longer on days.
    EXPECT_EQ(picker->segCtrl()->selectedSegmentIndex(), 1);
    picker->segCtrl()->setSelectedSegmentIndex(2);
    picker->segmentAction(picker->segCtrl());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-summary-picker-month.png")).isEmpty());
    picker->clickedDoneItem();
    ASSERT_TRUE(answered(summary, 4));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2026.12"));
    EXPECT_EQ(bar->iBrforDayBtn()->currentTitle(), QStringLiteral("前一月"));
    EXPECT_EQ(bar->iAfterDayBtn()->currentTitle(), QStringLiteral("后一月"));
    // A month goes out as its first day: the label "2026.12" becomes "2026-12-01".
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2026-12-01"));

    // Cancel hands nothing back.
    ASSERT_TRUE(driver.tap(bar->iTimeBtn()));
    picker = ::BriefingPeriodBar::shownPicker(summary->view());
    ASSERT_NE(picker, nullptr);
    picker->clickedCancelItem();
    ScreenDriver::pump(100);
    EXPECT_EQ(::BriefingPeriodBar::shownPicker(summary->view()), nullptr);
    // Four requests in all: the opening, Done on the week, the step back and Done on the month.
    // Opening a picker and cancelling it add none.
    EXPECT_EQ(sent(), 4);
}

TEST_F(BriefingSummary, TheDepartmentPickerSetsTheScopeAndARefusalRestoresThePlaceholders)
{
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ASSERT_TRUE(driver.tap(summary->deptView()->iArrowBtn()));
    auto* picker = workTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    // The summary sets up the picker before showing it: a single choice, the present scope "0" as
    // its department, and the contacts of departments left out.
    EXPECT_TRUE(picker->notShowDeptContact());
    EXPECT_EQ(picker->deptID(), QStringLiteral("0"));
    EXPECT_TRUE(picker->isSingleSelect());
    // The type decides whether sub-departments count. Type "2" leads to IncSub "0" and the note
    // 不包含下属部门, while the type "3" used further down gives 包含下属部门.
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setType("2");
    choice->setID("d2");
    choice->setName("华东区");
    picker->chooseSub(choice);
    // A choice closes the picker by itself, so the test waits for the summary to be on top again
    // before it looks for the new request.
    ASSERT_TRUE(pumpUntil([&] { return workTop() == summary; }));
    ASSERT_TRUE(answered(summary, 2));
    EXPECT_EQ(lastOption(), (QJsonObject{{"TimeType", "day"}, {"TimePeriod", kToday}, {"DeptID", "d2"}, {"IncSub", "0"}}));
    EXPECT_EQ(rowText(summary), QStringLiteral("华东区（不包含下属部门）"));
    EXPECT_EQ(shown(summary, 0).value(0), QStringLiteral("300"));

    // A department out of reach: the service's text, "--" again, the scope kept.
    summary->selectDeptContactVC();
    picker = workTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    auto company = std::make_shared<ZQFrontPageParamSubModel>();
    company->setType("3");
    company->setID("d9");
    company->setName("全公司财务");
    picker->chooseSub(company);
    // The refusal's text replaces the loading toast, so the test waits for that text and not for a
    // shown answer.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有权限查看该部门"); }));
    // The 300 of the earlier scope must not stay under the new department's name, so both numbers
    // fall back to the placeholder.
    EXPECT_EQ(shown(summary, 0), QStringList({"--", "--"}));
    EXPECT_EQ(rowText(summary), QStringLiteral("全公司财务（包含下属部门）"));
    EXPECT_EQ(summary->deptView()->iImageView()->image().name(), QStringLiteral("img_308"));
    EXPECT_EQ(summary->chooseSub->ID(), QStringLiteral("d9"));
    // A pull-down repeats the same request.
    const int before = sent();
    summary->headerRefreshing();
    ASSERT_TRUE(backend.waitForRequest(kSumPath, EventPump::kBoundMs, before + 1));
    EXPECT_EQ(lastOption().value("DeptID").toString(), QStringLiteral("d9"));
}

// Periods are calendar dates of the device's zone: late on New Year's Eve
// in Los Angeles (already 2016 in UTC) the summary opens on 31 December,
// and a day back and forward returns there with next off.
TEST_F(BriefingSummary, PeriodsFollowTheDevicesZoneNotUtc)
{
    // Zone and clock must be set before the summary is opened, because it works out its first
    // period at that moment.
    ZoneForTest zone("America/Los_Angeles");
    // 20:00 in Los Angeles on 31 December is 04:00 UTC on 1 January, so a date taken in UTC would
    // open the summary on 2016-01-01.
    BriefingPeriod::setClockForTesting(
        [] { return QDateTime(QDate(2015, 12, 31), QTime(20, 0), QTimeZone("America/Los_Angeles")); });
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2015-12-31"));
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2015-12-31"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    // The steps are called directly here. The first argument 0 is the day kind; true goes back a
    // day and false goes forward.
    summary->getBriefListData(0, true);
    ASSERT_TRUE(answered(summary, 2));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2015-12-30"));
    EXPECT_TRUE(bar->iAfterDayBtn()->isEnabled());
    summary->getBriefListData(0, false);
    ASSERT_TRUE(answered(summary, 3));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2015-12-31"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    // The year: 2015 is the present one, so next is off.
    summary->selectDate = QStringLiteral("2015年");
    // Kind 3 is the year. The call sets the side buttons from the label and the present date, so
    // they can be checked without waiting for a reply.
    summary->setButtonStatus(summary->selectDate, 3);
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    EXPECT_TRUE(bar->iBrforDayBtn()->isEnabled());
}

// Just after midnight in Shanghai (still the day before in UTC) the summary
// opens on the new day, and a day back and forward returns there.
TEST_F(BriefingSummary, JustAfterMidnightInShanghaiTheDayIsTheNewOne)
{
    ZoneForTest zone("Asia/Shanghai");
    // 00:30 in Shanghai on 5 March is 16:30 UTC on 4 March. A UTC date would open on the 4th, one
    // day behind the device's calendar.
    BriefingPeriod::setClockForTesting(
        [] { return QDateTime(QDate(2016, 3, 5), QTime(0, 30), QTimeZone("Asia/Shanghai")); });
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2016-03-05"));
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2016-03-05"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
    ASSERT_TRUE(driver.tap(bar->iBrforDayBtn()));
    ASSERT_TRUE(answered(summary, 2));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2016-03-04"));
    EXPECT_TRUE(bar->iAfterDayBtn()->isEnabled());
    ASSERT_TRUE(driver.tap(bar->iAfterDayBtn()));
    ASSERT_TRUE(answered(summary, 3));
    EXPECT_EQ(bar->iTimeBtn()->currentTitle(), QStringLiteral("2016-03-05"));
    EXPECT_EQ(lastOption().value("TimePeriod").toString(), QStringLiteral("2016-03-05"));
    EXPECT_FALSE(bar->iAfterDayBtn()->isEnabled());
}

// The side buttons of each kind at the edges of days, weeks and years, in
// zones on both sides of UTC: the present period has next off, the week that
// holds 1 January of last year previous off.
TEST_F(BriefingSummary, TheSideButtonsFollowTheDevicesZoneForEveryKind)
{
    auto* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(answered(summary, 1));
    ZQSelectDateView* bar = summary->iSelectDateView();
    // 7 March 2016 is a Monday. At 00:30 in Shanghai it is still Sunday the 6th in UTC, so UTC
    // would put this moment in the week 2016.02.29-2016.03.06 and the next button of the new week
    // would wrongly be on.
    const QDateTime shanghaiMonday(QDate(2016, 3, 7), QTime(0, 30), QTimeZone("Asia/Shanghai"));
    const QDateTime shanghaiSaturday(QDate(2016, 3, 5), QTime(0, 30), QTimeZone("Asia/Shanghai"));
    const QDateTime losAngelesEve(QDate(2015, 12, 31), QTime(20, 0), QTimeZone("America/Los_Angeles"));
    const struct {
        const char* zone;
        QDateTime now;
        const char* label;
        // 0 is a day, 1 a week, 2 a month and 3 a year; the label has to be written in the form of
        // its kind.
        qint64 kind;
        // The periods reach back to the start of last year. In 2016 that is 1 January 2015, a
        // Thursday, whose week 2014.12.29-2015.01.04 has previous off; in 2015 the limit is the
        // week, month or year that holds 1 January 2014.
        bool previous;
        bool next;
    } cases[] = {
        {"Asia/Shanghai", shanghaiSaturday, "2016-03-05", 0, true, false},
        {"Asia/Shanghai", shanghaiSaturday, "2016-03-04", 0, true, true},
        {"Asia/Shanghai", shanghaiMonday, "2016.03.07-2016.03.13", 1, true, false},
        {"Asia/Shanghai", shanghaiMonday, "2016.02.29-2016.03.06", 1, true, true},
        {"Asia/Shanghai", shanghaiMonday, "2016.3", 2, true, false},
        {"Asia/Shanghai", shanghaiMonday, "2014.12.29-2015.01.04", 1, false, true},
        {"America/Los_Angeles", losAngelesEve, "2015-12-31", 0, true, false},
        {"America/Los_Angeles", losAngelesEve, "2015.12.28-2016.01.03", 1, true, false},
        {"America/Los_Angeles", losAngelesEve, "2015.12", 2, true, false},
        {"America/Los_Angeles", losAngelesEve, "2015年", 3, true, false},
        {"America/Los_Angeles", losAngelesEve, "2014年", 3, false, true},
        {"America/Los_Angeles", losAngelesEve, "2013.12.30-2014.01.05", 1, false, true},
        {"America/Los_Angeles", losAngelesEve, "2014.1", 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.label);
        ZoneForTest zone(c.zone);
        // The clock function keeps its own copy of the time, so it doesn't refer to the loop's
        // variable when it is called.
        const QDateTime now = c.now;
        BriefingPeriod::setClockForTesting([now] { return now; });
        // The same summary serves all the cases. Each call sets both buttons anew, so a state left
        // by the case before must not show through.
        summary->setButtonStatus(QString::fromUtf8(c.label), c.kind);
        EXPECT_EQ(bar->iBrforDayBtn()->isEnabled(), c.previous);
        EXPECT_EQ(bar->iAfterDayBtn()->isEnabled(), c.next);
    }
}

// --- The blocks on their own.

TEST(DataSummaryBlocks, CaptionsFontsAndIdentifiers)
{
    // 1, 3 and 5 have identifiers of their own, while 6 comes out with the same plain
    // "DataSummary" as 0.
    for (const auto& [number, identifier] : QList<QPair<qint64, QString>>{{0, "DataSummary"},
                                                                            {1, "DataSummaryMoney"},
                                                                            {3, "DataSummaryBusiness"},
                                                                            {5, "DataSummaryRecord"},
                                                                            {6, "DataSummary"}})
        EXPECT_EQ(ZQDataSummaryCell::cellIdentifierForDataAggregationModel(number), identifier) << number;
    for (const auto& [group, size] : QList<QPair<qint64, double>>{{0, 21}, {1, 26}, {2, 21}, {3, 26}, {4, 21}}) {
        ZQDataSummaryView block(QRectF(0, 0, 320, 100), group);
        // Without this check a block with no counters would pass, as the loop below would have
        // nothing to compare.
        ASSERT_FALSE(block.counters().isEmpty()) << group;
        for (ZQDataSummarySubView* counter : block.counters())
            EXPECT_EQ(counter->numberLabel()->font().pixelSize(), size) << group;
    }
    ZQDataSummaryView activity(QRectF(0, 0, 320, 101), 4);
    QStringList captions;
    for (ZQDataSummarySubView* counter : activity.counters())
        captions.append(counter->textLabel()->text());
    EXPECT_EQ(captions, QStringList({"新增记录", "新增动态", "新增轨迹"}));
}

TEST(DataSummaryBlocks, AMoneyBlockIsLaidOutInTwoColumnsWithTheirBars)
{
    ZQDataSummaryView block(QRectF(0, 0, 320, 100), 0);
    QList<QRectF> cells;
    for (ZQDataSummarySubView* counter : block.counters())
        cells.append(counter->frame());
    // Each column is 160 wide. A counter starts 5 points into its column and is 152 wide, so the
    // second stands at 160 + 5 = 165. Both end at 33 + 57 = 90, where the coloured bars begin.
    EXPECT_EQ(cells, QList<QRectF>({QRectF(5, 33, 152, 57), QRectF(165, 33, 152, 57)}));
    QList<QRectF> lines;
    QList<QPair<QRectF, QString>> bars;
    int icons = 0;
    for (UIView* child : block.subviews()) {
        if (qobject_cast<ZQDataSummarySubView*>(child))
            continue;
        if (qobject_cast<UIImageView*>(child)) {
            ++icons;
            // The single icon is centred on the block: 148.5 + 23 / 2 = 160. Its lower edge, 33,
            // is the counters' upper edge.
            EXPECT_EQ(child->frame(), QRectF(148.5, 10, 23, 23));
            continue;
        }
        // The remaining plain views are told apart by shape alone: 10 points high is a bar, 1
        // point wide and taller than 1 is a dividing line.
        if (child->frame().height() == 10)
            bars.append({child->frame(), child->backgroundColor().name()});
        else if (child->frame().width() == 1 && child->frame().height() > 1)
            lines.append(child->frame());
    }
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(lines, QList<QRectF>({QRectF(160, 33, 1, 47)}));
    EXPECT_EQ(bars, (QList<QPair<QRectF, QString>>{{QRectF(0, 90, 160, 10), "#b98df6"}, {QRectF(160, 90, 160, 10), "#c59bf8"}}));

    ZQDataSummaryView activity(QRectF(0, 0, 320, 101), 4);
    QList<QRectF> separators;
    int activityIcons = 0;
    const double c = 320.0 / 3;
    for (UIView* child : activity.subviews()) {
        if (qobject_cast<UIImageView*>(child)) {
            // The count of icons seen so far serves as the column number, so the icons must be
            // added from left to right. With columns of 106.67 the centres are 53.33, 160 and
            // 266.67.
            EXPECT_DOUBLE_EQ(child->center().x(), activityIcons * c + c / 2);
            ++activityIcons;
        } else if (!qobject_cast<ZQDataSummarySubView*>(child) && child->frame().width() == 1 &&
                   child->frame().height() > 1) {
            separators.append(child->frame());
        }
    }
    EXPECT_EQ(activityIcons, 3);
    ASSERT_EQ(separators.size(), 2);
    // Three columns need two dividers. The first stands at the first column's end and runs from 10
    // to 81, which leaves 20 points below it in a block 101 high.
    EXPECT_EQ(separators.at(0), QRectF(c, 10, 1, 71));
}

TEST(DataSummaryBlocks, TapsFillsAndOtherGroups)
{
    ZQDataSummaryView block(QRectF(0, 0, 320, 110), 1);
    QStringList tapped;
    // This tap comes before a handler is set and must do nothing. The list therefore holds one
    // caption after the second tap.
    block.counters().first()->sendActionsForControlEvents(UIControl::TouchUpInside);
    block.selectAggregationType = [&tapped](const QString& caption) { tapped.append(caption); };
    block.counters().first()->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(tapped, QStringList({"新增客户"}));
    // A missing value shows "".
    block.setDataView({QStringLiteral("7")});
    EXPECT_EQ(block.counters().at(0)->numberLabel()->text(), QStringLiteral("7"));
    EXPECT_EQ(block.counters().at(1)->numberLabel()->text(), QString());

    // -1 and 5 lie just outside the known groups 0 to 4. Such a block has no counters, accepts
    // data without effect and gets the single picture name pic_109.
    for (const qint64 group : {-1, 5}) {
        ZQDataSummaryView other(QRectF(0, 0, 320, 101), group);
        EXPECT_TRUE(other.counters().isEmpty()) << group;
        other.setDataView({QStringLiteral("1")});
        EXPECT_EQ(ZQDataSummaryView::image(group), QStringList({"pic_109"}));
        // A feed block of such a group, given captions, still fills nothing.
        ZQBriefingDataView feedBlock(QRectF(0, 0, 320, 45), group, {QStringLiteral("甲"), QStringLiteral("乙")});
        ASSERT_EQ(feedBlock.counters().size(), 2) << group;
        feedBlock.setDataView({QStringLiteral("1"), QStringLiteral("2")}, {});
        for (ZQBrienfingSummaryView* counter : feedBlock.counters())
            EXPECT_EQ(counter->numberLabel()->text(), QString()) << group;
    }

    // A reused row holds one block; a long number shrinks to 9 points.
    ZQDataSummaryCell cell(UITableViewCell::CellStyle::Default, QStringLiteral("DataSummaryMoney"));
    // The second call stands for the reuse of a row in another section: its block has to replace
    // the first one, not lie on top of it.
    cell.setBuildView(0);
    cell.setBuildView(2);
    int blocks = 0;
    for (UIView* child : cell.contentView()->subviews())
        if (qobject_cast<ZQDataSummaryView*>(child))
            ++blocks;
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(cell.iBriefingType, 2);
    // Group 2 normally uses 21 points. Thirty digits are far too wide for one of its counters, so
    // the shown size drops to 9, and the short text set afterwards brings it back to 21: the size
    // follows the text and isn't kept.
    cell.cellForDataSource({QStringLiteral("123456789012345678901234567890"), "2", "3", "4"});
    UILabel* number = cell.iDataSummaryView()->counters().first()->numberLabel();
    EXPECT_EQ(number->displayFont().pixelSize(), 9);
    number->setText(QStringLiteral("12"));
    EXPECT_EQ(number->displayFont().pixelSize(), 21);
}

} // namespace
