// The add-location screen over a location setter and customer forms in the
// whole client: the region under the pin, the detail address, the latest
// answer, cancelling, and the form that takes the place.
#include "MapAppTest.h"
#include "customers/ZQAddLocationViewController.h"
#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQLocationViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "sdk/MapView.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"
#include "ui/UITextView.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Add = ZQAddLocationViewController;
using VC = ZQCustomerViewController;

// Builds a geocoder answer whose location and single place share one coordinate, so a test gets
// the same latitude and longitude whichever of the two the screen reads. The three region names
// stay separate here; joining them is left to the screen under test.
ReverseGeoCodeResult answer(const QString& province, const QString& city, const QString& district, double lat,
                            double lng)
{
    ReverseGeoCodeResult result;
    result.location = {lat, lng};
    result.addressDetail.province = province;
    result.addressDetail.city = city;
    result.addressDetail.district = district;
    result.poiList.append({QStringLiteral("某处"), QString(), {lat, lng}});
    return result;
}

// Every test here stands on a stack of four screens above the root: the details form, the edit
// form, the location setter and the add-location screen. The two forms are of the same class, so
// the tests tell them apart by pointer and not by type.
class AddLocation : public MapAppTest {
protected:
    // A mode-2 form, its mode-1 edit form, the setter that form opened, then this screen.
    Add* openOverForms()
    {
        crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c1")},
                                          {QStringLiteral("Name"), QStringLiteral("老客户")},
                                          {QStringLiteral("Address"), QStringLiteral("旧地址")}});
        // A test may call this twice, as the placeholder test does. The first call signs in; a
        // later one cuts the stack back to its root and waits until both forms of the round before
        // are destroyed, so that no old form can be taken for a new one.
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        } else {
            crmNavigation()->setViewControllers({crmNavigation()->viewControllers().first()}, false);
            if (!pumpUntil([&] { return details_.isNull() && edit_.isNull(); }))
                return nullptr;
        }
        // Only the ID is given. The name awaited below can therefore come only from the record set
        // on the back end, which proves that the details have loaded before their customer is
        // handed to the edit form.
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setID(QStringLiteral("c1"));
        details_ = new VC;
        details_->setShowMode(2, customer, {});
        crmNavigation()->pushViewController(details_, false);
        if (!pumpUntil([&] { return details_->customer()->Name() == QStringLiteral("老客户"); }))
            return nullptr;
        edit_ = new VC;
        edit_->setShowMode(1, details_->customer(), {});
        crmNavigation()->pushViewController(edit_, false);
        if (!pumpUntil([&] { return crmTop() == edit_; }))
            return nullptr;
        // The edit form opens the setter itself, which makes it the form that a confirmed address
        // must return to.
        edit_->pushLocationSetter(QStringLiteral("北京市"), QStringLiteral("海淀区"), QStringLiteral("旧地址"), nullptr);
        setter_ = crmTopIs<ZQLocationViewController>();
        if (!setter_)
            return nullptr;
        auto* screen = new Add;
        screen->setCanNotSlideToPop(true);
        crmNavigation()->pushViewController(screen, false);
        return crmTopIs<Add>();
    }
    static QString street(Add* screen) { return screen->streetTextField()->text(); }

    // These pointers turn null when their screen is destroyed. The helper relies on this to see
    // that the old forms are gone, and a test may ask about the setter after it has left the
    // stack.
    QPointer<VC> details_;
    QPointer<VC> edit_;
    QPointer<ZQLocationViewController> setter_;
};

// The region is province, city and district joined, with the province dropped when it equals the
// city: 北京市, 北京市, 海淀区 gives 北京市海淀区, while 广东省, 深圳市, 南山区 keeps all three.
TEST(AddLocationRegion, ProvinceNamedLikeItsCityIsLeftOut)
{
    ZQMyLocationModel same;
    same.province = QStringLiteral("北京市");
    same.city = QStringLiteral("北京市");
    same.district = QStringLiteral("海淀区");
    EXPECT_EQ(Add::regionText(same), QStringLiteral("北京市海淀区"));
    ZQMyLocationModel other;
    other.province = QStringLiteral("广东省");
    other.city = QStringLiteral("深圳市");
    other.district = QStringLiteral("南山区");
    EXPECT_EQ(Add::regionText(other), QStringLiteral("广东省深圳市南山区"));
}

TEST_F(AddLocation, ConfirmingBeforeAnyAnswerPostsNothing)
{
    Add* screen = openOverForms();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("手动输入地址"));
    bool posted = false;
    // The observer is in place before the tap, so a post made during the tap itself would be seen
    // as well. No position fix has been delivered and the map has not been moved at this point.
    NotificationCenter::defaultCenter().addObserver(screen, QStringLiteral("addressSelected"),
                                                    [&](const Notification&) { posted = true; });
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("没有检索到地址")); }));
    EXPECT_FALSE(posted);
    EXPECT_EQ(crmTop(), screen);
}

TEST_F(AddLocation, ConfirmingReturnsToTheFormThatOpenedTheSetterWithTheStreetAndCoordinate)
{
    Add* screen = openOverForms();
    ASSERT_NE(screen, nullptr);
    // The fix centres the map; the pin's point is geocoded from the places table.
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(pumpUntil([&] { return street(screen) == QStringLiteral("北京市海淀区"); }));
    ASSERT_TRUE(driver.type(screen->addressView(), QStringLiteral("8号楼")));
    screen->addressView()->resignFirstResponder();
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("add-location.png")).isEmpty());
    // The coordinate is read before the tap, because confirming takes this screen off the stack
    // and its annotation may go with it.
    const MapCoordinate where = screen->myLocationAnnotation()->coordinate;
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == edit_; }));
    EXPECT_TRUE(setter_.isNull() || !crmNavigation()->viewControllers().contains(setter_.data()));
    EXPECT_EQ(edit_->customer()->storedAddress(), QStringLiteral("北京市海淀区8号楼"));
    EXPECT_EQ(edit_->rowCell(5)->field()->text(), QStringLiteral("北京市海淀区8号楼"));
    // The form keeps coordinates as text with six decimals, so a latitude of 39.9834 reads
    // 39.983400. The expected value comes from the pin and not from the delivered fix, which only
    // centres the map.
    EXPECT_EQ(edit_->customer()->Lat(), QString::asprintf("%f", where.latitude));
    EXPECT_EQ(edit_->customer()->Lng(), QString::asprintf("%f", where.longitude));
    // The details form under it is untouched.
    EXPECT_EQ(details_->customer()->storedAddress(), QStringLiteral("旧地址"));
    EXPECT_TRUE(details_->customer()->Lat().isEmpty());
}

TEST_F(AddLocation, TheDetailPlaceholderCountsAsNoDetail)
{
    // Both rounds must end with the region alone. In the first nothing is typed; in the second the
    // user types the very words of the placeholder, which then cannot be told from an untouched
    // field and must not be appended to the street.
    for (const QString& typed : {QString(), QStringLiteral("详情地址")}) {
        SCOPED_TRACE(typed.toStdString());
        Add* screen = openOverForms();
        ASSERT_NE(screen, nullptr);
        CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
        ASSERT_TRUE(pumpUntil([&] { return street(screen) == QStringLiteral("北京市海淀区"); }));
        // Editing an empty detail turns it back into the placeholder.
        screen->addressView()->becomeFirstResponder();
        EXPECT_TRUE(screen->addressView()->text().isEmpty());
        if (!typed.isEmpty()) {
            ASSERT_TRUE(driver.type(screen->addressView(), typed));
        }
        screen->addressView()->resignFirstResponder();
        EXPECT_EQ(screen->addressView()->text(), QStringLiteral("详情地址"));
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == edit_; }));
        EXPECT_EQ(edit_->customer()->storedAddress(), QStringLiteral("北京市海淀区"));
    }
}

TEST_F(AddLocation, OnlyTheLatestOfTwoQuickPansIsShownAndPosted)
{
    Add* screen = openOverForms();
    ASSERT_NE(screen, nullptr);
    // The scripted answers are used up in order: the first pan gets 南山区, the second 徐汇区. Only the
    // second belongs to where the map finally stands.
    GeoCodeSearch::scriptNext({false, GeoCodeSearch::NoError, std::nullopt,
                               answer(QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("南山区"), 22.5, 113.9)});
    GeoCodeSearch::scriptNext({false, GeoCodeSearch::NoError, std::nullopt,
                               answer(QStringLiteral("上海市"), QStringLiteral("上海市"), QStringLiteral("徐汇区"), 31.2, 121.4)});
    screen->mapView()->panBy(QPointF(30, 0));
    screen->mapView()->panBy(QPointF(0, 30));
    ASSERT_TRUE(pumpUntil([&] { return !street(screen).isEmpty(); }));
    // The extra wait gives an overtaken first answer time to arrive and overwrite the street.
    // Without it the check could pass merely by looking too early.
    ScreenDriver::pump(50);
    EXPECT_EQ(street(screen), QStringLiteral("上海市徐汇区"));
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == edit_; }));
    EXPECT_EQ(edit_->customer()->storedAddress(), QStringLiteral("上海市徐汇区"));
    EXPECT_EQ(edit_->customer()->Lat(), QStringLiteral("31.200000"));
    EXPECT_EQ(edit_->customer()->Lng(), QStringLiteral("121.400000"));
}

TEST_F(AddLocation, OneDragOfTheMapAsksForTheAddressOnceWhenTheMapComesToRest)
{
    Add* screen = openOverForms();
    ASSERT_NE(screen, nullptr);
    // Any search started by opening the screen has to finish first; one still under way could take
    // the first scripted answer and leave the second to the drag.
    ScreenDriver::pump(1200);
    // The first scripted answer goes to the first search after the drag, the
    // second would go to any further one.
    GeoCodeSearch::scriptNext({false, GeoCodeSearch::NoError, std::nullopt,
                               answer(QStringLiteral("广东省"), QStringLiteral("深圳市"), QStringLiteral("南山区"), 22.5, 113.9)});
    GeoCodeSearch::scriptNext({false, GeoCodeSearch::NoError, std::nullopt,
                               answer(QStringLiteral("上海市"), QStringLiteral("上海市"), QStringLiteral("徐汇区"), 31.2, 121.4)});
    MapView* map = screen->mapView();
    const QPointF from = ScreenDriver::screenPointOf(map, QPointF(map->bounds().width() * 0.8, 40));
    driver.drag(from, from + QPointF(-60, 20));
    ASSERT_TRUE(pumpUntil([&] { return street(screen) == QStringLiteral("广东省深圳市南山区"); }));
    // A second search caused by the same drag would have turned the street into 上海市徐汇区 within this
    // wait, so the unchanged text shows that there was one search only.
    ScreenDriver::pump(1500);
    EXPECT_EQ(street(screen), QStringLiteral("广东省深圳市南山区"));
}

TEST_F(AddLocation, CancellingAsksEveryTimeAndOnlyConfirmedGoesBackToTheSetter)
{
    Add* screen = openOverForms();
    ASSERT_NE(screen, nullptr);
    // The screen's cancel button and the alert's refusing button carry the same text. A tap goes
    // to the screen and answerAlert to the alert, so the two steps are not interchangeable.
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃已编辑的内容?"); }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    ScreenDriver::pump(50);
    EXPECT_EQ(crmTop(), screen);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃已编辑的内容?"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == setter_; }));
    EXPECT_TRUE(edit_->customer()->Lat().isEmpty());

    // Back on the setter, a drag still reloads the places around the marker.
    crm.setPlaces({{QStringLiteral("附近一"), QStringLiteral("某路1号"), QStringLiteral("39.9"), QStringLiteral("116.3")}});
    MapView* map = setter_->mapView();
    const QPointF from = ScreenDriver::screenPointOf(map, QPointF(map->bounds().width() * 0.8, 40));
    driver.drag(from, from + QPointF(-50, 10));
    // The back end now offers exactly one place, so a list of one is the sign that the drag led to
    // a fresh load.
    ASSERT_TRUE(pumpUntil([&] { return setter_->positionArray().size() == 1; }));
}

} // namespace
