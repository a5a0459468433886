/*
 * Shows list controllers in a test window and checks how they build their table, reset, load pages
 * and end a refresh. CountingList notes hook calls and hands them on to the base class, while
 * PagingList puts its own requests in their place and takes its answers from a script. A test
 * starts a load through setupHeaderRefresh or the footer's beginRefreshing, pumps events until the
 * list settles, then reads rows, page counters and footer state. Hooks and scripted replies run
 * while events are pumped, so checks on a load must follow a wait.
 */
#include "../platform/ui/UiFixture.h"
#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "shell/ZQListViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

namespace {

// Counts the hooks and the table's questions; answers rows from dataArray.
class CountingList : public ZQListViewController {
public:
    // PagingList raises the first two counters itself, because its hooks replace the ones below
    // instead of calling them.
    int headerCalls = 0;
    int footerCalls = 0;
    int rowQuestions = 0;

    void headerRefreshing() override
    {
        // Counted before the base hook runs, because the base ends the refresh within the same
        // call.
        ++headerCalls;
        ZQListViewController::headerRefreshing();
    }
    void footerRefreshing() override
    {
        ++footerCalls;
        ZQListViewController::footerRefreshing();
    }
    int numberOfRowsInSection(UITableView*, int) override
    {
        // A reload makes the table ask for its row count again, so a rise in this number is the
        // sign of a reload.
        ++rowQuestions;
        return int(dataArray()->size());
    }
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath) override
    {
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        // With no spare cell to reuse, a new one is made under the same identifier, so that later
        // dequeues can find it.
        if (!cell)
            cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("row"));
        // QVariantList::value gives an invalid variant for a row out of range, which becomes an
        // empty text instead of an assertion.
        cell->textLabel()->setText(dataArray()->value(indexPath.row).toString());
        return cell;
    }
};

// A list that pages as list screens do: the first page replaces the rows, a
// next page appends them and counts currentPage up, only when it arrives. The
// server is a script of replies: a number of rows, or a failure (-1).
class PagingList final : public CountingList {
public:
    // Used up from the front, one entry for each request. Once the script is empty, a request is
    // answered with 0 rows.
    QList<int> replies;
    // Holds page numbers in the order they were requested, failed ones included, so a retry shows
    // up as a repeated number.
    QList<qint64> askedPages;

    void viewDidLoad() override
    {
        CountingList::viewDidLoad();
        // Needs the table, so the base class has to load first.
        hideExtraCellLineForTableView(tableView());
    }

    void headerRefreshing() override
    {
        // The CountingList version is left out on purpose: its base hook would end the refresh
        // before the delayed reply arrives.
        ++headerCalls;
        request(1, true);
    }
    void footerRefreshing() override
    {
        ++footerCalls;
        // The next page is worked out but not stored. With currentPage at 2 this asks for page 3,
        // and if that fails the counter is still 2, so the next call asks for page 3 again.
        request(currentPage + 1, false);
    }

private:
    void request(qint64 page, bool first)
    {
        askedPages.append(page);
        // Taken when the request is made, not when the reply arrives, so the script follows the
        // order of requests.
        const int reply = replies.isEmpty() ? 0 : replies.takeFirst();
        // Replies arrive later, as from a server.
        Dispatch::async(this, [this, page, first, reply] {
            if (reply < 0) {
                // A failure ends the loading state and leaves rows, currentPage and the footer's
                // no-more-data mark as they were.
                endRefresh();
                return;
            }
            QVariantList rows;
            for (int i = 0; i < reply; ++i)
                rows.append(QStringLiteral("第%1页第%2行").arg(page).arg(i + 1));
            if (first) {
                *dataArray() = rows;
            } else {
                // Only a next page moves the counter. For the first page it already stands at 1
                // after setupHeaderRefresh.
                dataArray()->append(rows);
                ++currentPage;
            }
            tableView()->setBackgroundView(dataArray()->isEmpty() ? nothingView() : nullptr);
            // Gets the rows of this page, not the whole list, because the page's size decides
            // whether more can follow. A last page of 7 ends the list, while the total of 57 would
            // look like a full page.
            setTableViewWithResultArray(rows);
            // Needs a footer in place, so a PagingList is set up with one before it loads.
            tableView()->refreshFooter()->setHidden(dataArray()->isEmpty());
        });
    }
};

class FrameList : public UiTest {
protected:
    // Puts the list at the root of a navigation controller and shows it, which loads its view. The
    // list belongs to the shown screen from then on, so callers keep a plain pointer and do not
    // delete it.
    template <typename T>
    T* showList()
    {
        auto* list = new T;
        list->setTitle(QStringLiteral("客户"));
        show(new ZQNavigationController(list));
        return list;
    }
    // A missing header or footer counts as idle, so this works for any setup. It is also true
    // before a refresh has begun, which is why waits pair it with a call count or a row count.
    static bool settled(ZQListViewController* list)
    {
        RefreshHeader* header = list->tableView()->refreshHeader();
        RefreshFooter* footer = list->tableView()->refreshFooter();
        return (!header || !header->isRefreshing()) && (!footer || !footer->isRefreshing());
    }
};

TEST_F(FrameList, ViewLoadingMakesTheTableAndPageSize)
{
    auto* list = showList<CountingList>();
    ASSERT_NE(list->tableView(), nullptr);
    EXPECT_EQ(list->numberPerPage, 25);
    EXPECT_FALSE(list->animateList);
    // The table takes the 568 point screen height less 64 for the status and navigation bars,
    // which leaves 504.
    EXPECT_EQ(list->tableView()->frame(), QRectF(0, 0, 320, 568 - 64));
    EXPECT_EQ(list->tableView()->style(), UITableView::Style::Plain);
    EXPECT_EQ(list->tableView()->superview(), list->view());
    ASSERT_NE(list->nothingView(), nullptr);
    EXPECT_EQ(list->nothingView()->frame(), list->tableView()->frame());
    EXPECT_NE(list->nothingView(), list->iNothingView());
    // No decoration until asked for.
    EXPECT_EQ(list->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
    // Loading the view must not start a request; that is left to setupHeaderRefresh.
    EXPECT_EQ(list->headerCalls, 0);
}

TEST_F(FrameList, BeforeVersionSevenTheTableIsTallerByTheStatusBar)
{
    // Has to be in force before the view loads, since the table gets its frame then.
    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("6.1"));
    CountingList list;
    // Asking for the view loads it, so no window is needed here. The height is 524, which is 20
    // more than the usual 504.
    list.view();
    EXPECT_EQ(list.tableView()->frame(), QRectF(0, 0, 320, 568 - 44));
    EXPECT_EQ(list.nothingView()->frame(), list.tableView()->frame());
}

TEST_F(FrameList, ResetWithBothDecorationsAsksForTheFirstPageOnce)
{
    auto* list = showList<CountingList>();
    // A leftover row and a page of 4 give the reset something to clear.
    list->dataArray()->append(QStringLiteral("旧"));
    list->currentPage = 4;
    list->setupHeaderRefresh(true, true);
    EXPECT_TRUE(list->dataArray()->isEmpty());
    EXPECT_EQ(list->currentPage, 1);
    EXPECT_EQ(list->totalPage, 1);
    EXPECT_TRUE(list->needHeaderRefresh());
    EXPECT_TRUE(list->needFooterRefresh());
    ASSERT_NE(list->tableView()->refreshHeader(), nullptr);
    ASSERT_NE(list->tableView()->refreshFooter(), nullptr);
    // Waits for at least one call, then pumps a little longer, so that a second, unwanted request
    // would have time to show in the count.
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->headerCalls > 0 && settled(list); }));
    ScreenDriver::pump(100);
    EXPECT_EQ(list->headerCalls, 1);
    EXPECT_EQ(list->footerCalls, 0);
}

TEST_F(FrameList, ResetWithoutDecorationsRemovesThemAndCallsNoHook)
{
    auto* list = showList<CountingList>();
    list->setupHeaderRefresh(true, true);
    // Lets the first refresh finish, so that the header count of 1 is a fixed baseline for the
    // check at the end.
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->headerCalls == 1 && settled(list); }));
    // A QPointer turns null when its object is deleted, which tells a deleted decoration from one
    // that merely left its slot.
    QPointer<RefreshHeader> header = list->tableView()->refreshHeader();
    QPointer<RefreshFooter> footer = list->tableView()->refreshFooter();
    *list->dataArray() = {QStringLiteral("甲"), QStringLiteral("乙")};
    list->currentPage = 3;
    list->totalPage = 7;

    list->setupHeaderRefresh(false, false);
    EXPECT_TRUE(list->dataArray()->isEmpty());
    EXPECT_EQ(list->currentPage, 1);
    EXPECT_EQ(list->totalPage, 1);
    EXPECT_EQ(list->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
    EXPECT_FALSE(list->needHeaderRefresh());
    EXPECT_FALSE(list->needFooterRefresh());
    // Gives deferred deletion and any stray hook call time to happen before both are checked.
    ScreenDriver::pump(100);
    EXPECT_TRUE(header.isNull());
    EXPECT_TRUE(footer.isNull());
    EXPECT_EQ(list->headerCalls, 1);
    EXPECT_EQ(list->footerCalls, 0);
}

TEST_F(FrameList, TheBaseHooksStopAtOnceAndReloadTheTable)
{
    auto* list = showList<CountingList>();
    list->setupHeaderRefresh(true, true);
    // Read before events are pumped, so the reload done by the hook is not yet part of it.
    const int questionsBefore = list->rowQuestions;
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->headerCalls == 1; }));
    // There is no extra wait for the refresh to end: the base hook must have ended it by the time
    // it returns.
    EXPECT_TRUE(settled(list));
    EXPECT_EQ(list->tableView()->refreshHeader()->refreshCount(), 1);
    EXPECT_GT(list->rowQuestions, questionsBefore);   // reloaded

    // A list with a row: an empty one shows no footer to load more from.
    list->dataArray()->append(QStringLiteral("一行"));
    list->tableView()->reloadData();
    list->tableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->footerCalls == 1; }));
    EXPECT_TRUE(settled(list));

    // Ending and reloading is safe without any decoration.
    list->setupHeaderRefresh(false, false);
    // No expectation follows, since getting through both calls with null header and footer is the
    // test.
    list->endRefresh();
    list->setTableViewWithResultArray({});
}

TEST_F(FrameList, PageSizeDecidesWhetherMoreCanBeLoaded)
{
    auto* list = showList<CountingList>();
    list->setupHeaderRefresh(false, true);
    RefreshFooter* footer = list->tableView()->refreshFooter();
    ASSERT_NE(footer, nullptr);
    struct Case {
        int rows;
        bool noMoreData;
    };
    // A page with at least 25 rows may have a successor, a shorter one ends the list. The closing
    // 25 comes after a 0 to prove that a full page clears the no-more-data mark again.
    for (const Case& c : {Case{25, false}, Case{24, true}, Case{26, false}, Case{0, true}, Case{25, false}}) {
        SCOPED_TRACE(c.rows);
        QVariantList page;
        for (int i = 0; i < c.rows; ++i)
            page.append(i);
        list->setTableViewWithResultArray(page);
        EXPECT_EQ(footer->isNoMoreData(), c.noMoreData);
    }
    // A subclass with another page size.
    list->numberPerPage = 10;
    // The count form follows the same rule with the new limit: 10 of 10 leaves more to load, 9 of
    // 10 does not.
    list->setTableViewWithResultCount(10);
    EXPECT_FALSE(footer->isNoMoreData());
    list->setTableViewWithResultCount(9);
    EXPECT_TRUE(footer->isNoMoreData());
}

TEST_F(FrameList, PagesAdvanceOnlyWhenTheyArrive)
{
    auto* list = showList<PagingList>();
    // Page 1 brings 25 rows, page 2 another 25, page 3 fails, and page 3 asked again brings 7, for
    // 57 in all.
    list->replies = {25, 25, -1, 7};
    list->setupHeaderRefresh(true, true);
    RefreshFooter* footer = list->tableView()->refreshFooter();
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->dataArray()->size() == 25 && settled(list); }));
    EXPECT_EQ(list->currentPage, 1);
    EXPECT_FALSE(footer->isNoMoreData());
    EXPECT_EQ(list->tableView()->backgroundView(), nullptr);
    EXPECT_NE(driver_.findByText(QStringLiteral("第1页第1行")), nullptr);

    // The next page, as when the end of the list comes into view.
    footer->beginRefreshing();
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->dataArray()->size() == 50 && settled(list); }));
    EXPECT_EQ(list->currentPage, 2);

    // A failed page keeps the counter and stops the footer's loading.
    footer->beginRefreshing();
    // A failure changes no row count, so the wait goes by the second footer call instead.
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->footerCalls == 2 && settled(list); }));
    EXPECT_EQ(list->currentPage, 2);
    EXPECT_EQ(list->dataArray()->size(), 50);
    EXPECT_FALSE(footer->isNoMoreData());

    // Asked again, the same page comes; a short one ends the list.
    footer->beginRefreshing();
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->dataArray()->size() == 57 && settled(list); }));
    EXPECT_EQ(list->askedPages, (QList<qint64>{1, 2, 3, 3}));
    EXPECT_EQ(list->currentPage, 3);
    EXPECT_TRUE(footer->isNoMoreData());
    EXPECT_EQ(list->headerCalls, 1);
}

TEST_F(FrameList, AnEmptyFirstPageShowsTheEmptyState)
{
    auto* list = showList<PagingList>();
    list->replies = {0};
    list->setupHeaderRefresh(true, true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->headerCalls == 1 && settled(list); }));
    ScreenDriver::pumpUntil([list] { return list->tableView()->backgroundView() != nullptr; });
    EXPECT_EQ(list->tableView()->backgroundView(), list->nothingView());
    // Zero rows is less than the page size of 25, so an empty first page also ends the list.
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    ScreenDriver::screenshot(QStringLiteral("shell-empty-list.png"));
}

TEST_F(FrameList, RemovedDecorationsAreHiddenButStayInTheirSlots)
{
    auto* list = showList<CountingList>();
    list->setupHeaderRefresh(true, true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([list] { return list->headerCalls == 1 && settled(list); }));
    // Removing hides both decorations but keeps the need flags set. Clearing the flags is what
    // empties the slots.
    list->removeRefresh();
    ASSERT_NE(list->tableView()->refreshHeader(), nullptr);
    ASSERT_NE(list->tableView()->refreshFooter(), nullptr);
    EXPECT_TRUE(list->tableView()->refreshHeader()->isHidden());
    EXPECT_TRUE(list->tableView()->refreshFooter()->isHidden());
    EXPECT_TRUE(list->needHeaderRefresh());
    EXPECT_TRUE(list->needFooterRefresh());
    list->setNeedHeaderRefresh(false);
    list->setNeedFooterRefresh(false);
    EXPECT_EQ(list->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
}

TEST_F(FrameList, AHeaderThatFiresAfterItsScreenWentDoesNothing)
{
    QPointer<CountingList> list = showList<CountingList>();
    list->setupHeaderRefresh(true, false);
    // No events are pumped between the setup and this line, so the header's hook is still pending
    // when its list is replaced.
    window_->setRootViewController(new UIViewController);   // the list goes before its header ran
    flushDeletes();
    // Runs whatever is still queued after the list is gone; a callback that still reached for it
    // would touch a deleted object.
    ScreenDriver::pump(100);
    EXPECT_TRUE(list.isNull());
}

TEST_F(FrameList, AnimatedRowsSlideInFromTheLeftEachTimeTheyShow)
{
    auto* list = showList<CountingList>();
    UITableViewCell cell(UITableViewCell::CellStyle::Default, QStringLiteral("row"));
    cell.setFrame(QRectF(0, 80, 320, 44));
    // Called directly, so the cell needs no place in the table and can live on the stack.
    list->willDisplayCell(list->tableView(), &cell, IndexPath(0, 2));
    EXPECT_EQ(cell.frame(), QRectF(0, 80, 320, 44));   // off: untouched

    list->animateList = true;
    // Animations have to run for real here, or the starting position could not be observed.
    UIView::setAnimationsFinishImmediately(false);
    list->willDisplayCell(list->tableView(), &cell, IndexPath(0, 2));
    // presentationFrame is where the cell is drawn during the animation and frame is where it will
    // end. Starting from x 0, one width of 320 to the left gives -320.
    EXPECT_EQ(cell.presentationFrame().x(), -320);   // starts 320 points to the left
    EXPECT_EQ(cell.frame(), QRectF(0, 80, 320, 44));   // and ends in its place
    UIView::finishAllAnimations();
    EXPECT_EQ(cell.presentationFrame(), QRectF(0, 80, 320, 44));
    // Again when it shows again (scrolling back).
    list->willDisplayCell(list->tableView(), &cell, IndexPath(0, 2));
    EXPECT_EQ(cell.presentationFrame().x(), -320);
    UIView::finishAllAnimations();
    // The switch is static and would carry over to later tests, so it is set back.
    UIView::setAnimationsFinishImmediately(true);
    EXPECT_EQ(cell.frame(), QRectF(0, 80, 320, 44));
}

} // namespace
