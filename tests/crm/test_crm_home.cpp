// The CRM tab's home menu in the whole client, signed in against the fake
// back end: its six rows, what each list row opens, the arrow's second of
// highlight and the bar it leaves.
#include "CrmAnalysesModel.h"
#include "CrmAppTest.h"
#include "ManualTimerClock.h"
#include "composition/ZQMainViewController.h"
#include "contacts/ZQContactListViewController.h"
#include "crm/ZQBusinessStateAnalysisViewController.h"
#include "crm/ZQCrmViewController.h"
#include "crm/ZQLifecycleViewController.h"
#include "crm/ZQSaleRankViewController.h"
#include "customers/ZQCustomerListViewController.h"
#include "deals/ZQBusinessListViewController.h"
#include "kits/cells/ZQCrmHomeTableViewCell.h"
#include "server/HttpExchange.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Fixture that runs the client inside the test process. A test signs in and opens the tab through
// openHome, taps rows by their visible text through driver, and follows the result with crmTop and
// crmTopIs. Tapping and loading finish later, so most checks wait with pumpUntil first.
class CrmHome : public CrmAppTest {
protected:
    // Signing in has to come before the tab is opened. The result may be null, so each test
    // asserts it before use.
    ZQCrmViewController* openHome(const QString& phone = kManager)
    {
        signIn(phone);
        return openCrmTab();
    }
    // Takes the section first, whereas cell() takes the row first, so the arguments change places
    // here. The result is null when there is no such cell or it is of another class.
    static ZQCrmHomeTableViewCell* homeCell(ZQCrmViewController* home, int section, int row)
    {
        return qobject_cast<ZQCrmHomeTableViewCell*>(cell(home->tableView(), row, section));
    }
    // Every row as "shown title/image name", group by group.
    static QStringList menu(ZQCrmViewController* home)
    {
        QStringList rows;
        UITableView* table = home->tableView();
        for (int section = 0; section < table->numberOfSections(); ++section)
            for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                // The title is read from the cell on the screen and the image name from the data
                // behind it, since each row is to be checked for both. A missing cell adds an
                // empty string instead of being skipped, so the rows after it keep their places
                // when compared with kMenu.
                ZQCrmHomeTableViewCell* shown = homeCell(home, section, row);
                const QString image = home->sectionArray.value(section).value(row).second;
                rows.append(shown ? shown->titleLabel()->text() + u'/' + image : QString());
            }
        return rows;
    }
    static const QStringList kMenu;
};

// The list is flat and does not show where one group ends, so the number of groups needs its own
// check.
const QStringList CrmHome::kMenu{
    QStringLiteral("客户/img_3"),         QStringLiteral("生意/img_2"),         QStringLiteral("联系人/img_1"),
    QStringLiteral("销售团队排行/img_4"), QStringLiteral("客户生命周期/img_5"), QStringLiteral("生意状态分析/img_6"),
};

TEST_F(CrmHome, TheBarReadsCrmAndTheTabStaysUntitled)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->title(), QStringLiteral("CRM"));
    EXPECT_EQ(crmNavigation()->navigationBar()->titleLabel()->text(), QStringLiteral("CRM"));
    // In UIKit a screen's title also reaches its tab item, so the empty tab title is checked apart
    // from the bar's.
    EXPECT_TRUE(crmNavigation()->tabBarItem()->title().isEmpty());
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
}

TEST_F(CrmHome, SixRowsInTwoGroupsForManagersAndSalespeopleAlike)
{
    for (const QString& phone : {kManager, kSalesperson}) {
        SCOPED_TRACE(phone.toStdString());
        ZQCrmViewController* home = openHome(phone);
        ASSERT_NE(home, nullptr);
        UITableView* table = home->tableView();
        ASSERT_EQ(table->numberOfSections(), 2);
        EXPECT_EQ(menu(home), kMenu);
        for (int section = 0; section < 2; ++section) {
            EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(section, 0)).height(), 60);
            EXPECT_EQ(table->rectForHeaderInSection(section).height(), 20);
            UIView* header = table->headerViewForSection(section);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->backgroundColor(), Style::colorFromHex(QStringLiteral("#efeef4")));
        }
        // That is 504. Six rows of 60 and two headers of 20 take 400 of it.
        EXPECT_EQ(table->frame().height(), 568 - 64);
        if (phone == kManager) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-home.png")).isEmpty());
        }
        // The loop signs in again, so the old session has to be gone first. Waiting for the main
        // screen to disappear keeps the next openHome from finding the previous user's tab; home
        // must not be used after this.
        TarnUserManager::shareUserManager().logoutAccount();
        ASSERT_TRUE(pumpUntil([this] { return mainScreen() == nullptr; }));
    }
}

TEST_F(CrmHome, EachListRowOpensItsListWithItsScopeFilter)
{
    struct Case {
        const char* row;
        // A function per row, because each list is a class of its own and keeps its type in a
        // field of a different name.
        std::function<bool(UIViewController*)> opened;
        const char* title;
    };
    const QList<Case> cases{
        {"客户",
         [](UIViewController* s) {
             auto* list = qobject_cast<ZQCustomerListViewController*>(s);
             return list && list->iCustomerType == 0;
         },
         "全部客户"},
        {"生意",
         [](UIViewController* s) {
             auto* list = qobject_cast<ZQBusinessListViewController*>(s);
             return list && list->iBusinessType == 0;
         },
         "全部生意"},
        {"联系人",
         [](UIViewController* s) {
             auto* list = qobject_cast<ZQContactListViewController*>(s);
             return list && list->iContactType == 0;
         },
         "全部联系人"},
    };
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(driver.tap(QString::fromUtf8(c.row)));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() != home; }));
        EXPECT_TRUE(c.opened(crmTop()));
        // All three lists can be cast to this one class, which lets the title button and the scope
        // be checked in the same way for each.
        auto* list = qobject_cast<ZQScopeListViewController*>(crmTop());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->titleButton(), nullptr);
        EXPECT_EQ(list->titleButton()->currentTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(list->scope, QStringLiteral("7"));
        // The contact list loads under a wait toast that takes the touches.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
        ASSERT_TRUE(driver.back());
        // Compared with the pointer from the start: going back has to show the same home screen,
        // not a new one.
        ASSERT_EQ(crmTopIs<ZQCrmViewController>(), home);
    }
}

TEST_F(CrmHome, EachAnalysisRowOpensItsAnalysis)
{
    struct Case {
        const char* row;
        std::function<bool(UIViewController*)> opened;
        // Whether the bar is see-through while the analysis is shown; of the three only the
        // ranking has it so.
        bool translucentBar;
    };
    const QList<Case> cases{
        {"销售团队排行", [](UIViewController* s) { return qobject_cast<ZQSaleRankViewController*>(s) != nullptr; }, true},
        {"客户生命周期", [](UIViewController* s) { return qobject_cast<ZQLifecycleViewController*>(s) != nullptr; }, false},
        {"生意状态分析",
         [](UIViewController* s) { return qobject_cast<ZQBusinessStateAnalysisViewController*>(s) != nullptr; }, false},
    };
    CrmAnalysesModel analyses;
    analyses.install(backend);
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(driver.tap(QString::fromUtf8(c.row)));
        // The bar is read only after the transition has ended, as its look may still be changing
        // while the screens move.
        ASSERT_TRUE(pumpUntil([&] { return crmTop() != home && !crmNavigation()->isTransitioning(); }));
        EXPECT_TRUE(c.opened(crmTop()));
        EXPECT_EQ(crmNavigation()->navigationBar()->isTranslucent(), c.translucentBar);
        // The wait panel holds the screen until the analysis has its figures.
        ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
        // No request in flight does not yet mean that the screen has dealt with the last reply, so
        // it gets a little more time before the tap on back.
        pump(100);
        ASSERT_TRUE(driver.back());
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == home && !crmNavigation()->isTransitioning(); }));
        // Back home the bar is opaque again, whatever the analysis did to it.
        EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
    }
}

TEST_F(CrmHome, AnAnalysisThatIsNotBuiltInOpensNothing)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    // A build without the ranking screen: the row does nothing and leaves the bar alone.
    const QString name = QStringLiteral("ZQSaleRankViewController");
    ResourceRegistry::shared().unregister(name);
    ASSERT_TRUE(driver.tap(QStringLiteral("销售团队排行")));
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a
    // wrongly opened screen time to appear before the check.
    pump(100);
    EXPECT_EQ(crmTop(), home);
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
    // The registry is shared by the whole process, so the screen is put back for the tests that
    // follow.
    ResourceRegistry::shared().registerScreen(name, [] { return new ZQSaleRankViewController; });
}

TEST_F(CrmHome, TheTappedArrowStaysSelectedForOneSecond)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    // Created once the home screen is up, so signing in is over before the test takes control of
    // the timers.
    ManualTimerClock clock;
    ZQCrmHomeTableViewCell* customers = homeCell(home, 0, 0);
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("客户")));
    EXPECT_TRUE(customers->arrowBtn()->isSelected());
    clock.advance(0.5);
    ASSERT_TRUE(driver.back());
    ASSERT_EQ(crmTopIs<ZQCrmViewController>(), home);
    // A second row tapped meanwhile keeps its own second.
    ZQCrmHomeTableViewCell* deals = homeCell(home, 0, 1);
    ASSERT_TRUE(driver.tap(QStringLiteral("生意")));
    EXPECT_TRUE(deals->arrowBtn()->isSelected());
    // The customers row was tapped at 0 and the deals row at 0.5, so the clock now stands at 0.9
    // and the first arrow is still on. The next step, to 1.1, ends the first second with the deals
    // arrow only 0.6 into its own. The last, to 1.6, ends that one too. A single timer shared by
    // both rows would fail at 1.1.
    clock.advance(0.4);
    EXPECT_TRUE(customers->arrowBtn()->isSelected());
    clock.advance(0.2);
    EXPECT_FALSE(customers->arrowBtn()->isSelected());
    EXPECT_TRUE(deals->arrowBtn()->isSelected());
    clock.advance(0.5);
    EXPECT_FALSE(deals->arrowBtn()->isSelected());
    EXPECT_FALSE(home->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(CrmHome, ThePullDownHookKeepsSixRows)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    home->headerRefreshing();
    // Called twice because the menu must be rebuilt, not added to; appending would leave more than
    // two groups.
    home->headerRefreshing();
    EXPECT_EQ(home->sectionArray.size(), 2);
    EXPECT_EQ(menu(home), kMenu);
}

TEST_F(CrmHome, ComingBackMakesTheBarOpaqueAgain)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("客户")));
    ASSERT_NE(crmTopIs<ZQCustomerListViewController>(), nullptr);
    // Made see-through by hand, so the opaque bar afterwards must come from the return to the home
    // screen and not from what the list left behind.
    crmNavigation()->navigationBar()->setTranslucent(true);
    ASSERT_TRUE(driver.back());
    ASSERT_EQ(crmTopIs<ZQCrmViewController>(), home);
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
}

TEST_F(CrmHome, ClosingAfterATapLeavesNoTimer)
{
    ZQCrmViewController* home = openHome();
    ASSERT_NE(home, nullptr);
    ManualTimerClock clock;
    ASSERT_TRUE(driver.tap(QStringLiteral("客户")));
    // Shows that the tap did start a timer; without this the zero at the end would prove nothing.
    EXPECT_GT(clock.pendingCount(), 0);
    // A QPointer becomes null when its object is destroyed, which is how the test can tell that
    // the screen is really gone.
    QPointer<ZQCrmViewController> guarded(home);
    TarnUserManager::shareUserManager().logoutAccount();
    ASSERT_TRUE(pumpUntil([&] { return !guarded; }));
    // The clock was never advanced, so the timer cannot have run out; it has to have been
    // cancelled when the screen was closed.
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
