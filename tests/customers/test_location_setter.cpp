// The location setter opened by a customer form in the whole client: the
// caller's places, paging, the nearby list around the marker, the search,
// confirming, and what the form takes from it.
#include "MapAppTest.h"
#include "customers/ZQAddLocationViewController.h"
#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQLocationViewController.h"
#include "customers/ZQMarkerMapArea.h"
#include "device/CLLocationManager.h"
#include "kits/location/ZQGeoTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "sdk/GeoCodeSearch.h"
#include "sdk/MapView.h"
#include "shell/ZQSearchBar.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Setter = ZQLocationViewController;
using VC = ZQCustomerViewController;
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);

QJsonObject paramOf(const RecordedRequest& request) { return CrmModel::paramOf(request); }

class LocationSetter : public MapAppTest {
protected:
    // Place number i + 1 lies i thousandths of a degree from 39.98 and 116.31. For i = 1 that is
    // 地点2, house number 2, at 39.981000 and 116.311000, the values the confirming tests expect
    // back as text.
    static QList<CrmModel::Place> places(int count, const QString& prefix = QStringLiteral("地点"))
    {
        QList<CrmModel::Place> list;
        for (int i = 0; i < count; ++i)
            list.append({prefix + QString::number(i + 1), QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1),
                         QString::number(39.98 + i * 0.001, 'f', 6), QString::number(116.31 + i * 0.001, 'f', 6)});
        return list;
    }
    // Wraps the places in the result object a form passes on, one record for each place and in the
    // same order, so row numbers in the tests follow the list.
    static std::shared_ptr<ZQLBSListResult> resultOf(const QList<CrmModel::Place>& list)
    {
        auto result = std::make_shared<ZQLBSListResult>();
        ListPtr rows = ZQRecord::newList();
        for (const auto& p : list) {
            auto place = std::make_shared<ZQLBSLocationModel>();
            place->setAddrName(p.name);
            place->setAddress(p.address);
            place->setLat(p.lat);
            place->setLng(p.lng);
            rows->append(recordVariant(place));
        }
        result->setList(rows);
        return result;
    }
    // A create form with the address typed, then the setter it opens.
    Setter* openSetter(const std::shared_ptr<ZQLBSListResult>& result)
    {
        // Signing in and opening the tab happen only on the first call. Tests that open several
        // setters in a loop go straight to a new form.
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        }
        form_ = new VC;
        form_->setShowMode(0, {}, {});
        crmNavigation()->pushViewController(form_, false);
        if (!pumpUntil([&] { return crmTop() == form_; }))
            return nullptr;
        auto* field = qobject_cast<UITextField*>(driver.findByTag(VC::kAddressTag));
        if (!field || !driver.type(field, QStringLiteral("中关村")))
            return nullptr;
        field->resignFirstResponder();
        // The third text is the address typed above. The setter keeps it as its keyword, and the
        // next page is searched with it.
        form_->pushLocationSetter(QStringLiteral("北京市"), QStringLiteral("海淀区"), QStringLiteral("中关村"), result);
        return crmTopIs<Setter>();
    }
    int placeRequests() const { return int(backend.requestsTo(kPlaces).size()); }
    QJsonObject lastPlaceParam() const { return paramOf(backend.requestsTo(kPlaces).last()); }
    // Waits for at least this many requests. A test that allows no more than that compares
    // placeRequests() itself afterwards.
    bool placeRequestCount(int count) const
    {
        return pumpUntil([&] { return placeRequests() >= count; });
    }
    // Also false when the row has no cell or the cell has no mark, so a negative answer alone does
    // not prove that the row exists.
    static bool checkShown(Setter* setter, int row)
    {
        UITableViewCell* c = cell(setter->tableView(), row);
        UIView* mark = c ? c->viewWithTag(Setter::kCheckTag) : nullptr;
        return mark && !mark->isHidden();
    }
    // Starts the footer directly instead of scrolling to it. Without a footer nothing happens, and
    // the wait for the request that follows then fails.
    static void pullNextPage(Setter* setter)
    {
        if (RefreshFooter* footer = setter->tableView()->refreshFooter())
            footer->beginRefreshing();
    }
    void dragMap(Setter* setter)
    {
        MapView* map = setter->mapView();
        // Beside the marker, its callout and the locate button.
        const QPointF from = ScreenDriver::screenPointOf(map, QPointF(map->bounds().width() * 0.8, 40));
        driver.drag(from, from + QPointF(-60, 20));
    }

    // Clears itself when the form is destroyed. The looping tests use that to tell that the old
    // form has gone before they open the next one.
    QPointer<VC> form_;
};

TEST_F(LocationSetter, AFullPageFromTheCallerIsShownMarkedAndTheNextPageSearchesWhatTheCallerSearched)
{
    // The caller passes 20 places, a full page, and the back end knows 25, so the second page
    // brings the remaining 5.
    crm.setPlaces(places(25));
    Setter* setter = openSetter(resultOf(places(20)));
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->title(), QStringLiteral("设置客户坐标"));
    EXPECT_TRUE(setter->isKeywordSearch());
    EXPECT_EQ(setter->iseg()->selectedSegmentIndex(), 0);
    EXPECT_EQ(setter->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_TRUE(checkShown(setter, 0));
    EXPECT_FALSE(checkShown(setter, 1));
    // The first place of the caller is chosen without a tap: it has the mark, the map is centred
    // on it and confirming is possible straight away.
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点1"));
    EXPECT_NEAR(setter->mapView()->centerCoordinate().latitude, 39.98, 1e-6);
    EXPECT_TRUE(setter->confirmButton()->isEnabled());
    // The setter switches the shared keyboard manager off while it is open. The end of this test
    // checks that leaving switches it on again for the form.
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enable());
    // Gives an unwanted reload time to go out before the requests are counted.
    ScreenDriver::pump(50);
    EXPECT_EQ(placeRequests(), 0); // the caller's places are not reloaded
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("location-setter-suggested.png")).isEmpty());

    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(1));
    const QJsonObject param = lastPlaceParam();
    // The caller's places count as page 1, so the first request the setter sends is for page 2.
    EXPECT_EQ(param.value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    EXPECT_EQ(param.value(QStringLiteral("search")).toString(), QStringLiteral("中关村"));
    EXPECT_EQ(param.value(QStringLiteral("city")).toString(), QStringLiteral("北京市"));
    EXPECT_EQ(param.value(QStringLiteral("district")).toString(), QStringLiteral("海淀区"));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 25; }));
    // 5 rows are fewer than a full page of 20, so the footer has nothing more to fetch.
    EXPECT_TRUE(setter->tableView()->refreshFooter()->isNoMoreData());

    // Leaving gives the keyboard manager back.
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enable());
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
}

TEST_F(LocationSetter, NineteenPlacesEndThePagingAtOnce)
{
    // One place short of a full page of 20, the largest count that ends the paging without a
    // request.
    Setter* setter = openSetter(resultOf(places(19)));
    ASSERT_NE(setter, nullptr);
    ASSERT_NE(setter->tableView()->refreshFooter(), nullptr);
    EXPECT_TRUE(setter->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(LocationSetter, WithoutPlacesTheFixLoadsThePlacesAroundTheMarkerAndConfirmWaitsForOne)
{
    crm.setPlaces(places(3, QStringLiteral("附近")));
    // Without a result there is neither a chosen place nor a list, so both ways to confirm start
    // out disabled.
    Setter* setter = openSetter(nullptr);
    ASSERT_NE(setter, nullptr);
    EXPECT_FALSE(setter->confirmButton()->isEnabled());
    EXPECT_FALSE(setter->calloutButton()->isEnabled());
    // Tapping the disabled callout must have no effect, so no alert may come up.
    ASSERT_TRUE(driver.tap(setter->calloutButton()));
    EXPECT_TRUE(driver.alertMessage().isEmpty());

    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(placeRequestCount(1));
    const QJsonObject param = lastPlaceParam();
    EXPECT_EQ(param.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    // The request is compared with the marker's own coordinate and not with the fix. The marker
    // only has to lie within 0.005 degrees of the fix, but the text sent must match it to the six
    // decimals that %f prints.
    const MapCoordinate marker = setter->contentView()->markerCoordinate();
    EXPECT_EQ(param.value(QStringLiteral("Lat")).toString(), QString::asprintf("%f", marker.latitude));
    EXPECT_EQ(param.value(QStringLiteral("Lng")).toString(), QString::asprintf("%f", marker.longitude));
    // A nearby search goes by coordinate alone; the keyword belongs to the first tab.
    EXPECT_FALSE(param.contains(QStringLiteral("search")));
    EXPECT_NEAR(marker.latitude, 39.9834, 0.005);
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 3; }));
    // The answer also switches from the first segment to the second, which holds the nearby
    // places.
    EXPECT_EQ(setter->iseg()->selectedSegmentIndex(), 1);
    EXPECT_TRUE(setter->confirmButton()->isEnabled());
    EXPECT_TRUE(setter->calloutButton()->isEnabled());
    EXPECT_TRUE(checkShown(setter, 0));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("location-setter-nearby.png")).isEmpty());

    // The first tab has nothing until a keyword search.
    setter->iseg()->notifyForSegmentChangeToIndex(0);
    EXPECT_EQ(setter->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(setter->emptyView()->isHidden());
    EXPECT_NE(driver.findByText(QStringLiteral("暂无可选位置")), nullptr);
    EXPECT_NE(driver.findByText(QStringLiteral("可直接拖动地图标记所在位置")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("location-setter-empty.png")).isEmpty());
}

TEST_F(LocationSetter, ADragClosesTheSearchAndReloadsThePlacesAroundTheNewMarkerPoint)
{
    // 2 places against the caller's 5, so the row count shows that the nearby list has replaced
    // the old one.
    crm.setPlaces(places(2));
    Setter* setter = openSetter(resultOf(places(5)));
    ASSERT_NE(setter, nullptr);
    setter->searchItem();
    ASSERT_FALSE(setter->searchView()->isHidden());
    // Text is left in the search field, so the drag has something to clear besides closing the
    // search.
    ASSERT_TRUE(driver.type(setter->searchBar(), QStringLiteral("大厦")));
    const MapCoordinate before = setter->mapView()->centerCoordinate();
    dragMap(setter);
    EXPECT_TRUE(setter->searchView()->isHidden());
    EXPECT_TRUE(setter->searchBar()->text().isEmpty());
    ASSERT_TRUE(placeRequestCount(1));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 2; }));
    EXPECT_NE(setter->mapView()->centerCoordinate(), before);
    EXPECT_EQ(setter->iseg()->selectedSegmentIndex(), 1);
    EXPECT_FALSE(setter->isKeywordSearch());
    // Each step of the drag moved the map; the last move asked around the marker's new point.
    const MapCoordinate marker = setter->contentView()->markerCoordinate();
    // The drag may send several requests. Each has to ask for page 1, but only one of them needs
    // to carry the marker's final point.
    bool askedAtMarker = false;
    for (const RecordedRequest& request : backend.requestsTo(kPlaces)) {
        const QJsonObject param = paramOf(request);
        EXPECT_EQ(param.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
        askedAtMarker = askedAtMarker ||
                        (param.value(QStringLiteral("Lat")).toString() == QString::asprintf("%f", marker.latitude) &&
                         param.value(QStringLiteral("Lng")).toString() == QString::asprintf("%f", marker.longitude));
    }
    EXPECT_TRUE(askedAtMarker);

    // Choosing a row moves the map without reloading the list.
    const int sent = placeRequests();
    ASSERT_TRUE(driver.tap(cell(setter->tableView(), 1)));
    // Time for a reload to go out, if moving the map to the chosen row were to cause one.
    ScreenDriver::pump(50);
    EXPECT_EQ(placeRequests(), sent);
    EXPECT_TRUE(checkShown(setter, 1));
    EXPECT_FALSE(checkShown(setter, 0));
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点2"));
}

TEST_F(LocationSetter, OneDragOfTheMapSendsOnePlaceSearchWhenTheMapComesToRest)
{
    // As in the test before, 2 rows after the caller's 5 tell that the nearby answer has arrived.
    crm.setPlaces(places(2));
    Setter* setter = openSetter(resultOf(places(5)));
    ASSERT_NE(setter, nullptr);
    const int before = placeRequests();
    MapView* map = setter->mapView();
    const QPointF from = ScreenDriver::screenPointOf(map, QPointF(map->bounds().width() * 0.8, 40));
    // The drag is split into press, moves and release, so that the requests can be counted while
    // the finger is still down.
    driver.press(from);
    for (int step = 1; step <= 8; ++step)
        driver.moveTo(from + QPointF(-8 * step, 3 * step));
    // Long enough for a delayed request to show up although the finger has not been lifted.
    ScreenDriver::pump(1200);
    // Nothing is asked while the finger still moves the map.
    EXPECT_EQ(placeRequests(), before);
    // The same point as the eighth step, 8 * -8 = -64 and 8 * 3 = 24, so lifting the finger adds
    // no movement of its own.
    driver.release(from + QPointF(-64, 24));
    ASSERT_TRUE(placeRequestCount(before + 1));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 2; }));
    // placeRequestCount() is content with more than one request, so a second wait and an exact
    // comparison rule out a late extra one.
    ScreenDriver::pump(1200);
    EXPECT_EQ(placeRequests(), before + 1);
    // Read after the map has come to rest: the single request must carry this point and not one
    // passed on the way.
    const MapCoordinate marker = setter->contentView()->markerCoordinate();
    const QJsonObject param = lastPlaceParam();
    EXPECT_EQ(param.value(QStringLiteral("Lat")).toString(), QString::asprintf("%f", marker.latitude));
    EXPECT_EQ(param.value(QStringLiteral("Lng")).toString(), QString::asprintf("%f", marker.longitude));
}

TEST_F(LocationSetter, AKeywordSearchWithoutPlacesEmptiesTheFirstTabButKeepsTheChosenPlace)
{
    // The back end has no places at all, so the keyword search succeeds with an empty list.
    crm.setPlaces({});
    Setter* setter = openSetter(resultOf(places(3)));
    ASSERT_NE(setter, nullptr);
    setter->searchItem();
    ASSERT_TRUE(driver.type(setter->searchBar(), QStringLiteral("不存在的地方")));
    ASSERT_TRUE(driver.pressReturn(setter->searchBar()));
    ASSERT_TRUE(placeRequestCount(1));
    EXPECT_EQ(lastPlaceParam().value(QStringLiteral("search")).toString(), QStringLiteral("不存在的地方"));
    // The caller's 3 places leave the list as well, since a new keyword search replaces it instead
    // of adding to it.
    ASSERT_TRUE(pumpUntil([&] { return setter->keywordPositionArray().isEmpty(); }));
    EXPECT_FALSE(setter->emptyView()->isHidden());
    // An empty list does not undo the choice, so the place taken over from the caller can still be
    // confirmed.
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点1"));

    // The return key with an empty field only closes the search.
    setter->searchItem();
    EXPECT_EQ(setter->searchBar()->text(), QStringLiteral("不存在的地方")); // the text stays
    // Cancelling clears the text while closing, so the search opened next starts with an empty
    // field.
    setter->cancelBtnClick();
    setter->searchItem();
    ASSERT_TRUE(driver.pressReturn(setter->searchBar()));
    ScreenDriver::pump(50);
    // Still the one request of the first search: return on an empty field sends nothing.
    EXPECT_EQ(placeRequests(), 1);
    EXPECT_TRUE(setter->searchView()->isHidden());
}

TEST_F(LocationSetter, ConfirmingHandsTheWholePlaceOrOnlyItsCoordinateToTheForm)
{
    // The alert button to press, and the address the form should hold afterwards.
    struct Case {
        QString answer;
        QString address;
    };
    // Overwriting takes the address of the second place. Setting only the coordinate leaves 中关村,
    // the text openSetter() typed into the form.
    const QList<Case> cases{
        {QStringLiteral("覆盖"), QStringLiteral("北京市海淀区中关村大街2号")},
        {QStringLiteral("仅设定坐标"), QStringLiteral("中关村")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        if (form_) {
            // Drops the form and setter of the previous round and keeps the root screen. The wait
            // matters because openSetter() puts a new form into form_, and the old one should be
            // gone by then.
            crmNavigation()->setViewControllers({crmNavigation()->viewControllers().first()}, false);
            ASSERT_TRUE(pumpUntil([&] { return form_.isNull(); }));
        }
        Setter* setter = openSetter(resultOf(places(3)));
        ASSERT_NE(setter, nullptr);
        // Row 1 is the second place, 0.001 degrees further in both directions than the first,
        // hence 39.981000 and 116.311000 below.
        ASSERT_TRUE(driver.tap(cell(setter->tableView(), 1)));
        ASSERT_TRUE(driver.tap(setter->confirmButton()));
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("是否覆盖已填写的详细地址信息？"); }));
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("仅设定坐标"), QStringLiteral("覆盖")}));
        ASSERT_TRUE(driver.answerAlert(c.answer));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
        // The coordinate is handed over with either answer; only the address depends on the
        // button.
        EXPECT_EQ(form_->customer()->Lat(), QStringLiteral("39.981000"));
        EXPECT_EQ(form_->customer()->Lng(), QStringLiteral("116.311000"));
        EXPECT_EQ(form_->customer()->storedAddress(), c.address);
        EXPECT_TRUE(form_->rowCell(5)->button()->isSelected());
        // A call without a place changes nothing.
        form_->didSelectionLocation(nullptr);
        EXPECT_EQ(form_->customer()->Lat(), QStringLiteral("39.981000"));
        EXPECT_EQ(form_->customer()->storedAddress(), c.address);
    }
}

TEST_F(LocationSetter, AFailedNextPageAsksTheSamePageAgain)
{
    // 45 places make pages of 20, 20 and 5, so page 2 is full and the list grows from 20 to 40.
    crm.setPlaces(places(45));
    Setter* setter = openSetter(resultOf(places(20)));
    ASSERT_NE(setter, nullptr);
    // Has to be arranged before the pull, because it applies to the next request on this path.
    crm.failNext(kPlaces);
    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(1));
    // The footer stops refreshing once the failure has been handled, and only then can it be
    // pulled again.
    ASSERT_TRUE(pumpUntil([&] { return !setter->tableView()->refreshFooter()->isRefreshing(); }));
    // The page number moves on only with a successful answer. Had it moved to 2 here, the next
    // pull would ask for page 3 and places 21 to 40 would be missing from the list.
    EXPECT_EQ(setter->systemPage(), 1);
    EXPECT_EQ(setter->tableView()->numberOfRowsInSection(0), 20);
    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(2));
    EXPECT_EQ(lastPlaceParam().value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 40; }));
    EXPECT_EQ(setter->systemPage(), 2);
}

TEST_F(LocationSetter, AModelRowOfTheFirstTabCentresTheMapQuietlyAndItsConfirmHandsThatPlaceToTheForm)
{
    Setter* setter = openSetter(resultOf(places(3)));
    ASSERT_NE(setter, nullptr);
    ASSERT_TRUE(setter->isKeywordSearch());
    setter->searchItem();
    ASSERT_FALSE(setter->searchView()->isHidden());
    // Lets anything already under way go out first, so that the count taken next is a fair
    // starting point.
    ScreenDriver::pump(50);
    const int sent = placeRequests();

    // Row 0 stands for adding a place, so row 2 is the second place.
    const double zoom = setter->mapView()->zoomLevel();
    setter->updateLocationModel(IndexPath(0, 2));
    ASSERT_NE(setter->locationModel(), nullptr);
    EXPECT_EQ(setter->locationModel()->AddrName(), QStringLiteral("地点2"));
    // The model keeps the map's zoom level as a float, so the map's double is narrowed before the
    // two are compared.
    EXPECT_FLOAT_EQ(setter->locationModel()->zoomLevel(), float(zoom));
    EXPECT_NEAR(setter->mapView()->centerCoordinate().latitude, 39.981, 1e-6);
    EXPECT_NEAR(setter->mapView()->centerCoordinate().longitude, 116.311, 1e-6);
    // The move was the screen's own: no hop, no nearby reload.
    ScreenDriver::pump(100);
    EXPECT_EQ(placeRequests(), sent);
    EXPECT_EQ(setter->iseg()->selectedSegmentIndex(), 0);
    // The setter must still be the map's delegate after its own move, or later drags by the user
    // would no longer reach it.
    EXPECT_EQ(setter->mapView()->delegate(), static_cast<MapViewDelegate*>(setter));
    EXPECT_EQ(setter->positionArray(), setter->keywordPositionArray());
    EXPECT_TRUE(setter->searchView()->isHidden());
    // The search bar leaves 80 units of the view's width free: in a view 400 wide it would be 320.
    EXPECT_DOUBLE_EQ(setter->searchBar()->frame().width(), setter->view()->bounds().width() - 80);
    UIBarButtonItem* confirm = setter->navigationItem()->rightBarButtonItem();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), QStringLiteral("确定"));
    EXPECT_EQ(setter->navigationItem()->rightBarButtonItems().size(), 1);

    // Rows are counted here as in updateLocationModel(): row 2 is the second place, because row 0
    // is the add row.
    EXPECT_TRUE(setter->isSelectedLocation(IndexPath(0, 2)));
    EXPECT_FALSE(setter->isSelectedLocation(IndexPath(0, 1)));
    // With 3 places the last valid row is 3. A row beyond the list is answered with false instead
    // of being looked up.
    EXPECT_FALSE(setter->isSelectedLocation(IndexPath(0, 9)));

    // This navigation bar button hands the model over with its address and without the question
    // the setter's own confirm button asks, so no alert is answered before the form is back.
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
    EXPECT_EQ(form_->customer()->Lat(), QStringLiteral("39.981000"));
    EXPECT_EQ(form_->customer()->Lng(), QStringLiteral("116.311000"));
    EXPECT_EQ(form_->customer()->storedAddress(), QStringLiteral("北京市海淀区中关村大街2号"));
}

TEST_F(LocationSetter, TheAddRowOfTheFirstTabForgetsTheModelAndOpensTheAddLocationScreen)
{
    Setter* setter = openSetter(resultOf(places(3)));
    ASSERT_NE(setter, nullptr);
    setter->updateLocationModel(IndexPath(0, 1));
    ASSERT_NE(setter->locationModel(), nullptr);
    // Asking about the add row forgets the place too.
    EXPECT_FALSE(setter->isSelectedLocation(IndexPath(0, 0)));
    EXPECT_EQ(setter->locationModel(), nullptr);

    // The question about the add row has just cleared the model, so a place is chosen again to see
    // that choosing the add row clears it too.
    setter->updateLocationModel(IndexPath(0, 1));
    setter->updateLocationModel(IndexPath(0, 0));
    EXPECT_EQ(setter->locationModel(), nullptr);
    // Unlike the mere question, choosing the add row also opens the screen for a new place.
    EXPECT_NE(crmTopIs<ZQAddLocationViewController>(), nullptr);
}

TEST_F(LocationSetter, NearbyRowsCountFromZeroAndWithoutADelegateNoRowBecomesTheModel)
{
    crm.setPlaces(places(3, QStringLiteral("附近")));
    Setter* setter = openSetter(nullptr);
    ASSERT_NE(setter, nullptr);
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(pumpUntil([&] { return setter->positionArray().size() == 3; }));
    // The nearby answer has ended the keyword mode, and that mode decides whether row 0 is the add
    // row or a place.
    ASSERT_FALSE(setter->isKeywordSearch());

    // The nearby list has no add row, so row 0 is already the first place and the setter stays on
    // top.
    setter->updateLocationModel(IndexPath(0, 0));
    ASSERT_NE(setter->locationModel(), nullptr);
    EXPECT_EQ(setter->locationModel()->AddrName(), QStringLiteral("附近1"));
    EXPECT_EQ(crmTop(), static_cast<UIViewController*>(setter));
    EXPECT_TRUE(setter->isSelectedLocation(IndexPath(0, 0)));

    // Without a delegate updateLocationModel() leaves the earlier model alone, and
    // isSelectedLocation() denies even the row it confirmed a moment ago.
    setter->setDelegate(nullptr);
    setter->updateLocationModel(IndexPath(0, 2));
    EXPECT_EQ(setter->locationModel()->AddrName(), QStringLiteral("附近1"));
    EXPECT_FALSE(setter->isSelectedLocation(IndexPath(0, 0)));

    // With nobody to hand it to, confirming only closes the screen.
    setter->selectLocation();
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
    // The form has received nothing, so its customer is still without a coordinate.
    EXPECT_TRUE(form_->customer()->Lat().isEmpty());
}

TEST_F(LocationSetter, APlaceEqualsTheModelByItsNumbersAndBothTexts)
{
    Setter* setter = openSetter(resultOf(places(3)));
    ASSERT_NE(setter, nullptr);
    // Takes the coordinates as text, as a place stores them, so that one number can be written in
    // different ways.
    auto like = [](const QString& name, const QString& address, const QString& lat, const QString& lng) {
        auto place = std::make_shared<ZQLBSLocationModel>();
        place->setAddrName(name);
        place->setAddress(address);
        place->setLat(lat);
        place->setLng(lng);
        return place;
    };
    const QString name = QStringLiteral("地点1");
    const QString address = QStringLiteral("北京市海淀区中关村大街1号");
    // Without a model nothing equals it.
    EXPECT_FALSE(setter->isEqualLoaction(like(name, address, "39.980000", "116.310000")));
    // Row 1 is the first place, the one that name and address above describe.
    setter->updateLocationModel(IndexPath(0, 1));
    ASSERT_NE(setter->locationModel(), nullptr);

    struct Case {
        const char* what;
        std::shared_ptr<ZQLBSLocationModel> place;
        bool equal;
    };
    // Coordinates are compared as numbers: 39.98 equals 39.980000, while 39.980001 already differs
    // in the sixth decimal. Name and address must match as text, and a null place equals nothing.
    const QList<Case> cases{
        {"the same place", like(name, address, "39.980000", "116.310000"), true},
        {"numbers written otherwise", like(name, address, "39.98", "116.31"), true},
        {"another latitude", like(name, address, "39.980001", "116.310000"), false},
        {"another longitude", like(name, address, "39.980000", "116.310001"), false},
        {"another address", like(name, QStringLiteral("北京市海淀区中关村大街2号"), "39.98", "116.31"), false},
        {"another name", like(QStringLiteral("地点2"), address, "39.98", "116.31"), false},
        {"no place", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setter->isEqualLoaction(c.place), c.equal);
    }
}

TEST_F(LocationSetter, ClosingWhileAFirstPageLoadsTakesItsOverlayAlong)
{
    crm.setPlaces(places(3, QStringLiteral("附近")));
    // Held until the setter has closed: the overlay goes with it, not with the answer.
    FakeHold* page = backend.hold(kPlaces);
    Setter* setter = openSetter(nullptr);
    ASSERT_NE(setter, nullptr);
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(placeRequestCount(1));
    ASSERT_TRUE(page->waitHeld());
    // The loading overlay has to be up before the setter is closed, or its disappearance would
    // prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("加载中..."); }));
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
    // The answer is still held at this point, so only the closing of the setter can have removed
    // the overlay.
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    // The form answers touches again.
    auto* field = qobject_cast<UITextField*>(driver.findByTag(VC::kAddressTag));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(driver.type(field, QStringLiteral("大街")));
    // Now the answer arrives for a screen that has been closed; waiting until all is idle lets
    // that late reply run its course within the test.
    page->release();
    ASSERT_TRUE(waitIdle());
}

TEST_F(LocationSetter, AnAddressTheGeocoderCannotPlaceFallsBackOnceOnTheCityHall)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile table(dir.filePath(QStringLiteral("places.json")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The table holds two city halls and no other place. The setter's city is 北京市, so falling back
    // must lead to the second entry and not simply to the first.
    table.write(R"([
 {"name": "上海市政府", "province": "上海市", "city": "上海市", "district": "黄浦区", "street": "人民大道", "number": "200号", "lat": 31.230416, "lng": 121.473701},
 {"name": "北京市政府", "province": "北京市", "city": "北京市", "district": "通州区", "street": "运河东大街", "number": "57号", "lat": 39.909604, "lng": 116.657169}
])");
    // Closing writes the buffered text to disk before the geocoder is given the file.
    table.close();
    GeoCodeSearch::setPlacesFile(table.fileName());

    struct Case {
        // refusals is the number of geocoder requests to turn down in a row; atCityHall tells
        // whether the map should end up on the city hall.
        const char* what;
        int refusals;
        bool atCityHall;
    };
    const QList<Case> cases{
        {"the address refused, the city hall found", 1, true},
        {"the city hall refused as well", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (form_) {
            // As in the confirming test, the previous form has to be gone before openSetter()
            // replaces form_.
            crmNavigation()->setViewControllers({crmNavigation()->viewControllers().first()}, false);
            ASSERT_TRUE(pumpUntil([&] { return form_.isNull(); }));
        }
        // The refusal's toast takes touches until it goes.
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
        Setter* setter = openSetter(resultOf(places(1)));
        ASSERT_NE(setter, nullptr);
        ASSERT_NE(setter->geoTool(), nullptr);
        // Each scripted entry refuses one request. One refusal hits only the address, so the city
        // hall is looked up in the table; two refusals hit both.
        for (int i = 0; i < c.refusals; ++i)
            GeoCodeSearch::scriptNext({true});
        setter->geoTool()->geoCodeWithCity(setter->city, QStringLiteral("没有这个地方"));
        // Compares within a millionth of a degree, as the centre is a computed floating-point
        // value.
        const auto atCityHall = [&] {
            const MapCoordinate centre = setter->mapView()->centerCoordinate();
            return qAbs(centre.latitude - 39.909604) < 1e-6 && qAbs(centre.longitude - 116.657169) < 1e-6;
        };
        if (c.atCityHall) {
            EXPECT_TRUE(pumpUntil(atCityHall));
        } else {
            // One further request at most: nothing asks the table a third time.
            ScreenDriver::pump(200);
            EXPECT_FALSE(atCityHall());
            // With both requests refused the map stays on the caller's only place, at latitude
            // 39.98.
            EXPECT_NEAR(setter->mapView()->centerCoordinate().latitude, 39.98, 1e-6);
        }
    }
}

} // namespace
