// The customer list runs under the translucent navigation bar and reaches
// down to the bottom of the screen's content: no blank band under its rows,
// also after a search.
#include "CrmAppTest.h"
#include "ScreenDriverTables.h"
#include "customers/ZQCustomerListViewController.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

class CustomerListFill : public CrmAppTest {
protected:
    ZQCustomerListViewController* openCustomers()
    {
        signIn(kManager);
        if (!openCrmTab() || !driver.tap(QStringLiteral("客户")))
            return nullptr;
        return crmTopIs<ZQCustomerListViewController>();
    }
    bool waitForRows(ZQCustomerListViewController* list, int rows)
    {
        return pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == rows; });
    }
    // Bottoms in screen points: the table's, and that of the area the
    // navigation gives its screens.
    static double bottomOf(UIView* view) { return view->convertRectToView(view->bounds(), nullptr).bottom(); }
};

TEST_F(CustomerListFill, TheListReachesTheBottomOfTheScreensContent)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    ZQCustomerListViewController* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    pump(50);
    UITableView* table = list->tableView();
    const double contentBottom = bottomOf(crmNavigation()->view());
    EXPECT_NEAR(bottomOf(table), contentBottom, 0.5);
    EXPECT_NEAR(bottomOf(list->view()), contentBottom, 0.5);
    // The last row scrolls fully into view above that edge.
    ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, 24)));
    pump(50);
    UIView* last = table->cellForRowAtIndexPath(IndexPath(0, 24));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(bottomOf(last), contentBottom + 0.5);
    ScreenDriver::screenshot(QStringLiteral("customers-list-to-the-bottom.png"));

    // A search and its cancel give the table back its whole height.
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("客户1")));
    list->searchBarCancelButtonClicked(list->mySearchBar());
    ASSERT_TRUE(waitForRows(list, 25));
    pump(50);
    EXPECT_NEAR(bottomOf(table), contentBottom, 0.5);
}

} // namespace
