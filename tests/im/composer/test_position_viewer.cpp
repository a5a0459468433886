// The position viewer: its title, the pin with its callout open from the
// start, the region around it whatever zoom the message had, and the
// coordinates it refuses.
#include "../../platform/ui/UiScreenTest.h"

#include "im/composer/MyLocationInfoViewController.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "sdk/MapAnnotation.h"
#include "sdk/MapAnnotationView.h"
#include "sdk/MapView.h"
#include "ui/UINavigationController.h"

namespace {

class PositionViewerTest : public UiTest {
protected:
    // The four fields are filled in before the push, so they are in place when the view loads. The
    // navigation controller starts on a plain root controller, which gives back a screen to return
    // to. The returned pointer is good only while the viewer is on the stack: BackLeavesTheViewer
    // shows that it is destroyed after that.
    MyLocationInfoViewController* open(const QString& lat, const QString& lon, const QString& address, double zoom)
    {
        auto* viewer = new MyLocationInfoViewController;
        viewer->myLat = lat;
        viewer->myLon = lon;
        viewer->address = address;
        viewer->zoomLevel = zoom;
        auto* navigation = new UINavigationController(new UIViewController);
        show(navigation);
        navigation->pushViewController(viewer, false);
        pumpUntil([&] { return viewer->isViewLoaded() && ScreenDriver::isShown(viewer->view()); });
        return viewer;
    }
    ScreenDriver driver_;
};

TEST_F(PositionViewerTest, ThePinShowsItsAddressAtOnceInTheSmallRegion)
{
    // A wide zoom and a close one must end in the same region, so with a valid coordinate the
    // message's own zoom has no say.
    for (double zoom : {3.0, 17.0}) {
        SCOPED_TRACE(zoom);
        MyLocationInfoViewController* viewer = open("39.9087", "116.4814853", "北京市朝阳区望京街道", zoom);
        EXPECT_NE(driver_.findByText("位置信息"), nullptr);
        ASSERT_NE(viewer->pin(), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<ZQLocationAnnotation>(viewer->pin()), nullptr);
        EXPECT_EQ(viewer->pin()->coordinate.longitude, 116.4814853);
        EXPECT_EQ(viewer->pin()->coordinate.latitude, 39.9087);
        // Nothing has been tapped, so a selected view here can only come from the viewer selecting
        // its own pin.
        MapAnnotationView* pin = viewer->mapView()->selectedAnnotationView();
        ASSERT_NE(pin, nullptr);
        EXPECT_TRUE(pin->canShowCallout());
        EXPECT_TRUE(pin->isSelected());
        EXPECT_NE(driver_.findByText("北京市朝阳区望京街道"), nullptr);
        const MapCoordinateRegion region = viewer->mapView()->region();
        EXPECT_NEAR(region.center.latitude, 39.9087, 1e-6);
        EXPECT_NEAR(region.center.longitude, 116.4814853, 1e-6);
        // The span is held to a looser tolerance than the centre, 0.002 against 1e-6 degrees.
        EXPECT_NEAR(region.span.latitudeDelta, MyLocationInfoViewController::kSpan, 0.002);
        if (zoom == 17.0)
            ScreenDriver::screenshot("immedia-position-viewer.png");
    }
}

TEST_F(PositionViewerTest, ACoordinateThatIsNoNumberOrOutOfRangeGivesNoPin)
{
    // Each pair has one bad half: no number, empty, latitude above 90 or longitude below -180.
    // "nan" and "inf" do parse as doubles in Qt, so a parse check alone would let them through,
    // and NaN also compares false against either bound.
    const QList<std::pair<QString, QString>> cases{{"abc", "116.4"}, {"39.9", ""}, {"95", "116.4"},
                                                   {"39.9", "-181"}, {"nan", "1"}, {"inf", "1"}};
    for (const auto& [lat, lon] : cases) {
        SCOPED_TRACE(qPrintable(lat + "," + lon));
        EXPECT_FALSE(MyLocationInfoViewController::coordinateOf(lat, lon).has_value());
    }
    MyLocationInfoViewController* viewer = open("abc", "116.4", "某地", 12);
    const MapCoordinateRegion before = viewer->mapView()->region();
    EXPECT_EQ(viewer->pin(), nullptr);
    EXPECT_TRUE(viewer->mapView()->annotations().isEmpty());
    // Without a pin the zoom of the message is what remains, unlike in the first test, where the
    // fixed span replaces it.
    EXPECT_EQ(viewer->mapView()->zoomLevel(), 12);
    EXPECT_EQ(viewer->mapView()->region().center, before.center);
}

TEST_F(PositionViewerTest, BackLeavesTheViewer)
{
    // A QPointer, because the test waits for the viewer's deletion and a plain pointer would
    // dangle by then.
    QPointer<MyLocationInfoViewController> viewer = open("31.2", "121.5", "上海市浦东新区", 16);
    ASSERT_TRUE(driver_.back());
    EXPECT_TRUE(pumpUntil([&] { return viewer.isNull(); }));
}

} // namespace
