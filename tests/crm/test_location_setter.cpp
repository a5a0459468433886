// The location setter opened by a customer form in the whole client: the
// caller's places, paging, the nearby list around the marker, the search,
// confirming, and what the form takes from it.
#include "MapAppTest.h"
#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQLocationViewController.h"
#include "customers/ZQMarkerMapArea.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "sdk/MapView.h"
#include "shell/ZQSearchBar.h"
#include "toolkit/WJSegmentedControl.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Setter = ZQLocationViewController;
using VC = ZQCustomerViewController;
// Runs the location setter on top of a real customer form and checks the places it lists, the
// requests it sends and what the form gets back. openSetter() signs in if needed, pushes a form
// with a typed address and opens the setter with the caller's places or with none. From there
// tests page the list, deliver a position fix, drag the map, search or confirm. The setter's two
// tabs hold keyword results (index 0) and places around the marker (index 1), and the source of
// the last list decides which is selected. Requests are counted, so that a reload that should not
// happen is noticed.
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);

QJsonObject paramOf(const RecordedRequest& request) { return CrmModel::paramOf(request); }

class LocationSetter : public MapAppTest {
protected:
    // Places are 0.001 degrees apart, starting at 39.980000, 116.310000, so the second is at
    // 39.981000, 116.311000. The fixed six decimals matter because a test compares the form's
    // coordinates as text. The prefix tells places from different sources apart.
    static QList<CrmModel::Place> places(int count, const QString& prefix = QStringLiteral("地点"))
    {
        QList<CrmModel::Place> list;
        for (int i = 0; i < count; ++i)
            list.append({prefix + QString::number(i + 1), QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1),
                         QString::number(39.98 + i * 0.001, 'f', 6), QString::number(116.31 + i * 0.001, 'f', 6)});
        return list;
    }
    // Turns the same places into the records a form hands to the setter, so the caller's list and
    // the fake back end's list can be made from one source.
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
        // Signing in happens on the first call only; a test that opens the setter again in a loop
        // reuses the running main screen.
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        }
        // Each call makes a new form and points form_ at it, so a test that needs the former form
        // gone must remove it first.
        form_ = new VC;
        form_->setShowMode(0, {}, {});
        crmNavigation()->pushViewController(form_, false);
        if (!pumpUntil([&] { return crmTop() == form_; }))
            return nullptr;
        // The typed address matters later: on confirming, the user is asked whether to overwrite
        // it.
        auto* field = qobject_cast<UITextField*>(driver.findByTag(VC::kAddressTag));
        if (!field || !driver.type(field, QStringLiteral("中关村")))
            return nullptr;
        field->resignFirstResponder();
        // Calls the form's own step with city, district and search text. A null result opens the
        // setter without places.
        form_->pushLocationSetter(QStringLiteral("北京市"), QStringLiteral("海淀区"), QStringLiteral("中关村"), result);
        return crmTopIs<Setter>();
    }
    int placeRequests() const { return int(backend.requestsTo(kPlaces).size()); }
    // Needs at least one recorded request, so wait with placeRequestCount() before calling it.
    QJsonObject lastPlaceParam() const { return paramOf(backend.requestsTo(kPlaces).last()); }
    // Satisfied by more requests than asked for. Where an extra one would be wrong, compare
    // placeRequests() as well.
    bool placeRequestCount(int count) const
    {
        return pumpUntil([&] { return placeRequests() >= count; });
    }
    // A row without a cell, a cell without the mark and a hidden mark all count as not checked.
    static bool checkShown(Setter* setter, int row)
    {
        UITableViewCell* c = cell(setter->tableView(), row);
        UIView* mark = c ? c->viewWithTag(Setter::kCheckTag) : nullptr;
        return mark && !mark->isHidden();
    }
    // Starts the footer's refresh directly instead of scrolling. Without a footer nothing happens,
    // and the wait for the request that follows fails the test.
    static void pullNextPage(Setter* setter)
    {
        if (RefreshFooter* footer = setter->tableView()->refreshFooter())
            footer->beginRefreshing();
    }
    // Starts at 80% of the map's width, 40 points down, and moves 60 left and 20 down. On a map
    // 400 points wide that is from x 320 to x 260.
    void dragMap(Setter* setter)
    {
        MapView* map = setter->mapView();
        // Beside the marker, its callout and the locate button.
        const QPointF from = ScreenDriver::screenPointOf(map, QPointF(map->bounds().width() * 0.8, 40));
        driver.drag(from, from + QPointF(-60, 20));
    }

    // Watches the form without owning it; a null value tells a test that the form has been
    // destroyed.
    QPointer<VC> form_;
};

TEST_F(LocationSetter, AFullPageFromTheCallerIsShownMarkedAndTheNextPageSearchesWhatTheCallerSearched)
{
    // The back end knows 25 places and the caller brings the first 20, so page 2 holds the
    // remaining five and the list ends at 25.
    crm.setPlaces(places(25));
    Setter* setter = openSetter(resultOf(places(20)));
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->title(), QStringLiteral("设置客户坐标"));
    EXPECT_TRUE(setter->isKeywordSearch());
    EXPECT_EQ(setter->iseg()->selectedSegmentIndex(), 0);
    EXPECT_EQ(setter->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_TRUE(checkShown(setter, 0));
    EXPECT_FALSE(checkShown(setter, 1));
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点1"));
    EXPECT_NEAR(setter->mapView()->centerCoordinate().latitude, 39.98, 1e-6);
    EXPECT_TRUE(setter->confirmButton()->isEnabled());
    // The keyboard manager is switched off while the setter is open and must be on again after
    // leaving, as it is shared by the whole application.
    EXPECT_FALSE(KeyboardAvoidanceManager::sharedManager().enable());
    // Leaves time for an unwanted request to go out before the count is checked.
    ScreenDriver::pump(50);
    EXPECT_EQ(placeRequests(), 0); // the caller's places are not reloaded
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("location-setter-suggested.png")).isEmpty());

    // Twenty places make a full page, so the footer still offers more. The request must repeat the
    // caller's city, district and text, which the user has not typed here.
    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(1));
    const QJsonObject param = lastPlaceParam();
    EXPECT_EQ(param.value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    EXPECT_EQ(param.value(QStringLiteral("search")).toString(), QStringLiteral("中关村"));
    EXPECT_EQ(param.value(QStringLiteral("city")).toString(), QStringLiteral("北京市"));
    EXPECT_EQ(param.value(QStringLiteral("district")).toString(), QStringLiteral("海淀区"));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 25; }));
    // The second page brought five places, fewer than a full page, so paging ends.
    EXPECT_TRUE(setter->tableView()->refreshFooter()->isNoMoreData());

    // Leaving gives the keyboard manager back.
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enable());
    EXPECT_TRUE(KeyboardAvoidanceManager::sharedManager().enableAutoToolbar());
}

// One place short of a full page of twenty means there is nothing more to fetch, so the footer is
// finished from the start.
TEST_F(LocationSetter, NineteenPlacesEndThePagingAtOnce)
{
    Setter* setter = openSetter(resultOf(places(19)));
    ASSERT_NE(setter, nullptr);
    ASSERT_NE(setter->tableView()->refreshFooter(), nullptr);
    EXPECT_TRUE(setter->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(LocationSetter, WithoutPlacesTheFixLoadsThePlacesAroundTheMarkerAndConfirmWaitsForOne)
{
    crm.setPlaces(places(3, QStringLiteral("附近")));
    Setter* setter = openSetter(nullptr);
    ASSERT_NE(setter, nullptr);
    // No place is chosen yet, so neither button may confirm. The tap on the disabled callout is
    // carried out but must not raise the question.
    EXPECT_FALSE(setter->confirmButton()->isEnabled());
    EXPECT_FALSE(setter->calloutButton()->isEnabled());
    ASSERT_TRUE(driver.tap(setter->calloutButton()));
    EXPECT_TRUE(driver.alertMessage().isEmpty());

    // The position fix is what starts the first load here; with places from the caller the list is
    // already filled.
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(placeRequestCount(1));
    const QJsonObject param = lastPlaceParam();
    EXPECT_EQ(param.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    // The request is compared with the marker's own coordinate, not with the delivered fix, as the
    // two need only be close: within 0.005 degrees of latitude below. "%f" prints six decimals,
    // the same form as in the request.
    const MapCoordinate marker = setter->contentView()->markerCoordinate();
    EXPECT_EQ(param.value(QStringLiteral("Lat")).toString(), QString::asprintf("%f", marker.latitude));
    EXPECT_EQ(param.value(QStringLiteral("Lng")).toString(), QString::asprintf("%f", marker.longitude));
    EXPECT_FALSE(param.contains(QStringLiteral("search")));
    EXPECT_NEAR(marker.latitude, 39.9834, 0.005);
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 3; }));
    // The nearby tab is selected by the load itself, and its first place is chosen, which enables
    // both buttons.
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
    crm.setPlaces(places(2));
    // Five places from the caller against two from the back end, so a row count of two proves that
    // the list was replaced.
    Setter* setter = openSetter(resultOf(places(5)));
    ASSERT_NE(setter, nullptr);
    setter->searchItem();
    ASSERT_FALSE(setter->searchView()->isHidden());
    ASSERT_TRUE(driver.type(setter->searchBar(), QStringLiteral("大厦")));
    const MapCoordinate before = setter->mapView()->centerCoordinate();
    // The search is open with text in it at this point. Moving the map has to close it and clear
    // the text.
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
    // A drag can send several requests, one for each place the map passed, so it is enough that
    // one of them asked at the final marker point. All of them must ask for page 1.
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
    ScreenDriver::pump(50);
    EXPECT_EQ(placeRequests(), sent);
    EXPECT_TRUE(checkShown(setter, 1));
    EXPECT_FALSE(checkShown(setter, 0));
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点2"));
}

// An empty search result clears the list of the first tab but not the selection, so the user can
// still confirm the place chosen before.
TEST_F(LocationSetter, AKeywordSearchWithoutPlacesEmptiesTheFirstTabButKeepsTheChosenPlace)
{
    crm.setPlaces({});
    Setter* setter = openSetter(resultOf(places(3)));
    ASSERT_NE(setter, nullptr);
    setter->searchItem();
    ASSERT_TRUE(driver.type(setter->searchBar(), QStringLiteral("不存在的地方")));
    ASSERT_TRUE(driver.pressReturn(setter->searchBar()));
    ASSERT_TRUE(placeRequestCount(1));
    EXPECT_EQ(lastPlaceParam().value(QStringLiteral("search")).toString(), QStringLiteral("不存在的地方"));
    ASSERT_TRUE(pumpUntil([&] { return setter->keywordPositionArray().isEmpty(); }));
    EXPECT_FALSE(setter->emptyView()->isHidden());
    EXPECT_EQ(setter->selectedLBSModel()->AddrName(), QStringLiteral("地点1"));

    // The return key with an empty field only closes the search.
    setter->searchItem();
    EXPECT_EQ(setter->searchBar()->text(), QStringLiteral("不存在的地方")); // the text stays
    // Cancelling clears the text, whereas a finished search keeps it. The return key pressed next
    // therefore meets an empty field and sends no request.
    setter->cancelBtnClick();
    setter->searchItem();
    ASSERT_TRUE(driver.pressReturn(setter->searchBar()));
    ScreenDriver::pump(50);
    // Still the one request of the keyword search.
    EXPECT_EQ(placeRequests(), 1);
    EXPECT_TRUE(setter->searchView()->isHidden());
}

TEST_F(LocationSetter, ConfirmingHandsTheWholePlaceOrOnlyItsCoordinateToTheForm)
{
    struct Case {
        QString answer;
        QString address;
    };
    // Both answers take over the coordinates. Overwriting also replaces the typed address with the
    // place's, while the other answer leaves "中关村" as it was typed.
    const QList<Case> cases{
        {QStringLiteral("覆盖"), QStringLiteral("北京市海淀区中关村大街2号")},
        {QStringLiteral("仅设定坐标"), QStringLiteral("中关村")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // From the second case on, the former form and setter are taken off the stack, and the
        // test waits until the form is destroyed before openSetter() points form_ at a new one.
        if (form_) {
            crmNavigation()->setViewControllers({crmNavigation()->viewControllers().first()}, false);
            ASSERT_TRUE(pumpUntil([&] { return form_.isNull(); }));
        }
        Setter* setter = openSetter(resultOf(places(3)));
        ASSERT_NE(setter, nullptr);
        // Chooses the second place, so the form must receive 39.981000 and 116.311000 and not the
        // first place that was marked on opening.
        ASSERT_TRUE(driver.tap(cell(setter->tableView(), 1)));
        ASSERT_TRUE(driver.tap(setter->confirmButton()));
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("是否覆盖已填写的详细地址信息？"); }));
        EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("仅设定坐标"), QStringLiteral("覆盖")}));
        ASSERT_TRUE(driver.answerAlert(c.answer));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == form_; }));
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
    // With 45 places, pages 1 and 2 are both full, so the list can grow from 20 to 40 once the
    // repeated request succeeds.
    crm.setPlaces(places(45));
    Setter* setter = openSetter(resultOf(places(20)));
    ASSERT_NE(setter, nullptr);
    crm.failNext(kPlaces);
    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(1));
    // The footer must stop refreshing after the failure, or the second pull could not start.
    ASSERT_TRUE(pumpUntil([&] { return !setter->tableView()->refreshFooter()->isRefreshing(); }));
    // The page number goes up only with a successful reply. Were it to stay raised after the
    // failure, the next pull would ask for page 3 and places 21 to 40 would be left out.
    EXPECT_EQ(setter->systemPage(), 1);
    EXPECT_EQ(setter->tableView()->numberOfRowsInSection(0), 20);
    pullNextPage(setter);
    ASSERT_TRUE(placeRequestCount(2));
    EXPECT_EQ(lastPlaceParam().value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    ASSERT_TRUE(pumpUntil([&] { return setter->tableView()->numberOfRowsInSection(0) == 40; }));
    EXPECT_EQ(setter->systemPage(), 2);
}

} // namespace
