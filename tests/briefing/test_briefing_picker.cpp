// The period picker on 7 March 2015: its lists by kind, what Done hands back,
// the kind switch, the toolbar's middle, and a picker kept open across
// midnight into a new year.
#include "CrmTest.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/CustomDatePickerView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIToolbar.h"

#include <gtest/gtest.h>

namespace {

// Exercises the picker by itself, by calling its handlers or sending its controls' events, with
// the clock fixed on a Saturday. A test builds a picker with make, in label mode or with the kind
// segments, then turns the wheel with choose or changes the kind with switchTo. It reads the
// result from the picker's text and wheel and from what Done hands back. The callbacks write into
// the fixture's cancels and done, which pickers of the same test share. Label mode needs a
// reloadData before its list can be used, while a kind switch does the reload itself.
class PickerOnADay : public ::testing::Test {
protected:
    void SetUp() override { setNow(QDateTime(QDate(2015, 3, 7), QTime(10, 0))); }
    void TearDown() override { BriefingPeriod::setClockForTesting(nullptr); }
    static void setNow(const QDateTime& now)
    {
        // The clock is replaced for the whole process, and a later call replaces it again, which
        // lets a test move time on under an open picker.
        BriefingPeriod::setClockForTesting([now] { return now; });
    }
    // Both callbacks point into the fixture, so a picker must not be used after its test has
    // ended.
    std::unique_ptr<CustomDatePickerView> make(qint64 kind, bool segments)
    {
        return std::make_unique<CustomDatePickerView>(
            QRectF(0, 0, 320, 236), kind, [this] { ++cancels; },
            [this](const QString& text, qint64 type) { done.append(QStringLiteral("%1 %2").arg(text).arg(type)); },
            segments);
    }
    static void choose(CustomDatePickerView& picker, const QString& row)
    {
        const int at = int(picker.dateList.indexOf(row));
        ASSERT_GE(at, 0) << qPrintable(row);
        // As a user turns the wheel: it stops on the row, then tells its delegate.
        picker.pickerView()->selectRow(at, 0, false);
        picker.didSelectRow(picker.pickerView(), at, 0);
    }
    static void switchTo(CustomDatePickerView& picker, int kind)
    {
        picker.segCtrl()->setSelectedSegmentIndex(kind);
        picker.segmentAction(picker.segCtrl());
    }

    int cancels = 0;
    // One entry for each Done, as text and kind. Loops over several pickers clear it before they
    // press Done.
    QStringList done;
};

TEST_F(PickerOnADay, ListsOfEachKindOpenOnThePresentPeriod)
{
    // The week of 2 March 2015 begins 427 days after the list's first Monday, 30 December 2013,
    // and 427 / 7 gives row 61. March 2015 is row 12 + 2 = 14.
    const struct {
        qint64 kind;
        int rows;
        const char* first;
        const char* last;
        int selected;
        const char* text;
    } cases[] = {
        {1, 105, "2013.12.30-2014.01.05", "2015.12.28-2016.01.03", 61, "2015.03.02-2015.03.08"},
        {2, 24, "2014年1月", "2015年12月", 14, "2015.3"},
        {3, 2, "2014年", "2015年", 1, "2015年"},
    };
    for (const auto& c : cases) {
        for (const bool segments : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << (segments ? " segments" : " label"));
            // With segments the picker is made on the day kind and then switched, so the two modes
            // reach the same list by different ways.
            const auto picker = make(segments ? 0 : c.kind, segments);
            if (segments)
                switchTo(*picker, int(c.kind));
            else
                picker->reloadData();
            ASSERT_NE(picker->pickerView(), nullptr);
            // Day uses a date wheel and the other kinds a row wheel, and the picker holds one of
            // them at a time.
            EXPECT_EQ(picker->datePicker(), nullptr);
            // Stops the test here on a wrong size, since first() and last() below may not be
            // called on an empty list.
            ASSERT_EQ(picker->dateList.size(), c.rows);
            EXPECT_EQ(picker->dateList.first(), QString::fromUtf8(c.first));
            EXPECT_EQ(picker->dateList.last(), QString::fromUtf8(c.last));
            EXPECT_EQ(picker->selectedRow, c.selected);
            EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(0), c.rows);
            EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), c.selected);
            EXPECT_EQ(picker->selectionText(), QString::fromUtf8(c.text));
            // Done untouched: the present period and the kind.
            done.clear();
            picker->clickedDoneItem();
            EXPECT_EQ(done, QStringList({QStringLiteral("%1 %2").arg(QString::fromUtf8(c.text)).arg(c.kind)}));
        }
    }
}

TEST_F(PickerOnADay, LaterWeeksAndMonthsSnapBackEarlierOnesAreKept)
{
    // The present month itself is kept, a later one goes back to row 14 and an earlier one stays
    // where it is. Weeks do the same around row 61, so the week of 23 February stays on row 60.
    const struct {
        qint64 kind;
        const char* row;
        const char* text;
        int wheelRow;
    } cases[] = {
        {2, "2015年5月", "2015.3", 14},
        {2, "2015年12月", "2015.3", 14},
        {2, "2015年3月", "2015.3", 14},
        {2, "2014年1月", "2014.1", 0},
        {2, "2014年12月", "2014.12", 11},
        {1, "2015.03.09-2015.03.15", "2015.03.02-2015.03.08", 61},
        {1, "2015.12.28-2016.01.03", "2015.03.02-2015.03.08", 61},
        {1, "2013.12.30-2014.01.05", "2013.12.30-2014.01.05", 0},
        {1, "2015.02.23-2015.03.01", "2015.02.23-2015.03.01", 60},
        // Years have nothing later to refuse.
        {3, "2014年", "2014年", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto picker = make(c.kind, false);
        picker->reloadData();
        choose(*picker, QString::fromUtf8(c.row));
        EXPECT_EQ(picker->displayLabel()->text(), QString::fromUtf8(c.text));
        // choose has moved the wheel to the chosen row, so this shows that the picker turns it
        // back: May 2015 is row 16, and the wheel must end on 14.
        EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), c.wheelRow);
        done.clear();
        picker->clickedDoneItem();
        EXPECT_EQ(done, QStringList({QStringLiteral("%1 %2").arg(QString::fromUtf8(c.text)).arg(c.kind)}));
    }
}

TEST_F(PickerOnADay, TheDayWheelEndsAtTheMomentOfCreationAndItsTextHasNoLeadingZeros)
{
    const auto picker = make(0, true);
    ASSERT_NE(picker->datePicker(), nullptr);
    EXPECT_EQ(picker->pickerView(), nullptr);
    // The upper end is the full moment, 10:00 included, not the end of the day. An invalid minimum
    // date means that there is no lower end.
    EXPECT_EQ(picker->datePicker()->maximumDate(), QDateTime(QDate(2015, 3, 7), QTime(10, 0)));
    EXPECT_FALSE(picker->datePicker()->minimumDate().isValid());
    // Segment mode starts with today's key, with leading zeros, until the first reload.
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015-03-07"));
    picker->reloadData();
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015-3-7"));
    // The new date and the call of the handler together stand for a user's turn of the wheel.
    picker->datePicker()->setDate(QDateTime(QDate(2014, 1, 9), QTime(9, 0)));
    picker->datePickerDateChanged(picker->datePicker());
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2014-1-9"));
    // A wheel the picker does not hold changes nothing.
    UIDatePicker stranger;
    stranger.setDate(QDateTime(QDate(2013, 5, 5), QTime(9, 0)));
    picker->datePickerDateChanged(&stranger);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2014-1-9"));
    picker->clickedDoneItem();
    // The text is handed back without leading zeros. The step functions of the bar read that form
    // too.
    EXPECT_EQ(done, QStringList({QStringLiteral("2014-1-9 0")}));

    const auto labelled = make(0, false);
    labelled->reloadData();
    EXPECT_EQ(labelled->displayLabel()->text(), QStringLiteral("2015-3-7"));
}

TEST_F(PickerOnADay, SegmentModeStartsOnTheDayReportWhateverKindAndASwitchReturnsToThePresent)
{
    // In segment mode the kind that was passed in stays in pickerType while the segment stands on
    // 0, so with kind 2 the two differ until a switch.
    for (const qint64 kind : {0, 1, 2, 3}) {
        const auto picker = make(kind, true);
        EXPECT_EQ(picker->segCtrl()->selectedSegmentIndex(), 0) << kind;
        EXPECT_EQ(picker->pickerType, kind);
    }
    const auto picker = make(0, true);
    switchTo(*picker, 2);
    choose(*picker, QStringLiteral("2014年6月"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2014.6"));
    switchTo(*picker, 1);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.03.02-2015.03.08"));
    switchTo(*picker, 2);
    // The earlier choice of June 2014 is not remembered: coming back to months starts from the
    // present one again.
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.3"));
    // The control itself switches the kind.
    picker->segCtrl()->setSelectedSegmentIndex(3);
    // Sends the control's own event without calling segmentAction, which shows that the picker is
    // connected to the control.
    picker->segCtrl()->sendActionsForControlEvents(UIControl::ValueChanged);
    EXPECT_EQ(picker->pickerType, 3);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015年"));
    switchTo(*picker, 0);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015-3-7"));
    picker->clickedDoneItem();
    EXPECT_EQ(done, QStringList({QStringLiteral("2015-3-7 0")}));
}

TEST_F(PickerOnADay, CancelHandsBackNothingAndNeitherButtonRemovesThePicker)
{
    UIView parent(QRectF(0, 0, 320, 568));
    auto picker = make(2, false);
    parent.addSubview(picker.get());
    // The unique_ptr stays the owner although the picker becomes a child of parent.
    picker->setKeptByOwner(true);
    picker->reloadData();
    choose(*picker, QStringLiteral("2014年2月"));
    // Through the toolbar's own buttons.
    const QList<UIBarButtonItem*> items = picker->toolBar()->items();
    // In label mode there is one more item at each end than with segments, so Cancel is at 1 and
    // Done at 5.
    ASSERT_EQ(items.size(), 7);
    UIButton* cancel = picker->toolBar()->buttonForItem(items.at(1));
    UIButton* doneButton = picker->toolBar()->buttonForItem(items.at(5));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(doneButton, nullptr);
    cancel->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(done.isEmpty());
    // Cancel reports but does not undo the choice, so Done right after it still hands back 2014.2.
    EXPECT_EQ(picker->displayLabel()->text(), QStringLiteral("2014.2"));
    EXPECT_EQ(picker->superview(), &parent);
    doneButton->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(done, QStringList({QStringLiteral("2014.2 2")}));
    EXPECT_EQ(picker->superview(), &parent);
    picker->removeFromSuperview();

    // Without callbacks the buttons do nothing.
    CustomDatePickerView bare(QRectF(0, 0, 320, 236), 3, nullptr, nullptr, false);
    bare.reloadData();
    bare.clickedCancelItem();
    bare.clickedDoneItem();
    EXPECT_EQ(bare.displayLabel()->text(), QStringLiteral("2015年"));
}

TEST_F(PickerOnADay, TheToolbarCentresTheLabelOrTheKindSwitchBetweenItsButtons)
{
    // The label layout has seven items and the segment layout five. Cancel and Done are the second
    // from each end in the one and the outermost in the other.
    const struct {
        bool segments;
        int items;
    } cases[] = {{false, 7}, {true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments ? "segments" : "label");
        const auto picker = make(0, c.segments);
        // Layout is run by hand, the picker before the bar inside it, so the frames read below are
        // settled.
        picker->layoutSubviews();
        picker->toolBar()->layoutSubviews();
        UIToolbar* bar = picker->toolBar();
        EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 44));
        EXPECT_FALSE(bar->backgroundImage().isNull());
        EXPECT_EQ(bar->backgroundImage().image().pixelColor(0, 0), QColor(0xfb, 0xfb, 0xfb));
        const QList<UIBarButtonItem*> items = bar->items();
        ASSERT_EQ(items.size(), c.items);
        // The cast gives both branches a common type, as a control pointer and a label pointer
        // have none of their own.
        UIView* middle = c.segments ? static_cast<UIView*>(picker->segCtrl()) : picker->displayLabel();
        // Both counts are odd, so the halved count is the middle index: 7 / 2 is 3 and 5 / 2 is 2.
        EXPECT_EQ(items.at(c.items / 2)->customView(), middle);
        EXPECT_EQ(middle->superview(), bar);
        EXPECT_DOUBLE_EQ(middle->frame().center().y(), 22);
        if (!c.segments) {
            EXPECT_EQ(middle->frame().size(), QSizeF(160, 32));
        }
        // The cancel button left of the middle, the done button right of it.
        UIButton* cancel = bar->buttonForItem(items.at(c.segments ? 0 : 1));
        UIButton* doneButton = bar->buttonForItem(items.at(c.segments ? 4 : 5));
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(doneButton, nullptr);
        EXPECT_LE(cancel->frame().right(), middle->frame().left());
        EXPECT_GE(doneButton->frame().left(), middle->frame().right());
        // The outer items of the label layout keep the buttons 20 points from the edges, so Done
        // ends at 300 of 320.
        EXPECT_DOUBLE_EQ(cancel->frame().left(), c.segments ? 0 : 20);
        EXPECT_DOUBLE_EQ(doneButton->frame().right(), c.segments ? 320 : 300);
        // Equal gaps on both sides move the middle by half the difference of the button widths.
        // Widths of 40 and 44 would shift it by 2 points, and half a point more is allowed for
        // rounding.
        EXPECT_NEAR(middle->frame().center().x(), 160, 0.5 + std::abs(doneButton->frame().width() - cancel->frame().width()) / 2);
        EXPECT_EQ(picker->lineView()->frame(), QRectF(0, 44, 320, 0.5));
        // What the bar and the line leave free: 44 + 0.5 is 44.5, and 236 - 44.5 is 191.5.
        EXPECT_EQ(picker->pickerRect(), QRectF(0, 44.5, 320, 191.5));
        picker->reloadData();
        const QString shot = CrmTest::artifactPath(c.segments ? QStringLiteral("briefing-picker-segments.png")
                                                              : QStringLiteral("briefing-picker-label.png"));
        EXPECT_TRUE(picker->snapshot(2).save(shot)) << qPrintable(shot);
    }
}

// Opened at 23:59 on the last day of a year and used at 00:01: the lists stay
// those of the moment of the first reload, and since the present month is not
// among them, no month is refused.
TEST_F(PickerOnADay, APickerKeptOpenIntoANewYearKeepsItsListsAndRefusesNoMonth)
{
    // Must come before the first reload, since that is the moment the lists are built from.
    setNow(QDateTime(QDate(2015, 12, 31), QTime(23, 59)));
    const auto picker = make(0, true);
    switchTo(*picker, 2);
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.12"));
    setNow(QDateTime(QDate(2016, 1, 1), QTime(0, 1)));

    EXPECT_EQ(picker->dateList.first(), QStringLiteral("2014年1月"));
    EXPECT_EQ(picker->dateList.last(), QStringLiteral("2015年12月"));
    // The clock now says January 2016, which is not in the list of 2014 and 2015, so there is no
    // row to turn back to. November stays on row 12 + 10 = 22.
    choose(*picker, QStringLiteral("2015年11月"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.11"));
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 22);
    picker->clickedDoneItem();
    EXPECT_EQ(done, QStringList({QStringLiteral("2015.11 2")}));

    // A kind switch after midnight still lists the reference moment's periods.
    switchTo(*picker, 3);
    EXPECT_EQ(picker->dateList, QStringList({QStringLiteral("2014年"), QStringLiteral("2015年")}));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015年"));
    switchTo(*picker, 1);
    EXPECT_EQ(picker->dateList.first(), QStringLiteral("2013.12.30-2014.01.05"));
    // The week of 31 December 2015 runs into 2016 and is the last row of the list.
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.12.28-2016.01.03"));
    choose(*picker, QStringLiteral("2015.12.21-2015.12.27"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.12.21-2015.12.27"));
    switchTo(*picker, 2);
    choose(*picker, QStringLiteral("2015年12月"));
    EXPECT_EQ(picker->selectionText(), QStringLiteral("2015.12"));
}

// The steps and step limits of the bar the picker's choice lands on.
TEST_F(PickerOnADay, StepsAndTheirLimitsOnTheSameDay)
{
    // Day labels come back with leading zeros whichever way they went in, while months never have
    // them: 2015.1 back is 2014.12.
    const struct {
        const char* label;
        qint64 kind;
        bool back;
        const char* stepped;
    } steps[] = {
        {"2015.1", 2, true, "2014.12"},
        {"2014.12", 2, false, "2015.1"},
        {"2015-3-7", 0, true, "2015-03-06"},
        {"2015-03-07", 0, true, "2015-03-06"},
        {"2015.03.02-2015.03.08", 1, true, "2015.02.23-2015.03.01"},
        {"2015年", 3, true, "2014年"},
    };
    for (const auto& c : steps)
        EXPECT_EQ(BriefingPeriod::stepLabel(QString::fromUtf8(c.label), c.kind, c.back),
                  std::optional<QString>(QString::fromUtf8(c.stepped)))
            << c.label << (c.back ? " back" : " forward");

    using L = BriefingPeriod::StepLimits;
    // The first flag is for back and the second for forward. Weeks go back as far as the one
    // holding 1 January 2014, a Wednesday, and so into 2013, whereas months stop at 2014.1.
    const struct {
        const char* label;
        qint64 kind;
        L limits;
    } limits[] = {
        {"2015-03-07", 0, {true, false}},
        {"2015-3-6", 0, {true, true}},
        {"2015.03.02-2015.03.08", 1, {true, false}},
        {"2015.02.23-2015.03.01", 1, {true, true}},
        {"2013.12.30-2014.01.05", 1, {false, true}},
        {"2014.1", 2, {false, true}},
        {"2015.1", 2, {true, true}},
        {"2015.3", 2, {true, false}},
        {"2014年", 3, {false, true}},
        {"2015年", 3, {true, false}},
    };
    for (const auto& c : limits)
        EXPECT_EQ(BriefingPeriod::stepLimits(QString::fromUtf8(c.label), c.kind), c.limits) << c.label;

    // In 2019 the range starts with the week of 1 January 2018, a Monday.
    setNow(QDateTime(QDate(2019, 5, 15), QTime(10, 0)));
    // The brackets around L keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(BriefingPeriod::stepLimits(QStringLiteral("2018.01.01-2018.01.07"), 1), (L{false, true}));
    // One week later the step back is open again, as it leads to the first week.
    EXPECT_EQ(BriefingPeriod::stepLimits(QStringLiteral("2018.01.08-2018.01.14"), 1), (L{true, true}));
}

} // namespace
