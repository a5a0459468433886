// The small views of the home page: the icon row cell, the goal ring drawn
// into an image and sampled, the ring row and the life-cycle cells.
#include "HomeAppTest.h"
#include "ScreenDriver.h"
#include "home/NQGoalBar.h"
#include "home/ZQCustomAnalysisViewController.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderForthTableViewCell.h"
#include "home/ZQHomeRecorderThirdRowView.h"
#include "home/ZQHomeRecorderThirdTableViewCell.h"
#include "home/ZQHomeRecorderView.h"
#include "home/ZQMyDepartmenTableViewCell.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/WFHudView.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.141592653589793;

// A shown window with a plain root screen, on which a test lays out single views without the home
// page around them.
class HomeSmallViews : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        window = std::make_unique<UIWindow>();
        window->setRootViewController(new UIViewController);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The window goes before the base fixture ends, so the views on it are destroyed while the
        // test's surroundings still stand.
        window.reset();
        CrmTest::TearDown();
    }
    // Shows `view` on the window.
    template <class T>
    T* shown(T* view)
    {
        // The tests here don't delete a view they have shown; it goes with the window. Most set
        // the frame after this call, so sizes have to follow from a later frame too.
        window->rootViewController()->view()->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }

    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
};

// The name becomes the span that can be tapped and the content is the plain text after it.
std::shared_ptr<WXClickModel> item(const QString& id, const QString& name, const QString& content)
{
    auto click = std::make_shared<WXClickModel>();
    click->setID(id);
    click->setName(name);
    click->setContent(content);
    return click;
}

std::shared_ptr<ZQDynamicResultListModel> entry(qint64 icon, const QString& time, const QList<std::shared_ptr<WXClickModel>>& items)
{
    auto e = std::make_shared<ZQDynamicResultListModel>();
    e->setIco(icon);
    auto t = std::make_shared<ZQDynamicResultTimeModel>();
    t->setTime(time);
    e->setTime(t);
    auto details = ZQRecord::newList();
    // Each item is cast to the base record first, because a variant remembers the exact pointer
    // type it was given and a reader asking for a ZQRecord pointer would not find one to the
    // derived class.
    for (const auto& i : items)
        details->append(QVariant::fromValue(std::static_pointer_cast<ZQRecord>(i)));
    e->setDetail(details);
    return e;
}

// The colour of the ring at `radius` and the clock angle (0 twelve o'clock, clockwise, degrees).
QColor ringAt(const QImage& image, double centre, double radius, double clockDegrees)
{
    // Cosine and sine start at three o'clock, hence the 90 degrees taken off; as y grows downwards
    // in an image, a growing angle runs clockwise. For centre 40, radius 35 and 90 degrees, the
    // angle is 0 and the pixel is (75, 40).
    const double a = (clockDegrees - 90) * kPi / 180;
    return image.pixelColor(int(std::lround(centre + radius * std::cos(a))), int(std::lround(centre + radius * std::sin(a))));
}

bool near(const QColor& a, const QColor& b)
{
    // A margin of 40 a channel leaves room for blended pixels, and the alpha limit keeps a
    // see-through pixel from passing as a dark colour. Only the first colour's alpha is looked at,
    // so the sampled pixel has to be the first argument.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40
           && a.alpha() > 200;
}

// --- The icon row cell -------------------------------------------------------------

TEST(HomeIconRow, CategoryIcons)
{
    // Categories 1 and 8 name the image of their own number, while 0, 12 and -1 fall back to the
    // image of 9.
    const QList<QPair<qint64, QString>> cases{{0, "dt_img_9"}, {1, "dt_img_1"}, {8, "dt_img_8"}, {9, "dt_img_9"},
                                              {12, "dt_img_9"}, {-1, "dt_img_9"}};
    for (const auto& [category, icon] : cases)
        EXPECT_EQ(ZQHomeRecorderForthTableViewCell::settingIcon(category), icon) << category;
}

TEST_F(HomeSmallViews, ADynamicsEntryShowsItsNamesAsSpansAndASecondReplacesTheText)
{
    auto* cell = shown(new ZQHomeRecorderForthTableViewCell);
    cell->setFrame(QRectF(0, 100, 320, 45));
    cell->handelData(entry(3, QStringLiteral("10:20"), {item("u1", QStringLiteral("丙"), QStringLiteral("新建了客户"))}));
    // The cell is filled a second time, as happens when a table reuses it; the new entry also has
    // more items than the first.
    cell->handelData(entry(3, QStringLiteral("10:21"),
                           {item("u1", QStringLiteral("甲"), QStringLiteral("拜访了客户")),
                            item("u2", QStringLiteral("乙"), QStringLiteral("签了单"))}));
    QList<WFTextView*> texts;
    // Only a text with the tag 1000 that still has a parent counts. Finding exactly one shows that
    // the second entry took the place of the first and wasn't laid over it.
    for (UIView* child : cell->contentView()->subviews())
        if (auto* text = qobject_cast<WFTextView*>(child); text && text->tag() == 1000 && text->parentWidget())
            texts.append(text);
    ASSERT_EQ(texts.size(), 1);
    WFTextView* text = texts.first();
    // Names and contents are joined in order with nothing between them, which is what the span
    // positions below count on.
    EXPECT_EQ(text->oldString(), QStringLiteral("甲拜访了客户乙签了单"));
    EXPECT_EQ(text->frame(), QRectF(55, 12, 320 - 130, 20));
    EXPECT_EQ(cell->h_timeLable()->text(), QStringLiteral("10:21"));
    EXPECT_EQ(cell->h_leftImg()->image().name(), QStringLiteral("dt_img_3"));
    ASSERT_EQ(cell->h_dataArray()->size(), 2);
    QList<QPair<int, int>> spans;
    for (const QVariant& span : *cell->h_dataArray()) {
        const auto read = ILRegularExpressionManager::readSpanEntry(span);
        ASSERT_TRUE(read.has_value());
        spans.append({read->first.location, read->first.length});
    }
    // The first name fills position 0 and its five-character content positions 1 to 5, so the
    // second name starts at 6. Each name is one character long.
    EXPECT_EQ(spans, (QList<QPair<int, int>>{{0, 1}, {6, 1}}));
}

TEST_F(HomeSmallViews, ASpanTapShowsTheTipAndAWholeTextTapOrALongPressShowsNothing)
{
    auto* cell = shown(new ZQHomeRecorderForthTableViewCell);
    cell->setFrame(QRectF(0, 100, 320, 45));
    // The index -1 stands for a tap on the text as a whole, 0 for the first span. Neither this tap
    // nor the long press on a span may show a tip.
    cell->clickWFCoretext(item("", "", ""), -1);
    cell->longClickWFCoretext(item("u9", QStringLiteral("丁"), ""), 0);
    // A tip that came up late would slip past the check without this wait.
    pump(50);
    EXPECT_TRUE(window->findChildren<WFHudView*>().isEmpty());
    cell->clickWFCoretext(item("u2", QStringLiteral("乙"), QStringLiteral("签了单")), 0);
    const QList<WFHudView*> tips = window->findChildren<WFHudView*>();
    ASSERT_EQ(tips.size(), 1);
    WFHudView* tip = tips.first();
    // The tip is made of the ID and the name; the item's content is left out.
    EXPECT_EQ(tip->msg(), QStringLiteral("id=u2;name=乙"));
    EXPECT_EQ(tip->superview(), window.get());
}

TEST_F(HomeSmallViews, AListRowShowsItsArrowAndNoTime)
{
    auto* cell = shown(new ZQHomeRecorderForthTableViewCell(QStringLiteral("CELL")));
    cell->setFrame(QRectF(0, 100, 320, 45));
    // The arrow starts hidden, so a list row has to show it and hide the time itself, as the lines
    // below do.
    EXPECT_TRUE(cell->h_rightImgButton()->isHidden());
    cell->h_leftImg()->setImage(UIImage::imageNamed(QStringLiteral("dt_img_1")));
    cell->h_contentLable()->setText(QStringLiteral("我的客户"));
    cell->h_rightImgButton()->setHidden(false);
    cell->h_timeLable()->setHidden(true);
    EXPECT_FALSE(cell->h_rightImgButton()->isHidden());
    EXPECT_TRUE(cell->h_timeLable()->isHidden());
    // The places follow from the width of 320: the text starts at 55, is 190 wide and ends at 245,
    // just where the time begins. The arrow stands at 225.
    EXPECT_EQ(cell->h_rightImgButton()->frame(), QRectF(320 - 95, 17, 10, 11));
    EXPECT_EQ(cell->h_contentLable()->frame(), QRectF(55, 12, 320 - 130, 20));
    EXPECT_EQ(cell->h_timeLable()->frame(), QRectF(320 - 75, 12, 60, 20));
    ScreenDriver::screenshot(QStringLiteral("home-icon-row.png"));
}

TEST_F(HomeSmallViews, TheIconLabelRowAndTheDepartmentRow)
{
    ZQHomeRecorderThirdRowView row(QRectF(0, 0, 80, 25));
    EXPECT_EQ(row.h_leftImg()->frame(), QRectF(5, 0, 17, 17));
    // The label is 100 wide although the row is only 80, so its width isn't cut to the row's.
    EXPECT_EQ(row.h_rightLable()->frame(), QRectF(25, 5, 100, 10));
    EXPECT_EQ(row.h_rightLable()->textColor(), Style::rgba(35, 24, 21));
    auto* department = ResourceRegistry::shared().makeView<ZQMyDepartmenTableViewCell>();
    ASSERT_NE(department, nullptr);
    EXPECT_NE(department->h_imgview(), nullptr);
    EXPECT_NE(department->h_lable(), nullptr);
    // This cell was not put on the window, so the test has to delete it.
    delete department;
}

// --- The goal ring -------------------------------------------------------------------

TEST_F(HomeSmallViews, TheRingIsDrawnInItsTwoColoursFromTwelveOClock)
{
    // Blue and red lie far apart in two channels, so near() can't take one for the other despite
    // its wide margin.
    const QColor full(Qt::blue);
    const QColor rate(Qt::red);
    auto* ring = shown(new NQGoalBar(QRectF(0, 100, 80, 80)));
    EXPECT_EQ(ring->percentLabel()->text(), QStringLiteral("0"));
    ring->setPercent(0, full, rate, false);
    // innerRadius is the larger of the two here. The samples below are taken at 35, halfway
    // between 31 and 39, well away from both edges of the band.
    EXPECT_EQ(ring->percentLayer()->innerRadius, 39);
    EXPECT_EQ(ring->percentLayer()->outerRadius, 31);
    struct Case {
        int percent;
        QList<double> rateAngles; // clock degrees drawn in the rate colour
        QList<double> fullAngles;
    };
    // The angles keep at least 10 degrees from each place where the colours meet. At 25 percent
    // the rate colour covers 270 to 360 degrees, so 280 still lies in it and 260 already outside.
    const QList<Case> cases{
        {0, {}, {10, 90, 180, 270, 350}},
        {100, {10, 90, 180, 270, 350}, {}},
        // The share grows counter-clockwise: twelve to nine o'clock.
        {25, {280, 315, 350}, {10, 90, 180, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ring->setPercent(c.percent, full, rate, false);
        // At scale 1.0 one pixel is one point, so the centre 40 and the radius 35 can be used as
        // pixel positions.
        const QImage image = ring->percentLayer()->snapshot(1.0).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.width(), 80);
        for (double angle : c.rateAngles)
            EXPECT_TRUE(near(ringAt(image, 40, 35, angle), rate)) << angle;
        for (double angle : c.fullAngles)
            EXPECT_TRUE(near(ringAt(image, 40, 35, angle), full)) << angle;
        // The middle must stay see-through, which shows a ring and not a filled disc.
        EXPECT_EQ(image.pixelColor(40, 40).alpha(), 0);
    }
}

TEST_F(HomeSmallViews, TheAnimatedRingStepsOnePercentAPassAndOneChainRuns)
{
    auto* ring = shown(new NQGoalBar(QRectF(0, 100, 80, 80)));
    const QColor full(Qt::white);
    const QColor rate(Qt::green);
    struct Case {
        int from;
        int asked;
        int reached;
    };
    // Targets outside the range are limited: 130 ends at 100 and -5 at 0, so one case climbs and
    // the other falls.
    for (const Case& c : QList<Case>{{0, 130, 100}, {50, -5, 0}}) {
        SCOPED_TRACE(c.asked);
        ring->setPercent(c.from, full, rate, false);
        ring->setPercent(c.asked, full, rate, true);
        EXPECT_EQ(ring->finalPercent(), c.reached);
        // The target is known as soon as the call returns, but the drawn value still stands at the
        // start; the first step comes in a later pass of the event loop.
        EXPECT_EQ(ring->percentLayer()->percent, c.from / 100.0);
        QList<double> seen;
        // A value is added only when it differs from the last one seen, so the list holds the
        // steps and not the number of times the condition was asked.
        ASSERT_TRUE(pumpUntil([&] {
            if (seen.isEmpty() || seen.last() != ring->percentLayer()->percent)
                seen.append(ring->percentLayer()->percent);
            return !ring->isStepping();
        }));
        EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, c.reached / 100.0);
        // Two neighbours differ by exactly one percent, so a second chain of steps running
        // alongside, or a skipped value, would show here. The small margin covers rounding in the
        // division by 100.
        for (int i = 1; i < seen.size(); ++i)
            EXPECT_NEAR(std::abs(seen.at(i) - seen.at(i - 1)), 0.01, 1e-9);
    }
    // The current value animated: one step away and one back.
    ring->setPercent(40, full, rate, false);
    ring->setPercent(40, full, rate, true);
    QList<double> seen{0.40};
    ASSERT_TRUE(pumpUntil([&] {
        if (seen.last() != ring->percentLayer()->percent)
            seen.append(ring->percentLayer()->percent);
        return !ring->isStepping();
    }));
    // Comparing lists compares the doubles exactly, so each step has to give the very value of the
    // literal; there is no margin as in the loop above.
    EXPECT_EQ(seen, (QList<double>{0.40, 0.39, 0.40}));
    // An animated call under way is retargeted; a direct one stops it where it is.
    ring->setPercent(0, full, rate, false);
    ring->setPercent(90, full, rate, true);
    // The wait asks for at least 0.10, not for equality, so it still ends if that exact value goes
    // by unseen.
    ASSERT_TRUE(pumpUntil([&] { return ring->percentLayer()->percent >= 0.10; }));
    // The running chain takes 20 as its new target and must stop there instead of going on to 90.
    ring->setPercent(20, full, rate, true);
    ASSERT_TRUE(pumpUntil([&] { return !ring->isStepping(); }));
    EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, 0.20);
    ring->setPercent(80, full, rate, true);
    ASSERT_TRUE(pumpUntil([&] { return ring->percentLayer()->percent >= 0.30; }));
    ring->setPercent(55, full, rate, false);
    EXPECT_FALSE(ring->isStepping());
    // A step left over from the stopped animation would move the ring off 55 during this wait.
    pump(50);
    EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, 0.55);
}

TEST_F(HomeSmallViews, TheOtherSettersSetThePercentAtOnceAndMoveTheThumb)
{
    auto* ring = shown(new NQGoalBar(QRectF(0, 100, 80, 80)));
    const QColor full(Qt::white);
    const QColor rate(Qt::green);
    // The second number is the count that the label shows; the percent drives only the ring.
    // Although the last argument is true, the percent is reached without stepping.
    ring->setPercent(30, 7, full, rate, true);
    EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, 0.30);
    EXPECT_EQ(ring->count(), 7);
    // The label is read only after a layout and a short pump, so its text has had the chance to
    // follow the count.
    window->layoutIfNeeded();
    pump(20);
    EXPECT_EQ(ring->percentLabel()->text(), QStringLiteral("7"));
    EXPECT_EQ(ring->percentLayer()->rateColor, rate);
    ring->setPercent(60, full, rate, 5, 6, false);
    EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, 0.60);
    // The 5 and 6 passed above leave the radii as they were.
    EXPECT_EQ(ring->percentLayer()->innerRadius, 39);
    EXPECT_EQ(ring->percentLayer()->outerRadius, 31);
    ring->setPercent(150, true);
    EXPECT_DOUBLE_EQ(ring->percentLayer()->percent, 1.0);
    // Here too the limit of 100 percent applies, and asking for animation starts no chain of
    // steps.
    EXPECT_FALSE(ring->isStepping());
    // The thumb: y = centre + sin(a - π/2) × 75 - its height / 2, with a = percent × 2π - π/2.
    ring->setPercent(25, false);
    // At 25 percent a is 0, and sin(-π/2) is -1, so y is 40 - 75 = -35. The expected value has no
    // half height to take off, so the thumb's own height is 0 here.
    EXPECT_NEAR(ring->thumbLayer()->frame().y(), 40 - 75, 1e-9);
    // With a = π/2 the sine is 0, which puts the thumb level with the centre at 40.
    ring->moveThumbToPosition(kPi / 2);
    EXPECT_NEAR(ring->thumbLayer()->frame().y(), 40, 1e-9);
    UIView rotated(QRectF(0, 0, 10, 10));
    QTransform start;
    start.rotate(10);
    QTransform end;
    end.rotate(90);
    NQGoalBar::setAnimationOfRotate(&rotated, start, end, 0.3, 0);
    // The transform is read with no pump in between: the view holds the end value at once,
    // whatever the animation still has to show.
    EXPECT_EQ(rotated.transform(), end);
}

// --- The life-cycle cells ------------------------------------------------------------

TEST_F(HomeSmallViews, TheStripShowsSixRingsWithTheirCounts)
{
    auto* cell = shown(new ZQHomeRecorderThirdTableViewCell);
    cell->setFrame(QRectF(0, 100, 320, 115));
    // Six rings at a step of 95 after a margin of 15 give 15 + 6 × 95 = 585. The last ring ends at
    // 570, which leaves the same margin on the right.
    EXPECT_EQ(cell->h_scrollView()->contentSize().width(), 585);
    const QStringList titles{QStringLiteral("新客户"), QStringLiteral("老客户"), QStringLiteral("忠实客户"),
                             QStringLiteral("重点跟进客户"), QStringLiteral("沉默客户"), QStringLiteral("流失客户")};
    for (int i = 0; i < 6; ++i) {
        ZQHomeRecorderForthRowView* row = cell->rowView(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame(), QRectF(15 + 95 * i, 0, 80, 115));
        EXPECT_EQ(row->h_RecorderThirdRowView()->h_rightLable()->text(), titles.at(i));
        // The share is 75 for each ring, before any data is handed in; only the count tells the
        // rings apart.
        EXPECT_EQ(row->h_NQGoalBarView()->finalPercent(), 75);
    }
    EXPECT_EQ(cell->rowView(4)->h_RecorderThirdRowView()->h_leftImg()->image().name(), QStringLiteral("list_img_33"));
    EXPECT_EQ(cell->rowView(1)->h_NQGoalBarView()->percentLayer()->rateColor, QColor(0xff, 0x60, 0x56));
    auto counts = [cell] {
        QStringList shownCounts;
        for (int i = 0; i < 6; ++i)
            shownCounts.append(cell->rowView(i)->h_NQGoalBarView()->percentLabel()->text());
        return shownCounts;
    };
    // An empty list has to reach all six rings as "0", not leave them untouched or read past its
    // end.
    cell->handleData(ZQRecord::newList());
    EXPECT_EQ(counts(), QStringList(6, QStringLiteral("0")));
    auto summary = ZQRecord::newList();
    // Three kinds for six rings: they fill the rings from the left, and the rest must show "0".
    for (const char* count : {"12", "7", "3"}) {
        auto kind = std::make_shared<ZQLifeCycleModel>();
        kind->setCount(QString::fromLatin1(count));
        summary->append(QVariant::fromValue(std::static_pointer_cast<ZQRecord>(kind)));
    }
    cell->handleData(summary);
    EXPECT_EQ(counts(), (QStringList{"12", "7", "3", "0", "0", "0"}));
    // The screenshot below would otherwise catch the last ring halfway through its animation.
    ASSERT_TRUE(pumpUntil([cell] { return !cell->rowView(5)->h_NQGoalBarView()->isStepping(); }));
    auto* title = shown(new ZQHomeRecorderThirdOneTableViewCell);
    title->setFrame(QRectF(0, 220, 320, 45));
    EXPECT_EQ(title->h_titleLable()->text(), QStringLiteral("客户生命周期"));
    EXPECT_EQ(title->h_arrrowButton()->frame(), QRectF(320 - 22, 17, 10, 11));
    EXPECT_EQ(title->h_titleLable()->frame(), QRectF(15, 12, 320 - 207, 20));
    window->layoutIfNeeded();
    ScreenDriver::screenshot(QStringLiteral("home-life-cycle-strip.png"));
}

// Keeps the screens it is handed and does not show them. The QPointer turns null when a screen is
// deleted, so a stale entry can be noticed.
class RecordingDelegate final : public ZQHomeRecorderThirdTableViewCellDelegate {
public:
    void thirdTableIntoNextPage(UIViewController* screen) override { screens.append(screen); }
    QList<QPointer<UIViewController>> screens;
};

TEST_F(HomeSmallViews, ATapOnARingHandsOnItsCustomerList)
{
    auto* cell = shown(new ZQHomeRecorderThirdTableViewCell);
    cell->setFrame(QRectF(0, 100, 320, 115));
    // The first tap comes before a delegate is set and must do no harm. The single screen counted
    // below shows that it wasn't handed on later.
    ASSERT_TRUE(driver.tap(ResourceRegistry::control<UIButton>(cell->h_scrollView(), 10)));
    RecordingDelegate delegate;
    cell->delegate = &delegate;
    // The fifth ring covers 395 to 475, outside the visible 320. Scrolling by 265, the furthest
    // the strip goes (585 - 320), brings it to 130 to 210, where the tap can reach it.
    cell->h_scrollView()->setContentOffset(QPointF(265, 0));
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(ResourceRegistry::control<UIButton>(cell->h_scrollView(), 14)));
    ASSERT_EQ(delegate.screens.size(), 1);
    auto* list = qobject_cast<ZQCustomAnalysisViewController*>(delegate.screens.first().data());
    ASSERT_NE(list, nullptr);
    // The buttons carry the tags 10 to 15 in ring order and the cycle type is the ring's index
    // plus one, so tag 14 is index 4 and gives type 5.
    EXPECT_EQ(list->cycleType(), 5);
    EXPECT_EQ(list->title(), QStringLiteral("沉默客户"));
    // The delegate only recorded the screen and nothing pushed it, so the test has to delete it.
    delete list;
}

class HomeLifeCycleHeader : public HomeAppTest {};

TEST_F(HomeLifeCycleHeader, TheHeaderPushesALifeCycleListWithItsScope)
{
    signInHome(kManager);
    auto sub = std::make_shared<ZQFrontPageParamSubModel>();
    sub->setType(QStringLiteral("3"));
    sub->setID(kDepartmentId);
    sub->setName(QStringLiteral("华东销售部"));
    // Signing in has already asked for summaries, so they are counted first; the wait for one more
    // then ends on the request that the chosen scope causes.
    const int asked = int(backend.requestsTo(kSummaryPath).size());
    home()->chooseScope(sub);
    ASSERT_TRUE(waitForSummaries(asked + 1));
    ZQHomeRecorderThirdTableViewCell strip;
    strip.delegate = header();
    // The strip is not shown, so the button's action is called directly with index 4, the ring for
    // type 5. The header, as its delegate, has to push the list and give it the scope chosen on
    // the home page.
    strip.buttonAction(4);
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQCustomAnalysisViewController*>(homeTop()) != nullptr; }));
    auto* list = qobject_cast<ZQCustomAnalysisViewController*>(homeTop());
    ASSERT_NE(list->subModel(), nullptr);
    EXPECT_EQ(list->subModel()->ID(), kDepartmentId);
    EXPECT_EQ(list->cycleType(), 5);
    // Having the scope on the screen isn't enough: it must also go out with the list's first
    // request, together with the type as text.
    const std::optional<RecordedRequest> request =
        backend.waitForRequest(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_TRUE(request.has_value());
    const QJsonObject param = CrmModel::paramOf(*request);
    EXPECT_EQ(param.value("cycleType").toString(), "5");
    EXPECT_EQ(param.value("sub").toObject().value("ID").toString(), kDepartmentId);
}

} // namespace
