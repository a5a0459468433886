// The deal list and the deals of a customer or contact in the whole client,
// against the fake back end: requests, paging, scopes, search and rows.
#include "CrmAppTest.h"
#include "ScreenDriverTables.h"
#include "ScriptedReplyData.h"
#include "ToastLog.h"
#include "crm/ZQCrmViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "deals/ZQBusinessListViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/Keyboard.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The request log, the holds and the scripted failures of the back end are all addressed by path,
// so these are the keys the tests use. The two related paths appear only in the RelatedDeals
// tests.
const QString kDealList = QString::fromLatin1(CrmModel::kDealListPath);
const QString kAccountDeals = QString::fromLatin1(CrmModel::kAccountDealsPath);
const QString kContactDeals = QString::fromLatin1(CrmModel::kContactDealsPath);

// The tests compare "conds" as a whole JSON array, so an entry must match key for key. An
// additional or missing field in the request fails the test just as a wrong value does.
QJsonObject ownerCondition(const QString& id)
{
    return QJsonObject{{"Name", "OwnerID"}, {"Operator", "3"}, {"Value1", id}};
}
// Unlike the owner's condition this one carries operator "19", and Value1 is the typed text
// unchanged.
QJsonObject nameCondition(const QString& text)
{
    return QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", text}};
}

// Tests give the back end its deals first and open the screen after, because opening already sends
// the request for page one. Once a list has loaded, a test notes sent() and then waits for request
// number before + 1, so earlier requests do not have to be counted by hand.
class DealList : public CrmAppTest {
protected:
    // Walks the way a user does: sign in, CRM tab, tap on the deals entry. The sign-in is skipped
    // when a main screen is already there. A step that fails gives a null pointer, so callers
    // assert on the result before they use it.
    ZQBusinessListViewController* openDeals(const QString& phone = kManager)
    {
        if (!mainScreen())
            signIn(phone);
        if (!openCrmTab() || !driver.tap(QStringLiteral("生意")))
            return nullptr;
        return crmTopIs<ZQBusinessListViewController>();
    }
    // A list of another variant pushed by its registered name, as the profile will.
    ZQBusinessListViewController* pushList(quint64 variant, const QString& id = {})
    {
        if (!mainScreen())
            signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* list = ResourceRegistry::shared().make<ZQBusinessListViewController>();
        if (!list)
            return nullptr;
        // These must be set before the push, since the very first request depends on them: variant
        // 1 asks for scope "1", variant 2 for scope "2" with ID as the owner condition.
        list->setProperty("iBusinessType", variant);
        list->setProperty("ID", id);
        list->setProperty("title", variant == 1 ? QStringLiteral("我的生意") : QStringLiteral("张三的生意"));
        crmNavigation()->pushViewController(list, false);
        // The push is not animated, but the screen counts as open only once the navigation reports
        // it on top. On a timeout the caller gets null rather than a screen that is not shown.
        return pumpUntil([this, list] { return crmTop() == list; }) ? list : nullptr;
    }
    // A template because the deal list and the related list are used through their own types. The
    // count must match exactly and includes the fixed row of a search, so two found deals are
    // waited for as 3. A table that already has that many rows passes at once, so this alone does
    // not prove that a reload took place.
    template <typename Screen>
    bool waitForRows(Screen* list, int rows)
    {
        return pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == rows; });
    }
    // Here n counts from one over the logged requests of that path, across screens, until the log
    // is cleared. The result is empty when the request does not come within the bound.
    std::optional<QJsonObject> nthParam(const QString& path, int n)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(path, EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
    }
    // Counts requests that have arrived, answered or not, so held ones are included.
    int sent(const QString& path = kDealList) const { return int(backend.requestsTo(path).size()); }
    // The first lines of the rows ("" for the search's fixed row).
    static QStringList shownNames(UITableView* table)
    {
        QStringList names;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            // The cast gives null for a row that is not a deal cell. Such a row still adds an
            // empty string, so that an index in the result stays the row number: a search for
            // "abc" with one match gives "" at 0 and the deal at 1.
            auto* c = qobject_cast<ZQBusinessListCell*>(cell(table, row));
            names.append(c ? c->iNameLabel()->text() : QString());
        }
        return names;
    }
    // Both halves are needed: the list's own empty view must be the one behind the table, and it
    // must carry the right picture. The images inside the wrappers are compared, not the wrappers.
    static bool showsEmptyPicture(ZQBusinessListViewController* list)
    {
        return list->tableView()->backgroundView() == list->nothingView() &&
               list->nothingView()->iMageView()->image().image() ==
                   UIImage::imageNamed(QStringLiteral("img_88")).image();
    }
    // Serves as the sign that a first-page request is over. After a failed or dropped answer there
    // may be no change in the rows to wait for, so tests wait for the header to stop and then
    // check that nothing moved.
    bool headerSpins(ZQListViewController* list) const { return list->tableView()->refreshHeader()->isRefreshing(); }
};

TEST_F(DealList, TheFirstPageAsksAllDealsNewestFirstAndTheNextPageCarriesItsTimestamp)
{
    // 49 deals make one full page of 25 and a short one of 24, which covers both states of the
    // pull-up.
    crm.setDeals(CrmModel::numberedDeals(49));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    const QJsonObject first = *nthParam(kDealList, 1);
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_EQ(first.value("sortAttr").toString(), "DiscoverDate");
    EXPECT_EQ(first.value("sortDir").toString(), "desc");
    // There is no timestamp to send yet. The list keeps one from the first reply and sends it back
    // with page two, as "dts1" below.
    EXPECT_FALSE(first.contains("timestamp"));
    EXPECT_FALSE(first.contains("rowsPerPage"));
    EXPECT_EQ(shownNames(list->tableView()).value(0), QStringLiteral("生意01 | 未开始"));
    // 25 rows leave the pull-up active.
    EXPECT_FALSE(list->tableView()->refreshFooter()->isNoMoreData());
    // currentPage is the page to ask for next, not the last one loaded: 2 after page one, 3 after
    // page two.
    EXPECT_EQ(list->currentPage, 2);

    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    const QJsonObject second = *nthParam(kDealList, 2);
    EXPECT_EQ(second.value("page").toString(), "2");
    EXPECT_EQ(second.value("timestamp").toString(), "dts1");
    EXPECT_EQ(second.value("dbFlag").toString(), "1");
    ASSERT_TRUE(waitForRows(list, 49));
    EXPECT_EQ(list->currentPage, 3);
    // 24 rows stop it.
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-list.png")).isEmpty());
}

TEST_F(DealList, TheMenuRowsSetTheirScopesAndTheShownRowOnlyClosesTheMenu)
{
    // Every deal of the list of all is on one of the other three.
    auto deals = CrmModel::numberedDeals(3);
    // Each deal gets a scope of its own, so a scope's answer holds exactly one deal and the first
    // row tells which answer is on screen.
    deals[0].scopes = {"1"};
    deals[1].scopes = {"4"};
    deals[2].scopes = {"2"};
    crm.setDeals(deals);
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    pump(100);
    struct Case {
        QString row;
        QString scope;
        QString name;
    };
    // The order matters. The list opens on "全部生意", and choosing the row already shown sends
    // nothing, so that row cannot come first. Coming last, it also brings the list back to scope
    // "7" for the check after the loop.
    const QList<Case> cases = {{"我负责的生意", "1", "生意01"},
                               {"我参与的生意", "4", "生意02"},
                               {"我下属的生意", "2", "生意03"},
                               {"全部生意", "7", "生意01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const int before = sent();
        ASSERT_TRUE(chooseScopeRow(list->titleButton(), c.row));
        // Waiting for number before + 1 ties the parameters to this choice. The last request in
        // the log could still be the one from the case before.
        const std::optional<QJsonObject> asked = nthParam(kDealList, before + 1);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->value("scope").toString(), c.scope);
        EXPECT_EQ(asked->value("page").toString(), "1");
        EXPECT_FALSE(asked->contains("timestamp"));
        EXPECT_FALSE(asked->contains("sub"));
        EXPECT_EQ(list->titleButton()->currentTitle(), c.row);
        ASSERT_TRUE(pumpUntil([&] { return shownNames(list->tableView()).value(0).startsWith(c.name); }));
    }
    pump(100);
    const int before = sent();
    ASSERT_TRUE(chooseScopeRow(list->titleButton(), QStringLiteral("全部生意")));
    ASSERT_TRUE(pumpUntil([&] { return !list->isTypeChooseOpen(); }));
    // No request is expected, so there is no event to wait for. The pause gives an unwanted one
    // time to reach the log before the counts are compared.
    pump(200);
    EXPECT_EQ(sent(), before);
    EXPECT_EQ(list->scope, QStringLiteral("7"));
}

TEST_F(DealList, ADepartmentTitlesTheListAndGoesAsSubWithoutScopeNeverFromTheCache)
{
    auto deals = CrmModel::numberedDeals(3);
    // Only the third deal belongs to department 11, so one row means the filtered answer and three
    // rows would mean the page of all deals.
    deals[2].deptId = QStringLiteral("11");
    crm.setDeals(deals);
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    // The second round starts with the department already chosen. It shows that this menu row,
    // unlike the row of the shown scope, works again: the picker opens and the same department
    // sends a new request.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Also while a department is the filter, the row opens the picker at the top.
        ASSERT_TRUE(chooseScopeRow(list->titleButton(), QStringLiteral("按部门查看")));
        auto* picker = crmTopIs<ZQSDeptContactViewController>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->deptID(), QStringLiteral("0"));
        const int before = sent();
        // The department is built by hand and given to the picker's callback, which takes the
        // place of tapping through the picker's own lists. The callback also has to bring the deal
        // list back to the top.
        auto department = std::make_shared<ZQFrontPageParamSubModel>();
        department->setType(QStringLiteral("2"));
        department->setID(QStringLiteral("11"));
        department->setName(QStringLiteral("华东销售部"));
        picker->selectSubBlock()(department);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
        EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("华东销售部"));
        const std::optional<QJsonObject> asked = nthParam(kDealList, before + 1);
        ASSERT_TRUE(asked);
        // A department replaces the scope instead of narrowing it: the request has "sub" and no
        // "scope" key at all.
        EXPECT_FALSE(asked->contains("scope"));
        EXPECT_EQ(asked->value("sub").toObject().value("ID").toString(), "11");
        // Only the department's deal shows, never the cached page of all deals.
        ASSERT_TRUE(waitForRows(list, 1));
        EXPECT_EQ(shownNames(list->tableView()), QStringList{QStringLiteral("生意03 | 销售跟进")});
    }
}

TEST_F(DealList, MyDealsSwitchSegmentsAndAnotherUsersDealsCarryTheOwner)
{
    auto deals = CrmModel::numberedDeals(3);
    // Scopes "1" and "4" feed the two segments of the first list. The third deal has both scope
    // "2" and owner u9, which is what the second list asks for, so each view has exactly one row
    // to show.
    deals[0].scopes = {"1"};
    deals[1].scopes = {"4"};
    deals[2].scopes = {"2"};
    deals[2].ownerId = QStringLiteral("u9");
    crm.setDeals(deals);
    auto* mine = pushList(1);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->title(), QStringLiteral("我的生意"));
    // This variant has a plain title and no scope menu; the scope is changed with the segments in
    // the table header.
    EXPECT_EQ(mine->titleButton(), nullptr);
    ASSERT_TRUE(waitForRows(mine, 1));
    EXPECT_EQ(nthParam(kDealList, 1)->value("scope").toString(), "1");
    ASSERT_TRUE(driver.tap(QStringLiteral("我参与")));
    EXPECT_EQ(nthParam(kDealList, 2)->value("scope").toString(), "4");
    ASSERT_TRUE(pumpUntil([&] { return shownNames(mine->tableView()).value(0).startsWith("生意02"); }));

    // After a search the segments come back as they were, and reload their scope.
    ASSERT_TRUE(driver.tap(mine->searchItem()->customView()));
    // The segments are the table's header view, and search mode takes them away. That is why the
    // test later looks for them in the same place again.
    EXPECT_EQ(mine->tableView()->tableHeaderView(), nullptr);
    ASSERT_TRUE(driver.type(mine->mySearchBar()->searchField(), QStringLiteral("生意")));
    mine->searchBarCancelButtonClicked(mine->mySearchBar());
    // Typing filters the loaded rows without a request, so the third request can only come from
    // the cancel. Its scope is "4", that of the second segment, and not the "1" the list started
    // with.
    EXPECT_EQ(nthParam(kDealList, 3)->value("scope").toString(), "4");
    auto* segments = qobject_cast<WJSegmentedControl*>(mine->tableView()->tableHeaderView());
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    crmNavigation()->popViewController(false);
    pump(50);

    auto* theirs = pushList(2, QStringLiteral("u9"));
    ASSERT_NE(theirs, nullptr);
    ASSERT_TRUE(waitForRows(theirs, 1));
    // The log runs on across screens: the first list made three requests, so the first one of this
    // list is number 4.
    const QJsonObject asked = *nthParam(kDealList, 4);
    EXPECT_EQ(asked.value("scope").toString(), "2");
    EXPECT_EQ(asked.value("conds").toArray(), QJsonArray{ownerCondition("u9")});
    // Its server search keeps the owner, first, beside the name.
    ASSERT_TRUE(driver.tap(theirs->searchItem()->customView()));
    ASSERT_TRUE(driver.type(theirs->mySearchBar()->searchField(), QStringLiteral("生意")));
    ASSERT_TRUE(driver.pressReturn(theirs->mySearchBar()->searchField()));
    const QJsonObject search = *nthParam(kDealList, 5);
    EXPECT_EQ(search.value("scope").toString(), "2");
    // Array equality respects order, so this also fixes the owner's place before the name. The
    // additional parentheses are needed because the macro would otherwise split its arguments at
    // the comma between the braces.
    EXPECT_EQ(search.value("conds").toArray(), (QJsonArray{ownerCondition("u9"), nameCondition("生意")}));
}

TEST_F(DealList, AnEmptyFirstPageShowsThePictureAndNoMoreData)
{
    // No deals are given to the back end here, so the first page comes back empty.
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kDealList));
    // With zero rows before and after the answer, the row count cannot tell that the reply has
    // been handled. The header coming to rest can.
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    pump(50);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(showsEmptyPicture(list));
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-empty.png")).isEmpty());
}

TEST_F(DealList, AFailedPullDownKeepsRowsPageAndTimestamp)
{
    auto deals = CrmModel::numberedDeals(30);
    // A list of variant 2 asks for scope "2" and one owner. All 30 deals are given both, so they
    // all match and the first page is full.
    for (CrmModel::Deal& d : deals) {
        d.ownerId = QStringLiteral("u9");
        d.scopes = {QStringLiteral("2")};
    }
    crm.setDeals(deals);
    auto* list = pushList(2, QStringLiteral("u9"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    const QString stamp = list->timestamp;
    crm.failNext(kDealList);
    // Calls the reload directly with an empty notification, so the request is for page one again
    // while 25 rows are on screen.
    list->refreshData(Notification{});
    ASSERT_TRUE(backend.waitForRequest(kDealList, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    pump(50);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 25);
    // Had the reload reset its state before the answer came, the page would be back at 1 and the
    // stamp lost, and the next pull-up would not continue below the 25 rows that are still shown.
    EXPECT_EQ(list->currentPage, 2);
    EXPECT_EQ(list->timestamp, stamp);
}

TEST_F(DealList, AFailedScopeChangeLeavesAnEmptyListUnderTheNewTitle)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    auto* all = openDeals();
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(waitForRows(all, 25));
    const int before = sent();
    crm.failNext(kDealList);
    ASSERT_TRUE(chooseScopeRow(all->titleButton(), QStringLiteral("我负责的生意")));
    ASSERT_TRUE(backend.waitForRequest(kDealList, EventPump::kBoundMs, before + 1));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(all); }));
    // This differs from a failed pull-down, which keeps its rows. Here the old rows belong to
    // another scope and would be wrong under the new title, so they are gone even though no new
    // ones came.
    EXPECT_EQ(all->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(all->titleButton()->currentTitle(), QStringLiteral("我负责的生意"));
}

TEST_F(DealList, ASlowReplyOfTheScopeBeforeChangesNothingAndTheHeaderFollowsTheNewest)
{
    auto deals = CrmModel::numberedDeals(3);
    // One deal in scope "1" against three in the list of all: the row count tells the two held
    // answers apart.
    deals[0].scopes = {"1"};
    crm.setDeals(deals);
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    const int before = sent();
    // The pull-down's answer is held until the scope's has come.
    FakeHold* answers = backend.hold(kDealList);
    list->refreshData(Notification{});
    // Waiting until the first answer is held fixes the order. The pull-down's answer is at index 0
    // and the scope's at index 1, which the release below relies on.
    ASSERT_TRUE(answers->waitHeld(1));
    ASSERT_TRUE(chooseScopeRow(list->titleButton(), QStringLiteral("我负责的生意")));
    ASSERT_TRUE(answers->waitHeld(2));
    ASSERT_EQ(sent(), before + 2);
    EXPECT_TRUE(headerSpins(list));
    // The newer answer goes out first, by its index counted from zero. The header must stop with
    // it although the older request is still open.
    answers->releaseOne(1);
    ASSERT_TRUE(waitForRows(list, 1));
    EXPECT_FALSE(headerSpins(list));
    answers->release();
    ASSERT_TRUE(waitIdle());
    // The late answer would bring three rows. One row after everything is idle shows that it was
    // dropped.
    EXPECT_EQ(shownNames(list->tableView()), QStringList{QStringLiteral("生意01 | 未开始")});
    EXPECT_EQ(list->scope, QStringLiteral("1"));
}

TEST_F(DealList, APageTwoAnsweredAfterAPullDownIsDropped)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    const int before = sent();
    // Page two is held until the pull-down has been answered.
    FakeHold* answers = backend.hold(kDealList);
    // Starts the pull-up directly. Page two of 30 deals would add the last 5 rows.
    list->tableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(answers->waitHeld(1));
    list->refreshData(Notification{});
    ASSERT_TRUE(answers->waitHeld(2));
    ASSERT_EQ(sent(), before + 2);
    answers->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    answers->release();
    ASSERT_TRUE(waitIdle());
    // Had the late page two been appended, there would be 30 rows and currentPage would be 3. Both
    // stand where the pull-down's page one left them.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 25);
    EXPECT_EQ(list->currentPage, 2);
}

TEST_F(DealList, TypingFiltersLoadedRowsAndTheSearchKeyAsksTheServer)
{
    auto deals = CrmModel::numberedDeals(3);
    // The new name lets "abc" test that upper and lower case are treated alike, and it takes this
    // deal out of later searches for "生意".
    deals[1].name = QStringLiteral("ABC销售");
    crm.setDeals(deals);
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    pump(100);
    const int before = sent();
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    EXPECT_EQ(list->mySearchBar()->placeholder(), QStringLiteral("搜索生意"));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("abc")));
    // Two rows: the fixed row at the top and the one deal that matches.
    ASSERT_TRUE(waitForRows(list, 2));
    auto* nothing = qobject_cast<ZQCRMNothingCell*>(cell(list->tableView(), 0));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->label()->text(), QStringLiteral("没有需要的生意？"));
    EXPECT_EQ(shownNames(list->tableView()).value(1), QStringLiteral("ABC销售 | 初期沟通"));
    EXPECT_FALSE(list->tableView()->backgroundView());
    // An emptied field matches nothing.
    list->mySearchBar()->setText(QString());
    // The text is set from code, so the delegate method is called by hand with the same empty
    // text.
    list->textDidChange(list->mySearchBar(), QString());
    // Only the fixed row is left. The picture for an empty list shows all the same, so it depends
    // on the matches and not on the number of rows in the table.
    ASSERT_TRUE(waitForRows(list, 1));
    EXPECT_TRUE(showsEmptyPicture(list));
    // Covers everything typed so far: filtering works on loaded rows and sends nothing.
    EXPECT_EQ(sent(), before);

    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("生意")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    EXPECT_EQ(driver.toastText(), QStringLiteral("搜索全部生意……"));
    const QJsonObject search = *nthParam(kDealList, before + 1);
    EXPECT_EQ(search.value("page").toString(), "1");
    EXPECT_EQ(search.value("scope").toString(), "7");
    EXPECT_EQ(search.value("dbFlag").toString(), "1");
    // A search on the server starts its own paging at page 1, so the timestamp of the list before
    // must not go along, although the scope does.
    EXPECT_FALSE(search.contains("timestamp"));
    EXPECT_EQ(search.value("conds").toArray(), QJsonArray{nameCondition("生意")});
    // The fixed row and two deals. The renamed one no longer contains the searched text.
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-search-results.png")).isEmpty());

    // The fixed row's button leaves the search and opens an empty deal form.
    nothing = qobject_cast<ZQCRMNothingCell*>(cell(list->tableView(), 0));
    ASSERT_NE(nothing, nullptr);
    ASSERT_TRUE(driver.tap(nothing->button()));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(list->searching);
    EXPECT_TRUE(form->canNotSlideToPop());
    // Opened from here the form knows no customer and no existing deal. From a customer's list the
    // customer is passed along instead.
    EXPECT_TRUE(form->iCustomerDic.isEmpty());
    EXPECT_TRUE(form->ID.isEmpty());
}

TEST_F(DealList, ATappedRowOpensTheDealAndLooksAsBeforeAfterHalfASecond)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    auto* row = qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 1));
    ASSERT_NE(row, nullptr);
    const QString before = row->iNameLabel()->text();
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(0, 1)));
    auto* detail = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // Rows count from zero, so row 1 is the second deal, b02.
    EXPECT_EQ(detail->ID, QStringLiteral("b02"));
    // Longer than the half second after which the row should have lost its highlight. The same
    // cell object is checked before and after.
    pump(700);
    EXPECT_EQ(row->iNameLabel()->text(), before);
    EXPECT_FALSE(row->iPriceLabel()->isHighlighted());
    EXPECT_FALSE(row->iCompanyNameLabel()->isHighlighted());
    EXPECT_FALSE(row->isSelected());
}

TEST_F(DealList, TheNoticesAndTheAddButton)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    pump(100);
    // This list reloads from page one on both notices, while the related list below follows only
    // the first of them.
    for (const QString& notice : {QStringLiteral("changeBusiness"), QStringLiteral("changeBusinessStage")}) {
        SCOPED_TRACE(notice.toStdString());
        const int before = sent();
        NotificationCenter::defaultCenter().post(notice);
        const std::optional<QJsonObject> asked = nthParam(kDealList, before + 1);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->value("page").toString(), "1");
        // Waits for the reload to end, so that the next notice meets an idle list and its request
        // is counted on its own.
        ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    }
    ASSERT_TRUE(driver.tap(list->addItem()->customView()));
    auto* form = crmTopIs<ZQCreatBusiInputViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->canNotSlideToPop());
}

TEST_F(DealList, AStatusBarTapReloadsKeepingScopeAndSearchMode)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    const int before = sent();
    ASSERT_TRUE(UIScrollView::scrollToTopInView(list->view()));
    const std::optional<QJsonObject> asked = nthParam(kDealList, before + 1);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->value("page").toString(), "1");
    EXPECT_EQ(asked->value("scope").toString(), "7");
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));

    // In search mode the reload leaves the search as it is.
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("生意")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    ASSERT_TRUE(waitForRows(list, 4));
    ASSERT_TRUE(list->searching);
    ASSERT_TRUE(UIScrollView::scrollToTopInView(list->view()));
    // Number before + 3: the first status bar tap was one, the search two, and this tap is the
    // third.
    ASSERT_TRUE(backend.waitForRequest(kDealList, EventPump::kBoundMs, before + 3));
    ASSERT_TRUE(pumpUntil([&] { return !headerSpins(list); }));
    EXPECT_TRUE(list->searching);
    // The fixed row and the three found deals, as before the tap. A reload that left the search
    // would show 3 rows.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 4);
}

TEST_F(DealList, TheKeyboardShrinksTheTableByItsEndHeight)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    pump(300);
    const QRectF full(0, 0, 320, list->view()->bounds().height());
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const QString endKey = QString::fromLatin1(Keyboard::kFrameEndUserInfoKey);
    // Only the height of the end frame matters to the table: 300 is taken off its full height. No
    // event loop runs between the post and the check, so the new frame has to be set while the
    // notice is being delivered.
    centre.post(QString::fromLatin1(Keyboard::kWillShowNotification), {}, {{endKey, QRectF(0, 268, 320, 300)}});
    EXPECT_EQ(list->tableView()->frame(), QRectF(0, 0, 320, full.height() - 300));
    // The end frame is still 300 high here, but it lies at 568. The table must go back to its full
    // height without subtracting anything.
    centre.post(QString::fromLatin1(Keyboard::kWillHideNotification), {}, {{endKey, QRectF(0, 568, 320, 300)}});
    EXPECT_EQ(list->tableView()->frame(), full);
}

// --- The row -------------------------------------------------------------------

TEST_F(DealList, TheRowShowsNameStageCustomerAndTheAmountOfItsForm)
{
    struct Case {
        QString name;
        QString stage;
        quint64 form;
        bool homePage;
        QString first;
        QString second;
        QString amount;
    };
    // Stage "5" shows the actual amount and the other stages here the planned one, while the home
    // page row shows the paid amount. An empty stage reads "未开始"; an unknown one such as "7" has
    // no text, and the separator goes with it. Form 1 keeps the name alone on the first line and
    // puts the stage where the customer stood.
    const QList<Case> cases = {
        {"年度采购", "2", 0, false, "年度采购 | 销售跟进", "客户01", "plan"},
        {"年度采购", "5", 0, false, "年度采购 | 赢单", "客户01", "actual"},
        {"年度采购", "6", 0, true, "年度采购 | 输单", "客户01", "paid"},
        {"年度采购", "", 0, false, "年度采购 | 未开始", "客户01", "plan"},
        {"年度采购", "7", 0, false, "年度采购", "客户01", "plan"},
        {"a\nb", "1", 0, false, "a b | 初期沟通", "客户01", "plan"},
        {"年度采购", "2", 1, false, "年度采购", "销售阶段：销售跟进", "plan"},
        {"年度采购", "5", 1, false, "年度采购", "销售阶段：赢单", "actual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + c.stage).toStdString());
        auto deal = std::make_shared<ZQBuinessListModel>();
        deal->setID(QStringLiteral("b1"));
        deal->setName(c.name);
        deal->setStage(c.stage);
        auto customer = std::make_shared<ZQCustomerModel>();
        customer->setName(QStringLiteral("客户01"));
        deal->setAccountID(customer);
        deal->setAmountPlanDisplay(QStringLiteral("plan"));
        deal->setAmountDisplay(QStringLiteral("actual"));
        deal->setPaymentAmountDisplay(QStringLiteral("paid"));
        // No table owns this row, so the test has to delete it.
        std::unique_ptr<ZQBusinessListCell> row(ZQBusinessListCell::load());
        ASSERT_NE(row, nullptr);
        // Must be set before the deal is handed over, because the texts are laid out for the form
        // at that moment.
        row->iBusinessType = c.form;
        if (c.homePage)
            row->homePageHandleData(deal);
        else
            row->cellForDataSource(deal);
        EXPECT_EQ(row->iNameLabel()->text(), c.first);
        EXPECT_EQ(row->iCompanyNameLabel()->text(), c.second);
        EXPECT_EQ(row->iPriceLabel()->text(), c.amount);
        // The line break is replaced in the deal itself and not only in the label, so whoever
        // reads the name afterwards gets "a b" too.
        EXPECT_FALSE(deal->Name().contains('\n'));
    }
}

TEST_F(DealList, TheFirstLineDrawsTheNameLargeAndTheStageSmallAndGrey)
{
    std::unique_ptr<ZQBusinessListCell> row(ZQBusinessListCell::load());
    ASSERT_NE(row, nullptr);
    row->changeLabel(QStringLiteral("年度采购"), QStringLiteral("销售跟进"));
    const NSAttributedString line = row->iNameLabel()->attributedText();
    ASSERT_EQ(line.string(), QStringLiteral("年度采购 | 销售跟进"));
    const auto name = line.attributesAt(0);
    EXPECT_EQ(NSAttributedString::colorOf(name), Style::colorFromHex(QStringLiteral("#231815")));
    EXPECT_EQ(NSAttributedString::fontOf(name)->pointSizeF(), Style::systemFont(15).pointSizeF());
    // The name has four characters, at 0 to 3, so index 4 is the space that begins " | 销售跟进". The
    // separator therefore shares the small grey style of the stage, and the last character is
    // checked to see that the style runs to the end.
    const auto stage = line.attributesAt(4);
    EXPECT_EQ(NSAttributedString::colorOf(stage), Style::colorFromHex(QStringLiteral("#999999")));
    EXPECT_EQ(NSAttributedString::fontOf(stage)->pointSizeF(), Style::systemFont(12).pointSizeF());
    EXPECT_EQ(NSAttributedString::colorOf(line.attributesAt(line.length() - 1)),
              Style::colorFromHex(QStringLiteral("#999999")));
    EXPECT_EQ(ZQBusinessListCell::kRowHeight, 61);
}

TEST_F(DealList, EveryStageShowsInTheList)
{
    // Seven numbered deals go through the stages in turn, from "未开始" on the first to "输单" on the
    // seventh.
    crm.setDeals(CrmModel::numberedDeals(7));
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 7));
    const QStringList names = shownNames(list->tableView());
    EXPECT_EQ(names.value(6), QStringLiteral("生意07 | 输单"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-every-stage.png")).isEmpty());
    ASSERT_TRUE(driver.tap(list->titleButton()));
    ASSERT_TRUE(pumpUntil([&] { return list->isTypeChooseOpen(); }));
    pump(300);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-menu-open.png")).isEmpty());
}

TEST_F(DealList, ALongNameGivesWayToTheWholeStage)
{
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(2);
    deals[0].name = QStringLiteral("华东区域年度集中采购项目第二期");
    deals[0].stage = QStringLiteral("2");
    deals[1].name = QStringLiteral("短名");
    deals[1].stage = QStringLiteral("2");
    crm.setDeals(deals);
    auto* list = openDeals();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 2));
    const QString stage = QStringLiteral(" | %1").arg(ZQBusinessListCell::stageText(QStringLiteral("2")));
    // Guards the check below: with an empty stage text the line would only have to end in the bare
    // separator, and the test would prove little.
    ASSERT_FALSE(stage.endsWith(QStringLiteral("| ")));
    struct Case {
        QString name;
        bool cut;
    } cases[] = {{deals[0].name, true}, {deals[1].name, false}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto* c = qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), row));
        ASSERT_NE(c, nullptr);
        const QString shown = c->iNameLabel()->text();
        EXPECT_TRUE(shown.endsWith(stage)) << shown.toStdString();
        // Takes the stage off the end, so what remains is the name as shown, cut or whole.
        const QString name = shown.chopped(stage.size());
        if (cases[row].cut) {
            // A cut name ends in one ellipsis character. Without it the rest must be the beginning
            // of the full name, so text may be lost only at the end.
            EXPECT_TRUE(name.endsWith(QChar(0x2026)));
            EXPECT_TRUE(cases[row].name.startsWith(name.chopped(1)));
        } else {
            EXPECT_EQ(name, cases[row].name);
        }
        // The whole line fits the label, so nothing more is cut when drawn.
        EXPECT_LE(c->iNameLabel()->sizeThatFits(QSizeF(1000, 22)).width(), c->iNameLabel()->frame().width());
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-long-name.png")).isEmpty());
}

// --- The deals of a customer or contact ----------------------------------------------

class RelatedDeals : public DealList {
protected:
    ZQCustomerBusinesViewController* pushRelated(quint64 kind, const QString& id)
    {
        if (!mainScreen())
            signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* screen = ResourceRegistry::shared().make<ZQCustomerBusinesViewController>();
        if (!screen)
            return nullptr;
        // Kind, ID and name are set before the push, since the title, the path and the first
        // request follow from them. The dictionary is what the add button later hands to the deal
        // form.
        screen->ID = id;
        screen->iBusinesType = kind;
        screen->iIdNameDic = {{"ID", id}, {"Name", QStringLiteral("客户01")}};
        crmNavigation()->pushViewController(screen, false);
        return pumpUntil([this, screen] { return crmTop() == screen; }) ? screen : nullptr;
    }
};

TEST_F(RelatedDeals, EachKindHasItsTitleButtonAndPath)
{
    auto deals = CrmModel::numberedDeals(3);
    // Only the first deal is linked to contact p1, while all three belong to customer c01. The
    // different row counts show that each kind asks its own path.
    deals[0].contactIds = {"p1"};
    crm.setDeals(deals);
    struct Case {
        quint64 kind;
        QString id;
        QString title;
        bool addButton;
        QString path;
        int rows;
    };
    const QList<Case> cases = {{0, "c01", "客户生意", true, kAccountDeals, 3}, {2, "p1", "相关生意", false, kContactDeals, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* screen = pushRelated(c.kind, c.id);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(screen->navigationItem()->rightBarButtonItem() != nullptr, c.addButton);
        const std::optional<QJsonObject> asked = nthParam(c.path, 1);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->value("ID").toString(), c.id);
        EXPECT_EQ(asked->value("page").toString(), "1");
        ASSERT_TRUE(waitForRows(screen, c.rows));
        // These rows use the form that puts the stage on the second line, where the general list
        // shows the customer.
        EXPECT_EQ(qobject_cast<ZQBusinessListCell*>(cell(screen->tableView(), 0))->iCompanyNameLabel()->text(),
                  QStringLiteral("销售阶段：未开始"));
        if (c.addButton) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deals-of-a-customer.png")).isEmpty());
            ASSERT_TRUE(driver.tap(screen->navigationItem()->rightBarButtonItem()->customView()));
            auto* form = crmTopIs<ZQCreatBusiInputViewController>();
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->canNotSlideToPop());
            // The form starts with this screen's customer already filled in.
            EXPECT_EQ(form->iCustomerDic, screen->iIdNameDic);
            // Takes away the form only; the pop after this block takes away the list, so the next
            // case starts from the CRM tab again.
            crmNavigation()->popViewController(false);
            pump(50);
        }
        crmNavigation()->popViewController(false);
        pump(50);
    }
}

TEST_F(RelatedDeals, FurtherPagesStopAtTheCount)
{
    // Three full pages: a fourth is not asked for, though the third was full.
    crm.setDeals(CrmModel::numberedDeals(75));
    auto* screen = pushRelated(0, "c01");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRows(screen, 25));
    // 75 deals at 25 a page.
    EXPECT_EQ(screen->totalPage, 3);
    for (int page = 2; page <= 3; ++page) {
        SCOPED_TRACE(page);
        screen->tableView()->refreshFooter()->beginRefreshing();
        const std::optional<QJsonObject> asked = nthParam(kAccountDeals, page);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->value("page").toString(), QString::number(page));
        EXPECT_EQ(asked->value("ID").toString(), "c01");
        EXPECT_EQ(asked->value("timestamp").toString(), "dts1");
        // The related paths take just the ID and the paging values. The sorting and filter keys of
        // the general list must not slip in.
        for (const char* absent : {"sortAttr", "sortDir", "rowsPerPage", "conds"})
            EXPECT_FALSE(asked->contains(absent)) << absent;
        ASSERT_TRUE(waitForRows(screen, 25 * page));
    }
    screen->tableView()->refreshFooter()->beginRefreshing();
    pump(300);
    // The fourth pull must end without a request, since currentPage is then past totalPage.
    EXPECT_EQ(sent(kAccountDeals), 3);
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(RelatedDeals, ACountOfOneOrNoneAllowsNoFurtherPage)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    // Signed in first: the sign-in installs its own around the backend's
    // requests, which would put the scripted count aside.
    signIn(kManager);
    // Two pages of deals, and a count that says one or none: the service's own.
    ScriptedReplyData scripted;
    // From here on the answers for a path can have single fields replaced or left out, while the
    // deals themselves still come from the back end.
    scripted.install(backend);
    for (const std::optional<QString>& count : {std::optional<QString>("1"), std::optional<QString>()}) {
        SCOPED_TRACE(count.value_or(QStringLiteral("none")).toStdString());
        if (count)
            scripted.set(kAccountDeals, QJsonObject{{"count", *count}});
        else
            scripted.set(kAccountDeals, QJsonObject{}, {"count"});
        // Lets each round count from one; otherwise the first request of the second round would be
        // number two.
        backend.clearLog();
        // The main screen already exists, so no second sign-in happens here that would put the
        // script aside.
        auto* screen = pushRelated(0, "c01");
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitForRows(screen, 25));
        // The first page was full and five more deals exist, so only the count can hold back the
        // request for page two.
        screen->tableView()->refreshFooter()->beginRefreshing();
        pump(300);
        EXPECT_EQ(sent(kAccountDeals), 1);
        EXPECT_TRUE(screen->tableView()->refreshFooter()->isNoMoreData());
        // The pull has started the footer although nothing was sent, so no answer will come to
        // stop it. The list has to end it by itself.
        EXPECT_FALSE(screen->tableView()->refreshFooter()->isRefreshing());
        crmNavigation()->popViewController(false);
        pump(50);
    }
}

TEST_F(RelatedDeals, NoDealsShowTheEmptyViewAndAShortPageHasNoMore)
{
    auto deals = CrmModel::numberedDeals(3);
    crm.setDeals(deals);
    auto* screen = pushRelated(0, "c01");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRows(screen, 3));
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isNoMoreData());
    // With a few rows the footer stays and says there is no more. With none it is hidden, as
    // checked for c99 below, so that it does not stand beside the empty view.
    EXPECT_FALSE(screen->tableView()->refreshFooter()->isHidden());
    crmNavigation()->popViewController(false);
    pump(50);

    auto* none = pushRelated(0, "c99");
    ASSERT_NE(none, nullptr);
    // The second request on this path, as the first screen made one already.
    ASSERT_TRUE(backend.waitForRequest(kAccountDeals, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return none->tableView()->backgroundView() == none->iNothingView(); }));
    EXPECT_TRUE(none->tableView()->refreshFooter()->isHidden());
}

TEST_F(RelatedDeals, TheLoadingToastShowsOnlyWhileTheListIsShown)
{
    crm.setDeals(CrmModel::numberedDeals(3));
    // Held until the toast has been seen.
    FakeHold* answers = backend.hold(kAccountDeals);
    auto* screen = pushRelated(0, "c01");
    ASSERT_NE(screen, nullptr);
    // The hold was set before the push, so the first answer cannot slip through before the toast
    // is looked for.
    ASSERT_TRUE(answers->waitHeld());
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("加载中…"); }));
    answers->release();
    ASSERT_TRUE(waitForRows(screen, 3));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));

    // Covered by the deal form, the list reloads on "changeBusiness" without a toast.
    ASSERT_TRUE(driver.tap(screen->navigationItem()->rightBarButtonItem()->customView()));
    ASSERT_NE(crmTopIs<ZQCreatBusiInputViewController>(), nullptr);
    EXPECT_FALSE(screen->isShow());
    // The form has loaded what it shows (its own wait has gone).
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    // Neither while the reload is out nor after its answer does the toast show.
    ToastLog toasts;
    // The earlier release let the answers through again, so the hold has to be renewed before the
    // notice triggers the reload.
    answers->hold();
    NotificationCenter::defaultCenter().post(QStringLiteral("changeBusiness"));
    ASSERT_TRUE(answers->waitHeld());
    // The first load and this reload: the covered list does reload, it only does so quietly.
    ASSERT_EQ(backend.requestsTo(kAccountDeals).size(), 2);
    EXPECT_NE(driver.toastText(), QStringLiteral("加载中…"));
    answers->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(driver.toastText(), QStringLiteral("加载中…"));
    // The log also catches a toast that came and went between the two looks at the screen above.
    EXPECT_FALSE(toasts.contains(QStringLiteral("加载中…"))) << toasts.texts().join(u'|').toStdString();
}

TEST_F(RelatedDeals, AFailureKeepsThePagesAndOnlyChangeBusinessReloads)
{
    crm.setDeals(CrmModel::numberedDeals(30));
    auto* screen = pushRelated(0, "c01");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRows(screen, 25));
    const QString stamp = screen->timestamp;
    // Only the next request fails, which is the pull-up for page two.
    crm.failNext(kAccountDeals);
    screen->tableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(backend.waitForRequest(kAccountDeals, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return !screen->tableView()->refreshFooter()->isRefreshing(); }));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 25);
    // The failed page stays the next one to ask for, so another pull-up tries page 2 again.
    // totalPage stays 2, as 30 deals fill one page and part of a second.
    EXPECT_EQ(screen->currentPage, 2);
    EXPECT_EQ(screen->totalPage, 2);
    EXPECT_EQ(screen->timestamp, stamp);
    EXPECT_FALSE(screen->tableView()->refreshHeader()->isRefreshing());
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() != QStringLiteral("加载中…"); }));

    NotificationCenter::defaultCenter().post(QStringLiteral("changeBusinessStage"));
    // Again nothing is expected, so the test waits a fixed time before it counts. Still two
    // requests means that the stage notice was ignored.
    pump(200);
    EXPECT_EQ(sent(kAccountDeals), 2);
    NotificationCenter::defaultCenter().post(QStringLiteral("changeBusiness"));
    const std::optional<QJsonObject> asked = nthParam(kAccountDeals, 3);
    ASSERT_TRUE(asked);
    // The reload starts over at page one and does not resume at the page that failed.
    EXPECT_EQ(asked->value("page").toString(), "1");
}

} // namespace
