// The work map in the whole client against the fake back end, with scripted
// fixes and geocoder: the customers of a scope as pins, the scope menu, the
// own pin and its names, the network notice, the card and the check-ins.
#include "ToastLog.h"
#include "WorkAppTest.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQSurroundViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "fieldwork/ZQNetErrorView.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "kits/location/ZQMyLocationAnnotationView.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "routes/Events.h"
#include "shell/ZQTitleButton.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UIPresenter.h"

#include <gtest/gtest.h>

namespace {

// Each test sets up the fake back end's customers, opens the map, then acts on it with taps,
// position fixes and delayed replies, and checks what went out and what the screen shows.
// Customers are set before the map opens, because opening already asks for the list. Waiting
// helpers pump the event loop up to a bound and report a timeout as false, null or nullopt, so
// tests assert their results before going on. Requests are told apart by their running number: a
// test notes the count, acts, and then waits for the count plus one.
const QString kList = QString::fromLatin1(CrmModel::kCustomerListPath);
const QString kSign = QString::fromLatin1(CrmModel::kSignPath);
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);
// Requests and forms carry coordinates as text with six decimals, so this position is expected
// below as "39.983400" and "116.315300".
const CLLocation kHere(39.9834, 116.3153); // 中关村广场

// Customers of every scope, near the position.
QList<CrmModel::Customer> customersAround(int count)
{
    QList<CrmModel::Customer> customers = CrmModel::numberedCustomers(count);
    // These are the codes the menu rows send for the user's own customers (1), those she takes
    // part in (4) and those of her subordinates (2). The row for all customers sends 7, which is
    // not put on a customer here. Tests that need a narrower customer overwrite the list
    // afterwards.
    for (CrmModel::Customer& c : customers)
        c.scopes = {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")};
    return customers;
}

// Adds the map's own steps to the shared client fixture. The helpers return a failure value rather
// than assert, so the calling test decides where to stop.
class WorkMap : public WorkAppTest {
protected:
    int listRequests() const { return int(backend.requestsTo(kList).size()); }
    // n counts from 1 over the list requests of the test. The call waits for a request that has
    // not arrived yet, so it can be used straight after a tap, and gives nullopt when the bound
    // passes without one.
    std::optional<QJsonObject> nthListParam(int n)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(kList, EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(paramOf(*request)) : std::nullopt;
    }
    // Delivers a fix and waits for both of its effects: the position itself, and the place name,
    // which arrives later from the geocoder. A name that is already set stays set, so after a
    // second fix this does not prove that the new name has come. Tests that depend on a later name
    // compare its text.
    bool located(ZQWorkViewController* map, const CLLocation& at = kHere)
    {
        CLLocationManager::deliverToAll(at);
        return pumpUntil([&] { return !map->myLocationAnnotation->name.isEmpty() && map->isLocated(); });
    }
    // Rows are matched by prefix because their text ends in a count, as in "全部客户（12）", which
    // changes with the customers set up.
    bool chooseScope(ZQWorkViewController* map, const QString& prefix)
    {
        return chooseScopeRow(map->titleButton(), prefix);
    }
    // The map of one customer some 300 m from the position, located.
    ZQWorkViewController* mapNearOneCustomer()
    {
        // The pin is awaited before the fix is delivered, so the map returned has both a customer
        // to tap and a position to check in from. A timeout in either wait gives null.
        crm.setCustomers(customersAround(1));
        ZQWorkViewController* map = openWorkMap();
        if (!map || !pumpUntil([&] { return map->annotationArray.size() == 1; }))
            return nullptr;
        return located(map, CLLocation(39.9840, 116.3110)) ? map : nullptr;
    }
    ZQCustomerDetailMenu* openCard(ZQWorkViewController* map)
    {
        // Looks the pin up afresh at each call, since the list is asked for again when the map
        // reappears and an older view may no longer be the one shown.
        MapAnnotationView* pin = map->annotationArray.isEmpty()
                                     ? nullptr
                                     : map->mapView()->viewForAnnotation(map->annotationArray.first());
        if (!pin || !driver.tap(pin))
            return nullptr;
        // The result of this wait is not checked: if no card comes up, the return value is null
        // and the caller's assertion reports it. A pin ignores taps for about a second after
        // opening a card, so callers opening another one pump past that first.
        pumpUntil([&] { return map->customerMenu() && map->customerMenu()->superview(); });
        return map->customerMenu();
    }
};

// Four customers are listed, one with an empty latitude and one whose longitude is not a number.
// Both stay in the map's data but get no pin, so the data holds 4 entries against 2 customer pins,
// and the first fix makes it 3 pins in total.
TEST_F(WorkMap, OpensOnMyOwnCustomersAndPinsOnlyThoseWithBothCoordinates)
{
    auto customers = customersAround(4);
    customers[1].lat.clear();
    customers[2].lng = QStringLiteral("东经");
    crm.setCustomers(customers);
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->titleButton()->currentTitle(), QStringLiteral("我负责的客户"));
    const std::optional<QJsonObject> param = nthListParam(1);
    ASSERT_TRUE(param);
    // Compares the whole object, so an extra key such as "sub" would fail here just as a wrong
    // scope would.
    EXPECT_EQ(*param, (QJsonObject{{"page", "1"}, {"rowsPerPage", "-1"}, {"scope", "1"}}));
    ASSERT_TRUE(pumpUntil([&] { return map->annotationArray.size() == 2; }));
    EXPECT_EQ(map->dataArrayOnMap.size(), 4);
    EXPECT_EQ(map->mapView()->annotations().size(), 2);
    EXPECT_TRUE(workNavigation()->navigationBar()->isTranslucent());
    ASSERT_TRUE(located(map));
    EXPECT_EQ(map->mapView()->annotations().size(), 3);
    auto* own = qobject_cast<ZQMyLocationAnnotationView*>(map->mapView()->viewForAnnotation(map->myLocationAnnotation));
    ASSERT_NE(own, nullptr);
    // Nothing taps the own pin: it becomes selected by itself once its name is known, and that is
    // what brings up the callout.
    ASSERT_TRUE(pumpUntil([&] { return own->isSelected(); }));
    // Only checks that a picture could be taken; its content is not compared. The same holds for
    // the other screenshots here.
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-map-callout.png")).isEmpty());
}

// The fix is delivered before the alert is awaited, so the own pin is already on the map when the
// pins are counted. An empty list must remove or add nothing else.
TEST_F(WorkMap, AnEmptyScopeSaysSoAndLeavesOnlyTheOwnPin)
{
    crm.setCustomers({});
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("没有可以\n在地图上显示的客户"); }));
    EXPECT_TRUE(driver.alertButtons().isEmpty());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-map-empty.png")).isEmpty());
    ASSERT_EQ(map->mapView()->annotations().size(), 1);
    EXPECT_EQ(map->mapView()->annotations().first(), map->myLocationAnnotation);
}

TEST_F(WorkMap, ScopeRowsSendTheirCodesAndTheShownRowOnlyClosesTheMenu)
{
    crm.setCustomers(customersAround(2));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(nthListParam(1));
    // Lets whatever the opening still sends go out before the count is taken, so the comparison
    // below measures the menu choice alone.
    pump(100);
    // The row the title shows, with its count: the menu closes and the arrow with it.
    int before = listRequests();
    ASSERT_TRUE(chooseScope(map, QStringLiteral("我负责的客户")));
    ASSERT_TRUE(pumpUntil([&] {
        return !map->typeChooseController() || !map->typeChooseController()->view()->superview();
    }));
    // The absence of a request can only be shown by giving it time to appear; without this pause
    // the count would be compared too early to mean anything.
    pump(100);
    EXPECT_EQ(listRequests(), before);
    EXPECT_FALSE(map->titleButton()->isSelected());
    EXPECT_EQ(map->titleButton()->currentTitle(), QStringLiteral("我负责的客户"));

    struct Row {
        const char* prefix;
        const char* scope;
    };
    // The order matters: choosing the row already shown sends nothing, so each row has to differ
    // from the one before it. The title starts on 我负责的客户, which is why that row comes last; placed
    // first, it would leave the wait for the next request to time out.
    for (const Row& row : {Row{"全部客户", "7"}, Row{"我参与的客户", "4"}, Row{"我下属的客户", "2"}, Row{"我负责的客户", "1"}}) {
        SCOPED_TRACE(row.prefix);
        before = listRequests();
        ASSERT_TRUE(chooseScope(map, QString::fromUtf8(row.prefix)));
        // The count was taken just before the choice, so the next number belongs to this row and
        // not to an earlier one.
        const std::optional<QJsonObject> param = nthListParam(before + 1);
        ASSERT_TRUE(param);
        EXPECT_EQ(param->value("scope").toString(), QString::fromLatin1(row.scope));
        EXPECT_FALSE(param->contains("sub"));
        EXPECT_EQ(map->titleButton()->currentTitle(), QString::fromUtf8(row.prefix));
        EXPECT_FALSE(map->titleButton()->isSelected());
    }
}

TEST_F(WorkMap, ADepartmentCountsOnlyOncePickedAndAScopeRowAfterItSendsNoSub)
{
    // The user's three, and one of the colleague "11" below her, whom the
    // picker hands back.
    auto customers = customersAround(4);
    // Taking this customer out of scope 1 leaves three pins at the start. The same customer, owned
    // by "11" in department "11", is the one expected after the pick, so the drop from 3 pins to 1
    // shows that the filter took effect.
    customers[3].scopes = {QStringLiteral("2")};
    customers[3].ownerId = QStringLiteral("11");
    customers[3].deptId = QStringLiteral("11");
    crm.setCustomers(customers);
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return map->annotationArray.size() == 3; }));
    const int before = listRequests();
    ASSERT_TRUE(chooseScope(map, QStringLiteral("按部门查看")));
    auto* picker = workTopIs<ZQSDeptContactViewController>();
    ASSERT_NE(picker, nullptr);
    // Opening the picker is not yet a choice: the title keeps the old scope until the picker hands
    // something back.
    EXPECT_EQ(map->titleButton()->currentTitle(), QStringLiteral("我负责的客户"));
    ASSERT_TRUE(picker->selectSubBlock());
    // Back on the map, its appearance asks for the same scope again.
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setID(QStringLiteral("11"));
    choice->setName(QStringLiteral("华东销售部"));
    choice->setType(QStringLiteral("1"));
    // Calls the picker's block directly in place of tapping through its lists. The map must then
    // be on top again without a further step from the test.
    picker->selectSubBlock()(choice);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == map; }));
    ASSERT_TRUE(pumpUntil([&] { return map->annotationArray.size() == 1; }));
    EXPECT_EQ(map->titleButton()->currentTitle(), QStringLiteral("华东销售部"));
    bool sawSub = false;
    // A pick can lead to more than one request, and the one from the map's reappearance may lack
    // the department, so only requests with "sub" are checked. They have all arrived by then,
    // which is why the result of nthListParam is dereferenced without a check.
    for (int n = before + 1; n <= listRequests(); ++n) {
        const QJsonObject param = *nthListParam(n);
        if (param.contains("sub")) {
            sawSub = true;
            EXPECT_EQ(param.value("scope").toString(), "1");
            EXPECT_EQ(param.value("sub").toObject().value("ID").toString(), "11");
        }
    }
    // Without this the loop would also pass if no request had named the department.
    EXPECT_TRUE(sawSub);
    // Counted after the pick has settled, so that the request for 全部客户 is not mistaken for one the
    // picker caused.
    const int afterPick = listRequests();
    ASSERT_TRUE(chooseScope(map, QStringLiteral("全部客户")));
    const std::optional<QJsonObject> all = nthListParam(afterPick + 1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->value("scope").toString(), "7");
    EXPECT_FALSE(all->contains("sub"));
    // The remembered department has to go as well, not just its key in this one request, or a
    // later request could carry it again.
    EXPECT_EQ(map->selectSub, nullptr);
}

TEST_F(WorkMap, AListReplyForAnEarlierScopeIsDropped)
{
    // The scopes give each stage its own pin count: two for the opening scope 1, one for scope 4.
    // A late answer for all customers that was wrongly applied would therefore show up as a
    // different number.
    auto customers = customersAround(3);
    customers[0].scopes = {QStringLiteral("4")};
    customers[1].scopes = {QStringLiteral("1")};
    customers[2].scopes = {QStringLiteral("1")};
    crm.setCustomers(customers);
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return map->annotationArray.size() == 2; }));
    // From here list replies are held back, so the test decides the order in which they reach the
    // map. The opening list has been answered already and is not affected.
    FakeHold* lists = backend.hold(kList);
    int before = listRequests();
    ASSERT_TRUE(chooseScope(map, QStringLiteral("全部客户")));
    // Waiting for each request to be held before the next choice fixes their order: the first held
    // is for 全部客户, the second for 我参与的客户.
    ASSERT_TRUE(lists->waitHeld(1));
    ASSERT_EQ(listRequests(), before + 1);
    ASSERT_TRUE(chooseScope(map, QStringLiteral("我参与的客户")));
    ASSERT_TRUE(lists->waitHeld(2));
    // The later scope's answer first; the earlier one's then changes nothing.
    lists->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return map->annotationArray.size() == 1; }));
    lists->release();
    // The older reply has to be fully delivered before the counts are read; otherwise they would
    // still be 1 simply because nothing had arrived.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(map->annotationArray.size(), 1);
    EXPECT_EQ(map->dataArrayOnMap.size(), 1);
}

TEST_F(WorkMap, TheFirstFixOfEachAppearanceAndOfEachLocateTapCentresLaterOnesOnlyMoveThePin)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    MapView* mapView = map->mapView();
    // A second map with the same frame, set to the same centre and span, supplies the zoom level
    // to expect. That avoids writing down a number that depends on the screen size.
    MapView expected(mapView->frame());
    expected.setRegion({{kHere.latitude(), kHere.longitude()}, {0.005, 0.005}}, false);
    ASSERT_TRUE(located(map));
    // The flag is what lets a fix centre the map. The first fix uses it up, and a new appearance
    // sets it again.
    EXPECT_FALSE(map->firstLoad);
    EXPECT_NEAR(mapView->centerCoordinate().latitude, kHere.latitude(), 1e-9);
    EXPECT_DOUBLE_EQ(mapView->zoomLevel(), expected.zoomLevel());
    const MapCoordinate centre = mapView->centerCoordinate();
    // Far enough to pass the service's distance filter.
    CLLocationManager::deliverToAll(CLLocation(39.9900, 116.3200));
    ASSERT_TRUE(pumpUntil([&] { return map->myLocationAnnotation->coordinate.latitude == 39.99; }));
    // Compared exactly, not within a tolerance: the pin has moved to 39.99, but the centre must
    // not have changed at all.
    EXPECT_EQ(mapView->centerCoordinate().latitude, centre.latitude);

    // The locate button: the frames turn until the next fix, which centres.
    ASSERT_TRUE(driver.tap(map->locationBtn()));
    UIImageView* frames = map->btnImageView();
    EXPECT_FALSE(frames->isHidden());
    EXPECT_TRUE(frames->isAnimating());
    // Twenty frames, numbered 0000 to 0019, over 3 seconds give 0.15 seconds a frame. A repeat
    // count of 0 means they run without end, so the map itself has to stop them, on a fix or on a
    // failure.
    ASSERT_EQ(frames->animationImages().size(), 20);
    EXPECT_EQ(frames->animationImages().first().name(), QStringLiteral("btn_img_24_a0000"));
    EXPECT_EQ(frames->animationImages().last().name(), QStringLiteral("btn_img_24_a0019"));
    EXPECT_DOUBLE_EQ(frames->animationDuration(), 3.0);
    EXPECT_EQ(frames->animationRepeatCount(), 0);
    CLLocationManager::deliverToAll(CLLocation(39.9950, 116.3250));
    ASSERT_TRUE(pumpUntil([&] { return frames->isHidden(); }));
    EXPECT_NEAR(mapView->centerCoordinate().latitude, 39.995, 1e-9);

    // A failure to locate stops the frames and says so.
    ASSERT_TRUE(driver.tap(map->locationBtn()));
    EXPECT_FALSE(frames->isHidden());
    // The toast goes after a moment, which a busy machine can spend before
    // the next look: the log keeps what showed.
    ToastLog toasts;
    service()->deliverFailure(Error(QStringLiteral("kCLErrorDomain"), 0));
    EXPECT_TRUE(toasts.waitFor(QStringLiteral("定位失败"))) << toasts.texts().join(u'|').toStdString();
    EXPECT_TRUE(frames->isHidden());
}

// The rule for names: an answer carries the number of its fix and is dropped only once an answer
// to a newer fix has been applied. Traced below, fix 1 is applied while 2 is still open, then 2 is
// applied, then 1 again is dropped, and 2 again is accepted.
TEST_F(WorkMap, NamesFollowTheirFixesAndALateAnswerOfAnEarlierFixIsIgnored)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    // Builds a geocoder answer whose place name becomes the pin's name and whose city and street
    // are joined for its street: 甲地 gives "北京市甲地路".
    auto answer = [](const QString& name) {
        GeoCodeSearch::Outcome outcome;
        ReverseGeoCodeResult result;
        result.poiList.append(GeoPoiInfo{name, QString(), {}});
        result.addressDetail.city = QStringLiteral("北京市");
        result.addressDetail.streetName = name + QStringLiteral("路");
        outcome.reverse = result;
        return outcome;
    };
    // Scripted answers are used up in order, so the first fix gets 甲地 and the second 乙地.
    GeoCodeSearch::scriptNext(answer(QStringLiteral("甲地")));
    GeoCodeSearch::scriptNext(answer(QStringLiteral("乙地")));
    // Until the first name, the own pin shows no callout.
    CLLocationManager::deliverToAll(CLLocation(39.90, 116.40));
    auto* own = qobject_cast<ZQMyLocationAnnotationView*>(map->mapView()->viewForAnnotation(map->myLocationAnnotation));
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isSelected());
    CLLocationManager::deliverToAll(CLLocation(39.95, 116.45));
    // Both fixes are counted before the event loop runs again, so the second is already the latest
    // when the first one's name is applied by hand below.
    ASSERT_EQ(map->fixCount(), 2u);
    // The first fix's name, while the second fix waits for its own: applied.
    ZQMyLocationModel first;
    first.name = QStringLiteral("甲地");
    first.street = QStringLiteral("北京市甲地路");
    map->applyReverseGeoCode(1, first);
    EXPECT_EQ(map->myLocationAnnotation->name, QStringLiteral("甲地"));
    ASSERT_TRUE(pumpUntil([&] { return map->myLocationAnnotation->name == QStringLiteral("乙地"); }));
    EXPECT_EQ(map->myLocationAnnotation->street, QStringLiteral("北京市乙地路"));
    // The answer of the first fix, arriving after the second's: ignored.
    ZQMyLocationModel late;
    late.name = QStringLiteral("甲地");
    late.street = QStringLiteral("北京市甲地路");
    map->applyReverseGeoCode(1, late);
    EXPECT_EQ(map->myLocationAnnotation->name, QStringLiteral("乙地"));
    // An answer of the latest fix while none is newer: applied.
    map->applyReverseGeoCode(2, late);
    EXPECT_EQ(map->myLocationAnnotation->name, QStringLiteral("甲地"));
}

TEST_F(WorkMap, OfflineAtAFixTheNoticeShowsAndTheNameStaysUntilAFixWithNetwork)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    const QString name = map->myLocationAnnotation->name;
    Reachability::setForcedReachable(false);
    // The network is checked when a fix arrives, so switching it off is not enough: this fix
    // brings the notice up, and a later one with the network back takes it down.
    CLLocationManager::deliverToAll(CLLocation(39.9900, 116.3200));
    ASSERT_TRUE(pumpUntil([&] { return map->isNetErrorShown(); }));
    EXPECT_DOUBLE_EQ(map->netError()->center().y(), 99);
    EXPECT_DOUBLE_EQ(map->netError()->center().x(), map->view()->bounds().center().x());
    // Gives a geocoder answer time to arrive, so that the unchanged name is more than a check made
    // too early.
    pump(100);
    EXPECT_EQ(map->myLocationAnnotation->name, name);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-map-offline.png")).isEmpty());
    Reachability::setForcedReachable(true);
    CLLocationManager::deliverToAll(kHere);
    ASSERT_TRUE(pumpUntil([&] { return !map->isNetErrorShown(); }));
}

TEST_F(WorkMap, TheCardOpensDetailContactsAndDealsAndASecondTapWithinASecondIsIgnored)
{
    ZQWorkViewController* map = mapNearOneCustomer();
    ASSERT_NE(map, nullptr);
    ZQCustomerDetailMenu* menu = openCard(map);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-map-card.png")).isEmpty());
    // The card closed, a second tap on the pin within the second opens nothing.
    MapAnnotationView* pin = map->mapView()->viewForAnnotation(map->annotationArray.first());
    // The tap that opened the card switched the pin off, which is how a quick second tap is
    // ignored. It comes back by time, not by closing the card.
    EXPECT_FALSE(pin->isUserInteractionEnabled());
    menu->dismiss();
    ASSERT_TRUE(pumpUntil([&] { return !map->customerMenu(); }));
    // The result is left unchecked on purpose, as the tap is expected to have no effect.
    driver.tap(pin);
    pump(100);
    EXPECT_EQ(map->customerMenu(), nullptr);
    // Together with the pause before it, this passes the second counted from the first tap, so the
    // pin takes taps again.
    pump(1000);
    menu = openCard(map);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("查看详情")));
    auto* detail = workTopIs<ZQCustomerDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ID, QStringLiteral("c01"));
    // Positioning stops while another screen covers the map and starts again on return, which is
    // awaited below before the next card.
    EXPECT_FALSE(service()->isRunning());
    ASSERT_TRUE(backTo(map));
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));

    pump(1100);
    menu = openCard(map);
    ASSERT_NE(menu, nullptr);
    // The card's buttons are found by tag: 0 opens the contacts, 1 the deals, and 2 checks in.
    ASSERT_TRUE(driver.tap(menu->buttonWithTag(0)));
    auto* contacts = workTopIs<ZQCustomerContactViewController>();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->iObjId, QStringLiteral("c01"));
    EXPECT_EQ(contacts->objName, QStringLiteral("客户01"));
    EXPECT_EQ(contacts->iIdNameDic.value("Name").toString(), QStringLiteral("客户01"));
    EXPECT_EQ(contacts->iTypeCusOrBus, 0u);
    EXPECT_EQ(contacts->iCustomerType, 0u);
    ASSERT_TRUE(backTo(map));

    pump(1100);
    menu = openCard(map);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(menu->buttonWithTag(1)));
    auto* deals = workTopIs<ZQCustomerBusinesViewController>();
    ASSERT_NE(deals, nullptr);
    EXPECT_EQ(deals->ID, QStringLiteral("c01"));
    EXPECT_EQ(deals->iIdNameDic.value("ID").toString(), QStringLiteral("c01"));
    // Opening the detail, contacts and deals must not have checked in along the way.
    EXPECT_TRUE(backend.requestsTo(kSign).isEmpty());
}

TEST_F(WorkMap, TheCardsCheckInAndTheCheckInButtonSignOnceEachThenOpenTheTraces)
{
    // Near enough to sign at the customer.
    ZQWorkViewController* map = mapNearOneCustomer();
    ASSERT_NE(map, nullptr);
    ZQCustomerDetailMenu* menu = openCard(map);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(driver.tap(menu->buttonWithTag(2)));
    // A second check-in while the first runs starts nothing.
    map->checkInBtnClicked();
    const std::optional<RecordedRequest> signed_ = backend.waitForRequest(kSign);
    ASSERT_TRUE(signed_);
    EXPECT_EQ(paramOf(*signed_).value("ID").toString(), "c01");
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("\n签到成功\n "); }));
    auto* traces = workTopIs<ZQTraceListViewController>();
    ASSERT_NE(traces, nullptr);
    EXPECT_EQ(traces->title(), QStringLiteral("我的轨迹"));
    EXPECT_EQ(backend.requestsTo(kSign).size(), 1);
    EXPECT_EQ(crm.traces(kManager).size(), 1);
    // Clears the success alert before the map is used again, so that the next check-in starts from
    // a clean screen.
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(backTo(map));

    ASSERT_TRUE(driver.tap(map->checkInBtn()));
    ASSERT_TRUE(backend.waitForRequest(kSign, EventPump::kBoundMs, 2));
    const QJsonObject here = paramOf(backend.requestsTo(kSign).last());
    // The button's check-in belongs to no customer, so it sends the position without an ID. The
    // card's check-in above named "c01".
    EXPECT_FALSE(here.contains("ID"));
    // The position comes from the fix mapNearOneCustomer delivered, 39.9840, written with six
    // decimals.
    EXPECT_EQ(here.value("Lat").toString(), "39.984000");
    ASSERT_NE(workTopIs<ZQTraceListViewController>(), nullptr);
}

TEST_F(WorkMap, BeforeAnyFixTheCheckInTakesItsOwnFixAndTheFormStartsWithoutAPlace)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    // The rest depends on no fix having been delivered: the form then gets neither coordinates nor
    // an address.
    ASSERT_FALSE(map->isLocated());
    ASSERT_TRUE(driver.tap(map->createBtn()));
    auto* form = workTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->showMode(), 0u);
    EXPECT_TRUE(form->canNotSlideToPop());
    EXPECT_TRUE(form->customer()->Lat().isEmpty());
    EXPECT_TRUE(form->customer()->storedAddress().isEmpty());
    ASSERT_TRUE(backTo(map));
    // Returning to the map starts the service again, and the check-in is tapped only after that.
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));

    ASSERT_TRUE(driver.tap(map->checkInBtn()));
    // With no position to use, the check-in stays open and waits for one. The fix delivered next
    // completes it, and its latitude is what the request carries.
    ASSERT_TRUE(map->checkTool() && map->checkTool()->isChecking());
    CLLocationManager::deliverToAll(kHere);
    const std::optional<RecordedRequest> signed_ = backend.waitForRequest(kSign);
    ASSERT_TRUE(signed_);
    EXPECT_EQ(paramOf(*signed_).value("Lat").toString(), "39.983400");
}

TEST_F(WorkMap, TheCreateButtonStartsTheFormAtThePinAndTheSavedCustomerComesFirstWithAPin)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    ASSERT_TRUE(driver.tap(map->createBtn()));
    auto* form = workTopIs<ZQCustomerViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->showMode(), 0u);
    // The form takes over the pin's street as its address, and the position as six-decimal text.
    EXPECT_EQ(form->customer()->storedAddress(), map->myLocationAnnotation->street);
    EXPECT_EQ(form->customer()->Lat(), QStringLiteral("39.983400"));
    EXPECT_EQ(form->customer()->Lng(), QStringLiteral("116.315300"));
    auto created = std::make_shared<ZQCustomerRequestModel>();
    created->setID(QStringLiteral("c99"));
    created->setName(QStringLiteral("新客户"));
    created->setLat(QStringLiteral("39.983400"));
    created->setLng(QStringLiteral("116.315300"));
    // Stands in for saving: the form's block is called with the new customer while the form is
    // still on top. The map updates within the call, so the checks below need no wait.
    form->backCustomerBlock()(created);
    EXPECT_EQ(map->returnCustomer, created);
    ASSERT_FALSE(map->dataArrayOnMap.isEmpty());
    EXPECT_EQ(recordCast<ZQCustomerRequestModel>(map->dataArrayOnMap.first()), created);
    bool pinned = false;
    // The map's annotations mix the own pin with customer pins; the cast skips the former. The
    // model is compared by pointer, so the pin must hold the very record handed back.
    for (const MapAnnotationPtr& pin : map->mapView()->annotations())
        if (auto customer = std::dynamic_pointer_cast<ZQCustomerAnnotation>(pin))
            pinned = pinned || customer->model == created;
    EXPECT_TRUE(pinned);
}

TEST_F(WorkMap, TheCalloutOpensThePlacesAroundThePin)
{
    crm.setCustomers(customersAround(1));
    crm.setPlaces({{QStringLiteral("中关村广场"), QStringLiteral("中关村大街15号"), "39.983424", "116.315364"}});
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    // Another map's callout opens nothing here.
    MapView other;
    // The notice names the map it came from, and the screen reacts only to its own.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::CalloutTapped::kName),
                                             QVariant::fromValue<QObject*>(&other));
    pump(50);
    EXPECT_EQ(workTop(), map);
    auto* own = qobject_cast<ZQMyLocationAnnotationView*>(map->mapView()->viewForAnnotation(map->myLocationAnnotation));
    ASSERT_NE(own, nullptr);
    // The callout appears only once the pin has a name and is selected, so its button cannot be
    // tapped before this wait succeeds.
    ASSERT_TRUE(pumpUntil([&] { return own->isSelected() && own->callout() && !own->callout()->isHidden(); }));
    ASSERT_TRUE(driver.tap(own->callout()->button()));
    auto* nearby = workTopIs<ZQSurroundViewController>();
    ASSERT_NE(nearby, nullptr);
    EXPECT_EQ(nearby->myLocationAnnotation, map->myLocationAnnotation);
    ASSERT_TRUE(backend.waitForRequest(kPlaces));
    ASSERT_TRUE(backTo(map));
}

// The service, the map view and the geocoder each call back through a delegate. Leaving clears all
// three, so that no fix or answer reaches a screen that is not shown, and the bar loses its
// translucency for the next screen.
TEST_F(WorkMap, LeavingGivesEverythingBackAndComingBackAsksAgain)
{
    crm.setCustomers(customersAround(1));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    EXPECT_EQ(service()->delegate(), static_cast<LocationServiceDelegate*>(map));
    const int before = listRequests();
    ASSERT_TRUE(driver.tap(map->createBtn()));
    ASSERT_NE(workTopIs<ZQCustomerViewController>(), nullptr);
    EXPECT_FALSE(service()->isRunning());
    EXPECT_EQ(service()->delegate(), nullptr);
    EXPECT_EQ(map->locationService(), nullptr);
    EXPECT_EQ(map->mapView()->delegate(), nullptr);
    EXPECT_EQ(map->geoTool()->delegate(), nullptr);
    EXPECT_FALSE(workNavigation()->navigationBar()->isTranslucent());
    // The callout's notice reaches no screen that is not shown.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(Events::CalloutTapped::kName),
                                             QVariant::fromValue<QObject*>(map->mapView()));
    pump(50);
    EXPECT_NE(qobject_cast<ZQCustomerViewController*>(workTop()), nullptr);
    ASSERT_TRUE(backTo(map));
    ASSERT_TRUE(backend.waitForRequest(kList, EventPump::kBoundMs, before + 1));
    EXPECT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
    // Set again by the reappearance, so the next fix will centre the map once more.
    EXPECT_TRUE(map->firstLoad);
}

TEST_F(WorkMap, ADeniedPermissionWarnsAtEachAppearanceAndTheServiceStartsAllTheSame)
{
    crm.setCustomers(customersAround(1));
    // Set before the map opens, because the permission is dealt with as the screen appears.
    CLLocationManager::setAuthorizationAnswer(CLAuthorizationStatus::Denied);
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("提示"); }));
    EXPECT_TRUE(service()->isRunning());
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(driver.tap(map->createBtn()));
    ASSERT_NE(workTopIs<ZQCustomerViewController>(), nullptr);
    // Clears again after the form has opened, so the alert found after going back can only come
    // from the map's new appearance and not be a leftover.
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(backTo(map));
    EXPECT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("提示"); }));
    EXPECT_TRUE(service()->isRunning());
}

TEST_F(WorkMap, TheScopeMenuOpensUnderTheTitle)
{
    crm.setCustomers(customersAround(3));
    ZQWorkViewController* map = openWorkMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(located(map));
    ASSERT_TRUE(driver.tap(map->titleButton()));
    EXPECT_TRUE(map->titleButton()->isSelected());
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("全部客户（12）")) != nullptr; }));
    // Gives the menu time to settle before the picture is taken.
    pump(400);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("work-map-scope-menu.png")).isEmpty());
    // A second tap on the title closes the menu without choosing a row, and the arrow turns back
    // with it.
    ASSERT_TRUE(driver.tap(map->titleButton()));
    EXPECT_FALSE(map->titleButton()->isSelected());
}

} // namespace
