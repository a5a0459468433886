// The department browser, opened from the company address book's entries on
// the CRM tab of the whole client, against the fake back end's department
// tree; tapped through as a person would.
#include "CompanyContactsTest.h"
#include "ScreenDriverTables.h"
#include "kits/cells/CRMUserCell.h"
#include "kits/cells/ZQContactListCell.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQDeptCell.h"
#include "pickers/ZQDeptContactViewController.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerModel.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshHeader.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

const QString kDeptPath = QString::fromLatin1(CrmModel::kUsersAndSubDeptsPath);

// Opens browsers by tapping and takes a new request to kDeptPath as the sign that one has started
// loading. enter and drillInto read the request count before the tap and pass it to settled, which
// waits for the count to rise above it; a count taken after the tap could already include the new
// request, and the wait would then run out. A null result means that a tap or a wait failed, so
// the tests assert each pointer before using it.
class DeptBrowser : public CompanyContactsTest {
protected:
    // Taps an entry of the address book and waits for the browser's first reply.
    ZQDeptContactViewController* enter(const QString& entry)
    {
        const qsizetype asked = backend.requestsTo(kDeptPath).size();
        if (!driver.tap(entry))
            return nullptr;
        return settled(asked);
    }
    // Taps a department row and waits for the deeper browser's first reply.
    ZQDeptContactViewController* drillInto(ZQDeptContactViewController* browser, const QString& dept)
    {
        const qsizetype asked = backend.requestsTo(kDeptPath).size();
        if (!ScreenDriverTables::tapRow(driver, browser->tableView(), dept))
            return nullptr;
        ZQDeptContactViewController* deeper = settled(asked);
        // If nothing was pushed, the browser that was tapped is still on top. Returning null keeps
        // a test from checking the old level as if it were the new one.
        return deeper == browser ? nullptr : deeper;
    }
    ZQDeptContactViewController* settled(qsizetype asked)
    {
        auto* browser = restingTop<ZQDeptContactViewController>();
        // The reply can only be judged after its request has gone out, so the count must pass
        // asked before the header is looked at; a header checked too early might not have begun
        // refreshing.
        if (!browser || !pumpUntil([this, asked] { return backend.requestsTo(kDeptPath).size() > asked; }))
            return nullptr;
        // The list is shown once the header stops refreshing; a slow run
        // answers later than any fixed pause.
        const RefreshHeader* header = browser->tableView()->refreshHeader();
        if (header && !pumpUntil([header] { return !header->isRefreshing(); }))
            return nullptr;
        pump(100);
        return browser;
    }
    static QStringList deptNames(ZQDeptContactViewController* browser)
    {
        QStringList names;
        UITableView* table = browser->tableView();
        // With fewer than two sections there is no department section: section 0 then holds the
        // colleagues, as in 上海一组, and the answer is an empty list.
        if (table->numberOfSections() < 2)
            return names;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (auto* dept = qobject_cast<ZQDeptCell*>(cell(table, row)))
                names.append(dept->DeptName()->text());
        return names;
    }
    // Whether the colleague row showing `name` carries a tick.
    static bool ticked(ZQSelectListViewController* picker, const QString& name)
    {
        UITableView* table = picker->tableView();
        const auto at = ScreenDriverTables::findRowShowing(table, name);
        // A name with no row, or a row of another cell class, also reads as not ticked. The cell
        // helper takes the row first and then the section, the reverse of the index paths used for
        // row heights.
        auto* row = at ? qobject_cast<CRMUserCell*>(cell(table, at->row, at->section)) : nullptr;
        return row && row->signButton()->isSelected();
    }
};

TEST_F(DeptBrowser, AllDepartmentsShowsTheTopOfTheTreeAndADepartmentRowGoesDown)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    ZQDeptContactViewController* top = enter(QStringLiteral("全部部门"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->navigationItem()->title(), QStringLiteral("部门"));
    // The top of the tree is asked for as department 0. last() is the newest request on the path,
    // here the one enter waited for.
    EXPECT_EQ(paramOf(backend.requestsTo(kDeptPath).last()).value(QStringLiteral("deptID")).toString(),
              QStringLiteral("0"));
    // Departments only: still two sections, the colleagues' one empty.
    UITableView* table = top->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(deptNames(top), (QStringList{QStringLiteral("销售中心"), QStringLiteral("市场中心")}));
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), ZQDeptCell::kRowHeight);

    ZQDeptContactViewController* sales = drillInto(top, QStringLiteral("销售中心"));
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->navigationItem()->title(), QStringLiteral("销售中心"));
    EXPECT_EQ(paramOf(backend.requestsTo(kDeptPath).last()).value(QStringLiteral("deptID")).toString(),
              QStringLiteral("10"));
    EXPECT_EQ(deptNames(sales), QStringList{QStringLiteral("华东销售部")});
    // 销售中心 has both kinds of rows, so its one sub-department fills section 0 and its 13 colleagues
    // section 1; {1, 0} on the next line is section 1, row 0, the first colleague.
    EXPECT_EQ(sales->tableView()->numberOfRowsInSection(1), 13);
    EXPECT_EQ(sales->tableView()->rectForRowAtIndexPath({1, 0}).height(), CRMUserCell::kRowHeight);
    driver.screenshot(QStringLiteral("pickers-dept-browser.png"));

    // Without sub-departments the colleagues are the only section.
    ZQDeptContactViewController* east = drillInto(sales, QStringLiteral("华东销售部"));
    ASSERT_NE(east, nullptr);
    ZQDeptContactViewController* shanghai = drillInto(east, QStringLiteral("上海一组"));
    ASSERT_NE(shanghai, nullptr);
    // With the department section gone, the colleagues move up to section 0, so their row height
    // is read at {0, 0}, which was a department row on the upper levels.
    EXPECT_EQ(shanghai->tableView()->numberOfSections(), 1);
    EXPECT_EQ(rowTexts(shanghai->tableView()).size(), 1);
    EXPECT_EQ(shanghai->tableView()->rectForRowAtIndexPath({0, 0}).height(), CRMUserCell::kRowHeight);
    // A single colleague is enough to keep the empty state away.
    EXPECT_EQ(shanghai->tableView()->backgroundView(), nullptr);
}

TEST_F(DeptBrowser, AnEmptyDepartmentShowsTheEmptyState)
{
    ASSERT_NE(open({}), nullptr);
    ZQDeptContactViewController* top = enter(QStringLiteral("全部部门"));
    ASSERT_NE(top, nullptr);
    ZQDeptContactViewController* market = drillInto(top, QStringLiteral("市场中心"));
    ASSERT_NE(market, nullptr);
    // An empty level still reports one section, with no rows in it, and the empty state appears as
    // the table's background view.
    EXPECT_EQ(market->tableView()->numberOfSections(), 1);
    EXPECT_EQ(market->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(market->tableView()->backgroundView(), market->nothingView());
}

TEST_F(DeptBrowser, MyDepartmentOpensTheUsersDepartmentOnceTheListHasToldIt)
{
    ZQCompanyContactListController* book = open({});
    ASSERT_NE(book, nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    // The title stays that of the tapped entry, although department 10 is titled 销售中心 when it is
    // reached through the tree.
    EXPECT_EQ(mine->navigationItem()->title(), QStringLiteral("我的部门"));
    // The browser's own ID and the one it sent must agree on 10, the user's department, and not on
    // the 0 that stands for the top of the tree.
    EXPECT_EQ(mine->deptID(), QStringLiteral("10"));
    EXPECT_EQ(paramOf(backend.requestsTo(kDeptPath).last()).value(QStringLiteral("deptID")).toString(),
              QStringLiteral("10"));
    EXPECT_EQ(deptNames(mine), QStringList{QStringLiteral("华东销售部")});
}

TEST_F(DeptBrowser, ChoicesAboveShowBelowAndBackHandsTheSelectionToTheScreenBelow)
{
    Setup setup;
    // c1 is 李一, who has a row in the user's department, while c10 is 李十, who is listed one level
    // down. The counter and the strip must therefore include a choice that has no row on the
    // screen.
    setup.selected = {person(QStringLiteral("c1")), person(QStringLiteral("c10"))};
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(ticked(mine, QStringLiteral("李一")));
    EXPECT_FALSE(ticked(mine, QStringLiteral("李二")));
    EXPECT_EQ(counter(mine), QStringLiteral("2/9"));
    EXPECT_EQ(pictures(mine), 2);

    ZQDeptContactViewController* east = drillInto(mine, QStringLiteral("华东销售部"));
    ASSERT_NE(east, nullptr);
    EXPECT_TRUE(ticked(east, QStringLiteral("李十")));
    // Un-choose 李十 and choose 李百 down here, then go back.
    ASSERT_TRUE(tapName(east->tableView(), QStringLiteral("李十")));
    ASSERT_TRUE(tapName(east->tableView(), QStringLiteral("李百")));
    EXPECT_EQ(idsOf(east->selectedUsers()), (QStringList{QStringLiteral("c1"), QStringLiteral("c11")}));
    // Each browser works on its own selection: c10 has given way to c11 in the deeper one, while
    // the one below keeps c1 and c10 until clickBack hands the new list over.
    EXPECT_EQ(idsOf(mine->selectedUsers()), (QStringList{QStringLiteral("c1"), QStringLiteral("c10")}));
    east->clickBack();
    ASSERT_EQ(restingTop<ZQDeptContactViewController>(), mine);
    EXPECT_EQ(idsOf(mine->selectedUsers()), (QStringList{QStringLiteral("c1"), QStringLiteral("c11")}));
    // One choice was dropped and one added, 2 - 1 + 1, so the counter reads the same as before;
    // the IDs above are what show the change.
    EXPECT_EQ(counter(mine), QStringLiteral("2/9"));

    // Un-choose 李一 here; back at the address book it is unticked and not counted.
    ASSERT_TRUE(tapName(mine->tableView(), QStringLiteral("李一")));
    mine->clickBack();
    ASSERT_EQ(restingTop<ZQCompanyContactListController>(), book);
    // c11 was chosen two screens below the address book and has come up through two clickBack
    // calls. With c1 gone it is the one choice left, hence 1/9 and one picture.
    EXPECT_EQ(idsOf(book->selectedUsers()), QStringList{QStringLiteral("c11")});
    EXPECT_FALSE(ticked(book, QStringLiteral("李一")));
    EXPECT_TRUE(ticked(book, QStringLiteral("李百")));
    EXPECT_EQ(counter(book), QStringLiteral("1/9"));
    EXPECT_EQ(pictures(book), 1);
    // Going back moves the selection between screens but delivers nothing to the opener; that
    // takes a submit or a single choice, as in the next two tests.
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(DeptBrowser, SubmitTwoLevelsDownReturnsToTheAddressBookAndDeliversEverythingOnce)
{
    Setup setup;
    setup.selected = {person(QStringLiteral("n1"))};
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    ZQDeptContactViewController* top = enter(QStringLiteral("全部部门"));
    ASSERT_NE(top, nullptr);
    ZQDeptContactViewController* sales = drillInto(top, QStringLiteral("销售中心"));
    ASSERT_NE(sales, nullptr);
    ASSERT_TRUE(tapName(sales->tableView(), QStringLiteral("李二")));
    ZQDeptContactViewController* east = drillInto(sales, QStringLiteral("华东销售部"));
    ASSERT_NE(east, nullptr);
    ASSERT_TRUE(tapName(east->tableView(), QStringLiteral("李十")));
    // The preset n1, 李二 from the level above and 李十 from this one make 1 + 1 + 1 = 3, so each
    // deeper browser must start from the selection of the one above it.
    EXPECT_EQ(counter(east), QStringLiteral("3/9"));
    driver.screenshot(QStringLiteral("pickers-dept-browser-strip.png"));
    ASSERT_TRUE(tapSubmit(east));
    ASSERT_EQ(results.size(), 1);
    // The preset comes first and the taps follow in the order they were made, across levels.
    EXPECT_EQ(results.first(), (QStringList{QStringLiteral("n1"), QStringLiteral("c2"), QStringLiteral("c10")}));
    // Three browsers were stacked over the address book, and the submit in the deepest one must
    // bring the address book back past all of them.
    EXPECT_EQ(restingTop<ZQCompanyContactListController>(), book);
    // Leaves time for a second delivery to turn up before the count is checked again.
    pump(100);
    EXPECT_EQ(results.size(), 1);
}

TEST_F(DeptBrowser, ASingleChoiceInABrowserClosesItAndReachesTheOpenerOnce)
{
    Setup setup;
    setup.single = true;
    ZQCompanyContactListController* book = open(setup);
    ASSERT_NE(book, nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    // A QPointer turns null when its object is destroyed, so the wait below shows that the browser
    // was freed and not merely taken off the screen.
    QPointer<ZQDeptContactViewController> alive(mine);
    EXPECT_EQ(mine->iTableFooterView() != nullptr, true);
    ASSERT_TRUE(tapName(mine->tableView(), QStringLiteral("李三")));
    // The tap on the row completes the choice by itself; no submit is pressed.
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first(), QStringList{QStringLiteral("c3")});
    EXPECT_EQ(restingTop<ZQCompanyContactListController>(), book);
    EXPECT_TRUE(pumpUntil([&alive] { return alive.isNull(); }));
    EXPECT_EQ(results.size(), 1);
}

TEST_F(DeptBrowser, TheLimitOfNineHoldsInABrowser)
{
    Setup setup;
    // Starting at the limit makes the next tap the tenth choice.
    setup.selected = nineChosen();
    ASSERT_NE(open(setup), nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(counter(mine), QStringLiteral("9/9"));
    ASSERT_TRUE(tapName(mine->tableView(), QStringLiteral("bob")));
    // The refusal may be shown as a toast or as an alert; either one ends the wait.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("最多允许9个人！")) ||
                                          driver.alertMessage() == QStringLiteral("最多允许9个人！"); }));
    EXPECT_FALSE(ticked(mine, QStringLiteral("bob")));
    EXPECT_EQ(pictures(mine), 9);
    // The limit blocks adding, not removing: un-choosing 李五 takes 9/9 down to 8/9 and drops a
    // picture.
    ASSERT_TRUE(tapName(mine->tableView(), QStringLiteral("李五")));
    EXPECT_EQ(counter(mine), QStringLiteral("8/9"));
    EXPECT_EQ(pictures(mine), 8);
}

TEST_F(DeptBrowser, InDirectoryModeAColleagueOpensTheProfileAndNoStripShows)
{
    Setup setup;
    // With choosing and the limit both off, the address book acts as a plain directory, and the
    // browsers opened from it must follow.
    setup.forSelect = false;
    setup.limit = false;
    ASSERT_NE(open(setup), nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->iTableFooterView(), nullptr);
    // Row 0 of section 1 is the first colleague. Directory mode shows colleagues in this cell
    // class and not in the CRMUserCell that ticked looks for.
    EXPECT_NE(qobject_cast<ZQContactListCell*>(cell(mine->tableView(), 0, 1)), nullptr);
    driver.screenshot(QStringLiteral("pickers-dept-browser-directory.png"));
    ZQDeptContactViewController* east = drillInto(mine, QStringLiteral("华东销售部"));
    ASSERT_NE(east, nullptr);
    // The tap is made in the second browser, so the profile opens only if directory mode was
    // passed down with the drill.
    ASSERT_TRUE(tapName(east->tableView(), QStringLiteral("李百")));
    auto* profile = crmTopIs<ZQProfileViewController>();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->user(), nullptr);
    EXPECT_EQ(profile->user()->property("ID").toString(), QStringLiteral("c11"));
}

TEST_F(DeptBrowser, AFailedRequestKeepsTheRowsAndALateReplyOfAClosedBrowserIsDropped)
{
    ASSERT_NE(open({}), nullptr);
    ZQDeptContactViewController* mine = enter(QStringLiteral("我的部门"));
    ASSERT_NE(mine, nullptr);
    const int rows = mine->tableView()->numberOfRowsInSection(1);
    // Without rows to begin with, a browser that cleared its list on failure would pass as well.
    ASSERT_GT(rows, 0);
    // Armed after the first reply has landed, so that the failure falls on the refresh.
    crm.failNext(kDeptPath);
    const qsizetype asked = backend.requestsTo(kDeptPath).size();
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, mine->tableView()));
    ASSERT_TRUE(pumpUntil([this, asked] { return backend.requestsTo(kDeptPath).size() > asked; }));
    // The wait above ends when the request is recorded; the pause lets the failed reply reach the
    // table.
    pump(200);
    EXPECT_EQ(mine->tableView()->numberOfRowsInSection(1), rows);

    // A reply that comes after the browser closed reaches nothing.
    FakeHold* late = backend.hold(kDeptPath);
    QPointer<ZQDeptContactViewController> alive(mine);
    mine->requestDeptContact();
    mine->clickBack();
    ASSERT_TRUE(pumpUntil([&alive] { return alive.isNull(); }));
    ASSERT_TRUE(late->waitHeld());
    late->release();
    ASSERT_TRUE(waitIdle());
    // The late reply must leave the client able to come to rest with the address book on top.
    EXPECT_NE(restingTop<ZQCompanyContactListController>(), nullptr);
}

} // namespace
