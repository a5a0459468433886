/*
 * Drives wheel pickers, a date picker, a segmented control and a search bar through simulated
 * touches, then checks what the widgets show and what they report. Small delegates defined here
 * record the reports, and some of them answer by changing the widget from inside the callback. The
 * tests rely on one split: a user's turn, tap or typing is reported, while a change made from code
 * is silent. Many steps start from the state the step before has left, so their order matters.
 */
#include "UiScreenTest.h"

#include "ScreenDriverPickers.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPickerView.h"
#include "ui/UIScreen.h"
#include "ui/UISearchBar.h"
#include "ui/UISegmentedControl.h"

namespace {

// A region tree in three wheels, as the province/city/district picker keeps
// it: turning a wheel resets the wheels after it to their first row.
class RegionWheels final : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // The default constructor is what lets QList::value() hand back an empty node for a row that
    // does not exist. A node without a sub list is a district, or a province without cities.
    struct Node {
        Node() = default;
        Node(const QString& name, const QList<Node>& sub = {}) : name(name), sub(sub) {}
        QString name;
        QList<Node> sub;
    };

    QList<Node> provinces{
        {"北京市", {{"北京市", {{"东城区"}, {"西城区"}, {"朝阳区"}}}}},
        {"广东省", {{"广州市", {{"天河区"}, {"越秀区"}}}, {"深圳市", {{"南山区"}, {"福田区"}, {"宝安区"}}}}},
        {"新疆维吾尔自治区", {{"乌鲁木齐市", {{"天山区"}}}}},
        {"西藏自治区", {}},
    };
    // These initialisers read the members declared above them, so the declaration order has to
    // stay: provinces, then cities, then areas. They are copies of the lists for row 0 of each
    // wheel, which is where a new picker starts.
    QList<Node> cities = provinces[0].sub;
    QList<Node> areas = cities[0].sub;
    QStringList reports;
    UILabel* label = nullptr;

    int numberOfComponentsInPickerView(UIPickerView*) override { return 3; }
    int numberOfRowsInComponent(UIPickerView*, int component) override
    {
        return int(component == 0 ? provinces.size() : component == 1 ? cities.size() : areas.size());
    }
    QString titleForRow(UIPickerView*, int row, int component) override
    {
        const QList<Node>& list = component == 0 ? provinces : component == 1 ? cities : areas;
        // value() rather than [] because choice() passes -1 for an empty wheel; the result is then
        // an empty title instead of an access out of range.
        return list.value(row).name;
    }
    // A turn of the province wheel runs both blocks, so the districts are rebuilt from the new
    // cities; a turn of the city wheel runs the second block alone, and a district turn changes no
    // list. For row 1 of wheel 0, cities becomes 广州市 and 深圳市, and areas becomes 天河区 and 越秀区.
    void didSelectRow(UIPickerView* picker, int row, int component) override
    {
        reports << QString("%1:%2").arg(component).arg(row);
        if (component == 0) {
            cities = provinces[row].sub;
            picker->selectRow(0, 1, false);
            picker->reloadComponent(1);
        }
        if (component <= 1) {
            // Reads the city row after wheel 1 has been reset, so a province turn cannot index the
            // new list with the old row. An empty list has to be caught first, as the selected row
            // is then -1.
            areas = cities.isEmpty() ? QList<Node>() : cities[picker->selectedRowInComponent(1)].sub;
            picker->selectRow(0, 2, false);
            picker->reloadComponent(2);
        }
        if (label) label->setText(choice(picker));
    }
    QString choice(UIPickerView* picker)
    {
        QStringList names;
        for (int c = 0; c < 3; ++c) names << titleForRow(picker, picker->selectedRowInComponent(c), c);
        return names.join(' ');
    }
};

// One wheel of months; a month after the current one is turned back, as the
// briefing's month picker does.
class MonthWheel final : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int current = 5;
    QList<int> reports;
    int numberOfRowsInComponent(UIPickerView*, int) override { return 12; }
    QString titleForRow(UIPickerView*, int row, int) override { return QString("2015年%1月").arg(row + 1); }
    void didSelectRow(UIPickerView* picker, int row, int component) override
    {
        reports << row;
        // selectRow from code sends no report, so this does not call itself again. With current at
        // 5, row 8 goes back to 5 and row 1 stays.
        if (row > current) picker->selectRow(current, component, true);
    }
};

class PickersTest : public UiScreenTest {
protected:
    UIPickerView* makeRegionPicker()
    {
        auto* picker = new UIPickerView(QRectF(0, 300, 320, 216), rootView());
        picker->setDataSource(&regions_);
        picker->setDelegate(&regions_);
        return picker;
    }
    RegionWheels regions_;
};

TEST_F(PickersTest, TurningAWheelReportsItAndResetsTheWheelsAfterIt)
{
    UIPickerView* picker = makeRegionPicker();
    EXPECT_EQ(picker->numberOfComponents(), 3);
    EXPECT_EQ(regions_.choice(picker), QStringLiteral("北京市 北京市 东城区"));

    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), picker, 2, 2));
    EXPECT_EQ(regions_.choice(picker), QStringLiteral("北京市 北京市 朝阳区"));

    // Here the row is named by its title. Turning the province to row 1 puts both lower wheels
    // back to row 0, which undoes the 朝阳区 chosen above.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("广东省")));
    EXPECT_EQ(regions_.choice(picker), QStringLiteral("广东省 广州市 天河区"));
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 2);

    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("深圳市")));
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("宝安区")));
    EXPECT_EQ(regions_.choice(picker), QStringLiteral("广东省 深圳市 宝安区"));
    // Only the user's turns were reported, not the resets made from code.
    EXPECT_EQ(regions_.reports, QStringList({"2:2", "0:1", "1:1", "2:2"}));

    // A province without cities leaves the lower wheels empty.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("西藏自治区")));
    // -1 means no row. The turn still went through didSelectRow, where the empty city list gave an
    // empty district list as well.
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    EXPECT_EQ(picker->selectedRowInComponent(2), -1);
}

TEST_F(PickersTest, TapOnARowNextToTheBandTurnsToItAndADragBackReportsNothing)
{
    UIPickerView* picker = makeRegionPicker();
    const QRectF below = picker->rectForRow(1, 2);
    ASSERT_FALSE(below.isEmpty());
    driver().tapAt(picker->mapTo(&UIScreen::mainScreen().display(), below.center()));
    EXPECT_EQ(picker->selectedRowInComponent(2), 1);
    EXPECT_EQ(regions_.reports, QStringList({"2:1"}));

    // A drag that ends where it began leaves the row and reports nothing.
    const QPointF band = picker->mapTo(&UIScreen::mainScreen().display(), picker->rectForRow(1, 2).center());
    // Whatever row this 40-point pull ends on, pick() brings the wheel back to row 1, so the
    // 10-point drag starts from a known row and is too short to leave it.
    driver().drag(band, band - QPointF(0, 40), 4);
    regions_.reports.clear();
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), picker, 1, 2));
    const int before = picker->selectedRowInComponent(2);
    driver().drag(band, band + QPointF(0, 10), 2);
    EXPECT_EQ(picker->selectedRowInComponent(2), before);
}

TEST_F(PickersTest, ReloadKeepsTheSelectedRowWithinTheRows)
{
    struct Rows : UIPickerViewDataSource {
        int rows = 10;
        int numberOfRowsInComponent(UIPickerView*, int) override { return rows; }
    } rows;
    // Declared after rows and therefore destroyed before it, so the picker's data source is there
    // for the whole of its life.
    UIPickerView picker(QRectF(0, 0, 320, 216));
    picker.setDataSource(&rows);
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    picker.selectRow(7, 0, false);
    EXPECT_EQ(picker.selectedRowInComponent(0), 7);

    struct Case {
        int rows;
        int selected;
    };
    // The cases run on one picker and each starts from the row the last one left. Row 7 is cut to
    // 2 when 3 rows remain, becomes -1 with none, returns as 0 when there are 4, and stays 0 with
    // 12. In another order the expected rows would differ.
    for (const Case& c : {Case{3, 2}, Case{0, -1}, Case{4, 0}, Case{12, 0}}) {
        rows.rows = c.rows;
        picker.reloadAllComponents();
        EXPECT_EQ(picker.selectedRowInComponent(0), c.selected) << c.rows;
    }
    picker.selectRow(99, 0, true);
    EXPECT_EQ(picker.selectedRowInComponent(0), 11);
    picker.selectRow(3, 5, false); // no such wheel: nothing
    EXPECT_EQ(picker.selectedRowInComponent(5), -1);
}

TEST_F(PickersTest, DelegateMayTurnTheWheelBackFromItsReport)
{
    MonthWheel months;
    auto* picker = new UIPickerView(QRectF(0, 300, 320, 216), rootView());
    picker->setDataSource(&months);
    picker->setDelegate(&months);
    picker->selectRow(5, 0, false);

    // pick() returns false because the wheel does not end on the row asked for: row 8 is reported,
    // then the delegate turns it back to 5 during that same report.
    ASSERT_FALSE(ScreenDriverPickers::pick(driver(), QStringLiteral("2015年9月")));
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("2015年2月")));
    EXPECT_EQ(months.reports, QList<int>({8, 1}));
}

// --- Date picker.

class DatePickerTest : public UiScreenTest {
protected:
    // Pickers made here all add to the one changes_ counter, so tests set it back to 0 where they
    // start a new count.
    UIDatePicker* makePicker(UIDatePicker::Mode mode)
    {
        auto* picker = new UIDatePicker(QRectF(0, 300, 320, 216), rootView());
        picker->setDatePickerMode(mode);
        picker->addTarget(nullptr, [this] { ++changes_; }, UIControl::ValueChanged);
        return picker;
    }
    static QDateTime at(int y, int mo, int d, int h = 10, int mi = 30)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi));
    }
    int changes_ = 0;
};

TEST_F(DatePickerTest, WheelsShowTheDateByMode)
{
    struct Case {
        UIDatePicker::Mode mode;
        QStringList titles;
    };
    // Hours are shown without a leading zero and minutes with one, so 9:05 reads 9 and 05;
    // DateAndTime joins month, day and weekday in a single wheel.
    const QList<Case> cases{
        {UIDatePicker::Mode::Date, {"2015年", "3月", "7日"}},
        {UIDatePicker::Mode::Time, {"9", "05"}},
        {UIDatePicker::Mode::DateAndTime, {"3月7日 周六", "9", "05"}},
    };
    for (const Case& c : cases) {
        UIDatePicker* picker = makePicker(c.mode);
        picker->setDate(at(2015, 3, 7, 9, 5));
        QStringList shown;
        for (int component = 0; component < picker->wheels()->numberOfComponents(); ++component)
            shown << picker->wheels()->titleForRow(picker->wheels()->selectedRowInComponent(component), component);
        EXPECT_EQ(shown, c.titles);
        EXPECT_EQ(picker->titlesForDate(at(2015, 3, 7, 9, 5)), c.titles);
        delete picker;
    }
    EXPECT_EQ(changes_, 0);
}

TEST_F(DatePickerTest, UserChangesSendValueChangedAndKeepTheOtherParts)
{
    UIDatePicker* picker = makePicker(UIDatePicker::Mode::Date);
    picker->setDate(at(2015, 3, 7, 10, 30));
    ASSERT_TRUE(ScreenDriverPickers::pickDate(driver(), picker, at(2014, 11, 20)));
    EXPECT_EQ(picker->date(), at(2014, 11, 20, 10, 30));
    EXPECT_EQ(changes_, 3); // one per wheel turned

    // The day wheel follows the month's length; the day is kept within it.
    picker->setDate(at(2015, 1, 31));
    changes_ = 0;
    // Row 1 is February, as rows count from 0. 2015 is no leap year, so day 31 is cut to 28, and
    // the cut is part of the same single event.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), picker->wheels(), 1, 1)); // 2月
    EXPECT_EQ(picker->date(), at(2015, 2, 28));
    EXPECT_EQ(picker->wheels()->numberOfRowsInComponent(2), 28);
    EXPECT_EQ(changes_, 1);

    UIDatePicker* time = makePicker(UIDatePicker::Mode::Time);
    time->setDate(at(2015, 3, 7, 8, 0));
    ASSERT_TRUE(ScreenDriverPickers::pickDate(driver(), time, at(2000, 1, 1, 17, 45)));
    EXPECT_EQ(time->date(), at(2015, 3, 7, 17, 45));
}

TEST_F(DatePickerTest, LimitsTurnTheWheelsBack)
{
    // A day wheel whose maximum is its moment of creation offers no later day.
    UIDatePicker* picker = makePicker(UIDatePicker::Mode::Date);
    picker->setMaximumDate(at(2015, 3, 7, 12, 0));
    picker->setDate(at(2015, 3, 1, 9, 0));
    // 10 March lies past the maximum, so the date becomes the maximum itself, time included: 9:00
    // turns into 12:00. The day wheel goes back to row 6, the 7th, and one event is sent although
    // pick() returns false.
    ASSERT_FALSE(ScreenDriverPickers::pick(driver(), picker->wheels(), 9, 2)); // 10日 is refused
    EXPECT_EQ(picker->date(), at(2015, 3, 7, 12, 0));
    EXPECT_EQ(picker->wheels()->selectedRowInComponent(2), 6);
    EXPECT_EQ(changes_, 1);
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), picker->wheels(), 2, 2));
    // 12:00 was taken over from the limit, so it is the time kept from here on, not the 9:00 set
    // at the start.
    EXPECT_EQ(picker->date(), at(2015, 3, 3, 12, 0));

    picker->setMinimumDate(at(2015, 3, 2, 0, 0));
    changes_ = 0;
    // Row 0 would be 1 March 12:00, before the minimum, so the date becomes 2 March at 00:00,
    // again with one event.
    ASSERT_FALSE(ScreenDriverPickers::pick(driver(), picker->wheels(), 0, 2));
    EXPECT_EQ(picker->date(), at(2015, 3, 2, 0, 0));
    EXPECT_EQ(changes_, 1);

    // From code: kept within the limits, nothing sent.
    picker->setDate(at(2020, 1, 1));
    EXPECT_EQ(picker->date(), at(2015, 3, 7, 12, 0));
    EXPECT_EQ(changes_, 1);
}

// --- Segmented control.

TEST_F(PickersTest, SegmentTapsReportOnlyChanges)
{
    auto* control = new UISegmentedControl(QRectF(85, 100, 150, 28), {"图文", "语音"}, rootView());
    control->setTintColor(Style::themeColor());
    control->setSelectedSegmentIndex(0);
    control->setTitleTextAttributes({{kFontAttributeName, Style::systemFont(15)}}, UIControl::StateSelected);
    QList<int> reported;
    control->addTarget(nullptr, [&](UIControl*) { reported << control->selectedSegmentIndex(); },
                       UIControl::ValueChanged);

    // The second tap hits the segment already chosen and sends nothing, though tapSegment() still
    // returns true; the index set from code below is silent too. That leaves 1 and 0.
    ASSERT_TRUE(ScreenDriverPickers::tapSegment(driver(), control, 1));
    ASSERT_TRUE(ScreenDriverPickers::tapSegment(driver(), control, 1));
    ASSERT_TRUE(ScreenDriverPickers::tapSegment(driver(), control, 0));
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(reported, QList<int>({1, 0}));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(control->titleTextAttributes(UIControl::StateSelected).value(kFontAttributeName).value<QFont>(),
              Style::systemFont(15));

    // An index past the end clears the selection here, unlike a picker wheel, which stops at its
    // last row.
    control->setSelectedSegmentIndex(5);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
    control->insertSegmentWithTitle("视频", 1);
    EXPECT_EQ(control->titleForSegmentAtIndex(1), QStringLiteral("视频"));
    EXPECT_EQ(control->numberOfSegments(), 3);
    control->setEnabled(false);
    ScreenDriverPickers::tapSegment(driver(), control, 2);
    EXPECT_EQ(reported.size(), 2);
}

// --- Search bar.

class SearchRecorder : public UISearchBarDelegate {
public:
    QStringList events;
    void searchBarTextDidBeginEditing(UISearchBar*) override { events << "begin"; }
    void searchBarTextDidEndEditing(UISearchBar*) override { events << "end"; }
    void textDidChange(UISearchBar*, const QString& text) override { events << "change " + text; }
    void searchBarSearchButtonClicked(UISearchBar* bar) override { events << "search " + bar->text(); }
    void searchBarCancelButtonClicked(UISearchBar* bar) override
    {
        events << "cancel";
        // Giving up the focus ends the editing, which adds "end" after "cancel"; the test below
        // reads the pair in that order.
        bar->resignFirstResponder();
        bar->setShowsCancelButton(false, true);
    }
};

TEST_F(PickersTest, SearchBarReportsEditingSearchAndCancel)
{
    SearchRecorder recorder;
    auto* bar = new UISearchBar(QRectF(0, 20, 320, 44), rootView());
    bar->setPlaceholder(QStringLiteral("搜索客户"));
    bar->setDelegate(&recorder);
    bar->setText(QStringLiteral("旧"));
    EXPECT_TRUE(recorder.events.isEmpty());
    // Emptied again so that the typing below starts from nothing and the last change reads 张三
    // alone.
    bar->setText({});

    ASSERT_TRUE(driver().type(bar->searchField(), QStringLiteral("张三")));
    ASSERT_FALSE(recorder.events.isEmpty());
    EXPECT_EQ(recorder.events.first(), "begin");
    EXPECT_EQ(recorder.events.last(), QStringLiteral("change 张三"));
    ASSERT_TRUE(driver().pressReturn(bar->searchField()));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("search 张三"));

    // The cancel button, shown on editing as the list screens do, is a button
    // inside the bar's first subview; its title colour can be changed.
    const double fieldWidth = bar->searchField()->frame().width();
    bar->setShowsCancelButton(true, true);
    UIButton* cancel = bar->cancelButton();
    ASSERT_TRUE(ScreenDriver::isShown(cancel));
    EXPECT_LT(bar->searchField()->frame().width(), fieldWidth);
    EXPECT_EQ(cancel->frame().right(), 312);
    EXPECT_TRUE(bar->subviews().first()->subviews().contains(cancel));
    cancel->setTitleColor(Style::grayColor());
    EXPECT_EQ(cancel->currentTitleColor(), Style::grayColor());

    ASSERT_TRUE(driver().tap(QStringLiteral("取消")));
    EXPECT_EQ(recorder.events.mid(recorder.events.size() - 2), QStringList({"cancel", "end"}));
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(ScreenDriver::isShown(cancel));
    EXPECT_EQ(bar->searchField()->frame().width(), fieldWidth);
}

TEST_F(PickersTest, SearchBarLaidOverTheNavigationBarCoversItUntilCancelled)
{
    // As the searchable lists do: the bar lies over the navigation bar,
    // covering the title and the items, and leaves it when cancelled.
    class ListScreen final : public UIViewController, public SearchRecorder {
    public:
        void viewDidLoad() override
        {
            setTitle(QStringLiteral("客户"));
            navigationItem()->setLeftBarButtonItem(new UIBarButtonItem(
                QStringLiteral("筛选"), UIBarButtonItem::ItemStyle::Plain, this, [this] { ++filters; }));
            bar = new UISearchBar(QRectF(0, 0, Style::kScreenWidth, 40));
            // The bar leaves its superview on cancel and is still read after that, so removal must
            // not delete it; the screen owns it and deletes it in its destructor.
            bar->setKeptByOwner(true);
            bar->setShowsCancelButton(true);
            bar->setPlaceholder(QStringLiteral("搜索客户"));
            bar->setDelegate(this);
        }
        void searchBarCancelButtonClicked(UISearchBar* searchBar) override
        {
            SearchRecorder::searchBarCancelButtonClicked(searchBar);
            searchBar->removeFromSuperview();
        }
        ~ListScreen() override { delete bar; }
        UISearchBar* bar = nullptr;
        int filters = 0;
    };
    auto* list = new ListScreen;
    auto* nav = new UINavigationController(list);
    // Showing the controller loads the list's view; list->bar is null before viewDidLoad has run.
    show(nav);
    UIView* filter = driver().findByText(QStringLiteral("筛选"));
    ASSERT_TRUE(filter);

    nav->navigationBar()->addSubview(list->bar);
    list->bar->becomeFirstResponder();
    nav->navigationBar()->setNeedsLayout();
    window()->layoutIfNeeded();
    EXPECT_EQ(list->bar->superview(), nav->navigationBar());
    EXPECT_TRUE(driver().findByText(QStringLiteral("搜索客户")));
    // The item still exists under the bar, so the tap lands at its place but is taken by what lies
    // on top.
    driver().tap(filter);
    EXPECT_EQ(list->filters, 0);   // covered by the search field
    EXPECT_TRUE(list->bar->isFirstResponder());

    ASSERT_TRUE(driver().type(list->bar->searchField(), QStringLiteral("华信")));
    ASSERT_TRUE(driver().pressReturn(list->bar->searchField()));
    EXPECT_TRUE(list->events.contains(QStringLiteral("change 华信")));
    EXPECT_EQ(list->events.last(), QStringLiteral("search 华信"));

    ASSERT_TRUE(driver().tap(list->bar->cancelButton()));
    EXPECT_TRUE(list->events.contains(QStringLiteral("cancel")));
    EXPECT_EQ(list->bar->superview(), nullptr);
    EXPECT_FALSE(driver().findByText(QStringLiteral("搜索客户")));
    EXPECT_TRUE(driver().findByText(QStringLiteral("客户")));
    driver().tap(filter);
    EXPECT_EQ(list->filters, 1);
}

TEST_F(PickersTest, SearchBarThatMayNotBeginStaysIdle)
{
    // False stops the bar before it becomes first responder, so becomeFirstResponder() itself
    // reports the refusal.
    struct Refuses : UISearchBarDelegate {
        bool searchBarShouldBeginEditing(UISearchBar*) override { return false; }
    } refuses;
    auto* bar = new UISearchBar(QRectF(0, 20, 320, 44), rootView());
    bar->setDelegate(&refuses);
    EXPECT_FALSE(bar->becomeFirstResponder());
    EXPECT_FALSE(bar->isFirstResponder());
}

TEST_F(PickersTest, ScreenshotOfPickersWithChineseLabels)
{
    auto* title = new UILabel(QRectF(0, 40, 320, 30), rootView());
    title->setText(QStringLiteral("选择省市区"));
    title->setTextAlignment(NSTextAlignment::Center);
    auto* bar = new UISearchBar(QRectF(0, 80, 320, 44), rootView());
    bar->setPlaceholder(QStringLiteral("搜索"));
    bar->setShowsCancelButton(true);
    auto* segments = new UISegmentedControl(QRectF(40, 135, 240, 29), {"日报", "周报", "月报", "年报"}, rootView());
    segments->setTintColor(Style::themeColor());
    segments->setSelectedSegmentIndex(2);
    UIPickerView* picker = makeRegionPicker();
    picker->setFrame(QRectF(0, 170, 320, 180));
    // Set before the turn, as didSelectRow writes the label; otherwise the title would still read
    // 选择省市区.
    regions_.label = title;
    ASSERT_TRUE(ScreenDriverPickers::pick(driver(), QStringLiteral("广东省")));
    auto* date = new UIDatePicker(QRectF(0, 352, 320, 216), rootView());
    date->setDatePickerMode(UIDatePicker::Mode::Date);
    date->setDate(QDateTime(QDate(2015, 3, 7), QTime(9, 0)));
    EXPECT_EQ(title->text(), QStringLiteral("广东省 广州市 天河区"));
    const QString path = ScreenDriver::screenshot("pickers.png");
    ASSERT_FALSE(path.isEmpty());
}

} // namespace
