// The messenger's list bases on host screens: the empty-data view, the paging
// guard of the two decorations, the keyboard's room, the bar colours, the
// search variant, the table-screen variant and the conversation base.
#include "CentreScreenTest.h"
#include "ScreenDriverTables.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "im/centre/UIMainViewSearchController.h"
#include "kits/cells/UIBasicSimpleTableViewCell.h"
#include "shell/messenger/UIBaseViewController.h"
#include "shell/messenger/UIMainTableViewController.h"
#include "shell/messenger/UITableViewEmptyDataView.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Keyboard.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIToolbar.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Counts the loads; a load that `holds` keeps running until the test ends it.
struct LoadLog {
    int loads = 0;
    int moreLoads = 0;
    // While true, HostList only counts a load and never reaches the base class, so nothing ends
    // it. The screen stays in its loading state until the test calls endLoading, which lets a
    // second refresh overlap the first.
    bool holds = false;
};

// A concrete list screen over the base under test. It calls initView itself once the base's
// viewDidLoad is through, and reports its loads to a log shared with the test.
class HostList : public UIMainViewController {
public:
    // The log is shared rather than owned, so its counts can still be read after the screen is
    // destroyed, as the test of a refresh on a vanished screen does.
    explicit HostList(std::shared_ptr<LoadLog> log, bool bottomBar = false)
        : log_(std::move(log)), bottomBar_(bottomBar)
    {
    }
    void viewDidLoad() override
    {
        UIMainViewController::viewDidLoad();
        initView();
    }
    void initBottomToolbarView() override
    {
        // Without the flag the base never builds its toolbar and the table gets the whole height.
        // Only the keyboard tiling test asks for the bar.
        if (bottomBar_)
            UIMainViewController::initBottomToolbarView();
    }
    void loadData() override
    {
        ++log_->loads;
        if (!log_->holds)
            UIMainViewController::loadData();
    }
    void loadMoreData() override
    {
        ++log_->moreLoads;
        if (!log_->holds)
            UIMainViewController::loadMoreData();
    }
    // Both colours start as default-constructed QColors, which are invalid. An invalid restore
    // colour is how the colour test expresses that a screen has nothing to restore.
    QColor barTintColorNew() override { return newColour; }
    QColor barTintColorRestore() override { return restoreColour; }

    QColor newColour;
    QColor restoreColour;

private:
    std::shared_ptr<LoadLog> log_;
    bool bottomBar_;
};

class ListBases : public CentreScreenTest {
protected:
    void SetUp() override
    {
        CentreScreenTest::SetUp();
        // Tints and the keyboard are reached through static calls and outlive a screen, so they
        // are cleared before each test as well as after it. Otherwise a colour from one test would
        // decide the next one's result.
        resetAppearance();
    }
    void TearDown() override
    {
        // The base teardown comes first, so whatever it still changes in the shared appearance
        // while the screens end is wiped by the reset that follows.
        CentreScreenTest::TearDown();
        resetAppearance();
    }
    static void resetAppearance()
    {
        UIToolbar::setAppearanceTintColor({});
        UISearchBar::setAppearanceTintColor({});
        UINavigationBar::appearance().barTintColor.reset();
        Keyboard::sharedKeyboard().reset();
    }
    static void postKeyboard(const QRectF& end)
    {
        // Only the end frame is sent. Callers read bottomOff on the next line without pumping, so
        // they count on the screen handling the notification during post.
        NotificationCenter::defaultCenter().post(
            QString::fromLatin1(Keyboard::kWillChangeFrameNotification), {},
            {{QString::fromLatin1(Keyboard::kFrameEndUserInfoKey), end}});
    }
    static int rows(UITableView* table)
    {
        // Tests append to the data array directly, which the table does not notice, so the count
        // is taken after a reload. That reload is also the step after which the tests look for the
        // empty view.
        table->reloadData();
        return table->numberOfRowsInSection(0);
    }

    std::shared_ptr<LoadLog> log = std::make_shared<LoadLog>();
};

TEST_F(ListBases, EmptyListShowsNothingUntilAPageArrivedThenTheEmptyView)
{
    HostList* list = push(new HostList(log));
    UITableView* table = list->tableView();
    EXPECT_EQ(list->page, 1);
    EXPECT_EQ(rows(table), 0);
    EXPECT_EQ(table->backgroundView(), nullptr);

    // Ends a load as if a page had come, though the data is still empty. The row count stays 0, so
    // the page alone makes the difference between no background and the empty view.
    list->endLoading(true);
    EXPECT_EQ(rows(table), 0);
    // The placement checks below measure frames, so the layout is forced now instead of being left
    // to a later event-loop turn.
    table->layoutIfNeeded();
    auto* empty = qobject_cast<UITableViewEmptyDataView*>(table->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tipLabel()->text(), QStringLiteral("暂时没有内容哦，稍后再来试试吧~~"));
    EXPECT_FALSE(empty->tipImageView()->image().isNull());
    EXPECT_TRUE(UIImage::hasImageNamed(QStringLiteral("app_topic_image_cry")));
    // The helper answers with a text about what is wrong with the view's place, and the empty
    // string is the answer that passes.
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, empty->tipImageView()), QString());
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, empty->tipLabel()), QString());
    ScreenDriver::screenshot(QStringLiteral("imcentre-empty-view.png"));
}

TEST_F(ListBases, EmptyViewTakesTheScreensTitleAndPicture)
{
    HostList* list = push(new HostList(log));
    list->emptyTitle = QStringLiteral("没有会话");
    list->emptyImage = UIImage::imageNamed(QStringLiteral("icon_nav_back"));
    list->endLoading(true);
    rows(list->tableView());
    list->tableView()->layoutIfNeeded();
    auto* empty = qobject_cast<UITableViewEmptyDataView*>(list->tableView()->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tipLabel()->text(), QStringLiteral("没有会话"));
    // The picture view is expected at the image's own size, so a custom picture is neither
    // stretched nor squeezed into the default one's frame.
    EXPECT_EQ(empty->tipImageView()->frame().size(), list->emptyImage.size());
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(list->tableView(), empty->tipImageView()), QString());
}

TEST_F(ListBases, FirstLoadWithoutAPageStaysOnPageOne)
{
    HostList* list = push(new HostList(log));
    // Called directly, without the header decoration. The log does not hold, so the base's
    // loadData runs and finishes without a page: loadingType is back at 0 and page has not moved
    // on from 1.
    list->headerRefreshing();
    EXPECT_EQ(log->loads, 1);
    EXPECT_EQ(list->page, 1);
    EXPECT_EQ(list->loadingType, 0);
    EXPECT_EQ(rows(list->tableView()), 0);
}

TEST_F(ListBases, OneDataRowIsFortyFourHigh)
{
    HostList* list = push(new HostList(log));
    list->dataArray()->append(QVariantMap{{QStringLiteral("id"), 1}});
    ASSERT_EQ(rows(list->tableView()), 1);
    EXPECT_DOUBLE_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).height(), 44);
}

TEST_F(ListBases, ARefreshWhileTheOtherRunsIsDroppedAndOnlyTheRunningDecorationEnds)
{
    // The log line names the refresh that lost. With headerFirst false the footer starts first and
    // the header is dropped, giving the line that begins with h. With true it is the footer's
    // line, beginning with f.
    struct Case {
        bool headerFirst;
        const char* dropped;
    };
    for (const Case& c : {Case{false, "h重复数据请求，放弃"}, Case{true, "f重复数据请求，放弃"}}) {
        SCOPED_TRACE(c.dropped);
        // The captured log spans the rounds, so it is emptied here. The wait below needs exactly
        // one dropped line from this round.
        DebugLog::clearCaptured();
        log = std::make_shared<LoadLog>();
        // The first load must still be running when the second decoration starts. If the base
        // finished it at once, there would be no overlap and nothing to drop.
        log->holds = true;
        HostList* list = push(new HostList(log));
        RefreshHeader* header = list->tableView()->refreshHeader();
        RefreshFooter* footer = list->tableView()->refreshFooter();
        ASSERT_TRUE(header && footer);
        // A list with a row: an empty one shows no footer to load more from.
        list->dataArray()->append(QVariantMap{{QStringLiteral("id"), 1}});
        list->tableView()->reloadData();
        // The cast gives both branches of the conditional one pointer type. The other operand then
        // converts to RefreshComponent by itself.
        RefreshComponent* first = c.headerFirst ? static_cast<RefreshComponent*>(header) : footer;
        RefreshComponent* second = c.headerFirst ? static_cast<RefreshComponent*>(footer) : header;
        first->beginRefreshing();
        // beginRefreshing only starts the decoration and its action comes on a later turn. The
        // test waits for that action, so the first load certainly holds the guard before the
        // second begins.
        ASSERT_TRUE(pumpUntil([&] { return log->loads + log->moreLoads == 1; }));
        second->beginRefreshing();
        ASSERT_TRUE(pumpUntil([&] { return logCount(QString::fromUtf8(c.dropped)) == 1; }));
        EXPECT_EQ(log->loads + log->moreLoads, 1);

        list->endLoading(true);
        EXPECT_FALSE(first->isRefreshing());
        // The dropped decoration never became the running load, so endLoading leaves it spinning.
        // Only the one that matches the running load is stopped, and the page advances once, from
        // 1 to 2.
        EXPECT_TRUE(second->isRefreshing());
        EXPECT_EQ(list->page, 2);
        EXPECT_EQ(list->loadingType, 0);
        navigation()->popToRootViewController(false);
        // The next round pushes another list, so the pop has to be finished before it starts.
        pumpUntil([&] { return !navigation()->isTransitioning(); });
    }
}

TEST_F(ListBases, EndLoadingWhileIdleOnlyAdvancesThePage)
{
    HostList* list = push(new HostList(log));
    // The action behind this refresh needs an event-loop turn that the test never gives. The
    // header therefore spins while the screen itself is still idle, which is the state endLoading
    // has to cope with here.
    list->tableView()->refreshHeader()->beginRefreshing();
    log->holds = true;
    list->endLoading(true);
    EXPECT_EQ(list->page, 2);
    EXPECT_TRUE(list->tableView()->refreshHeader()->isRefreshing());
}

TEST_F(ListBases, RefreshAfterTheScreenIsGoneDoesNothing)
{
    // QPointer turns null when its object is destroyed, so both the wait and the final check can
    // ask about the screen without touching freed memory.
    QPointer<HostList> list = push(new HostList(log));
    QPointer<RefreshHeader> header = list->tableView()->refreshHeader();
    header->beginRefreshing();
    // Gone before the decoration's action gets its turn.
    navigation()->popViewController(false);
    // Qt keeps objects given to deleteLater until their DeferredDelete event is delivered, and
    // ordinary event processing may leave it pending. Sending those events explicitly destroys the
    // screen before the header's action can run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpUntil([&] { return !list; });
    // Gives the pending refresh action time to fire. Without this pause a load count of 0 would
    // only show that nothing had been given a turn yet.
    ScreenDriver::pump(50);
    EXPECT_FALSE(list);
    EXPECT_EQ(log->loads, 0);
}

TEST_F(ListBases, KeyboardAtTheSlackLineCountsAsShownAndTheBarsTileTheView)
{
    HostList* list = push(new HostList(log, true));
    ASSERT_NE(list->bottomToolbarView(), nullptr);
    // The keyboard's top edge is only 10 above the foot of the screen, yet it counts as shown and
    // takes its full height of 216, not the 10 that overlap.
    const QRectF shown(0, Style::kScreenHeight - 10, Style::kScreenWidth, 216);
    postKeyboard(shown);
    EXPECT_DOUBLE_EQ(list->bottomOff, 216);
    const QRectF view = list->view()->frame();
    const QRectF table = list->tableView()->frame();
    const QRectF bar = list->bottomToolbarView()->frame();
    EXPECT_DOUBLE_EQ(table.top(), 0);
    // 64 goes to the bar above, 49 to the toolbar and 216 to the keyboard. For a view whose bottom
    // edge lies at 568 the table keeps 239, and the toolbar starts exactly where the table ends.
    EXPECT_DOUBLE_EQ(table.height(), view.top() + view.height() - 64 - 49 - 216);
    EXPECT_DOUBLE_EQ(bar.top(), table.bottom());
    EXPECT_DOUBLE_EQ(bar.height(), 49);

    // The height is still 216, but the top edge now lies on the screen's bottom. Position and not
    // height decides, so the offset returns to 0 and the table gets its room back.
    postKeyboard(QRectF(0, Style::kScreenHeight, Style::kScreenWidth, 216));
    EXPECT_DOUBLE_EQ(list->bottomOff, 0);
    EXPECT_DOUBLE_EQ(list->tableView()->frame().height(), view.top() + view.height() - 64 - 49);
}

TEST_F(ListBases, KeyboardChangesOutsideAWindowChangeNothing)
{
    HostList* list = push(new HostList(log));
    auto* other = new UIViewController;
    // The list stays on the navigation stack, but its view is no longer the one in the window. The
    // frame posted next would count as a shown keyboard for a visible list.
    push(other);
    postKeyboard(QRectF(0, 300, Style::kScreenWidth, 268));
    EXPECT_DOUBLE_EQ(list->bottomOff, 0);
}

TEST_F(ListBases, BarColoursAreSetOnAppearingAndRestoredOnlyWithARestoreColour)
{
    const QColor theme = UIColorRGBA::colorWithHexStringToColor(QStringLiteral("#1cbf9b"));
    struct Case {
        QColor restore;
        QColor expectedAfter;
    };
    // With blue to restore, every bar ends up blue after the pop. With an invalid colour nothing
    // is restored and the screen's own red stays behind.
    for (const Case& c : {Case{Qt::blue, Qt::blue}, Case{QColor(), Qt::red}}) {
        SCOPED_TRACE(c.restore.name().toStdString());
        // Each round starts from unset defaults. Otherwise the blue left by the first round could
        // pass for something the second one did.
        resetAppearance();
        auto* host = new HostList(log);
        host->newColour = Qt::red;
        host->restoreColour = c.restore;
        push(host);
        EXPECT_EQ(navigation()->navigationBar()->barTintColor(), QColor(Qt::red));
        EXPECT_EQ(UIToolbar::appearanceTintColor(), QColor(Qt::red));
        // The default is an optional. Reading it through value_or turns an unset one into an
        // invalid colour, which fails the comparison instead of reading an empty optional.
        EXPECT_EQ(UINavigationBar::appearance().barTintColor.value_or(QColor()), QColor(Qt::red));
        EXPECT_EQ(UISearchBar::appearanceTintColor(), theme);

        navigation()->popViewController(false);
        // The restoring belongs to the screen's leaving, so the bars are read only once the
        // transition is over.
        pumpUntil([&] { return !navigation()->isTransitioning(); });
        EXPECT_EQ(navigation()->navigationBar()->barTintColor(), c.expectedAfter);
        EXPECT_EQ(UIToolbar::appearanceTintColor(), c.expectedAfter);
        EXPECT_EQ(UINavigationBar::appearance().barTintColor.value_or(QColor()), c.expectedAfter);
        EXPECT_EQ(UISearchBar::appearanceTintColor(), theme);
        // resetAppearance clears the shared default but not the colour set on this very bar, which
        // the next round would inherit.
        navigation()->navigationBar()->setBarTintColor({});
    }
}

TEST_F(ListBases, BarBackgroundImageIsATallStripOfTheNewColour)
{
    // An invalid colour gives a null image and not a transparent strip, so a caller can tell that
    // there is nothing to set as background.
    EXPECT_TRUE(MessengerListCore::buttonImageFromColor({}).isNull());
    const UIImage strip = MessengerListCore::buttonImageFromColor(Qt::red);
    EXPECT_EQ(strip.size(), QSizeF(1, 100));
}

TEST_F(ListBases, DefaultTitleAndTitleLabel)
{
    HostList* list = push(new HostList(log));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("Corvane营销"));
    list->setNavTitle(QStringLiteral("会话"));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("会话"));
    EXPECT_EQ(list->navigationItem()->titleView(), nullptr);
    list->initTitleCustom(QStringLiteral("消息"));
    auto* label = qobject_cast<UILabel*>(list->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    // Once a title label is installed, setNavTitle has to write into it, because a navigation item
    // with a title view shows that view and not its title string.
    list->setNavTitle(QStringLiteral("通话记录"));
    EXPECT_EQ(label->text(), QStringLiteral("通话记录"));
}

// --- The search variant.

class HostSearch : public UIMainViewSearchController {
public:
    void viewDidLoad() override
    {
        UIMainViewSearchController::viewDidLoad();
        initView();
    }
    // Only notes the page asked for and delivers nothing. Results come when a test sets the data
    // array itself, which keeps the order of request and answer in the test's hands.
    void loadSearchData() override { askedPages.append(searchPage); }
    QList<int> askedPages;
};

TEST_F(ListBases, SearchAsksPageOneAndCancelBringsBackTheListOfBefore)
{
    auto* search = push(new HostSearch);
    ASSERT_NE(search->searchBar(), nullptr);
    EXPECT_EQ(search->searchBar()->placeholder(), QStringLiteral("搜索"));
    EXPECT_EQ(search->topToolbarView(), search->searchBar());
    EXPECT_DOUBLE_EQ(search->tableView()->frame().top(), 44);

    search->dataArray()->append(QStringLiteral("甲"));
    // Keeps the shared pointer and not a copy of the rows, so the checks below can tell whether
    // cancelling brings back the very same array.
    const std::shared_ptr<QVariantList> before = search->dataArray();
    ASSERT_TRUE(driver.type(search->searchBar()->searchField(), QStringLiteral("乙")));
    EXPECT_TRUE(search->isSearching);
    EXPECT_EQ(search->oldDataArray, before);
    ASSERT_NE(search->searchDataArray, nullptr);
    // Compared by content, unlike oldDataArray above: when typing begins, the search's own array
    // holds the rows that the list was showing.
    EXPECT_EQ(*search->searchDataArray, *before);
    // Swaps in a new array instead of editing the present one. Editing it would change the rows
    // kept for the cancel key, since `before` points at the same list.
    search->setDataArray(std::make_shared<QVariantList>(QVariantList{QStringLiteral("乙")}));

    ASSERT_TRUE(driver.pressReturn(search->searchBar()->searchField()));
    EXPECT_EQ(search->searchText, QStringLiteral("乙"));
    EXPECT_EQ(search->askedPages, QList<int>{1});
    // While a search is on, the footer goes on to the next page of the search: return asked for
    // page 1, and this asks for page 2.
    search->footerRefreshing();
    EXPECT_EQ(search->askedPages, (QList<int>{1, 2}));

    ASSERT_TRUE(driver.tap(search->searchBar()->cancelButton()));
    EXPECT_FALSE(search->isSearching);
    EXPECT_EQ(search->dataArray(), before);
    // Asks for null and not merely empty, so cancelling must reset the text to a fresh QString.
    // The search bar's own text only has to be empty.
    EXPECT_TRUE(search->searchText.isNull());
    EXPECT_EQ(search->searchDataArray, nullptr);
    EXPECT_TRUE(search->searchBar()->text().isEmpty());
}

// A search list of a few dozen people, each row showing its person.
class HostPeopleSearch : public HostSearch {
public:
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override
    {
        auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QString());
        // QList::value answers a row past the end with an invalid QVariant, so such a cell would
        // show an empty text instead of reading out of range.
        cell->textLabel()->setText(dataArray()->value(indexPath.row).toString());
        Q_UNUSED(tableView);
        return cell;
    }
};

TEST_F(ListBases, CancelShowsTheListWhereItStoodBeforeTheSearch)
{
    auto* search = push(new HostPeopleSearch);
    UITableView* table = search->tableView();
    for (int i = 1; i <= 40; ++i)
        search->dataArray()->append(QStringLiteral("同事%1").arg(i));
    table->reloadData();
    // Scrolled a good way down, as a person reads the list.
    const QPointF middle = ScreenDriver::screenPointOf(table);
    driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
    // The table may glide on after the finger lifts. Its offset is noted only once it rests, or
    // the later comparison would be against a place it was merely passing.
    ASSERT_TRUE(ScreenDriver::pumpUntil([table] { return !table->isDecelerating() && !table->isDragging(); }));
    const QPointF place = table->contentOffset();
    // Guards the test itself: if the drag had hardly moved the table, a cancel that simply jumped
    // to the top could pass unnoticed.
    ASSERT_GT(place.y(), 200);
    const QList<IndexPath> shown = table->indexPathsForVisibleRows();

    ASSERT_TRUE(driver.type(search->searchBar()->searchField(), QStringLiteral("同事3")));
    // Two results shown from the top put the table in a different place with different rows. The
    // cancel therefore has to restore both the forty rows and the offset.
    search->setDataArray(std::make_shared<QVariantList>(QVariantList{QStringLiteral("同事3"), QStringLiteral("同事30")}));
    search->reloadFromTop();
    ASSERT_TRUE(driver.tap(search->searchBar()->cancelButton()));
    ASSERT_EQ(search->dataArray()->size(), 40);
    EXPECT_EQ(table->contentOffset(), place);
    EXPECT_EQ(table->indexPathsForVisibleRows(), shown);
    ScreenDriver::screenshot(QStringLiteral("imcentre-search-cancelled.png"));
}

// Whether the screen hid its load-more footer before the search.
struct FooterOwnerCase {
    // Serves twice, as the suffix of the test's name and as part of the screenshot's file name, so
    // it must be unique among the cases.
    const char* name;
    bool hiddenByScreen;
};

class ListBasesEmptySearch : public ListBases, public ::testing::WithParamInterface<FooterOwnerCase> {};

// A search that finds no one shows the list's empty picture and words whole
// and centred in the room the table shows below the search bar, and no
// load-more line under them; the browsed rows that the cancel key brings back
// bring the footer back as the screen left it.
TEST_P(ListBasesEmptySearch, NoResultShowsTheEmptyViewInTheRoomAndNoFooterUntilRowsCome)
{
    const FooterOwnerCase& c = GetParam();
    auto* search = push(new HostPeopleSearch);
    UITableView* table = search->tableView();
    for (int i = 1; i <= 3; ++i)
        search->dataArray()->append(QStringLiteral("同事%1").arg(i));
    table->reloadData();
    table->layoutIfNeeded();
    QPointer<RefreshFooter> footer = table->refreshFooter();
    ASSERT_NE(footer, nullptr);
    // Three rows are enough for the footer to show. This fixes the starting point before the case
    // hides it, so a later hidden footer can be traced to the screen or to the empty search.
    ASSERT_FALSE(footer->isHidden());
    if (c.hiddenByScreen)
        footer->setHidden(true);

    ASSERT_TRUE(driver.type(search->searchBar()->searchField(), QStringLiteral("王五")));
    ASSERT_TRUE(driver.pressReturn(search->searchBar()->searchField()));
    ASSERT_EQ(search->askedPages, QList<int>{1});
    // The search's page arrives with no one in it.
    search->setDataArray(std::make_shared<QVariantList>());
    search->endLoading(true);
    search->reloadFromTop();

    const QString words = QStringLiteral("暂时没有内容哦，稍后再来试试吧~~");
    // The view is looked up by its words on the screen and the picture as a sibling of that label.
    // This checks what a person sees, and not just that a background view is set.
    UIView* tip = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (tip = driver.findByText(words)) != nullptr; }));
    UIView* picture = nullptr;
    for (UIView* sibling : tip->superview()->subviews()) {
        if (qobject_cast<UIAvatarImageView*>(sibling))
            picture = sibling;
    }
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, picture), QString());
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, tip), QString());
    // All rectangles go through the same conversion with a null target. Views with different
    // parents can then be compared in one set of coordinates.
    const auto onScreen = [](UIView* view) { return view->convertRectToView(view->bounds(), nullptr); };
    EXPECT_GE(onScreen(picture).top(), onScreen(search->searchBar()).bottom());
    // Centred in what the table shows: the picture above the words as one block.
    QRectF room = onScreen(table);
    // The insets are taken off because the table scrolls beneath them. A table from 100 to 500
    // with a top inset of 44 has its visible middle at 322, not at 300.
    room.setTop(room.top() + table->contentInset().top());
    room.setBottom(room.bottom() - table->contentInset().bottom());
    const QRectF block = onScreen(picture).united(onScreen(tip));
    EXPECT_NEAR(onScreen(picture).center().x(), room.center().x(), 1);
    EXPECT_NEAR(block.center().y(), room.center().y(), 1);
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
    // The inset is the room the footer takes at the end of the list. A footer hidden because there
    // are no rows must give it back, or the empty view's room would be shorter than the table.
    EXPECT_DOUBLE_EQ(table->contentInset().bottom(), 0);
    ScreenDriver::screenshot(QStringLiteral("imcentre-search-empty-%1.png").arg(QString::fromLatin1(c.name)));

    ASSERT_TRUE(driver.tap(search->searchBar()->cancelButton()));
    table->layoutIfNeeded();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(driver.findByText(words), nullptr);
    // Two reasons for hiding are kept apart here: the table's own, which ends when rows come back,
    // and the screen's, which must survive the search.
    EXPECT_EQ(footer->isHidden(), c.hiddenByScreen);
    EXPECT_DOUBLE_EQ(table->contentInset().bottom(), c.hiddenByScreen ? 0 : RefreshFooter::kHeight);
    // A footer the screen hid shows again when the screen says so.
    footer->setHidden(false);
    EXPECT_FALSE(footer->isHidden());
    EXPECT_NE(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Footers, ListBasesEmptySearch,
                         ::testing::Values(FooterOwnerCase{"shown", false}, FooterOwnerCase{"hidden", true}),
                         [](const ::testing::TestParamInfo<FooterOwnerCase>& info) {
                             // Google Test appends this to the test's name, so the two runs end in
                             // /shown and /hidden. Such names may hold only letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

TEST_F(ListBases, BaseSearchLoadEndsWithAPageAndKeepsTheGuard)
{
    // Uses the base class itself, since HostSearch replaces the very loadSearchData that is tested
    // here.
    auto* search = push(new UIMainViewSearchController);
    search->isSearching = true;
    search->loadData();
    EXPECT_TRUE(search->isLoading);
    EXPECT_EQ(search->page, 2);
    ASSERT_NE(search->searchDataArray, nullptr);
    // The first load brought the page to 2 but left isLoading set. The second call meets that
    // guard and is dropped, so the page stays at 2 instead of moving to 3.
    search->loadData();
    EXPECT_EQ(search->page, 2);
}

// --- The table-screen variant.

class HostTable : public UIMainTableViewController {};

// The table-screen base shows its empty view and hides its footer alike, and
// the rows that come take the view's place and bring the footer back.
TEST_F(ListBases, TableScreenWithoutDataShowsTheEmptyViewOnlyAfterAPage)
{
    auto* screen = push(new HostTable);
    UITableView* table = screen->tableView();
    // Unlike the other list base, this one starts without any array at all. The row count must
    // treat null as no rows.
    EXPECT_EQ(screen->dataArray, nullptr);
    EXPECT_EQ(rows(table), 0);
    EXPECT_EQ(table->backgroundView(), nullptr);
    ASSERT_NE(table->refreshHeader(), nullptr);
    QPointer<RefreshFooter> footer = table->refreshFooter();
    ASSERT_NE(footer, nullptr);
    screen->endLoading(true);
    EXPECT_EQ(rows(table), 0);
    table->layoutIfNeeded();
    auto* empty = qobject_cast<UITableViewEmptyDataView*>(table->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, empty->tipImageView()), QString());
    EXPECT_EQ(ScreenDriverTables::emptyViewMisplacement(table, empty->tipLabel()), QString());
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("Corvane营销"));

    screen->dataArray = std::make_shared<QVariantList>(QVariantList{QStringLiteral("甲"), QStringLiteral("乙")});
    EXPECT_EQ(rows(table), 2);
    table->layoutIfNeeded();
    // The empty view is taken off the table again and not merely covered, so a later look at the
    // background finds nothing.
    EXPECT_EQ(table->backgroundView(), nullptr);
    EXPECT_FALSE(footer->isHidden());
}

TEST_F(ListBases, TableScreenMovesOnlyForKeyboardChangesAndLogsEachOne)
{
    auto* screen = push(new HostTable);
    const QRectF platformFrame = screen->tableView()->frame();
    DebugLog::clearCaptured();
    // Gives any pending layout a chance to run. The frame must survive it, because this screen
    // sets its own only when a keyboard change arrives.
    ScreenDriver::pump(20);
    EXPECT_EQ(screen->tableView()->frame(), platformFrame);
    EXPECT_EQ(logCount(QStringLiteral("self.bottomOff")), 0);

    postKeyboard(QRectF(0, Style::kScreenHeight - 216, Style::kScreenWidth, 216));
    EXPECT_EQ(logCount(QStringLiteral("self.bottomOff216.000000")), 1);
    // From now on the frame is computed: it starts at 64 and loses 64 and 216 from the screen's
    // height. On a screen 568 high, 288 would remain.
    EXPECT_EQ(screen->tableView()->frame(), QRectF(0, 64, Style::kScreenWidth, Style::kScreenHeight - 64 - 216));
    postKeyboard(QRectF(0, Style::kScreenHeight, Style::kScreenWidth, 216));
    EXPECT_EQ(logCount(QStringLiteral("self.bottomOff0.000000")), 1);
}

TEST_F(ListBases, PlainTableBaseIsTitled)
{
    auto* screen = push(new BaseTableViewController);
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("HelmoCorvane"));
}

// --- The conversation base.

class HostConversation : public UIBaseViewController {
public:
    void viewDidLoad() override
    {
        UIBaseViewController::viewDidLoad();
        auto* table = new UITableView(view()->bounds());
        table->setDataSource(this);
        view()->addSubview(table);
        // The table is handed over before setupRefresh, because the tests expect the header on the
        // table that tableView() returns.
        setTableView(table);
        if (withRefresh)
            setupRefresh();
    }
    void initBack() override { ++backs; }
    void loadData() override { ++loads; }
    bool withRefresh = true;
    int backs = 0;
    int loads = 0;
};

TEST_F(ListBases, ConversationBaseBacksOnlyWhenPushedAndLoadsOnEveryPull)
{
    auto* pushed = push(new HostConversation);
    EXPECT_EQ(pushed->backs, 1);
    EXPECT_EQ(pushed->navigationItem()->title(), QStringLiteral("KXN"));
    ASSERT_NE(pushed->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(pushed->tableView()->refreshFooter(), nullptr);
    // Two pulls in a row with nothing ended in between, and both load. This base has no guard
    // against overlapping refreshes, unlike the list bases tested above.
    pushed->headerRefreshing();
    pushed->headerRefreshing();
    EXPECT_EQ(pushed->loads, 2);

    auto* root = new HostConversation;
    auto stack = std::make_unique<UINavigationController>(root);
    // Asking for the view makes the controller load it, so viewDidLoad runs for a screen that is
    // the root of its stack and was never pushed.
    root->view();
    EXPECT_EQ(root->backs, 0);

    auto* plain = new HostConversation;
    // Has to be set before the push, since viewDidLoad reads it and decides there whether a header
    // is made.
    plain->withRefresh = false;
    push(plain);
    EXPECT_EQ(plain->tableView()->refreshHeader(), nullptr);
}

TEST_F(ListBases, MailCellShowsTitleAndListTime)
{
    CheckMailTitleCell cell;
    // Taken once and used for both the cell and the expected text, so a minute passing in between
    // makes no difference. A time of today is expected as hours and minutes.
    const QDateTime now = QDateTime::currentDateTime();
    cell.upDateDate({{QStringLiteral("title"), QStringLiteral("周报")}, {QStringLiteral("created"), now.toSecsSinceEpoch()}});
    EXPECT_EQ(cell.topTitleLabel()->text(), QStringLiteral("周报"));
    EXPECT_EQ(cell.timeShowLabel()->text(), now.toString(QStringLiteral("HH:mm")));
    // An empty map must clear both labels. A cell that is filled again would otherwise keep
    // showing the mail it held before.
    cell.upDateDate({});
    EXPECT_EQ(cell.topTitleLabel()->text(), QString());
    EXPECT_EQ(cell.timeShowLabel()->text(), QString());
    EXPECT_EQ(cell.selectionStyle(), UITableViewCell::SelectionStyle::None);
}

} // namespace
