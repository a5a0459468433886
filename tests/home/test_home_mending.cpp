// The home feed's status-bar tap: one tap reloads the first page once.
#include "HomeAppTest.h"

#include "home/ZQHomePageViewController.h"
#include "server/HttpExchange.h"
#include "ui/RefreshHeader.h"
#include "ui/UIApplication.h"
#include "ui/UITableView.h"

// The request count is taken after the sign-in traffic has settled, so one further summary request
// can be put down to the tap.
TEST_F(HomeAppTest, AStatusBarTapOnTheFeedAsksForTheFirstPageOnce)
{
    signInHome(kManager);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    UITableView* table = home()->tableView();
    table->setContentOffset(QPointF(0, 200));
    const int asked = backend.requestsTo(kSummaryPath).size();
    ASSERT_TRUE(UIScrollView::scrollToTopInView(UIApplication::sharedApplication().keyWindow()));
    ASSERT_TRUE(waitForSummaries(asked + 1));
    // Waiting until nothing is in flight and the header has stopped gives a doubled reload time to
    // appear before the exact count is checked.
    ASSERT_TRUE(pumpUntil([&] {
        return HttpExchange::inFlight() == 0 && !table->refreshHeader()->isRefreshing();
    }));
    EXPECT_EQ(backend.requestsTo(kSummaryPath).size(), asked + 1);
}
