#include "CaseName.h"
#include "ScreenDriverTables.h"
#include "TableTestSource.h"
#include "UiScreenTest.h"

#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/RefreshTapFooter.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"

#include <QImage>
#include <QPointer>

namespace {

class RefreshTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        screen_ = new QObject;
        table_ = new UITableView(QRectF(0, 64, 320, 440));
        table_->setDataSource(&source_);
        table_->setDelegate(&source_);
        rootView()->addSubview(table_);
    }
    void TearDown() override
    {
        delete screen_.data();
        UiScreenTest::TearDown();
    }
    void setRows(int count)
    {
        source_.sections = {TableTestSource::rows(count)};
        table_->reloadData();
        table_->layoutIfNeeded();
    }
    RefreshHeader* addHeader()
    {
        auto* header = new RefreshHeader(screen_, [this] { ++headerRuns_; });
        table_->setRefreshHeader(header);
        return header;
    }
    template <typename Footer>
    Footer* addFooter()
    {
        auto* footer = new Footer(screen_, [this] { ++footerRuns_; });
        table_->setRefreshFooter(footer);
        return footer;
    }
    // Scrolls down in small steps to the end of the list, as a slow drag would.
    void scrollToEnd()
    {
        const double end = table_->maximumContentOffset().y();
        for (double y = table_->contentOffset().y(); y < end; y = qMin(end, y + 50))
            table_->setContentOffset(QPointF(0, qMin(end, y + 50)));
        ScreenDriver::pump(10);
    }

    TableTestSource source_;
    UITableView* table_ = nullptr;
    QPointer<QObject> screen_;
    int headerRuns_ = 0;
    int footerRuns_ = 0;
};

// --- Header -------------------------------------------------------------------------------

TEST_F(RefreshTest, AHeaderStartedFromCodeRunsItsActionOnceOnTheNextTurn)
{
    setRows(30);
    RefreshHeader* header = addHeader();
    EXPECT_EQ(header->stateLabel()->text(), QStringLiteral("下拉可以刷新"));
    header->beginRefreshing();
    header->beginRefreshing();                 // already refreshing: nothing more
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(headerRuns_, 0);
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 1);
    // The header stays open above the rows.
    EXPECT_EQ(table_->contentInset().top(), RefreshHeader::kHeight);
    EXPECT_EQ(table_->contentOffset().y(), -RefreshHeader::kHeight);
    EXPECT_EQ(header->frame(), QRectF(0, -RefreshHeader::kHeight, 320, RefreshHeader::kHeight));
    EXPECT_EQ(header->stateLabel()->text(), QStringLiteral("正在刷新数据中..."));

    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table_->contentInset().top(), 0);
    EXPECT_EQ(table_->contentOffset().y(), 0);
    EXPECT_TRUE(header->lastUpdatedTime().isValid());
    EXPECT_TRUE(header->lastUpdatedTimeLabel()->text().contains(QStringLiteral("今天")));
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 1);
}

TEST_F(RefreshTest, EndingBeforeTheActionRanSkipsIt)
{
    setRows(3);
    RefreshHeader* header = addHeader();
    header->beginRefreshing();
    header->endRefreshing();
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 0);
}

struct PullCase {
    const char* name;
    double distance;
    bool refreshes;
};

class RefreshPullTest : public RefreshTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(RefreshPullTest, PullingPastTheHeaderAndLettingGoRefreshes)
{
    setRows(30);
    RefreshHeader* header = addHeader();
    const QPointF from = table_->frame().topLeft() + QPointF(160, 40);
    driver().drag(from, from + QPointF(0, GetParam().distance));
    EXPECT_EQ(header->isRefreshing(), GetParam().refreshes);
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, GetParam().refreshes ? 1 : 0);
    // The content rests at the open header, or back at the top.
    if (GetParam().distance > 0) {
        EXPECT_EQ(table_->contentOffset().y(), GetParam().refreshes ? -RefreshHeader::kHeight : 0);
    }
    EXPECT_TRUE(source_.callsStartingWith(QStringLiteral("didSelect")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pulls, RefreshPullTest,
                         ::testing::Values(PullCase{"Far", 200, true}, PullCase{"Short", 60, false},
                                           PullCase{"Up", -100, false}),
                         CaseName());

TEST_F(RefreshTest, TheDriverPullsToRefreshFromAnywhereInTheList)
{
    setRows(100);
    addHeader();
    table_->setContentOffset(QPointF(0, 1500));
    EXPECT_TRUE(ScreenDriverTables::pullToRefresh(driver(), table_));
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 1);
}

TEST_F(RefreshTest, TheActionsTargetIsHeldWeakly)
{
    setRows(3);
    RefreshHeader* header = addHeader();
    delete screen_.data();
    header->beginRefreshing();
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 0);
    EXPECT_EQ(header->refreshCount(), 1);
    // Without a target the action is kept for the decoration's life.
    header->endRefreshing();
    header->setRefreshingAction(nullptr, [this] { ++headerRuns_; });
    header->beginRefreshing();
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 1);
}

TEST_F(RefreshTest, ARemovedHeaderStaysInItsSlotUntilDetached)
{
    setRows(30);
    QPointer<RefreshHeader> header = addHeader();
    header->beginRefreshing();
    header->removeFromSuperview();                // as a list screen's removeRefresh does
    UiTest::flushDeletes();
    ASSERT_FALSE(header.isNull());
    EXPECT_EQ(table_->refreshHeader(), header.data());
    EXPECT_EQ(table_->contentInset().top(), 0);   // its room is given back
    const QPointF from = table_->frame().topLeft() + QPointF(160, 40);
    driver().drag(from, from + QPointF(0, 200));
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 0);

    // A new header replaces the old one, which goes; null detaches.
    QPointer<RefreshHeader> second = addHeader();
    UiTest::flushDeletes();
    EXPECT_TRUE(header.isNull());
    table_->setRefreshHeader(nullptr);
    UiTest::flushDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(table_->refreshHeader(), nullptr);
}

TEST_F(RefreshTest, AHeaderWorksOnAnyScrollView)
{
    auto* sv = new UIScrollView(QRectF(0, 64, 320, 300));
    sv->setContentSize(QSizeF(320, 200));
    sv->setAlwaysBounceVertical(true);
    rootView()->addSubview(sv);
    auto* header = new RefreshHeader(screen_, [this] { ++headerRuns_; });
    sv->setRefreshHeader(header);
    EXPECT_TRUE(ScreenDriverTables::pullToRefresh(driver(), sv));
    ScreenDriver::pump(10);
    EXPECT_EQ(headerRuns_, 1);
}

// --- Automatic footer -------------------------------------------------------------------------

TEST_F(RefreshTest, TheAutomaticFooterFiresOnceWhenTheEndComesIntoView)
{
    setRows(30);
    RefreshAutoFooter* footer = addFooter<RefreshAutoFooter>();
    EXPECT_EQ(table_->contentInset().bottom(), RefreshFooter::kHeight);
    EXPECT_EQ(footer->frame().top(), table_->contentSize().height());

    table_->setContentOffset(QPointF(0, 600));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 0);                    // the end is not in view yet
    scrollToEnd();
    EXPECT_EQ(footerRuns_, 1);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), QStringLiteral("正在加载更多的数据..."));

    // Not again while it refreshes, whatever the list does.
    table_->setContentOffset(QPointF(0, 400));
    scrollToEnd();
    table_->simulateDrag(QPointF(0, -80));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);

    // The page arrived: more rows, the footer moves to their end.
    source_.sections[0] += TableTestSource::rows(25, QStringLiteral("新"));
    table_->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->frame().top(), table_->contentSize().height());
    scrollToEnd();
    EXPECT_EQ(footerRuns_, 2);

    // A short page: no more data. It says so and stays quiet.
    footer->endRefreshingWithNoMoreData();
    EXPECT_TRUE(footer->isNoMoreData());
    EXPECT_EQ(footer->stateLabel()->text(), QStringLiteral("已经全部加载完毕"));
    table_->setContentOffset(QPointF(0, 0));
    scrollToEnd();
    table_->simulateDrag(QPointF(0, -80));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 2);
    footer->beginRefreshing();
    EXPECT_FALSE(footer->isRefreshing());

    // Reset (a first page again): it fires when the end comes into view anew.
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshComponent::State::Idle);
    table_->setContentOffset(QPointF(0, 0));
    scrollToEnd();
    EXPECT_EQ(footerRuns_, 3);
}

// A list that keeps room at its foot (a translucent tab bar lies over it):
// the footer counts as in view only once it stands wholly above that room.
TEST_F(RefreshTest, TheAutomaticFooterWaitsUntilItStandsAboveTheRoomKeptBelowIt)
{
    constexpr double kRoom = 49;
    setRows(30);
    table_->setContentInset(QMarginsF(0, 0, 0, kRoom));
    RefreshAutoFooter* footer = addFooter<RefreshAutoFooter>();
    EXPECT_EQ(table_->contentInset().bottom(), kRoom + RefreshFooter::kHeight);
    // Wholly within the list's bounds, but behind the room.
    const double end = table_->maximumContentOffset().y();
    for (double y = 600; y < end - kRoom; y += 10)
        table_->setContentOffset(QPointF(0, y));
    table_->setContentOffset(QPointF(0, end - kRoom));
    ScreenDriver::pump(10);
    ASSERT_LE(footer->frame().bottom(), table_->bounds().bottom());
    EXPECT_EQ(footerRuns_, 0);
    // Above it: the end has come into view.
    scrollToEnd();
    EXPECT_EQ(footer->frame().bottom(), table_->bounds().bottom() - kRoom);
    EXPECT_EQ(footerRuns_, 1);
}

TEST_F(RefreshTest, AfterRefreshingTheFooterWaitsForTheEndToComeIntoViewAgain)
{
    setRows(30);
    RefreshAutoFooter* footer = addFooter<RefreshAutoFooter>();
    scrollToEnd();
    ASSERT_EQ(footerRuns_, 1);
    footer->endRefreshing();                      // the page was empty but not short
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);                    // resting at the end asks nothing
    const double end = table_->maximumContentOffset().y();
    table_->setContentOffset(QPointF(0, end - 20));
    table_->setContentOffset(QPointF(0, end - 5));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);                    // not wholly in view
    // Pushing on at the end asks again.
    table_->simulateDrag(QPointF(0, -60));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 2);
}

TEST_F(RefreshTest, TheDriverLoadsMoreByScrollingToTheEnd)
{
    setRows(200);
    addFooter<RefreshAutoFooter>();
    EXPECT_TRUE(ScreenDriverTables::loadMore(driver(), table_));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);
}

TEST_F(RefreshTest, OnAShortListTheFooterStartsWhenTheListIsPushedUp)
{
    setRows(3);
    RefreshAutoFooter* footer = addFooter<RefreshAutoFooter>();
    table_->setContentOffset(QPointF(0, 0));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 0);                    // in view from the start, but not asked for
    table_->simulateDrag(QPointF(0, 80));         // pulled down: no
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 0);
    EXPECT_TRUE(ScreenDriverTables::loadMore(driver(), table_));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);
    EXPECT_TRUE(footer->isRefreshing());
}

TEST_F(RefreshTest, AHiddenFooterTakesNoRoomAndNeverStarts)
{
    setRows(30);
    RefreshAutoFooter* footer = addFooter<RefreshAutoFooter>();
    footer->setHidden(true);
    EXPECT_EQ(table_->contentInset().bottom(), 0);
    scrollToEnd();
    table_->simulateDrag(QPointF(0, -80));
    footer->beginRefreshing();
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 0);
    footer->setHidden(false);
    EXPECT_EQ(table_->contentInset().bottom(), RefreshFooter::kHeight);
    footer->setHidden(false);
    EXPECT_EQ(table_->contentInset().bottom(), RefreshFooter::kHeight);
    // Detached, its room goes too.
    table_->setRefreshFooter(nullptr);
    EXPECT_EQ(table_->contentInset().bottom(), 0);
}

// --- Tap footer ------------------------------------------------------------------------------

TEST_F(RefreshTest, TheTapFooterStartsOnlyWhenTapped)
{
    setRows(30);
    RefreshTapFooter* footer = addFooter<RefreshTapFooter>();
    EXPECT_EQ(footer->stateLabel()->text(), QStringLiteral("点击加载更多"));
    scrollToEnd();
    table_->simulateDrag(QPointF(0, -80));
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 0);
    EXPECT_TRUE(ScreenDriverTables::loadMore(driver(), table_));
    driver().tap(footer);                        // again while refreshing: nothing more
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);
    footer->endRefreshingWithNoMoreData();
    driver().tap(footer);
    ScreenDriver::pump(10);
    EXPECT_EQ(footerRuns_, 1);
}

// --- Under a translucent navigation bar ----------------------------------------------------

// A list that runs under the translucent bar: it fills its screen's view and
// its top inset keeps the rows below the bar, as the customer list does.
class RefreshUnderBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto* screen = new UIViewController;
        nav_ = new UINavigationController(screen);
        nav_->navigationBar()->setTranslucent(true);
        show(nav_);
        table_ = new UITableView(screen->view()->bounds());
        source_.sections = {TableTestSource::rows(30)};
        table_->setDataSource(&source_);
        table_->setDelegate(&source_);
        screen->view()->addSubview(table_);
        barBottom_ = nav_->navigationBar()->frame().bottom();
        table_->setContentInset(QMarginsF(0, barBottom_, 0, 0));
        table_->setContentOffset(QPointF(0, -barBottom_));
        table_->reloadData();
        header_ = new RefreshHeader(nullptr, {});
        table_->setRefreshHeader(header_);
        window()->layoutIfNeeded();
    }

    // Pixels of the bar (status bar and hairline left out) that differ from
    // the bar's own colour at its left edge, where nothing is drawn on it.
    int markedBarPixels() const
    {
        const QImage shot = UIScreen::mainScreen().snapshot();
        const QRectF bar = nav_->navigationBar()->frame();
        int marked = 0;
        for (int y = int(bar.top() * 2); y < int(bar.bottom() * 2) - 2; ++y) {
            const QColor edge = shot.pixelColor(0, y);
            for (int x = 0; x < shot.width(); ++x)
                marked += shot.pixelColor(x, y) != edge ? 1 : 0;
        }
        return marked;
    }
    // Dark pixels (text, arrow) in the strip of `height` points below the bar.
    int darkPixelsBelowBar(double height) const
    {
        const QImage shot = UIScreen::mainScreen().snapshot();
        int dark = 0;
        for (int y = int(barBottom_ * 2) + 2; y < int((barBottom_ + height) * 2); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += shot.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        return dark;
    }
    UIWindow* window() { return window_.get(); }

    TableTestSource source_;
    UINavigationController* nav_ = nullptr;
    UITableView* table_ = nullptr;
    RefreshHeader* header_ = nullptr;
    double barBottom_ = 0;
};

TEST_F(RefreshUnderBarTest, TheHeaderShowsBelowTheBarAndNeverThroughIt)
{
    EXPECT_EQ(markedBarPixels(), 0) << "a header at rest shows through the bar";

    header_->beginRefreshing();
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return table_->contentOffset().y() == -barBottom_ - RefreshHeader::kHeight; }));
    EXPECT_GT(darkPixelsBelowBar(RefreshHeader::kHeight), 0) << "the open header is not shown below the bar";
    EXPECT_EQ(markedBarPixels(), 0);

    // Half pulled back: only the part below the bar is seen.
    table_->setContentOffset(QPointF(0, -barBottom_ - RefreshHeader::kHeight / 2));
    EXPECT_EQ(markedBarPixels(), 0);
    table_->setContentOffset(QPointF(0, -barBottom_ - RefreshHeader::kHeight));

    header_->endRefreshing();
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return table_->contentOffset().y() == -barBottom_; }));
    EXPECT_EQ(header_->lastUpdatedTimeLabel()->text().left(5), QStringLiteral("最后更新："));
    EXPECT_EQ(markedBarPixels(), 0) << "the closed header shows through the bar";
}

} // namespace
