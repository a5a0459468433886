// The deal list under its translucent bar, in the whole client against the
// fake back end: the first row shows whole below the bar, at rest and while
// a pull-down runs, and the bar is opaque again on the next screen.
#include "CrmAppTest.h"
#include "ScreenDriver.h"
#include "crm/ZQTypeChooseViewController.h"
#include "deals/ZQBusinessListViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

class DealListBar : public CrmAppTest {
protected:
    ZQBusinessListViewController* openDeals()
    {
        signIn(kManager);
        if (!openCrmTab() || !driver.tap(QStringLiteral("生意")))
            return nullptr;
        return crmTopIs<ZQBusinessListViewController>();
    }
    // The top of row `row` and the bar's bottom, both on the screen.
    double rowTop(ZQListViewController* list, int row = 0) const
    {
        UITableViewCell* shown = cell(list->tableView(), row);
        return shown ? ScreenDriver::screenPointOf(shown, QPointF(0, 0)).y() : -1000;
    }
    double barBottom() const
    {
        UINavigationBar* bar = crmNavigation()->navigationBar();
        return ScreenDriver::screenPointOf(bar, QPointF(0, 0)).y() + bar->frame().height();
    }
};

TEST_F(DealListBar, TheFirstRowShowsWholeBelowTheTranslucentBarAlsoWhileAPullDownRuns)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == 25; }));
    ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
    pump(400);
    EXPECT_TRUE(crmNavigation()->navigationBar()->isTranslucent());
    EXPECT_DOUBLE_EQ(barBottom(), 64);
    // The list runs under the bar, to the foot of the screen.
    EXPECT_DOUBLE_EQ(ScreenDriver::screenPointOf(list->tableView(), QPointF(0, 0)).y(), 0);
    EXPECT_DOUBLE_EQ(list->tableView()->frame().height(), crmNavigation()->view()->bounds().height());
    EXPECT_DOUBLE_EQ(rowTop(list), barBottom());
    EXPECT_DOUBLE_EQ(list->tableView()->contentInset().top(), 64);
    ScreenDriver::screenshot(QStringLiteral("deal-list-under-bar.png"));

    // A pull-down adds its header's height to the bar's inset and gives back
    // only that: the row gets its place below the bar again.
    RefreshHeader* header = list->tableView()->refreshHeader();
    header->beginRefreshing();
    ASSERT_TRUE(header->isRefreshing());
    EXPECT_DOUBLE_EQ(list->tableView()->contentInset().top(), 64 + header->frame().height());
    ASSERT_TRUE(pumpUntil([&] { return !header->isRefreshing(); }));
    pump(400);
    EXPECT_DOUBLE_EQ(list->tableView()->contentInset().top(), 64);
    EXPECT_DOUBLE_EQ(rowTop(list), barBottom());

    // The next screen finds the bar opaque; back, the rows are where they were.
    crmNavigation()->pushViewController(new UIViewController, false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != list; }));
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    pump(400);
    EXPECT_TRUE(crmNavigation()->navigationBar()->isTranslucent());
    EXPECT_DOUBLE_EQ(rowTop(list), barBottom());
}

// The deals of a customer: the same bar and the same place for the first row.
TEST_F(DealListBar, ACustomersDealsStartBelowTheTranslucentBar)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    signIn(kManager);
    ASSERT_TRUE(openCrmTab());
    auto* screen = ResourceRegistry::shared().make<ZQCustomerBusinesViewController>();
    ASSERT_NE(screen, nullptr);
    screen->ID = QStringLiteral("c01");
    screen->iIdNameDic = {{"ID", "c01"}, {"Name", QStringLiteral("客户01")}};
    crmNavigation()->pushViewController(screen, false);
    ASSERT_TRUE(pumpUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return !screen->tableView()->refreshHeader()->isRefreshing(); }));
    pump(400);
    EXPECT_TRUE(crmNavigation()->navigationBar()->isTranslucent());
    EXPECT_DOUBLE_EQ(rowTop(screen), barBottom());
    EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().top(), 64);
    ScreenDriver::screenshot(QStringLiteral("deals-of-a-customer-under-bar.png"));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != screen; }));
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
}

// A scope chosen in the title's menu (or the same one chosen again) reloads
// the list from its first page: its first row then starts right below the
// bar, without a band between them, and the bar is translucent again.
TEST_F(DealListBar, AfterEachScopeChoiceTheFirstRowStartsRightBelowTheBar)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == 25; }));
    UITableView* table = list->tableView();
    ASSERT_TRUE(pumpUntil([&] { return !table->refreshHeader()->isRefreshing(); }));
    const struct {
        const char* row;     // the start of the menu row's text
        int index;
    } cases[] = {
        {"我负责的生意", 1},
        {"我下属的生意", 3},
        {"全部生意", 0},
        {"全部生意", 0},     // the scope shown, chosen again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(driver.tap(list->titleButton()));
        ASSERT_TRUE(pumpUntil([&] { return list->isTypeChooseOpen(); }));
        auto* menu = qobject_cast<ZQTypeChooseViewController*>(list->typeChooseController());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return menu->tableView()->presentationFrame() == menu->tableView()->frame(); }));
        UITableViewCell* row = cell(menu->tableView(), c.index);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(driver.tap(row));
        ASSERT_TRUE(pumpUntil([&] { return !list->isTypeChooseOpen(); }));
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(pumpUntil([&] { return !table->refreshHeader()->isRefreshing(); }));
        pump(400);
        EXPECT_TRUE(list->titleButton()->currentTitle().startsWith(QString::fromUtf8(c.row)));
        EXPECT_TRUE(crmNavigation()->navigationBar()->isTranslucent());
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), -table->contentInset().top());
        EXPECT_DOUBLE_EQ(ScreenDriver::screenPointOf(table, QPointF()).y() - table->contentOffset().y(), barBottom());
        if (table->numberOfRowsInSection(0) > 0 && cell(table, 0)) {
            EXPECT_DOUBLE_EQ(rowTop(list), barBottom());
        }
    }
    ScreenDriver::screenshot(QStringLiteral("deal-list-after-scope-choices.png"));
}

} // namespace
