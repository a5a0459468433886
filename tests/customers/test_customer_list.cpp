// The customer list in the whole client, against the fake back end: its
// requests per mode, paging, search, scope menu and its map.
#include "MapAppTest.h"
#include "ScreenDriverTables.h"
#include "composition/AppDelegate.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "crm/ZQCrmViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "customers/ZQCustomerListViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQSurroundViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "device/CLLocationManager.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "kits/cells/ZQMyCustomerTableViewCell.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "kits/location/ZQMyLocationAnnotationView.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/Events.h"
#include "sdk/GeoCodeSearch.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "server/ZQDBTool.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/base/Utils.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kList = QString::fromLatin1(CrmModel::kCustomerListPath);
const QString kSign = QString::fromLatin1(CrmModel::kSignPath);
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);

// A request carries its arguments as JSON text in the form field "param". A missing field or text
// that is no JSON object gives an empty object, so a check that a key is absent passes on it as
// well; the tests pair such checks with values that must be there.
QJsonObject paramOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

class CustomerList : public MapAppTest {
protected:
    // Goes the way a user goes, through the entry on the CRM tab, and so gets the list in its
    // default mode. Null means that the tab, the entry or the list did not come up, and callers
    // assert on it.
    ZQCustomerListViewController* openCustomers(const QString& phone = kManager)
    {
        signIn(phone);
        if (!openCrmTab() || !driver.tap(QStringLiteral("客户")))
            return nullptr;
        return crmTopIs<ZQCustomerListViewController>();
    }
    // Pushes a list of another mode on the CRM tab.
    ZQCustomerListViewController* pushList(quint64 mode, const QString& id = {}, const QString& cycle = {})
    {
        // Signing in is skipped when the main screen is already there, so one test can push
        // several lists in turn.
        if (!mainScreen())
            signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* list = new ZQCustomerListViewController;
        // The mode, ID and cycle are set before the push because the first request of the list
        // already carries them.
        list->iCustomerType = mode;
        list->ID = id;
        list->cycleType = cycle;
        list->setTitle(QStringLiteral("客户"));
        crmNavigation()->pushViewController(list, false);
        return pumpUntil([this, list] { return crmTop() == list; }) ? list : nullptr;
    }
    // Counts rows as the table has them. During a search the fixed row counts too, so two matches
    // are awaited as three rows.
    bool waitForRows(ZQCustomerListViewController* list, int rows)
    {
        return pumpUntil([&] { return list->tableView()->numberOfRowsInSection(0) == rows; });
    }
    QList<RecordedRequest> listRequests() const { return backend.requestsTo(kList); }
    // The customers' names as the rows show them ("" for the search's fixed row).
    static QStringList shownNames(ZQCustomerListViewController* list)
    {
        QStringList names;
        for (int row = 0; row < list->tableView()->numberOfRowsInSection(0); ++row) {
            // The fixed row of a search is a cell of another class, so the cast gives null and the
            // name stays empty. The first result is therefore at index 1 while searching and at
            // index 0 otherwise.
            auto* c = qobject_cast<ZQMyCustomerTableViewCell*>(cell(list->tableView(), row));
            names.append(c ? c->h_titleLable()->text() : QString());
        }
        return names;
    }
    // The n-th request to the list (counted from 1).
    std::optional<QJsonObject> nthListParam(int n)
    {
        // Tests that act on a loaded list read listRequests().size() first and then ask for that
        // number plus one, which is the request their action caused. Without a request within the
        // bound the result is empty.
        const std::optional<RecordedRequest> request = backend.waitForRequest(kList, EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(paramOf(*request)) : std::nullopt;
    }
    LocationService* service() const { return Utils::appDelegate()->locationService(); }
    // Opens the scope menu from the title and taps the row whose text starts with `prefix`.
    bool chooseScope(ZQCustomerListViewController* list, const QString& prefix)
    {
        return chooseScopeRow(list->titleButton(), prefix);
    }
    // The map of one customer next to the position, with the pop-out of its pin open.
    ZQCustomerDetailMenu* openPopOut(ZQCustomerListViewController* list)
    {
        // The pin is looked up through the first customer annotation, so the map must have
        // received its customers before this is called.
        MapAnnotationView* pin = list->annotationArray.isEmpty()
                                     ? nullptr
                                     : list->mapView()->viewForAnnotation(list->annotationArray.first());
        if (!pin || !driver.tap(pin))
            return nullptr;
        pumpUntil([&] { return list->customerMenu() && list->customerMenu()->superview(); });
        return list->customerMenu();
    }
    ZQCustomerListViewController* mapOfOneNearCustomer()
    {
        auto customers = CrmModel::numberedCustomers(1);
        // These coordinates are also the fix that several tests deliver, 39.9834, 116.3153. A test
        // that needs to tap the customer's pin delivers 39.9860 instead, 0.0026 degrees or about
        // 290 m to the north, so that the pin of the position does not cover it.
        customers[0].lat = QStringLiteral("39.983400");
        customers[0].lng = QStringLiteral("116.315300");
        crm.setCustomers(customers);
        auto* list = openCustomers();
        if (!list || !waitForRows(list, 1))
            return nullptr;
        list->showCustomerInMap();
        // Waits for two separate things: the answer with the customer's pin, and the running
        // location service, without which a fix delivered next would have nobody to take it.
        return pumpUntil([&] { return list->annotationArray.size() == 1 && service()->isRunning(); }) ? list
                                                                                                      : nullptr;
    }
    bool backTo(UIViewController* screen)
    {
        crmNavigation()->popViewController(false);
        return pumpUntil([&] { return crmTop() == screen; });
    }
};

TEST_F(CustomerList, ModeZeroAsksPageOneInScopeSevenThenPagesWithTheTimestampUntilAShortPage)
{
    // 49 makes one full page of 25 and a short one of 24. The short page is what tells the list
    // that nothing follows, so the footer changes without a third request.
    crm.setCustomers(CrmModel::numberedCustomers(49));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    const QJsonObject first = *nthListParam(1);
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_FALSE(first.contains("listType"));
    // The first page has no timestamp to send; page 2 below sends "ts1" along with its number.
    EXPECT_FALSE(first.contains("timestamp"));

    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(waitForRows(list, 49));
    const QJsonObject second = *nthListParam(2);
    EXPECT_EQ(second.value("page").toString(), "2");
    EXPECT_EQ(second.value("timestamp").toString(), "ts1");
    EXPECT_FALSE(second.contains("listType"));
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-list.png")).isEmpty());
}

// An empty list shows its picture in the room below the map banner, whole
// and over nothing else, and no footer under it; customers that come take
// its place and bring the footer back.
TEST_F(CustomerList, AnEmptyListShowsItsPictureBelowTheBannerAndNoFooter)
{
    // Converting to a null view gives screen coordinates, so that views from different parents can
    // be compared.
    const auto onScreen = [](UIView* view) {
        return view->convertRectToView(view->bounds(), nullptr);
    };
    crm.setCustomers({});
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    UITableView* table = list->tableView();
    // The second half of the condition matters: before the picture exists both sides could be null
    // and would compare equal.
    ASSERT_TRUE(pumpUntil(
        [&] { return table->backgroundView() == list->nothingView() && list->nothingView(); }));
    UIView* banner = table->tableHeaderView();
    ASSERT_NE(banner, nullptr);
    UIImageView* picture = list->nothingView()->iMageView();
    QRectF shown = onScreen(table);
    // The strip under the bottom inset belongs to the table's frame but is not counted as visible
    // room, so a picture reaching into it fails the check.
    shown.setBottom(shown.bottom() - table->contentInset().bottom());
    // The picture lies below the banner and within what the table shows.
    EXPECT_TRUE(pumpUntil([&] {
        const QRectF p = onScreen(picture);
        return ScreenDriver::isShown(picture) && p.top() >= onScreen(banner).bottom() &&
               shown.contains(p);
    })) << qPrintable(QStringLiteral("picture %1,%2 %3x%4 below %5")
                          .arg(onScreen(picture).x())
                          .arg(onScreen(picture).y())
                          .arg(onScreen(picture).width())
                          .arg(onScreen(picture).height())
                          .arg(onScreen(banner).bottom()));
    // Both footer texts are looked for, the one for a finished list and the one that offers more,
    // because either would show that the footer is still there.
    EXPECT_EQ(driver.findByText(QStringLiteral("已经全部加载完毕")), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-list-empty.png")).isEmpty());

    // The back end is filled before the pull, so the answer to that very refresh brings the three
    // rows.
    crm.setCustomers(CrmModel::numberedCustomers(3));
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, table));
    ASSERT_TRUE(waitForRows(list, 3));
    EXPECT_TRUE(pumpUntil(
        [&] { return driver.findByText(QStringLiteral("已经全部加载完毕")) != nullptr; }));
    EXPECT_EQ(table->backgroundView(), nullptr);
    EXPECT_FALSE(ScreenDriver::isShown(picture));
}

TEST_F(CustomerList, TheListReachesTheBottomOfTheScreensContentAlsoAfterASearch)
{
    // Bottoms in screen points.
    const auto bottomOf = [](UIView* view) { return view->convertRectToView(view->bounds(), nullptr).bottom(); };
    crm.setCustomers(CrmModel::numberedCustomers(30));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    // The rows can be there before the layout has settled, so the event loop runs a little longer
    // before anything is measured.
    pump(50);
    UITableView* table = list->tableView();
    // The screen runs under the translucent bar down to the bottom of the
    // navigation's area, and so does its table: no blank band below.
    const double contentBottom = bottomOf(crmNavigation()->view());
    EXPECT_NEAR(bottomOf(list->view()), contentBottom, 0.5);
    EXPECT_NEAR(bottomOf(table), contentBottom, 0.5);
    // Rows count from 0, so 24 is the last of the 25 loaded. Its bottom edge may not lie below the
    // content's, or the end of the list could never be read.
    ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, 24)));
    pump(50);
    UIView* last = table->cellForRowAtIndexPath(IndexPath(0, 24));
    ASSERT_NE(last, nullptr);
    EXPECT_LE(bottomOf(last), contentBottom + 0.5);
    ScreenDriver::screenshot(QStringLiteral("customers-list-to-the-bottom.png"));

    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("客户1")));
    // Calls the list's own handler for the cancel button directly. The table is measured again
    // afterwards because a search changes the bars around it, and the old height has to come back.
    list->searchBarCancelButtonClicked(list->mySearchBar());
    ASSERT_TRUE(waitForRows(list, 25));
    pump(50);
    EXPECT_NEAR(bottomOf(table), contentBottom, 0.5);
}

TEST_F(CustomerList, EachModeSendsItsScopeConditionsAndKind)
{
    // One row of the table of modes: what the pushed list is given, and what its first request
    // must then say. With ownerCondition set, the ID has to appear as the single condition on
    // OwnerID; without it no condition may be sent.
    struct Case {
        quint64 mode;
        QString id;
        QString cycle;
        QString scope;
        bool ownerCondition;
    };
    // Mode 1 asks in scope 1. Mode 2 with the user u9 asks in scope 2 and adds the owner
    // condition. Mode 3 stays in scope 7 like the default list and passes its cycle "4" on.
    const QList<Case> cases = {{1, {}, {}, "1", false}, {2, "u9", {}, "2", true}, {3, {}, "4", "7", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Emptying the log makes the wait below find the request of this mode and not the one of
        // the round before.
        backend.clearLog();
        auto* list = pushList(c.mode, c.id, c.cycle);
        ASSERT_NE(list, nullptr);
        const std::optional<RecordedRequest> asked = backend.waitForRequest(kList);
        ASSERT_TRUE(asked);
        const QJsonObject param = paramOf(*asked);
        EXPECT_EQ(param.value("scope").toString(), c.scope);
        EXPECT_FALSE(param.contains("listType"));
        // A missing key reads as an empty string, so for modes 1 and 2 this holds whether
        // cycleType is left out or sent empty.
        EXPECT_EQ(param.value("cycleType").toString(), c.cycle);
        const QJsonArray conds = param.value("conds").toArray();
        if (c.ownerCondition) {
            ASSERT_EQ(conds.size(), 1);
            EXPECT_EQ(conds.at(0).toObject(),
                      (QJsonObject{{"Name", "OwnerID"}, {"Operator", "3"}, {"Value1", c.id}}));
        } else {
            EXPECT_TRUE(conds.isEmpty());
        }
        // Takes this round's list off the stack, so that the next one is pushed from the same
        // place.
        crmNavigation()->popViewController(false);
        pump(50);
    }
}

TEST_F(CustomerList, TypingFiltersLoadedNamesIgnoringCaseAndDiacritics)
{
    auto customers = CrmModel::numberedCustomers(3);
    // The two names differ from the typed "cafe" in accents and in case, one each way. The third
    // customer keeps its numbered name and must drop out.
    customers[0].name = QStringLiteral("Café Lumière");
    customers[1].name = QStringLiteral("CAFE NOIR");
    crm.setCustomers(customers);
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("cafe")));
    // Three rows were there before typing as well, so the count alone proves nothing. What shows
    // that the filter ran is the fixed row checked next, which only a search has.
    ASSERT_TRUE(waitForRows(list, 3)); // the fixed row and two names
    EXPECT_EQ(rowTexts(list->tableView()).value(0), QString());
    auto* nothing = qobject_cast<ZQCRMNothingCell*>(cell(list->tableView(), 0));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->label()->text(), QStringLiteral("没有需要的客户？"));
    // Still the one request from opening the list: typing filters what is loaded and does not ask
    // the back end.
    EXPECT_EQ(backend.requestsTo(kList).size(), 1);
}

TEST_F(CustomerList, TheSearchKeySendsOnlyTheNameConditionAndCancelReloadsPageOne)
{
    auto customers = CrmModel::numberedCustomers(30);
    // The fake back end hands out customers by scope, and mode 2 asks in scope 2. Without this
    // line the list would stay empty.
    for (CrmModel::Customer& c : customers)
        c.scopes = QStringList{QStringLiteral("2")};
    crm.setCustomers(customers);
    auto* list = pushList(2, "u1");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    // Numbered names have two digits, so this text matches 客户10 to 客户19 but not 客户01. That makes
    // ten results.
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("客户1")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    // Request 1 opened the list and typing sent none, so the search key's request is the second
    // and the reload after cancelling is the third.
    const std::optional<QJsonObject> search = nthListParam(2);
    ASSERT_TRUE(search);
    // The array is compared as a whole: the owner condition that mode 2 otherwise sends must not
    // be mixed with the condition on the name.
    EXPECT_EQ(search->value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", QStringLiteral("客户1")}}}));
    EXPECT_EQ(search->value("page").toString(), "1");
    // 客户10..19 below the fixed row.
    ASSERT_TRUE(waitForRows(list, 11));
    EXPECT_TRUE(list->searching);

    list->searchBarCancelButtonClicked(list->mySearchBar());
    ASSERT_TRUE(nthListParam(3));
    ASSERT_TRUE(waitForRows(list, 25));
    // Clearing this flag is what lets page one be shown again; while it is set, a page-one answer
    // leaves the rows alone.
    EXPECT_FALSE(list->searching);
}

TEST_F(CustomerList, AServerSearchShowsItsFixedRowBelowTheBarAndATappedResultOpensThatCustomer)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("客户1")));
    ASSERT_TRUE(driver.pressReturn(list->mySearchBar()->searchField()));
    // Sending the request is not enough here. The test goes on to tap a row, which needs the
    // answer and a screen that takes touches.
    ASSERT_TRUE(nthListParam(2));
    // The wait overlay takes every touch until the answer is there, as a
    // person sees it go.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    // 客户10..19 below the fixed row.
    ASSERT_TRUE(waitForRows(list, 11));

    // The fixed row is seen whole below the search bar that covers the navigation bar.
    UITableViewCell* nothing = cell(list->tableView(), 0);
    ASSERT_NE(nothing, nullptr);
    // Both edges are taken in screen points, because the search bar and the row lie in different
    // parents.
    const QPointF barBottom =
        ScreenDriver::screenPointOf(list->mySearchBar(), QPointF(0, list->mySearchBar()->height()));
    EXPECT_GE(ScreenDriver::screenPointOf(nothing, QPointF(0, 0)).y(), barBottom.y());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-search-results.png")).isEmpty());

    // 客户12 stands in row 3, after the fixed row, 客户10 and 客户11. A row number used without taking
    // off the fixed row would open c13, and one applied to the unfiltered list would open another
    // customer still, so the ID below checks the mapping.
    ASSERT_TRUE(driver.tap(QStringLiteral("客户12")));
    auto* detail = crmTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("c12"));
}

TEST_F(CustomerList, APageOneAnswerDuringASearchLeavesTheResultsAsTheyAre)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    ASSERT_TRUE(driver.tap(list->searchItem()->customView()));
    ASSERT_TRUE(driver.type(list->mySearchBar()->searchField(), QStringLiteral("客户2")));
    // Typing sees only the 25 loaded customers. 客户26 to 客户29 would match too but are on the second
    // page, so six matches and the fixed row make seven.
    ASSERT_TRUE(waitForRows(list, 7)); // the fixed row and 客户20..25
    const QStringList shown = shownNames(list);
    ASSERT_EQ(shown.value(1), QStringLiteral("客户20"));

    const int before = int(listRequests().size());
    // Another screen's save is played by posting its notice. The list reloads page one even while
    // it is searching, and the question is what it does with the answer.
    NotificationCenter::defaultCenter().post(QStringLiteral("changeCustomerVC"));
    ASSERT_TRUE(backend.waitForRequest(kList, EventPump::kBoundMs, before + 1));
    // The header stops refreshing once the reload is over. The extra pump after it gives an
    // unwanted redraw the time to show itself.
    ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
    pump(50);
    EXPECT_TRUE(list->searching);
    EXPECT_EQ(shownNames(list), shown);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 7);
}

TEST_F(CustomerList, TheCachedFirstPageShowsAtOnceAndTheFreshOneReplacesIt)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    // The answer is written to the cache after it is shown.
    ASSERT_TRUE(pumpUntil([] {
        // The cache may hold nothing yet, or an entry without a list, so both are checked before
        // the size is read.
        const auto cached = ZQDBTool::getCustomerList();
        return cached && cached->list() && cached->list()->size() == 3;
    }));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQCrmViewController*>(crmTop()) != nullptr; }));

    // The fresh answer differs from the cached one in its count, two against three, and in the
    // first name. Either set of rows can therefore be told from the other.
    auto renamed = CrmModel::numberedCustomers(2);
    renamed[0].name = QStringLiteral("新名字");
    crm.setCustomers(renamed);
    // The fresh answer is held until the kept rows have been seen.
    FakeHold* answer = backend.hold(kList);
    ASSERT_TRUE(driver.tap(QStringLiteral("客户")));
    auto* again = crmTopIs<ZQCustomerListViewController>();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(waitForRows(again, 3));
    EXPECT_EQ(shownNames(again),
              (QStringList{QStringLiteral("客户01"), QStringLiteral("客户02"), QStringLiteral("客户03")}));
    // That the request is still held here proves that the three rows seen above did not come from
    // it.
    ASSERT_TRUE(answer->waitHeld());
    answer->release();
    ASSERT_TRUE(waitForRows(again, 2));
    EXPECT_EQ(shownNames(again), (QStringList{QStringLiteral("新名字"), QStringLiteral("客户02")}));
}

TEST_F(CustomerList, TheCurrentScopeOnlyClosesTheMenu)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    // Lets a late request of the opening go out before the count is taken, as it would otherwise
    // look like one caused by the menu.
    pump(100);
    const int before = int(listRequests().size());
    ASSERT_EQ(list->titleButton()->currentTitle(), QStringLiteral("全部客户"));
    ASSERT_TRUE(chooseScope(list, QStringLiteral("全部客户")));
    // The menu counts as closed in either state: its controller is gone, or the controller remains
    // with its view taken off the screen.
    ASSERT_TRUE(pumpUntil([&] {
        return !list->typeChooseController() || !list->typeChooseController()->view()->superview();
    }));
    pump(100);
    EXPECT_EQ(int(listRequests().size()), before);
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("全部客户"));
    EXPECT_EQ(list->scope, QStringLiteral("7"));
}

TEST_F(CustomerList, AnEmptyMapAnswerSaysSoAndKeepsTheListsRows)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    // The list keeps its three loaded rows while the back end now has none, so the map's own
    // request comes back empty.
    crm.setCustomers({});
    list->showCustomerInMap();
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("没有可以\n在地图上显示的客户"); }));
    // The map's answer must not replace the list's data when there is nothing in it.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(list->annotationArray.isEmpty());
}

TEST_F(CustomerList, ACreatedCustomerComesFirstThenTheSavedNoticeReloadsPageOne)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(driver.tap(list->addItem()->customView()));
    auto* form = crmTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->showMode(), 0u);
    EXPECT_TRUE(form->canNotSlideToPop());
    auto created = std::make_shared<ZQCustomerRequestModel>();
    created->setName(QStringLiteral("新客户"));
    // Runs the callback that the form was given by the list, without filling in or saving the
    // form. The row appears from the callback alone, with no request behind it.
    form->backCustomerBlock()(created);
    ASSERT_TRUE(waitForRows(list, 4));
    // The very object that was handed over is kept, not a copy of it.
    EXPECT_EQ(list->returnCustomer, created);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    const int before = int(listRequests().size());
    NotificationCenter::defaultCenter().post(QStringLiteral("changeCustomerVC"));
    ASSERT_TRUE(backend.waitForRequest(kList, EventPump::kBoundMs, before + 1));
    // The created customer never reached the fake back end. Going from four rows back to three
    // shows that page one replaces the rows, the inserted one included, and is not merged into
    // them.
    ASSERT_TRUE(waitForRows(list, 3));
}

// A customer saved while page 1 is on its way: that page was asked before
// the save, so the list asks again and shows the saved customer.
TEST_F(CustomerList, ASaveNoticeWhilePageOneIsOnItsWayAsksAgainAndShowsTheSavedCustomer)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    // Opening the list can ask for page one twice. The pause lets both go before the hold starts,
    // so that the first held request is the one from the notice.
    pump(100);
    FakeHold* answers = backend.hold(kList);
    NotificationCenter::defaultCenter().post(QStringLiteral("changeCustomerVC"));
    ASSERT_TRUE(answers->waitHeld(1));

    crm.setCustomers(CrmModel::numberedCustomers(4));
    NotificationCenter::defaultCenter().post(QStringLiteral("changeCustomerVC"));
    // A second held request shows that the list did not skip the reload because one was already
    // running. Both are still unanswered at this point.
    ASSERT_TRUE(answers->waitHeld(2));
    answers->release();
    ASSERT_TRUE(waitForRows(list, 4));
    // 客户04 is the customer that was added between the two notices, so seeing it means that the
    // later answer won.
    EXPECT_EQ(shownNames(list).value(3), QStringLiteral("客户04"));
}

TEST_F(CustomerList, TheMapAsksForEveryCustomerOnceAndPinsOnlyNumericCoordinates)
{
    auto customers = CrmModel::numberedCustomers(4);
    // Of the four customers the second has no latitude and the third a longitude that is not a
    // number. The first and the fourth remain, which gives the two pins expected below.
    customers[1].lat.clear();
    customers[2].lng = QStringLiteral("东经");
    crm.setCustomers(customers);
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 4));
    // The list's opening may still have a page 1 on its way (it can ask twice),
    // so the map's request is told apart by asking for every customer.
    const auto mapRequests = [&] {
        QList<QJsonObject> found;
        for (const RecordedRequest& request : listRequests())
            if (paramOf(request).value(QStringLiteral("rowsPerPage")) == QStringLiteral("-1"))
                found.append(paramOf(request));
        return found;
    };
    // The table's header is the banner that switches to the map.
    ASSERT_TRUE(driver.tap(qobject_cast<UIView*>(list->tableView()->tableHeaderView())));
    ASSERT_TRUE(list->isMapModel);
    ASSERT_TRUE(pumpUntil([&] { return !mapRequests().isEmpty(); }));
    // Comparing with a list of one checks two things together: the map asked a single time, and it
    // sent these three keys and no others, so neither a timestamp nor a listType.
    EXPECT_EQ(mapRequests(), (QList<QJsonObject>{{{"page", "1"}, {"rowsPerPage", "-1"}, {"scope", "7"}}}));
    ASSERT_TRUE(pumpUntil([&] { return list->annotationArray.size() == 2; }));
    EXPECT_EQ(list->mapView()->annotations().size(), 2);
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());

    // Back to the list and to the map again: nothing more is asked.
    const int asked = int(listRequests().size());
    list->showCustomerInMap();
    list->showCustomerInMap();
    pump(100);
    EXPECT_EQ(int(listRequests().size()), asked);
}

TEST_F(CustomerList, FixesMovePinOnlyUntilUsedAndTheCalloutOpensNearbyPlacesOfThisMapOnly)
{
    crm.setCustomers(CrmModel::numberedCustomers(2));
    crm.setPlaces({{QStringLiteral("中关村广场"), QStringLiteral("中关村大街15号"), "39.983424", "116.315364"}});
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 2));
    list->showCustomerInMap();
    // A fix delivered before the service runs would not reach the map, so the tests wait for it
    // first.
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(pumpUntil([&] { return list->myLocationAnnotation->name == QStringLiteral("中关村广场"); }));
    // The street is put together from the city, 北京市, and the address of the place.
    EXPECT_EQ(list->myLocationAnnotation->street, QStringLiteral("北京市中关村大街15号"));
    // True means that the map still waits for a position to look up. Using the first fix clears
    // it, and for that reason the distant second fix delivered next does not move the pin.
    EXPECT_FALSE(list->canGeoCodeSearch);
    CLLocationManager::deliverToAll(CLLocation(40.5, 117.0));
    pump(50);
    EXPECT_DOUBLE_EQ(list->myLocationAnnotation->coordinate.latitude, 39.9834);

    // Another map's callout opens nothing here.
    MapView other;
    // The event goes to all listeners and carries the map it came from. The list has to compare
    // that map with its own before it opens anything.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::CalloutTapped::kName),
                                             QVariant::fromValue<QObject*>(&other));
    pump(50);
    EXPECT_EQ(crmTop(), list);
    auto* pin = qobject_cast<ZQMyLocationAnnotationView*>(list->mapView()->viewForAnnotation(list->myLocationAnnotation));
    ASSERT_NE(pin, nullptr);
    // Nothing was tapped up to here: the pin of the position selects itself and opens its callout.
    ASSERT_TRUE(pumpUntil([&] { return pin->isSelected() && pin->callout() && !pin->callout()->isHidden(); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-map-callout.png")).isEmpty());
    ASSERT_TRUE(driver.tap(pin->callout()->button()));
    auto* nearby = crmTopIs<ZQSurroundViewController>();
    ASSERT_NE(nearby, nullptr);
    EXPECT_EQ(nearby->title(), QStringLiteral("附近位置"));
    // A screen over the map takes the service away.
    EXPECT_FALSE(service()->isRunning());
    const std::optional<RecordedRequest> places = backend.waitForRequest(kPlaces);
    ASSERT_TRUE(places);
    // Coordinates are sent with six decimals, so 39.9834 becomes "39.983400". They are those of
    // the first fix and not of the ignored 40.5, 117.0.
    EXPECT_EQ(paramOf(*places), (QJsonObject{{"Lat", "39.983400"}, {"Lng", "116.315300"}, {"page", "1"}}));
    ASSERT_TRUE(pumpUntil([&] { return nearby->tableView()->numberOfRowsInSection(0) == 1; }));
    EXPECT_TRUE(nearby->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-nearby.png")).isEmpty());
    crmNavigation()->popViewController(false);
    // Coming back to the map starts the service again, the counterpart of its stop when the other
    // screen was pushed.
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
}

TEST_F(CustomerList, APinOpensThePopOutWhoseCheckInSendsOneSignAtTheNearCustomer)
{
    auto customers = CrmModel::numberedCustomers(1);
    customers[0].lat = QStringLiteral("39.983400");
    customers[0].lng = QStringLiteral("116.315300");
    crm.setCustomers(customers);
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 1));
    list->showCustomerInMap();
    ASSERT_TRUE(pumpUntil([&] { return list->annotationArray.size() == 1; }));
    // About 290 m north: near enough, and the two pins apart.
    CLLocationManager::deliverToAll(CLLocation(39.9860, 116.3153));
    // The check-in uses the position of the map, so the fix must have been taken in before the
    // pop-out is opened.
    ASSERT_TRUE(pumpUntil([&] { return !list->canGeoCodeSearch; }));
    MapAnnotationView* pin = list->mapView()->viewForAnnotation(list->annotationArray.first());
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(driver.tap(pin));
    ASSERT_TRUE(pumpUntil([&] { return list->customerMenu() != nullptr; }));
    ZQCustomerDetailMenu* menu = list->customerMenu();
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("customers-map-popout.png")).isEmpty());
    // The pop-out's buttons are found by tag: 0 opens the contacts, 1 the deals, and 2 checks in.
    UIButton* checkIn = menu->buttonWithTag(2);
    ASSERT_NE(checkIn, nullptr);
    ASSERT_TRUE(driver.tap(checkIn));
    // A second quick check-in while the first runs sends nothing more.
    list->checkInBtnClicked();
    const std::optional<RecordedRequest> signed_ = backend.waitForRequest(kSign);
    ASSERT_TRUE(signed_);
    EXPECT_EQ(paramOf(*signed_).value("ID").toString(), "c01");
    // The fix was at latitude 39.9860, so the value sent here is the customer's own latitude and
    // not the user's.
    EXPECT_EQ(paramOf(*signed_).value("Lat").toString(), "39.983400");
    ASSERT_NE(crmTopIs<ZQTraceListViewController>(), nullptr);
    EXPECT_EQ(crmTop()->title(), QStringLiteral("我的轨迹"));
    // Counted at the end, when the trace list is already open, so that a second request from the
    // repeated check-in would have had time to show up.
    EXPECT_EQ(backend.requestsTo(kSign).size(), 1);
}

TEST_F(CustomerList, ADepartmentFromTheMenuTitlesTheListAndGoesWithEveryPageAndTheMap)
{
    auto customers = CrmModel::numberedCustomers(30);
    // With all 30 customers in department 11 the filtered list still fills a page, which lets the
    // test see the department on page 2 as well.
    for (CrmModel::Customer& c : customers)
        c.deptId = QStringLiteral("11");
    crm.setCustomers(customers);
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 25));
    ASSERT_TRUE(chooseScope(list, QStringLiteral("按部门查看")));
    auto* picker = crmTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    // The callback is called directly below, so it must have been set by the list when it pushed
    // the picker.
    ASSERT_TRUE(picker->selectSubBlock());
    const int before = int(listRequests().size());
    auto department = std::make_shared<ZQFrontPageParamSubModel>();
    // Type "2" goes with a department. The test that picks a colleague expects "1" in the same
    // place.
    department->setType(QStringLiteral("2"));
    department->setID(QStringLiteral("11"));
    department->setName(QStringLiteral("华东销售部"));
    picker->selectSubBlock()(department);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("华东销售部"));

    const std::optional<QJsonObject> first = nthListParam(before + 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value("page").toString(), "1");
    // The scope stays 7. A chosen department does not replace it but travels beside it in "sub".
    EXPECT_EQ(first->value("scope").toString(), "7");
    EXPECT_FALSE(first->contains("listType"));
    EXPECT_EQ(first->value("sub").toObject().value("ID").toString(), "11");
    EXPECT_EQ(first->value("sub").toObject().value("type").toString(), "2");
    ASSERT_TRUE(waitForRows(list, 25));

    // Starts the footer's loading directly instead of dragging the table to its end. The five
    // customers left over from the first page bring the rows to 30.
    list->tableView()->refreshFooter()->beginRefreshing();
    const std::optional<QJsonObject> second = nthListParam(before + 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("page").toString(), "2");
    EXPECT_FALSE(second->contains("listType"));
    EXPECT_EQ(second->value("sub").toObject().value("ID").toString(), "11");
    ASSERT_TRUE(waitForRows(list, 30));

    list->showCustomerInMap();
    // Third request since the department was chosen: after page 1 and page 2, the map asks for all
    // customers in one answer and must keep the same "sub".
    const std::optional<QJsonObject> map = nthListParam(before + 3);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value("page").toString(), "1");
    EXPECT_EQ(map->value("rowsPerPage").toString(), "-1");
    EXPECT_FALSE(map->contains("listType"));
    EXPECT_EQ(map->value("sub").toObject().value("ID").toString(), "11");
}

TEST_F(CustomerList, TheDepartmentPickerChoosesOneColleagueWithATapAndHasNoTitleMenu)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    CrmModel::Colleague colleague;
    colleague.id = QStringLiteral("u2");
    colleague.name = QStringLiteral("李四");
    // The colleague and the signed-in manager are both put into department 10, so that the picker
    // has this colleague to show.
    colleague.deptId = QStringLiteral("10");
    crm.setColleagues({colleague});
    crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()}});
    crm.setUserDepartment(kManager, QStringLiteral("10"));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    ASSERT_TRUE(chooseScope(list, QStringLiteral("按部门查看")));
    auto* picker = crmTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    // These flags are how the list sets the picker up: selecting, one at a time, people allowed as
    // well as departments, and no menu in the title.
    EXPECT_TRUE(picker->isForSelect());
    EXPECT_TRUE(picker->isSingleSelect());
    EXPECT_FALSE(picker->showChangeNavTitle());
    EXPECT_FALSE(picker->cannotSelectContact());
    EXPECT_EQ(picker->titleButton(), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("兄弟部门")), nullptr);

    const int before = int(listRequests().size());
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("李四")) != nullptr; }));
    // One tap on the row both chooses and returns; there is no confirming step in between.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("李四")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("李四"));
    const std::optional<QJsonObject> param = nthListParam(before + 1);
    ASSERT_TRUE(param);
    // The list filters by a person the same way as by a department, through "sub", with the
    // colleague's ID and the other type.
    EXPECT_EQ(param->value("sub").toObject().value("ID").toString(), "u2");
    EXPECT_EQ(param->value("sub").toObject().value("type").toString(), "1");
}

TEST_F(CustomerList, LeavingTheDepartmentPickerWithoutChoosingKeepsTheScopeAndSendsNothing)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    const QString title = list->titleButton()->currentTitle();
    ASSERT_TRUE(chooseScope(list, QStringLiteral("按部门查看")));
    ASSERT_NE(crmTopIs<ZQSDeptContactViewController>(), nullptr);
    // Taken when the picker is already open, so the comparison below covers what leaving it
    // causes.
    const int before = int(listRequests().size());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    pump(100);
    EXPECT_EQ(list->titleButton()->currentTitle(), title);
    EXPECT_EQ(int(listRequests().size()), before);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    // The list still pages in its own scope.
    list->tableView()->refreshHeader()->beginRefreshing();
    const std::optional<QJsonObject> again = nthListParam(before + 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("scope").toString(), "7");
    // An abandoned choice leaves nothing behind: a "sub" here would mean that the list had changed
    // its filter when the picker opened.
    EXPECT_FALSE(again->contains("sub"));
}

TEST_F(CustomerList, ACustomerCreatedOnTheMapBeforeAnyFixHasNoAddressOrCoordinate)
{
    auto* list = mapOfOneNearCustomer();
    ASSERT_NE(list, nullptr);
    // The precondition of the whole test: no fix has been used, so the map has no position or
    // address to give to the form.
    ASSERT_TRUE(list->canGeoCodeSearch);
    // Remembered to show later that the new customer adds no pin, whatever else the map already
    // carries.
    const qsizetype pinsBefore = list->mapView()->annotations().size();
    ASSERT_TRUE(driver.tap(list->addItem()->customView()));
    auto* form = crmTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->customer(), nullptr);
    EXPECT_TRUE(form->customer()->storedAddress().isEmpty());
    EXPECT_TRUE(form->customer()->Lat().isEmpty());
    EXPECT_TRUE(form->customer()->Lng().isEmpty());
    // Handed back without a position, it comes first and gets no pin (none at 0, 0).
    auto created = std::make_shared<ZQCustomerRequestModel>();
    created->setID(QStringLiteral("c99"));
    created->setName(QStringLiteral("新客户"));
    form->backCustomerBlock()(created);
    // The customer loaded before and the one handed back make two rows, while the annotations stay
    // at one.
    ASSERT_TRUE(waitForRows(list, 2));
    EXPECT_EQ(list->returnCustomer, created);
    EXPECT_EQ(list->annotationArray.size(), 1);
    EXPECT_EQ(list->mapView()->annotations().size(), pinsBefore);
}

TEST_F(CustomerList, ALateReplyOfTheEarlierScopeIsDropped)
{
    auto customers = CrmModel::numberedCustomers(3);
    // Only this customer belongs to scope 1. My own list then has one row and the full one three,
    // so the row count tells which answer is on the screen.
    customers[0].scopes = {QStringLiteral("1")};
    crm.setCustomers(customers);
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 3));
    const int before = int(listRequests().size());
    // The pull-down of every customer is answered only after the switch to my own.
    FakeHold* answers = backend.hold(kList);
    list->refreshData();
    ASSERT_TRUE(answers->waitHeld(1));
    ASSERT_TRUE(chooseScope(list, QStringLiteral("我负责的客户")));
    // Both requests are now waiting: number before + 1 is the pull-down in scope 7, and before + 2
    // the one in the new scope.
    ASSERT_TRUE(answers->waitHeld(2));
    const std::optional<QJsonObject> mine = nthListParam(before + 2);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->value("scope").toString(), "1");
    // The later request is answered first, which brings the single row. The release below then
    // lets the older answer with three customers arrive last.
    answers->releaseOne(1);
    ASSERT_TRUE(waitForRows(list, 1));
    answers->release();
    // The row count is already right before the late answer arrives, so checking it without this
    // wait would pass too early.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    // The data behind the table is checked as well, since the late answer could have changed it
    // without a redraw.
    ASSERT_TRUE(list->dataArray());
    EXPECT_EQ(list->dataArray()->size(), 1);
}

TEST_F(CustomerList, MyCustomersSwitchToThoseITakePartInFromTheSegmentedControl)
{
    auto* list = pushList(1);
    ASSERT_NE(list, nullptr);
    const std::optional<RecordedRequest> owned = backend.waitForRequest(kList);
    ASSERT_TRUE(owned);
    EXPECT_EQ(paramOf(*owned).value("scope").toString(), "1");
    WJSegmentedControl* control = list->segmentedControl();
    ASSERT_NE(control, nullptr);
    // In this mode the control takes the place that the map banner has in the default list.
    EXPECT_EQ(list->tableView()->tableHeaderView(), control);
    const int before = int(listRequests().size());
    ASSERT_TRUE(driver.tap(QStringLiteral("我参与")));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    const std::optional<QJsonObject> part = nthListParam(before + 1);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->value("scope").toString(), "4");
    EXPECT_EQ(part->value("page").toString(), "1");
    EXPECT_FALSE(part->contains("listType"));
}

TEST_F(CustomerList, AFailedFixOnTheMapSaysSo)
{
    crm.setCustomers(CrmModel::numberedCustomers(1));
    auto* list = openCustomers();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list, 1));
    list->showCustomerInMap();
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
    // The failure is given to the service itself and not through the location managers, so it
    // reaches the map without a fix ever having come.
    service()->deliverFailure(Error(QStringLiteral("kCLErrorDomain"), 0));
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("定位失败")) != nullptr; }));
    // A failure does not use up the lookup: the next good fix can still place the pin.
    EXPECT_TRUE(list->canGeoCodeSearch);
}

TEST_F(CustomerList, ThePopOutOpensContactsDealsAndTheDetailAndAPushedScreenStopsTheService)
{
    auto* list = mapOfOneNearCustomer();
    ASSERT_NE(list, nullptr);
    CLLocationManager::deliverToAll(CLLocation(39.9860, 116.3153));
    ASSERT_TRUE(pumpUntil([&] { return !list->canGeoCodeSearch; }));

    // The pop-out is opened afresh before each of the three ways, and the pointer is renewed with
    // it, because leaving the map may have done away with the old one.
    ZQCustomerDetailMenu* menu = openPopOut(list);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(menu->buttonWithTag(0)));
    auto* contacts = crmTopIs<ZQCustomerContactViewController>();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->iObjId, QStringLiteral("c01"));
    EXPECT_EQ(contacts->objName, QStringLiteral("客户01"));
    EXPECT_FALSE(service()->isRunning());
    ASSERT_TRUE(backTo(list));
    // The service is awaited here because the map takes it up again only after the list is back on
    // top.
    EXPECT_TRUE(pumpUntil([&] { return service()->isRunning(); }));

    menu = openPopOut(list);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(menu->buttonWithTag(1)));
    auto* deals = crmTopIs<ZQCustomerBusinesViewController>();
    ASSERT_NE(deals, nullptr);
    EXPECT_EQ(deals->ID, QStringLiteral("c01"));
    EXPECT_EQ(deals->iIdNameDic.value(QStringLiteral("Name")).toString(), QStringLiteral("客户01"));
    ASSERT_TRUE(backTo(list));

    menu = openPopOut(list);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("查看详情")));
    auto* detail = crmTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("c01"));
    // Looking at contacts, deals and the detail must not count as a visit, so no sign request may
    // have gone out.
    EXPECT_TRUE(backend.requestsTo(kSign).isEmpty());
}

TEST_F(CustomerList, ACheckInBeforeAnyFixTakesItsOwnPositionAndSaysItSucceeded)
{
    auto* list = mapOfOneNearCustomer();
    ASSERT_NE(list, nullptr);
    // With no fix taken in, the check-in cannot use the map's position and has to get one for
    // itself.
    ASSERT_TRUE(list->canGeoCodeSearch);
    ASSERT_TRUE(driver.tap(list->checkInBtn()));
    ASSERT_NE(list->checkTool(), nullptr);
    // The check-in is pending here: it waits for the fix that is delivered next, and the sign
    // request follows from that.
    EXPECT_TRUE(list->checkTool()->isChecking());
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    const std::optional<RecordedRequest> signed_ = backend.waitForRequest(kSign);
    ASSERT_TRUE(signed_);
    const QJsonObject param = paramOf(*signed_);
    // This check-in comes from the map's own button and not from a customer's pop-out, so it names
    // no customer and sends the position alone.
    EXPECT_FALSE(param.contains("ID"));
    EXPECT_EQ(param.value("Lat").toString(), "39.983400");
    EXPECT_EQ(param.value("Lng").toString(), "116.315300");
    // The text is compared exactly, with the line breaks and the space around it that belong to
    // the alert's message.
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("\n签到成功\n "); }));
    EXPECT_NE(crmTopIs<ZQTraceListViewController>(), nullptr);
}

TEST_F(CustomerList, AServerErrorOnACheckInShowsOnlyTheReplysNoticeAndEndsTheCheckIn)
{
    struct Case {
        QString text;
    };
    // Two replies are played: an error with a text, and one whose text is empty.
    for (const Case& c : QList<Case>{{QStringLiteral("签到太频繁")}, {QString()}}) {
        SCOPED_TRACE(c.text.toStdString());
        // The second round finds the map of the first still on top and uses it again; only the
        // first round has to open it.
        auto* list = crmTopIs<ZQCustomerListViewController>();
        if (!list)
            list = mapOfOneNearCustomer();
        ASSERT_NE(list, nullptr);
        // Takes away what the round before has shown, so that the alerts counted at the end are
        // those of this check-in.
        UIPresenter::sharePresenter().dismissAllForTesting();
        const int before = int(backend.requestsTo(kSign).size());
        crm.failNext(kSign, CrmModel::ScriptedError, c.text);
        CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
        // With the fix taken in beforehand the check-in can go straight to its request. In the
        // second round this already holds and the wait ends at once.
        ASSERT_TRUE(pumpUntil([&] { return !list->canGeoCodeSearch; }));
        list->checkInBtnClicked();
        ASSERT_TRUE(backend.waitForRequest(kSign, EventPump::kBoundMs, before + 1));
        // The end of the check-in is awaited even though the server refused it; a flag left set
        // would block the next attempt.
        ASSERT_TRUE(pumpUntil([&] { return !list->checkTool()->isChecking(); }));
        pump(50);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(driver.alertMessage(), c.text);
        }
        // Only the request's own notice of the reply shows; the check-in adds
        // none, and a reply without a text shows nothing at all.
        int alerts = 0;
        // Alerts are counted by their class, so another kind of overlay that happens to be up does
        // not disturb the number.
        for (UIPresentable* shown : UIPresenter::sharePresenter().shown())
            alerts += dynamic_cast<UIAlertView*>(shown) ? 1 : 0;
        EXPECT_EQ(alerts, c.text.isEmpty() ? 0 : 1);
        // A successful check-in goes on to the trace list; after an error the user stays on the
        // map.
        EXPECT_EQ(crmTop(), list);
    }
}

} // namespace
