// The map SDK stand-in: projection and distance, the map view's pins and
// reuse, and the geocode search answered from the places table.
#include "CrmTest.h"
#include "sdk/GeoCodeSearch.h"
#include "sdk/MapAnnotationView.h"
#include "sdk/MapGeometry.h"
#include "sdk/MapView.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The geocode search keeps its test state, such as scripted outcomes, in static members shared by
// the whole process. Resetting it on both sides of each test keeps one test's script from
// answering another's search.
class MapStandIn : public CrmTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the reset, so the reset has the last word on what the search
        // answers from.
        CrmTest::SetUp();
        // The client's own places table answers.
        GeoCodeSearch::resetForTesting();
    }
    void TearDown() override { GeoCodeSearch::resetForTesting(); }
};

// Copies the latest answer of each kind, so a test can read it after the callback has returned. A
// later answer of the same kind overwrites the earlier one.
class Recorder final : public GeoCodeSearchDelegate {
public:
    void onGetGeoCodeResult(GeoCodeSearch*, const GeoCodeResult& result, int error) override
    {
        geo = result;
        geoError = error;
        ++answers;
    }
    void onGetReverseGeoCodeResult(GeoCodeSearch*, const ReverseGeoCodeResult& result, int error) override
    {
        reverse = result;
        reverseError = error;
        ++answers;
    }
    GeoCodeResult geo;
    ReverseGeoCodeResult reverse;
    // Starts at -1, so a check for 0 passes only once an answer has really come in.
    int geoError = -1;
    int reverseError = -1;
    // One running total for both kinds of answer; tests wait for 1, 2, 3 and so on rather than
    // resetting it.
    int answers = 0;
};

TEST_F(MapStandIn, MapPointsRoundTripAndMetresFollowTheSphere)
{
    const MapCoordinate at{39.983424, 116.315364};
    // The tolerance of 1e-9 degrees is about a tenth of a millimetre on the ground.
    const MapCoordinate back = MapGeometry::coordinateForMapPoint(MapGeometry::mapPointForCoordinate(at));
    EXPECT_NEAR(back.latitude, at.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, at.longitude, 1e-9);
    // 999.9 and 1000.0 sit on either side of a kilometre. The tolerance is absolute: 1e-4 m at
    // 25000 m allows an error of only 4 parts in a thousand million.
    for (double meters : {10.0, 999.9, 1000.0, 25000.0}) {
        const MapCoordinate away = MapGeometry::coordinateAtDistance(at, meters, 37);
        EXPECT_NEAR(MapGeometry::metersBetweenMapPoints(MapGeometry::mapPointForCoordinate(at),
                                                        MapGeometry::mapPointForCoordinate(away)),
                    meters, 1e-4)
            << meters;
    }
}

TEST_F(MapStandIn, OnlyNumericTextsReadAsDegrees)
{
    struct Case {
        QString text;
        bool numeric;
    };
    // Blanks around a number are accepted. "1e400" is well formed but larger than a double can
    // hold, so it has to be refused rather than read as infinity.
    for (const Case& c : QList<Case>{{"39.98", true}, {" 116.3 ", true}, {"", false}, {"东经", false}, {"1e400", false}}) {
        double value = 0;
        EXPECT_EQ(MapGeometry::readDegrees(c.text, &value), c.numeric) << c.text.toStdString();
    }
}

TEST_F(MapStandIn, RemovedPinsWaitHiddenForReuseUnderTheirIdentifier)
{
    MapView map(QRectF(0, 0, 320, 480));
    auto a = std::make_shared<MapAnnotation>();
    // A pin on the map's centre must land at half the 320 by 480 frame, which is (160, 240).
    a->coordinate = map.centerCoordinate();
    map.addAnnotation(a);
    MapAnnotationView* shown = map.viewForAnnotation(a);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->center(), QPointF(160, 240));
    map.removeAnnotation(a);
    EXPECT_TRUE(map.annotations().isEmpty());
    EXPECT_TRUE(shown->isHidden());
    // Dequeuing hands out the very view that was hidden and takes it off the queue, so asking
    // again under the same identifier finds nothing.
    EXPECT_EQ(map.dequeueReusableAnnotationView(shown->reuseIdentifier()), shown);
    EXPECT_EQ(map.dequeueReusableAnnotationView(shown->reuseIdentifier()), nullptr);
}

TEST_F(MapStandIn, PinsTakenAwayTogetherLeaveTheRestInOrderAndQueueInTheOrderGiven)
{
    MapView map(QRectF(0, 0, 320, 480));
    QList<MapAnnotationPtr> pins;
    // All four pins share one coordinate, so order can come only from how they are added. The
    // fourth stays off the map until it is named in the removal.
    for (int i = 0; i < 4; ++i) {
        auto pin = std::make_shared<MapAnnotation>();
        pin->coordinate = map.centerCoordinate();
        pins.append(pin);
    }
    // A pin added twice is on the map once.
    map.addAnnotations({pins.at(0), pins.at(1), pins.at(2), pins.at(0)});
    EXPECT_EQ(map.annotations(), (QList<MapAnnotationPtr>{pins.at(0), pins.at(1), pins.at(2)}));
    // The views are fetched before the removal, because afterwards the map no longer finds a view
    // for these pins.
    MapAnnotationView* first = map.viewForAnnotation(pins.at(0));
    MapAnnotationView* third = map.viewForAnnotation(pins.at(2));
    // A pin never added and a pin given twice change nothing more.
    map.removeAnnotations({pins.at(2), pins.at(3), pins.at(0), pins.at(0), nullptr});
    EXPECT_EQ(map.annotations(), QList<MapAnnotationPtr>{pins.at(1)});
    EXPECT_EQ(map.viewForAnnotation(pins.at(0)), nullptr);
    const QString identifier = first->reuseIdentifier();
    // The queue is first in, first out by the removal list: pin 2 was named before pin 0, so its
    // view comes first, although pin 0 stood first on the map. The empty third answer shows that
    // naming pin 0 twice queued its view once.
    EXPECT_EQ(map.dequeueReusableAnnotationView(identifier), third);
    EXPECT_EQ(map.dequeueReusableAnnotationView(identifier), first);
    EXPECT_EQ(map.dequeueReusableAnnotationView(identifier), nullptr);
    // Taken away, a pin comes back at the end.
    map.addAnnotation(pins.at(0));
    EXPECT_EQ(map.annotations(), (QList<MapAnnotationPtr>{pins.at(1), pins.at(0)}));
    map.removeAnnotation(pins.at(1));
    EXPECT_EQ(map.annotations(), QList<MapAnnotationPtr>{pins.at(0)});
}

TEST_F(MapStandIn, ADragPansTheMapAndItsPins)
{
    MapView map(QRectF(0, 0, 320, 480));
    // Centring the region on the pin puts it at (160, 240), the starting point for the numbers
    // below.
    map.setRegion({{39.98, 116.31}, {0.005, 0.005}}, false);
    auto a = std::make_shared<MapAnnotation>();
    a->coordinate = {39.98, 116.31};
    map.addAnnotation(a);
    map.panBy(QPointF(-40, 25));
    // The pin moves with the finger: 160 - 40 = 120 across and 240 + 25 = 265 down.
    EXPECT_NEAR(map.viewForAnnotation(a)->center().x(), 120, 1e-6);
    EXPECT_NEAR(map.viewForAnnotation(a)->center().y(), 265, 1e-6);
    // The map's own conversion has to agree with the pin's view, so the projection moved and not
    // just the view.
    EXPECT_NEAR(map.convertCoordinateToPoint(a->coordinate).x(), 120, 1e-6);
}

TEST_F(MapStandIn, TheRegionOfAFixSpansItsDegrees)
{
    MapView map(QRectF(0, 0, 320, 480));
    map.setRegion({{39.98, 116.31}, {0.005, 0.005}}, false);
    // The span may come out narrower than the 0.005 degrees asked for but not wider, apart from
    // rounding. The lower bound of 0.002 catches a map zoomed in much too far.
    EXPECT_LE(map.region().span.longitudeDelta, 0.005 + 1e-9);
    EXPECT_GT(map.region().span.longitudeDelta, 0.002);
}

TEST_F(MapStandIn, TheTableAnswersBothSearchesAfterTheStart)
{
    GeoCodeSearch search;
    Recorder recorder;
    search.setDelegate(&recorder);
    ASSERT_TRUE(search.reverseGeoCode({{39.9834, 116.3153}}));
    // The call only starts the search; the answer comes later through the event loop, so nothing
    // may have been recorded yet.
    EXPECT_EQ(recorder.answers, 0);
    ASSERT_TRUE(pumpUntil([&] { return recorder.answers == 1; }));
    EXPECT_EQ(recorder.reverseError, 0);
    ASSERT_FALSE(recorder.reverse.poiList.isEmpty());
    EXPECT_EQ(recorder.reverse.poiList.first().name, QStringLiteral("中关村广场"));
    EXPECT_EQ(recorder.reverse.addressDetail.streetName, QStringLiteral("中关村大街"));

    ASSERT_TRUE(search.geoCode({QStringLiteral("北京市"), QStringLiteral("海龙大厦")}));
    ASSERT_TRUE(pumpUntil([&] { return recorder.answers == 2; }));
    EXPECT_EQ(recorder.geoError, 0);
    EXPECT_NEAR(recorder.geo.location.latitude, 39.981623, 1e-9);

    ASSERT_TRUE(search.geoCode({QStringLiteral("北京市"), QStringLiteral("不存在的地方")}));
    ASSERT_TRUE(pumpUntil([&] { return recorder.answers == 3; }));
    // An unknown place still gets its callback, with an error other than 0, so a caller waiting
    // for an answer is not left hanging.
    EXPECT_NE(recorder.geoError, 0);

    // Far from every place: an answer without nearby places.
    ASSERT_TRUE(search.reverseGeoCode({{0, 0}}));
    ASSERT_TRUE(pumpUntil([&] { return recorder.answers == 4; }));
    // The first search filled this list, so finding it empty also shows that the new answer
    // replaced the old one.
    EXPECT_TRUE(recorder.reverse.poiList.isEmpty());
}

TEST_F(MapStandIn, ScriptedOutcomesComeFirstAndAGoneDelegateHearsNothing)
{
    // Outcomes are used up in the order they are scripted: the first makes the next start return
    // false, the second lets the one after it start and then fail.
    GeoCodeSearch::Outcome refused;
    refused.refuseStart = true;
    GeoCodeSearch::Outcome failed;
    failed.error = GeoCodeSearch::NetworkError;
    GeoCodeSearch::scriptNext(refused);
    GeoCodeSearch::scriptNext(failed);
    GeoCodeSearch search;
    auto recorder = std::make_unique<Recorder>();
    search.setDelegate(recorder.get());
    EXPECT_FALSE(search.reverseGeoCode({{39.98, 116.31}}));
    ASSERT_TRUE(search.reverseGeoCode({{39.98, 116.31}}));
    // The delegate is a raw pointer, so it is cleared while the recorder still exists; only then
    // is the recorder destroyed, with the answer still due.
    search.setDelegate(nullptr);
    recorder.reset();
    // Lets the pending answer run. There is nothing to compare here: a call to the destroyed
    // recorder would show as a crash or a memory checker's report.
    QCoreApplication::processEvents();
}

} // namespace
