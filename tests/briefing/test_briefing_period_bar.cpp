// The feed's period bar in the whole client: stepping by day, week, month and
// year within the limits, the period picker, and what a failed step leaves.
#include "BriefingAppTest.h"
#include "ScreenDriverPickers.h"
#include "ZoneForTest.h"
#include "briefing/BriefingListController.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/ZQSelectDateView.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIPickerView.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UIToolbar.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Drives the period bar and its picker by taps in the running client and compares the label, the
// button titles, the enabled states and the option object of the newest feed request. The
// fixture's helpers count requests: a step or a finished choice holds when the count has gone up
// by one from the number read just before the tap. The tests therefore start from a feed whose
// first request has been made. Most dates are fixed around 15 December 2026, and the last tests
// move the clock and the zone before they open the feed.
class BriefingPeriodBar : public BriefingAppTest {
protected:
    // Waits for the first load's request. Otherwise that request could come after a step has read
    // the count and pass for the step's own. The result of the wait is not checked, so a feed is
    // returned even if no request came.
    BriefingListController* openLoadedFeed()
    {
        auto* feed = openFeed(kManager);
        if (feed)
            pumpUntil([this] { return feedRequests() >= 1; });
        return feed;
    }
    static QString label(BriefingListController* feed) { return feed->iSelectDateView()->iTimeBtn()->currentTitle(); }
    static bool backOn(BriefingListController* feed) { return feed->iSelectDateView()->iBrforDayBtn()->isEnabled(); }
    static bool forwardOn(BriefingListController* feed)
    {
        return feed->iSelectDateView()->iAfterDayBtn()->isEnabled();
    }
    bool stepBack(BriefingListController* feed) { return tapStep(feed->iSelectDateView()->iBrforDayBtn()); }
    bool stepForward(BriefingListController* feed) { return tapStep(feed->iSelectDateView()->iAfterDayBtn()); }
    // The count is read before the tap, so a request sent at once is not missed. False means that
    // the tap failed or that the count was never seen at one more than before.
    bool tapStep(UIButton* button)
    {
        const int before = feedRequests();
        return driver.tap(button) && pumpUntil([&] { return feedRequests() == before + 1; });
    }
    QJsonObject lastOption()
    {
        // Requests are numbered from 1, so the present count is also the number of the newest one.
        // At least one request must have been made.
        return nthFeedParam(feedRequests())->value(QStringLiteral("option")).toObject();
    }
    CustomDatePickerView* openPicker(BriefingListController* feed)
    {
        if (!driver.tap(feed->iSelectDateView()->iTimeBtn()))
            return nullptr;
        // The result of the wait is ignored because the pointer is read again below: it is null if
        // no picker came up. If one is already open, the wait ends at once and that picker is
        // returned.
        pumpUntil([&] { return feed->datePickerView() != nullptr; });
        return feed->datePickerView();
    }
    // Chooses the kind's segment and, when given, a row of the wheel, then done.
    bool choose(BriefingListController* feed, int kind, const QString& row = {})
    {
        CustomDatePickerView* picker = openPicker(feed);
        if (!picker)
            return false;
        // The picker opens on the kind the bar shows, so the segment is tapped only for a change
        // of kind. With no row given, Done then takes the period the wheel stands on.
        if (kind != picker->segCtrl()->selectedSegmentIndex() &&
            !ScreenDriverPickers::tapSegment(driver, picker->segCtrl(), kind)) {
            ADD_FAILURE() << "no segment " << kind;
            return false;
        }
        // The row is named by its text on the wheel, such as 2025年12月, not by the bar's label
        // 2025.12.
        if (!row.isEmpty() && !ScreenDriverPickers::pick(driver, row)) {
            ADD_FAILURE() << "no row " << qPrintable(row);
            return false;
        }
        // Read after the kind and the row are set, so the one request waited for is the one that
        // Done causes.
        const int before = feedRequests();
        // In the picker with segments, Done is the last toolbar item and Cancel the first.
        UIButton* done = picker->toolBar()->buttonForItem(picker->toolBar()->items().last());
        return driver.tap(done) && pumpUntil([&] { return feedRequests() == before + 1; });
    }
};

TEST_F(BriefingPeriodBar, ADayBackAndForwardReloadsPageOneAndEndsAtToday)
{
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_FALSE(forwardOn(feed));
    ASSERT_TRUE(stepBack(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2026-12-14"));
    EXPECT_EQ(feed->iSelectDateView()->iTimeBtn()->currentTitleColor(), Style::colorFromHex(QStringLiteral("#1cbf9b")));
    EXPECT_TRUE(backOn(feed));
    EXPECT_TRUE(forwardOn(feed));
    EXPECT_DOUBLE_EQ(feed->iSelectDateView()->iAfterDayBtn()->alpha(), 1.0);
    // The request carries its values as text, the page number included. A step starts the list
    // anew, so it asks for page 1 and has no timestampe entry.
    QJsonObject option = lastOption();
    EXPECT_EQ(option.value(QStringLiteral("TimePeriod")).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(option.value(QStringLiteral("TimeType")).toString(), QStringLiteral("day"));
    EXPECT_EQ(option.value(QStringLiteral("PageNum")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(nthFeedParam(feedRequests())->contains(QStringLiteral("timestampe")));
    ASSERT_TRUE(stepForward(feed));
    EXPECT_EQ(label(feed), kToday);
    EXPECT_FALSE(forwardOn(feed));
    // A button at the end of the range is dimmed as well as disabled: alpha 0.4 against 1.0.
    EXPECT_DOUBLE_EQ(feed->iSelectDateView()->iAfterDayBtn()->alpha(), 0.4);
}

TEST_F(BriefingPeriodBar, ThePickerOpensOnceAboveTheBottomOnTheShownKindAndCancelOnlyRemovesIt)
{
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    // Compared again at the end, to show that neither opening nor cancelling the picker loads the
    // feed.
    const int requests = feedRequests();
    CustomDatePickerView* picker = openPicker(feed);
    ASSERT_NE(picker, nullptr);
    const QRectF bounds = feed->view()->bounds();
    // The picker is 236 points high and sits on the bottom edge: in a view 460 points high it
    // would start at 224.
    EXPECT_EQ(picker->frame(), QRectF(0, bounds.height() - 236, bounds.width(), 236));
    EXPECT_EQ(picker->tag(), 4000);
    EXPECT_EQ(picker->superview(), feed->view());
    EXPECT_EQ(picker->segCtrl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2026-12-15"));
    // A second tap on the label adds no second picker.
    ASSERT_TRUE(driver.tap(feed->iSelectDateView()->iTimeBtn()));
    // The children are counted by tag, because datePickerView() gives one pointer and would not
    // reveal a second picker.
    int pickers = 0;
    for (UIView* child : feed->view()->subviews())
        pickers += child->tag() == 4000 ? 1 : 0;
    EXPECT_EQ(pickers, 1);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-period-picker.png")).isEmpty());
    UIButton* cancel = picker->toolBar()->buttonForItem(picker->toolBar()->items().first());
    ASSERT_TRUE(driver.tap(cancel));
    ASSERT_TRUE(pumpUntil([&] { return feed->datePickerView() == nullptr; }));
    EXPECT_EQ(label(feed), kToday);
    EXPECT_EQ(feed->briefType, 0);
    // Gives a late request time to show up before the counts are compared.
    ScreenDriver::pump(100);
    EXPECT_EQ(feedRequests(), requests);
}

TEST_F(BriefingPeriodBar, AWeekFromThePickerStepsByWeeksWithinItsLimits)
{
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(choose(feed, 1));
    EXPECT_EQ(label(feed), QStringLiteral("2026.12.14-2026.12.20"));
    EXPECT_EQ(feed->iSelectDateView()->iBrforDayBtn()->currentTitle(), QStringLiteral("前一周"));
    EXPECT_EQ(feed->iSelectDateView()->iAfterDayBtn()->currentTitle(), QStringLiteral("后一周"));
    EXPECT_EQ(feed->datePickerView(), nullptr);
    EXPECT_TRUE(backOn(feed));
    EXPECT_FALSE(forwardOn(feed));
    QJsonObject option = lastOption();
    EXPECT_EQ(option.value(QStringLiteral("TimeType")).toString(), QStringLiteral("week"));
    // A week is sent as its Monday alone, while the label shows both ends.
    EXPECT_EQ(option.value(QStringLiteral("TimePeriod")).toString(), QStringLiteral("2026-12-14"));
    ASSERT_TRUE(stepBack(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2026.12.07-2026.12.13"));
    EXPECT_TRUE(forwardOn(feed));
    // The picker opens again on the shown kind, at its present period.
    CustomDatePickerView* again = openPicker(feed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->segCtrl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(again->selectionText(), QStringLiteral("2026.12.14-2026.12.20"));
    again->clickedCancelItem();
    // The old picker must be gone before choose runs, or openPicker would hand back that one.
    ASSERT_TRUE(pumpUntil([&] { return feed->datePickerView() == nullptr; }));
    // The first week of the range: the one that holds 1 January of last year.
    ASSERT_TRUE(choose(feed, 1, QStringLiteral("2024.12.30-2025.01.05")));
    EXPECT_EQ(label(feed), QStringLiteral("2024.12.30-2025.01.05"));
    // 1 January 2025 is a Wednesday, so its week starts on 30 December 2024. The range reaches
    // those two days of 2024 but no earlier week.
    EXPECT_FALSE(backOn(feed));
    EXPECT_TRUE(forwardOn(feed));
    ASSERT_TRUE(stepForward(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2025.01.06-2025.01.12"));
    EXPECT_TRUE(backOn(feed));
}

TEST_F(BriefingPeriodBar, AMonthFromThePickerShowsItsLabelTitlesAndFirstPage)
{
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(choose(feed, 2, QStringLiteral("2025年12月")));
    EXPECT_EQ(label(feed), QStringLiteral("2025.12"));
    EXPECT_EQ(feed->briefType, 2);
    EXPECT_EQ(feed->iSelectDateView()->iBrforDayBtn()->currentTitle(), QStringLiteral("前一月"));
    EXPECT_EQ(feed->iSelectDateView()->iAfterDayBtn()->currentTitle(), QStringLiteral("后一月"));
    const QJsonObject option = lastOption();
    EXPECT_EQ(option.value(QStringLiteral("TimeType")).toString(), QStringLiteral("month"));
    // One choice has three forms: the wheel's 2025年12月, the label's 2025.12 and the request's
    // first day of the month, 2025-12-01.
    EXPECT_EQ(option.value(QStringLiteral("TimePeriod")).toString(), QStringLiteral("2025-12-01"));
    EXPECT_EQ(option.value(QStringLiteral("PageNum")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(backOn(feed));
    EXPECT_TRUE(forwardOn(feed));
    ASSERT_TRUE(stepForward(feed));
    // The step crosses the year, and the month is written without a leading zero.
    EXPECT_EQ(label(feed), QStringLiteral("2026.1"));
    ASSERT_TRUE(choose(feed, 2, QStringLiteral("2025年1月")));
    EXPECT_FALSE(backOn(feed));
    // A later month than the present one is turned back to it.
    ASSERT_TRUE(choose(feed, 2, QStringLiteral("2026年12月")));
    EXPECT_EQ(label(feed), QStringLiteral("2026.12"));
    // December 2026 is the month of today, so the range ends here, and the step back gives
    // November.
    EXPECT_FALSE(forwardOn(feed));
    ASSERT_TRUE(stepBack(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2026.11"));
}

TEST_F(BriefingPeriodBar, YearsReachOnlyLastYearAndThisYear)
{
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(choose(feed, 3));
    EXPECT_EQ(label(feed), QStringLiteral("2026年"));
    // A year is sent as its 1 January.
    EXPECT_EQ(lastOption().value(QStringLiteral("TimePeriod")).toString(), QStringLiteral("2026-01-01"));
    EXPECT_TRUE(backOn(feed));
    EXPECT_FALSE(forwardOn(feed));
    ASSERT_TRUE(stepBack(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2025年"));
    EXPECT_FALSE(backOn(feed));
    EXPECT_TRUE(forwardOn(feed));
}

TEST_F(BriefingPeriodBar, AFailedStepReloadEmptiesTheListAndKeepsTheNewPeriod)
{
    crm.setBriefings(CrmModel::numberedBriefings(3, kToday, idOf(kManager), platform.user(kManager).name));
    auto* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 3));
    // Set after the first load has filled the list, so the failure falls on the request of the
    // step.
    crm.failNext(QString::fromLatin1(CrmModel::kBriefingListPath));
    // The step still counts as done, since the helper waits for the request to be made, not for it
    // to succeed.
    ASSERT_TRUE(stepBack(feed));
    ASSERT_TRUE(waitForRows(feed, 0));
    EXPECT_EQ(label(feed), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(forwardOn(feed));
}

TEST_F(BriefingPeriodBar, AtTwoInTheMorningInShanghaiTodayStillEndsTheRange)
{
    // 2026-12-15 02:00 in UTC+8 is the evening before at Greenwich.
    const QDateTime early(QDate(2026, 12, 14), QTime(18, 0), QTimeZone::utc());
    // Set before the feed opens, so its first label already comes from this moment.
    BriefingPeriod::setClockForTesting([early] { return early; });
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(label(feed), kToday);
    EXPECT_FALSE(forwardOn(feed));
    ASSERT_TRUE(stepBack(feed));
    ASSERT_TRUE(stepForward(feed));
    EXPECT_EQ(label(feed), kToday);
    EXPECT_FALSE(forwardOn(feed));
}

TEST_F(BriefingPeriodBar, InLosAngelesAForwardWeekStepReachesTheNextWeek)
{
    // In force until the end of the test, and set before the feed works out its first label.
    ZoneForTest zone("America/Los_Angeles");
    // Monday 2026-12-14 20:00 there.
    const QDateTime evening(QDate(2026, 12, 15), QTime(4, 0), QTimeZone::utc());
    BriefingPeriod::setClockForTesting([evening] { return evening; });
    auto* feed = openLoadedFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(label(feed), QStringLiteral("2026-12-14"));
    ASSERT_TRUE(choose(feed, 1, QStringLiteral("2026.11.30-2026.12.06")));
    // A zone behind Greenwich is the hard case: midnight UTC on Monday 7 December is still Sunday
    // afternoon there, so a week worked out from it would be the one before.
    ASSERT_TRUE(stepForward(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2026.12.07-2026.12.13"));
    ASSERT_TRUE(stepForward(feed));
    EXPECT_EQ(label(feed), QStringLiteral("2026.12.14-2026.12.20"));
    EXPECT_FALSE(forwardOn(feed));
    EXPECT_EQ(lastOption().value(QStringLiteral("TimePeriod")).toString(), QStringLiteral("2026-12-14"));
}

} // namespace
