/*
 * Follows a searchable list from opening the field over the navigation bar, through typing and the
 * search key, to cancelling or leaving the screen. CustomerSearchList supplies three fixed
 * customers, filters them when told to, and answers a search with one made-up row. The searching
 * flag decides whether the table reads the list's own rows or searchResults, so a change to either
 * has to be followed by a reload. SetUp waits for the first page, so a test begins with three rows
 * and firstPages at 1.
 */
#include "../platform/ui/UiFixture.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQSearchListViewController.h"
#include "ui/Keyboard.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

namespace {

// A customer list that filters its own rows as the user types and shows what
// the search key finds.
class CustomerSearchList final : public ZQSearchListViewController {
public:
    QStringList filtered;
    QStringList searched;
    int restored = 0;
    int firstPages = 0;
    // While false, typing is just written down. When true, the filter also fills searchResults and
    // switches the table over to them.
    bool filterSwitches = false;

    void headerRefreshing() override
    {
        // Puts the three rows back on each call, so a fresh first page is also how the full list
        // returns after a search.
        ++firstPages;
        *dataArray() = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
        setTableViewWithResultArray(*dataArray());
    }
    void filterContentForSearchText(const QString& text, const QString& scope) override
    {
        filtered.append(text);
        // Checked on every filter call, since this list has no search scopes.
        EXPECT_TRUE(scope.isEmpty());
        if (filterSwitches) {
            searchResults.clear();
            // std::as_const keeps the loop from detaching the shared list, which would copy it.
            for (const QVariant& row : std::as_const(*dataArray())) {
                if (row.toString().contains(text))
                    searchResults.append(row);
            }
            // An empty text goes back to the full list instead of showing every row as a result.
            searching = !text.isEmpty();
            // Comes last, because the table asks for its rows again and must find both the results
            // and the flag up to date.
            tableView()->reloadData();
        }
    }
    void searchingWithText(const QString& text) override
    {
        // The base goes first and the results are stored afterwards. The searching flag is not set
        // in this override.
        ZQSearchListViewController::searchingWithText(text);
        searched.append(text);
        searchResults = {QStringLiteral("服务器找到：") + text};
        tableView()->reloadData();
    }
    // Replaces the base version with a counter, so tests can tell how often a cancel asks for the
    // header and footer to be restored.
    void setTableViewHeaderAndFooter() override { ++restored; }
};

class FrameSearch : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        list_ = new CustomerSearchList;
        list_->setTitle(QStringLiteral("客户"));
        nav_ = new ZQNavigationController(list_);
        show(nav_);
        list_->setupHeaderRefresh(true, true);
        // Without this wait the first load could still be pending and would blur the later counts,
        // such as the 2 expected after one cancel.
        ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return list_->firstPages == 1; }));
    }

    UISearchBar* field() { return list_->mySearchBar(); }
    // The null check comes first, so asking before the field exists gives false.
    bool fieldOnBar() { return field() && field()->superview() == nav_->navigationBar(); }
    bool shows(const QString& text) { return driver_.findByText(text) != nullptr; }
    // Goes through the search button as a user would, and checks that the field has reached the
    // bar before the test goes on.
    void openSearch()
    {
        ASSERT_TRUE(driver_.tap(list_->searchItem()->customView()));
        ASSERT_TRUE(fieldOnBar());
    }

    CustomerSearchList* list_ = nullptr;
    ZQNavigationController* nav_ = nullptr;
};

TEST_F(FrameSearch, ViewLoadingPreparesTheFieldAndTheItems)
{
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->frame(), QRectF(0, 0, 320, 40));
    EXPECT_TRUE(field()->showsCancelButton());
    EXPECT_EQ(field()->backgroundColor(), QColor(249, 249, 249));
    EXPECT_EQ(field()->delegate(), list_);
    EXPECT_FALSE(fieldOnBar());
    EXPECT_FALSE(list_->searching);
    EXPECT_TRUE(list_->searchResults.isEmpty());

    const QList<UIBarButtonItem*> right = list_->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 2);
    // The first right item stands outermost, so add comes before search.
    EXPECT_EQ(right.at(0), list_->addItem());
    EXPECT_EQ(right.at(1), list_->searchItem());
    auto* add = qobject_cast<UIButton*>(list_->addItem()->customView());
    auto* search = qobject_cast<UIButton*>(list_->searchItem()->customView());
    ASSERT_NE(add, nullptr);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(add->backgroundImageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_16_n"));
    EXPECT_EQ(add->backgroundImageForState(UIControl::StateHighlighted).name(), QStringLiteral("nav_img_16_h"));
    EXPECT_EQ(search->backgroundImageForState(UIControl::StateNormal).name(), QStringLiteral("nav_104_n"));
    EXPECT_EQ(search->backgroundImageForState(UIControl::StateHighlighted).name(), QStringLiteral("nav_104_h"));
    // The add item stands at the right edge, the search item left of it.
    EXPECT_GT(add->convertPointToView(QPointF(), nullptr).x(), search->convertPointToView(QPointF(), nullptr).x());
    ScreenDriver::screenshot(QStringLiteral("shell-search-list-items.png"));
    ASSERT_TRUE(driver_.tap(add));   // the base's add does nothing
}

TEST_F(FrameSearch, RowsAreTextsFromTheListShown)
{
    // No search is running, so the count comes from the three loaded customers.
    EXPECT_EQ(list_->numberOfRowsInSection(list_->tableView(), 0), 3);
    EXPECT_EQ(list_->heightForRowAtIndexPath(list_->tableView(), IndexPath(0, 0)), 40);
    EXPECT_TRUE(shows(QStringLiteral("李四")));
    UITableViewCell* cell = list_->tableView()->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("cell_identifier"));
    // A reused cell loses the views a subclass put in it.
    new UILabel(QRectF(0, 0, 50, 20), cell->contentView());
    // Asked of the data source directly, the cell is not placed in the table: it is ours.
    const std::unique_ptr<UITableViewCell> again(
        list_->cellForRowAtIndexPath(list_->tableView(), IndexPath(0, 2)));
    ASSERT_NE(again, nullptr);
    // The text label is the one view allowed to remain; a label left over from an earlier use
    // would fail here.
    for (UIView* v : again->contentView()->subviews())
        EXPECT_EQ(v, again->textLabel());
    EXPECT_EQ(again->textLabel()->text(), QStringLiteral("王五"));
}

TEST_F(FrameSearch, TheSearchItemLaysTheFieldOverTheBarWithTheKeyboard)
{
    openSearch();
    // Matches the title given to the list in SetUp.
    EXPECT_EQ(field()->placeholder(), QStringLiteral("搜索客户"));
    EXPECT_TRUE(field()->isFirstResponder());
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    // The table gives the keyboard its room.
    EXPECT_EQ(list_->tableView()->frame(), QRectF(0, 0, 320, 568 - 64 - 216));
    ScreenDriver::screenshot(QStringLiteral("shell-search-list.png"));
}

TEST_F(FrameSearch, TypingFiltersWithoutSwitchingUnlessTheSubclassDoes)
{
    openSearch();
    ASSERT_TRUE(driver_.type(field()->searchField(), QStringLiteral("张")));
    EXPECT_EQ(list_->filtered, QStringList{QStringLiteral("张")});
    // The text reached the filter, but the flag is untouched, so the table still shows all three
    // customers.
    EXPECT_FALSE(list_->searching);
    EXPECT_TRUE(shows(QStringLiteral("王五")));

    list_->filterSwitches = true;
    // Among the three customers only 张三 contains this character, so 王五 has to disappear once the
    // filter switches the table.
    ASSERT_TRUE(driver_.type(field()->searchField(), QStringLiteral("三")));
    EXPECT_TRUE(list_->searching);
    EXPECT_TRUE(shows(QStringLiteral("张三")));
    EXPECT_FALSE(shows(QStringLiteral("王五")));
}

TEST_F(FrameSearch, TheSearchKeyShowsTheResults)
{
    openSearch();
    ASSERT_TRUE(driver_.type(field()->searchField(), QStringLiteral("王")));
    ASSERT_TRUE(driver_.pressReturn(field()->searchField()));
    EXPECT_EQ(list_->searched, QStringList{QStringLiteral("王")});
    EXPECT_TRUE(list_->searching);
    // The count now comes from searchResults, which holds the single row made by
    // searchingWithText.
    EXPECT_EQ(list_->numberOfRowsInSection(list_->tableView(), 0), 1);
    EXPECT_TRUE(shows(QStringLiteral("服务器找到：王")));
    EXPECT_FALSE(shows(QStringLiteral("张三")));
}

TEST_F(FrameSearch, CancelRestoresTheListAndAsksForTheFirstPage)
{
    openSearch();
    // Typing and the search key put the list into its searching state, so the cancel has something
    // to undo.
    ASSERT_TRUE(driver_.type(field()->searchField(), QStringLiteral("王")));
    ASSERT_TRUE(driver_.pressReturn(field()->searchField()));
    ASSERT_TRUE(driver_.tap(field()->cancelButton()));
    EXPECT_FALSE(list_->searching);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(fieldOnBar());
    EXPECT_FALSE(field()->isFirstResponder());
    EXPECT_EQ(list_->restored, 1);
    // One load came from SetUp and the second from the cancel.
    EXPECT_EQ(list_->firstPages, 2);
    EXPECT_EQ(list_->tableView()->frame(), QRectF(0, 0, 320, 568 - 64));
    EXPECT_TRUE(shows(QStringLiteral("张三")));

    // The keyboard no longer moves the table.
    openSearch();
    EXPECT_TRUE(Keyboard::sharedKeyboard().isVisible());
    EXPECT_EQ(list_->tableView()->frame(), QRectF(0, 0, 320, 568 - 64));
}

TEST_F(FrameSearch, CancelWithoutASearchStillAsksForTheFirstPage)
{
    openSearch();
    ASSERT_TRUE(driver_.tap(field()->cancelButton()));
    // The same reload happens when nothing was typed, so cancelling does not depend on an earlier
    // search.
    EXPECT_EQ(list_->firstPages, 2);
    EXPECT_EQ(list_->restored, 1);
    EXPECT_TRUE(list_->searched.isEmpty());
}

TEST_F(FrameSearch, TheFieldLeavesWithTheScreenAndComesBackWhileSearching)
{
    openSearch();
    ASSERT_TRUE(driver_.type(field()->searchField(), QStringLiteral("李")));
    // The search key sets the searching flag, and that is what brings the field back on return.
    ASSERT_TRUE(driver_.pressReturn(field()->searchField()));
    auto* detail = new UIViewController;
    detail->setTitle(QStringLiteral("客户详情"));
    nav_->pushViewController(detail, true);
    EXPECT_FALSE(fieldOnBar());
    // The field sits on the navigation bar, which both screens share, so it has to be taken off or
    // it would cover the next screen's title.
    EXPECT_EQ(field()->superview(), nullptr);
    EXPECT_FALSE(shows(QStringLiteral("搜索客户")));

    ASSERT_TRUE(driver_.back());
    // The field is checked after the pop has finished, when the list is fully back on screen.
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    EXPECT_TRUE(fieldOnBar());
    EXPECT_TRUE(field()->isFirstResponder());
}

TEST_F(FrameSearch, TheFieldStaysAwayOnReturnWhenNotSearching)
{
    // The field is opened but no search is made, so the flag stays false and the return must not
    // bring the field back.
    openSearch();
    auto* detail = new UIViewController;
    nav_->pushViewController(detail, true);
    EXPECT_FALSE(fieldOnBar());
    ASSERT_TRUE(driver_.back());
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    EXPECT_FALSE(fieldOnBar());
}

TEST_F(FrameSearch, ScrollingClosesTheKeyboard)
{
    openSearch();
    ASSERT_TRUE(field()->isFirstResponder());
    // A move of one point is enough, and setting the offset from code counts as scrolling too.
    list_->tableView()->setContentOffset(QPointF(0, 1));
    EXPECT_FALSE(field()->isFirstResponder());
    EXPECT_TRUE(fieldOnBar());   // the field stays until cancelled
    // Its hiding gives the table the whole height again.
    EXPECT_EQ(list_->tableView()->frame(), QRectF(0, 0, 320, 568 - 64));
}

TEST_F(FrameSearch, TheFieldGoesWithItsScreen)
{
    openSearch();
    // The open field hangs on the navigation bar, outside the list's own view, so its deletion is
    // checked separately through a pointer that turns null.
    QPointer<UISearchBar> bar = field();
    window_->setRootViewController(new UIViewController);
    // Carries out pending deletions now, so the pointer can be checked on the next line.
    flushDeletes();
    EXPECT_TRUE(bar.isNull());
}

} // namespace
