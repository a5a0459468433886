// The period labels and lists of the briefing screens, and the steps and
// step limits of the period bar, in the zone of Shanghai and of Los Angeles.
#include "ZoneForTest.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/NSDateBriefingExtension.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

namespace N = NSDateBriefingExtension;

// Checks the date functions without any screen, then the picker view by itself. The parameterised
// fixture runs its tests once in each of two zones, with a ZoneForTest in force and, where the
// present matters, a fixed clock. The label and list functions take a date or fall back on that
// clock; the step functions take a label and a kind, where 0 is day, 1 week, 2 month and 3 year.
// The clock is shared by the whole process, so whatever sets it here also clears it.
const char* const kShanghai = "Asia/Shanghai";
const char* const kLosAngeles = "America/Los_Angeles";

// A wall-clock moment of the zone in force.
QDateTime local(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// The parameter is the zone's name. Expected values are the same for both zones, because a period
// depends on the calendar day and not on the offset from Greenwich.
class BriefingPeriods : public ::testing::TestWithParam<const char*> {
protected:
    // The zone is set before the test body runs, since local() builds its moments in whatever zone
    // is in force.
    void SetUp() override { zone_ = std::make_unique<ZoneForTest>(GetParam()); }
    void TearDown() override
    {
        BriefingPeriod::setClockForTesting(nullptr);
        zone_.reset();
    }
    // The moment is copied into the clock function, which is called long after the argument has
    // gone.
    static void setNow(const QDateTime& now)
    {
        BriefingPeriod::setClockForTesting([now] { return now; });
    }
    // Held by pointer so that the zone can begin in SetUp and end in TearDown.
    std::unique_ptr<ZoneForTest> zone_;
};

TEST_P(BriefingPeriods, AWeekRunsFromItsMondayToItsSundayAtAnyHour)
{
    // The cases take both ends of a week, the hour after the clocks go forward, and 1 a.m. on 1
    // November 2015, an hour that comes twice in Los Angeles. 1 January 2016 is a Friday, so its
    // week begins in 2015.
    const struct {
        QDateTime date;
        const char* week;
    } cases[] = {
        {local(2016, 3, 7, 0), "2016.03.07-2016.03.13"},
        {local(2016, 3, 13, 23), "2016.03.07-2016.03.13"},
        // Daylight saving time begins in Los Angeles that Sunday.
        {local(2016, 3, 13, 3), "2016.03.07-2016.03.13"},
        {local(2016, 1, 1), "2015.12.28-2016.01.03"},
        {local(2015, 11, 1, 1), "2015.10.26-2015.11.01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(N::currentWeekBeginAndEndWithDate(c.date), QString::fromLatin1(c.week)) << qPrintable(c.date.toString());
        EXPECT_EQ(N::currentWeekBeginAndEndDisplayWithDate(c.date), QString::fromLatin1(c.week));
    }
}

TEST_P(BriefingPeriods, TheWeekListOfAYearRunsFromLastYearsFirstWeekIntoNextYear)
{
    const QStringList weeks = N::weeksBeginAndEndWithDate(local(2016, 5, 20));
    // From Monday 29 December 2014 to Monday 26 December 2016 there are 728 days, or 104 weeks,
    // and counting both ends gives 105 rows.
    ASSERT_EQ(weeks.size(), 105);
    EXPECT_EQ(weeks.first(), QStringLiteral("2014.12.29-2015.01.04"));
    EXPECT_EQ(weeks.last(), QStringLiteral("2016.12.26-2017.01.01"));
    EXPECT_TRUE(weeks.contains(QStringLiteral("2016.03.07-2016.03.13")));
    EXPECT_TRUE(weeks.contains(QStringLiteral("2015.10.26-2015.11.01")));
    // Every label is a Monday and the Sunday six days later, one after the other.
    QDate expected(2014, 12, 29);
    for (const QString& week : weeks) {
        // A label is ten characters, a hyphen and ten characters, so the Sunday starts at position
        // 11.
        const QDate monday = QDate::fromString(week.left(10), QStringLiteral("yyyy.MM.dd"));
        const QDate sunday = QDate::fromString(week.mid(11), QStringLiteral("yyyy.MM.dd"));
        EXPECT_EQ(monday, expected) << qPrintable(week);
        EXPECT_EQ(monday.dayOfWeek(), 1) << qPrintable(week);
        EXPECT_EQ(sunday, monday.addDays(6)) << qPrintable(week);
        // Going on by seven days from the expected date, not from the one read, makes a missing or
        // repeated week fail.
        expected = expected.addDays(7);
    }
    // 1 January 2018 is a Monday, so here the first week starts on the first day of the year and
    // takes no days from the year before.
    const QStringList of2019 = N::weeksBeginAndEndWithDate(local(2019, 6, 1));
    EXPECT_EQ(of2019.first(), QStringLiteral("2018.01.01-2018.01.07"));
    EXPECT_EQ(of2019.last(), QStringLiteral("2019.12.30-2020.01.05"));
}

TEST_P(BriefingPeriods, YearMonthAndDayLabelsHaveNoLeadingZeros)
{
    const QDateTime date = local(2016, 5, 20);
    EXPECT_EQ(N::yearsWithDate(date), QStringList({QStringLiteral("2015年"), QStringLiteral("2016年")}));
    EXPECT_EQ(N::currentYearWithDate(date), QStringLiteral("2016年"));
    const QStringList months = N::monthsWithDate(date);
    // Twelve months for each of the two years, so index 12 is January of the date's own year.
    ASSERT_EQ(months.size(), 24);
    EXPECT_EQ(months.first(), QStringLiteral("2015年1月"));
    EXPECT_EQ(months.at(12), QStringLiteral("2016年1月"));
    EXPECT_EQ(months.last(), QStringLiteral("2016年12月"));
    EXPECT_EQ(N::currentMonthWithDate(date), QStringLiteral("2016年5月"));
    EXPECT_EQ(N::currentMonthDisplayWithDate(date), QStringLiteral("2016.5"));
    EXPECT_EQ(N::currentDayDisplayWithDate(date), QStringLiteral("2016-5-20"));
}

TEST_P(BriefingPeriods, NoDateMeansThePresentMomentOfTheClock)
{
    // A Wednesday. The calls below pass no date, so their answers must come from this clock.
    setNow(local(2016, 3, 9, 8));
    EXPECT_EQ(N::currentDayDisplayWithDate(), QStringLiteral("2016-3-9"));
    EXPECT_EQ(N::currentWeekBeginAndEndWithDate(), QStringLiteral("2016.03.07-2016.03.13"));
    EXPECT_EQ(N::currentMonthDisplayWithDate(), QStringLiteral("2016.3"));
    EXPECT_EQ(N::yearsWithDate().last(), QStringLiteral("2016年"));
    EXPECT_EQ(N::weeksBeginAndEndWithDate().size(), 105);
}

TEST_P(BriefingPeriods, StepsGoByCalendarDaysWeeksMonthsAndYears)
{
    // Day labels are read with or without leading zeros but come back with them: 2016-3-7 back is
    // 2016-03-06. The steps must count calendar days, not hours: 13 March 2016 has 23 hours in Los
    // Angeles, so 24 hours before midnight on the 14th is 11 p.m. on the 12th.
    const struct {
        const char* label;
        qint64 kind;
        bool back;
        const char* stepped;
    } cases[] = {
        {"2016-03-01", 0, true, "2016-02-29"},
        {"2016-02-29", 0, false, "2016-03-01"},
        {"2016-3-7", 0, true, "2016-03-06"},
        {"2016-03-07", 0, true, "2016-03-06"},
        // Across the change to daylight saving time in Los Angeles.
        {"2016-03-13", 0, false, "2016-03-14"},
        {"2016-03-14", 0, true, "2016-03-13"},
        {"2016.01.04-2016.01.10", 1, true, "2015.12.28-2016.01.03"},
        {"2016.01.04-2016.01.10", 1, false, "2016.01.11-2016.01.17"},
        {"2016.03.07-2016.03.13", 1, false, "2016.03.14-2016.03.20"},
        {"2016.03.14-2016.03.20", 1, true, "2016.03.07-2016.03.13"},
        {"2016.1", 2, true, "2015.12"},
        {"2015.12", 2, false, "2016.1"},
        {"2016.3", 2, false, "2016.4"},
        {"2016年", 3, true, "2015年"},
        {"2015年", 3, false, "2016年"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BriefingPeriod::stepLabel(QString::fromUtf8(c.label), c.kind, c.back),
                  std::optional<QString>(QString::fromUtf8(c.stepped)))
            << c.label << (c.back ? " back" : " forward");
    // A label that is not a period of its kind gives no value instead of some fallback date.
    EXPECT_EQ(BriefingPeriod::stepLabel(QStringLiteral("昨天"), 0, true), std::nullopt);
    EXPECT_EQ(BriefingPeriod::stepLabel(QStringLiteral("本周"), 1, false), std::nullopt);
}

TEST_P(BriefingPeriods, StepLimitsEndAtThePresentPeriodAndAtLastYearsFirstWeek)
{
    setNow(local(2016, 3, 9, 10));
    using L = BriefingPeriod::StepLimits;
    // The first flag allows a step back and the second a step forward. Days have no lower end, so
    // 2014-01-01 may still go back, while weeks, months and years stop at the start of last year.
    const struct {
        const char* label;
        qint64 kind;
        L limits;
    } cases[] = {
        {"2016-03-09", 0, {true, false}},
        {"2016-3-9", 0, {true, false}},
        {"2016-03-08", 0, {true, true}},
        {"2014-01-01", 0, {true, true}},
        {"2016.03.07-2016.03.13", 1, {true, false}},
        {"2016.02.29-2016.03.06", 1, {true, true}},
        // The week that holds 1 January of last year ends the range.
        {"2014.12.29-2015.01.04", 1, {false, true}},
        {"2015.01.05-2015.01.11", 1, {true, true}},
        {"2016.3", 2, {true, false}},
        {"2016.1", 2, {true, true}},
        {"2015.1", 2, {false, true}},
        {"2015.12", 2, {true, true}},
        {"2016年", 3, {true, false}},
        {"2015年", 3, {false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BriefingPeriod::stepLimits(QString::fromUtf8(c.label), c.kind), c.limits) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Zones, BriefingPeriods, ::testing::Values(kShanghai, kLosAngeles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Compares pointers, not text, which works because Values is given
                             // these same two constants. The names are spelled out because a test
                             // name may not contain the slash of a zone name.
                             return std::string(info.param == kShanghai ? "Shanghai" : "LosAngeles");
                         });

// The device's calendar day decides, never the day at Greenwich.
TEST(BriefingPeriodZones, TodayIsTheCalendarDayOfTheDevicesZone)
{
    // 2016-03-09 02:00 in UTC+8 is still 2016-03-08 at Greenwich.
    const QDateTime early(QDate(2016, 3, 8), QTime(18, 0), QTimeZone::utc());
    // The clock is fixed as a moment in UTC, so the zones below change the calendar day without
    // changing the time itself.
    BriefingPeriod::setClockForTesting([early] { return early; });
    {
        // Each zone has its own block, so the first ends before the second begins.
        ZoneForTest zone(kShanghai);
        EXPECT_EQ(BriefingPeriod::todayLabel(), QStringLiteral("2016-03-09"));
        EXPECT_EQ(BriefingPeriod::stepLimits(QStringLiteral("2016-03-09"), 0), (BriefingPeriod::StepLimits{true, false}));
        EXPECT_EQ(N::currentDayDisplayWithDate(early), QStringLiteral("2016-3-9"));
    }
    {
        // 2016-03-08 10:00 there: Monday's week is the present one.
        ZoneForTest zone(kLosAngeles);
        EXPECT_EQ(BriefingPeriod::todayLabel(), QStringLiteral("2016-03-08"));
        EXPECT_EQ(BriefingPeriod::stepLimits(QStringLiteral("2016.03.07-2016.03.13"), 1),
                  (BriefingPeriod::StepLimits{true, false}));
    }
    // A plain test has no TearDown, so the clock is put back here.
    BriefingPeriod::setClockForTesting(nullptr);
}

} // namespace

// The period picker on its own: its lists, its refusal of periods after the
// present one, and its two callbacks.
#include "briefing/CustomDatePickerView.h"
#include "ui/UIDatePicker.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UISegmentedControl.h"

namespace {

// Holds one picker in segment mode, opened on the day kind on Wednesday 9 March 2016. The
// callbacks only record: cancels counts, and done gets the text and the kind, as in "2015.12 2".
class BriefingPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime now(QDate(2016, 3, 9), QTime(10, 0));
        BriefingPeriod::setClockForTesting([now] { return now; });
        picker = std::make_unique<CustomDatePickerView>(
            QRectF(0, 0, 320, 236), 0, [this] { ++cancels; },
            [this](const QString& text, qint64 kind) { done.append(QStringLiteral("%1 %2").arg(text).arg(kind)); },
            true);
    }
    void TearDown() override { BriefingPeriod::setClockForTesting(nullptr); }
    void switchTo(int kind)
    {
        // The index is set first and the handler then called by hand, in the order a tap on the
        // segment would bring about.
        picker->segCtrl()->setSelectedSegmentIndex(kind);
        picker->segmentAction(picker->segCtrl());
    }
    void choose(const QString& row)
    {
        // indexOf gives -1 for a row that is not in the list. The assertion then leaves this
        // helper but not the test that called it.
        const int at = int(picker->dateList.indexOf(row));
        ASSERT_GE(at, 0) << qPrintable(row);
        picker->didSelectRow(picker->pickerView(), at, 0);
    }

    std::unique_ptr<CustomDatePickerView> picker;
    int cancels = 0;
    QStringList done;
};

TEST_F(BriefingPicker, EachKindOpensOnThePresentPeriodAndRefusesLaterOnes)
{
    EXPECT_EQ(picker->segCtrl()->titleForSegmentAtIndex(3), QStringLiteral("年报"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016-03-09"));
    switchTo(0);
    ASSERT_NE(picker->datePicker(), nullptr);
    EXPECT_EQ(picker->datePicker()->maximumDate().date(), QDate(2016, 3, 9));
    // The switch reloads the picker, and the text changes from the padded 2016-03-09 it was
    // created with to 2016-3-9.
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016-3-9"));

    switchTo(2);
    EXPECT_EQ(picker->datePicker(), nullptr);
    ASSERT_NE(picker->pickerView(), nullptr);
    EXPECT_EQ(picker->dateList.size(), 24);
    // Twelve months of 2015 come first and March is the third of 2016, so its index is 12 + 2.
    EXPECT_EQ(picker->selectedRow, 14);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016.3"));
    choose(QStringLiteral("2015年12月"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.12"));
    choose(QStringLiteral("2016年5月"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016.3"));
    // A refused month turns the wheel back too, so the wheel and the text agree.
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 14);

    switchTo(1);
    EXPECT_EQ(picker->dateList.size(), 105);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016.03.07-2016.03.13"));
    choose(QStringLiteral("2016.03.21-2016.03.27"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016.03.07-2016.03.13"));
    choose(QStringLiteral("2015.01.05-2015.01.11"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.01.05-2015.01.11"));

    switchTo(3);
    EXPECT_EQ(picker->dateList, QStringList({QStringLiteral("2015年"), QStringLiteral("2016年")}));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2016年"));
}

TEST_F(BriefingPicker, DoneHandsTheChoiceAndKindAndNeitherButtonRemovesThePicker)
{
    UIView parent(QRectF(0, 0, 320, 568));
    parent.addSubview(picker.get());
    // The fixture's unique_ptr goes on owning the picker while it is a child of parent.
    picker->setKeptByOwner(true);
    switchTo(2);
    choose(QStringLiteral("2015年12月"));
    picker->clickedDoneItem();
    EXPECT_EQ(done, QStringList({QStringLiteral("2015.12 2")}));
    picker->clickedCancelItem();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(picker->superview(), &parent);
    // parent is a local and ends before the fixture's picker does, so the two are parted first.
    picker->removeFromSuperview();

    // Label mode shows the choice in its label.
    CustomDatePickerView labelled(QRectF(0, 0, 320, 236), 3, nullptr, nullptr, false);
    EXPECT_EQ(labelled.segCtrl(), nullptr);
    // In label mode the reload is what fills the list and puts the present period in the label.
    labelled.reloadData();
    EXPECT_EQ(labelled.displayLabel()->text(), QStringLiteral("2016年"));
    labelled.clickedDoneItem();
}

} // namespace
