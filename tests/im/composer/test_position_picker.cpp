// The position picker: nearby places under the pin, keyword search,
// choosing and confirming a place.
#include "ComposerTest.h"

#include "CrmModel.h"
#include "composition/AppDelegate.h"
#include "device/CLLocationManager.h"
#include "im/composer/MPKMapViewController.h"
#include "sdk/LocationService.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UITableViewCell.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Runs the position picker against a scripted backend and simulated location fixes. A fix centres
// the map and starts a nearby search, a keyword starts a second kind of search on the same path,
// and a chosen place reaches the host only through the confirm button. Both searches feed one
// table, so the tests tell them apart by list size, by the request's fields and by the picker's
// search mode. The location service has to exist before the picker opens, and a nearby search
// needs a fix first. The last test swaps the backend for the map service's own search.
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);
// Lies close to the made-up places, which start at 39.98, 116.31.
const CLLocation kFix(39.9834, 116.3153);

// Coordinates travel as text with six decimals, so 39.982 is sent as "39.982000". The confirmed
// position is expected in that same form.
QJsonObject place(const QString& name, const QString& address, double lat, double lng)
{
    return {{"AddrName", name}, {"Address", address}, {"Lat", QString::number(lat, 'f', 6)},
            {"Lng", QString::number(lng, 'f', 6)}};
}

// Names and house numbers count from 1, but the coordinates start at step 0. Row 1 is therefore
// the place with number 2, at 39.982, 116.312, which later checks rely on.
QJsonArray places(const QString& prefix, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(place(prefix + QString::number(i + 1), QStringLiteral("海淀区%1号").arg(i + 1), 39.98 + i * 0.002,
                          116.31 + i * 0.002));
    return list;
}

// Opens the picker the way a user does, from the composer bar, and answers its place searches. The
// base class supplies the bar, the host that receives positions, the driver and the backend.
class PositionPicker : public ComposerTest {
protected:
    void SetUp() override
    {
        // Goes first, because the steps below use the delegate and the backend of the base class.
        ComposerTest::SetUp();
        // The shared location service the launch makes.
        delegate->mapAndLocationServiceInit();
        // Nearby searches answer "附近…" places, keyword searches "结果…" ones.
        backend.onPost(kPlaces, [this](const RecordedRequest& request) {
            const QJsonObject param = CrmModel::paramOf(request);
            // Both searches post to the same path; only the presence of the "search" field tells
            // them apart.
            const bool keyword = param.contains(QStringLiteral("search"));
            // The keyword reply is read when the request arrives, so a test can still change it
            // after set-up.
            return FakeBackend::crmEnvelope(
                0, "", QJsonObject{{"list", keyword ? keywordReply : places(QStringLiteral("附近"), 3)}});
        });
    }
    // Presses the third item of the bar's "more" view and waits until the picker is on top and
    // settled. Gives null when that takes too long, so callers check the result before using it.
    MPKMapViewController* openPicker()
    {
        bar()->didSelectItemAtIndexPath(bar()->moreView(), IndexPath(0, 2));
        if (!pumpUntil([this] { return qobject_cast<MPKMapViewController*>(top()) && settled(); }))
            return nullptr;
        return qobject_cast<MPKMapViewController*>(top());
    }
    // Counts nearby and keyword searches together: one of each makes 2.
    int placeRequests() const { return static_cast<int>(backend.requestsTo(kPlaces).size()); }
    // Needs at least one request to have been made, since it takes the last of the list.
    QJsonObject lastParam() const { return CrmModel::paramOf(backend.requestsTo(kPlaces).last()); }
    // The first fix, and the nearby list it brings.
    bool locate(MPKMapViewController* picker)
    {
        CLLocationManager::deliverToAll(kFix);
        // Three is the size of the scripted nearby list. The result is false if it does not arrive
        // in time.
        return pumpUntil([picker] { return picker->positionArray().size() == 3; });
    }
    // The loading overlay of a pending search takes the touches: the
    // field is filled and its search key pressed as the keyboard would.
    static bool searchKeyword(MPKMapViewController* picker, const QString& keyword)
    {
        picker->searchBar()->setText(keyword);
        return picker->textFieldShouldReturn(picker->searchBar());
    }
    // Lays the table out first, so that the cells match the newest data before one is looked up.
    static UITableViewCell* row(MPKMapViewController* picker, int index)
    {
        picker->tableView()->layoutIfNeeded();
        return picker->tableView()->cellForRowAtIndexPath(IndexPath(0, index));
    }
    // The chosen row is known by an image in its accessory view. A null cell counts as not marked.
    static bool marked(UITableViewCell* cell) { return cell && qobject_cast<UIImageView*>(cell->accessoryView()); }

    // Four results against three nearby places, so the size of a list shows which search filled
    // it.
    QJsonArray keywordReply = places(QStringLiteral("结果"), 4);
};

TEST_F(PositionPicker, TheFirstFixCentresTheMapAndAsksForPlacesUnderThePin)
{
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(locate(picker));
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, kFix.latitude(), 1e-9);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, kFix.longitude(), 1e-9);
    // The whole 0.01 span shows, at the closest zoom that holds it.
    const MapCoordinateSpan span = picker->mapView()->region().span;
    // The bound is a little under 0.01 to leave room for rounding in the map's projection.
    EXPECT_GE(span.latitudeDelta, 0.0099);
    EXPECT_GE(span.longitudeDelta, 0.0099);
    // Only the smaller span is limited. The visible map need not be square, so the other one may
    // be wider when the whole area has to fit.
    EXPECT_LE(std::min(span.latitudeDelta, span.longitudeDelta), 0.012);
    ASSERT_EQ(placeRequests(), 1);
    const QJsonObject param = lastParam();
    const MapCoordinate point = picker->searchPoint();
    // The request must carry the point under the pin, written with the six decimals that %f gives.
    EXPECT_EQ(param.value("Lat").toString(), QString::asprintf("%f", point.latitude));
    EXPECT_EQ(param.value("Lng").toString(), QString::asprintf("%f", point.longitude));
    EXPECT_FALSE(param.contains("page"));
    EXPECT_FALSE(param.contains("search"));
    // The pin's top, not the map's centre: the map runs 30 points below the visible part.
    EXPECT_GT(point.latitude, picker->mapView()->centerCoordinate().latitude);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(picker->tableView()->frame(), picker->aFrame());
    ScreenDriver::screenshot(QStringLiteral("picker_nearby.png"));

    // Choosing a row re-centres the map without a new search.
    ASSERT_TRUE(driver.tap(row(picker, 1)));
    // Moving the map could start another search; the pause gives a wrong request time to show up
    // in the count.
    pump(200);
    EXPECT_EQ(placeRequests(), 1);
    EXPECT_TRUE(marked(row(picker, 1)));
    EXPECT_FALSE(marked(row(picker, 0)));
    // Row 1 lies at 39.98 + 0.002.
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 39.982, 1e-9);
}

TEST_F(PositionPicker, AKeywordResultIsChosenAndConfirmed)
{
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(locate(picker));
    ASSERT_TRUE(driver.tap(picker->searchBar()));
    // Touching the field lays the mask over the picker before any search has been sent.
    EXPECT_EQ(picker->maskView()->superview(), picker->view());
    EXPECT_NE(driver.findByText(QStringLiteral("取消")), nullptr);
    EXPECT_EQ(picker->searchBar()->placeholder(), QStringLiteral("请输入搜索内容"));
    // Real typing works here, because locate() has already waited for the nearby search to finish.
    ASSERT_TRUE(driver.type(picker->searchBar(), QStringLiteral("中关村")));
    ASSERT_TRUE(driver.pressReturn(picker->searchBar()));
    ASSERT_TRUE(pumpUntil([picker] { return picker->keywordPositionArray().size() == 4; }));
    EXPECT_EQ(lastParam().value("search").toString(), QStringLiteral("中关村"));
    EXPECT_TRUE(picker->isKeywordSearch());
    // While results are shown the table takes the whole view; after a choice it returns to its
    // smaller frame.
    EXPECT_EQ(picker->tableView()->frame(), QRectF(QPointF(), picker->view()->bounds().size()));
    ScreenDriver::screenshot(QStringLiteral("picker_keyword.png"));

    // The zoom at the moment of choosing goes with the place.
    const float zoom = static_cast<float>(picker->mapView()->zoomLevel());
    ASSERT_TRUE(driver.tap(row(picker, 1)));
    // Choosing a result is what ends the keyword search.
    ASSERT_TRUE(pumpUntil([picker] { return !picker->isKeywordSearch(); }));
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 39.982, 1e-9);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, 116.312, 1e-9);
    EXPECT_EQ(picker->maskView()->superview(), nullptr);
    EXPECT_EQ(picker->tableView()->frame(), picker->aFrame());
    // The four keyword results have taken the place of the three nearby ones, so the chosen row
    // keeps its index and its mark.
    EXPECT_EQ(picker->positionArray().size(), 4);
    EXPECT_TRUE(marked(row(picker, 1)));
    // The label puts a comma between address and name, while the confirmed position joins them
    // with a space.
    EXPECT_EQ(picker->addressLabel()->text(), QStringLiteral("海淀区2号,结果2"));
    // One nearby and one keyword search. Centring the map on the chosen place must not add a
    // third.
    EXPECT_EQ(placeRequests(), 2);
    ScreenDriver::screenshot(QStringLiteral("picker_chosen.png"));

    // The item's words sit at its right end, beside the search field.
    UIView* confirm = driver.findByText(QStringLiteral("确定"));
    ASSERT_NE(confirm, nullptr);
    driver.tapAt(ScreenDriver::screenPointOf(confirm, QPointF(confirm->bounds().width() - 12, confirm->bounds().height() / 2)));
    ASSERT_TRUE(pumpUntil([this] { return top() == host && settled(); }));
    ASSERT_EQ(host->positions.size(), 1);
    const QVariantMap position = host->positions.first().toMap();
    EXPECT_EQ(position.value("latitude").toString(), QStringLiteral("39.982000"));
    EXPECT_EQ(position.value("longitude").toString(), QStringLiteral("116.312000"));
    EXPECT_EQ(position.value("address").toString(), QStringLiteral("海淀区2号 结果2"));
    // The type is checked on its own because toFloat() would also convert a double or a text
    // without complaint.
    EXPECT_EQ(position.value("zoom").typeId(), QMetaType::Float);
    EXPECT_FLOAT_EQ(position.value("zoom").toFloat(), zoom);
}

TEST_F(PositionPicker, BackHandsNothingOver)
{
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(locate(picker));
    // A row is chosen first, so the test shows that choosing without confirming hands nothing to
    // the host.
    ASSERT_TRUE(driver.tap(row(picker, 0)));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return top() == host && settled(); }));
    EXPECT_TRUE(host->positions.isEmpty());
}

TEST_F(PositionPicker, PlacesAreTheSameWhenTheirNumbersAndTextsAre)
{
    // Fills only the four fields given here and leaves the rest of the model at its defaults.
    const auto model = [](const char* lat, const char* lng, const char* address, const char* name) {
        MKLBSLocationModel m;
        m.Lat = QString::fromUtf8(lat);
        m.Lng = QString::fromUtf8(lng);
        m.Address = QString::fromUtf8(address);
        m.AddrName = QString::fromUtf8(name);
        return m;
    };
    struct Case {
        const char* name;
        MKLBSLocationModel other;
        bool same;
    };
    const MKLBSLocationModel base = model("39.9", "116.4", "朝阳区", "国贸");
    // "39.9" and "39.900000" differ as text but are the same number, so the coordinates have to be
    // compared by value.
    const QList<Case> cases{{"written longer", model("39.900000", "116.400000", "朝阳区", "国贸"), true},
                            {"another address", model("39.9", "116.4", "海淀区", "国贸"), false},
                            {"another name", model("39.9", "116.4", "朝阳区", "大望路"), false},
                            {"another latitude", model("39.91", "116.4", "朝阳区", "国贸"), false}};
    for (const Case& c : cases) {
        // Names the failing case in the output, since the checks share one line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MPKMapViewController::isEqualLoaction(base, c.other), c.same);
    }
}

TEST_F(PositionPicker, ALateNearbyReplyAfterAKeywordSearchIsDropped)
{
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The nearby answer is held until the keyword's has come.
    FakeHold* searches = backend.hold(kPlaces);
    CLLocationManager::deliverToAll(kFix);
    // Waiting here fixes the order of the held requests: the nearby search is number 0 and the
    // keyword search number 1.
    ASSERT_TRUE(searches->waitHeld(1));
    ASSERT_EQ(placeRequests(), 1);
    ASSERT_TRUE(searchKeyword(picker, QStringLiteral("中关村")));
    ASSERT_TRUE(searches->waitHeld(2));
    // Lets out only the keyword reply, so the later request is answered first.
    searches->releaseOne(1);
    ASSERT_TRUE(pumpUntil([picker] { return picker->keywordPositionArray().size() == 4; }));
    // Now the nearby reply goes out, after the picker has already changed to keyword results.
    searches->release();
    settle();
    EXPECT_TRUE(picker->isKeywordSearch());
    // The late reply must not even be kept in the background: the nearby list stays empty.
    EXPECT_TRUE(picker->positionArray().isEmpty());
    EXPECT_EQ(picker->keywordPositionArray().first().AddrName, QStringLiteral("结果1"));
}

TEST_F(PositionPicker, AnEmptyKeywordResultShowsOneRowThatCannotBeChosen)
{
    // Set before the search, as the handler reads this member when the request comes in.
    keywordReply = QJsonArray();
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(locate(picker));
    ASSERT_TRUE(searchKeyword(picker, QStringLiteral("无此地")));
    ASSERT_TRUE(pumpUntil([this] { return placeRequests() == 2; }));
    // The reply holds no places, so the single row is the notice itself. The three nearby rows
    // must be gone as well.
    ASSERT_TRUE(pumpUntil([picker] { return picker->isKeywordSearch() && picker->tableView()->numberOfRowsInSection(0) == 1; }));
    pump(100);
    EXPECT_EQ(ScreenDriver::textOf(row(picker, 0)->textLabel()), QStringLiteral("没有检索到地址"));
    // Calls the table's handler directly, so the choice reaches the picker whether or not the row
    // would accept a touch.
    picker->didSelectRowAtIndexPath(picker->tableView(), IndexPath(0, 0));
    EXPECT_FALSE(picker->locationModel().has_value());
    EXPECT_TRUE(picker->isKeywordSearch());
}

TEST_F(PositionPicker, ALocationFailureShowsTheErrorToast)
{
    MPKMapViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // The failure comes in place of a first fix, so there is no point to search around and no
    // request may follow.
    delegate->locationService()->deliverFailure(Error{});
    EXPECT_TRUE(pumpUntil([this] { return driver.findByText(QStringLiteral("哎呀,定位失败了.")) != nullptr; }));
    EXPECT_EQ(placeRequests(), 0);
}

// Answers true to lbsSearch(), which makes the picker use the map service's search and not the
// backend. The selection callback stays empty because the test never confirms a place.
class MapSearchOpener final : public MPKMapViewControllerDelegate {
public:
    void didSelectionLocation(const MKLBSLocationModel&) override {}
    bool lbsSearch() override { return true; }
};

TEST_F(PositionPicker, AnOpenerThatPrefersTheMapSearchGetsItsFirstThirtyPlaces)
{
    // The scripted replies and the record of started searches are shared beyond this test, so they
    // are cleared both before and after it.
    PoiSearch::resetForTesting();
    // The reply has to be in place before the fix is delivered, because the fix starts the search.
    PoiSearch::scriptNext({false, PoiSearch::NoError, QList<GeoPoiInfo>{{QStringLiteral("国贸"), QStringLiteral("朝阳区"),
                                                                        {39.9, 116.46}}}});
    MapSearchOpener opener;
    // Built by hand and not through openPicker(), so that the delegate can be set before the
    // picker is pushed.
    auto* picker = new MPKMapViewController;
    picker->delegate = &opener;
    navigation()->pushViewController(picker, false);
    ASSERT_TRUE(pumpUntil([this] { return settled(); }));
    CLLocationManager::deliverToAll(kFix);
    ASSERT_TRUE(pumpUntil([picker] { return picker->positionArray().size() == 1; }));
    const QList<NearbySearchOption> started = PoiSearch::startedForTesting();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().pageIndex, 0);
    EXPECT_EQ(started.first().pageCapacity, 30);
    // The backend must not be asked as well when the map search is used.
    EXPECT_EQ(placeRequests(), 0);
    const MKLBSLocationModel first = picker->positionArray().first();
    EXPECT_EQ(first.AddrName, QStringLiteral("国贸"));
    // A place from the map search carries zoom level 17, though the scripted reply holds only
    // name, address and coordinates.
    EXPECT_FLOAT_EQ(first.zoomLevel, 17);
    // Leaves the picker while the opener still exists, since the picker's delegate points to that
    // local object.
    navigation()->popViewController(false);
    settle();
    PoiSearch::resetForTesting();
}

} // namespace
