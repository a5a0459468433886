/*
 * Checks how the shared KRVCoreLocation turns position fixes into a current location and a
 * reference that moves less often, and how it handles permission, map opening and stopping. With
 * CLLocationManager scripted, a test creates the shared instance first and then feeds it fixes
 * through deliverToAll. The instance, the manager's switches and the captured log are shared
 * state: the fixture resets the first two around a test, and tests that count log lines clear the
 * log themselves.
 */
#include "../platform/ui/UiFixture.h"
#include "device/CLLocationManager.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "toolkit/base/KRVCoreLocation.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"

#include <QtMath>
#include <cmath>

namespace {

// Near the equator a step of one unit in the latitude moves a fix by less
// than one unit of a 20 m distance, so the boundary can be met to the last bit.
const CLLocation kOrigin(0.0, 121.473701);

double metresFrom(const CLLocation& from, double latitude)
{
    return CLLocation(latitude, from.longitude()).distanceFromLocation(from);
}

// A fix `metres` north of `from`: the northernmost latitude whose computed
// distance from `from` is not above `metres`.
CLLocation northOf(const CLLocation& from, double metres)
{
    // Arc length over radius is an angle in radians, so 20 m is about 0.00018 degrees. Rounding
    // can put this estimate slightly to either side, hence the two loops.
    double latitude = from.latitude() + qRadiansToDegrees(metres / CLLocation::kEarthRadius);
    // Steps south one representable double at a time; the cap of 256 keeps a bad start from
    // looping without end.
    for (int step = 0; step < 256 && metresFrom(from, latitude) > metres; ++step)
        latitude = std::nextafter(latitude, -90.0);
    // Steps north as long as the next latitude still fits. Without it the 20 m case could fall
    // short of the boundary it is meant to meet.
    for (int step = 0; step < 256 && metresFrom(from, std::nextafter(latitude, 90.0)) <= metres; ++step)
        latitude = std::nextafter(latitude, 90.0);
    return CLLocation(latitude, from.longitude());
}

int logLines(const QString& text)
{
    int count = 0;
    for (const QString& line : DebugLog::capturedLines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

class LocationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The old instance goes first, so the one a test creates starts under the scripted manager
        // and the cleared permission answer.
        KRVCoreLocation::resetSharedInstance();
        CLLocationManager::setScripted(true);
        CLLocationManager::setAuthorizationAnswer(std::nullopt);
        UIApplication::sharedApplication().setRecordsOpenedURLs(true);
        window_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        KRVCoreLocation::resetSharedInstance();
        CLLocationManager::setScripted(false);
        CLLocationManager::setAuthorizationAnswer(std::nullopt);
        UiTest::TearDown();
    }
    int alertsShown() const { return UIPresenter::sharePresenter().shown().size(); }
};

TEST_F(LocationTest, DistancesAlongAMeridian)
{
    for (double metres : {15.0, 20.0, 25.0}) {
        const double distance = northOf(kOrigin, metres).distanceFromLocation(kOrigin);
        // EXPECT_DOUBLE_EQ tolerates 4 units in the last place, so the next check adds that the
        // distance does not exceed the target.
        EXPECT_DOUBLE_EQ(distance, metres);
        EXPECT_LE(distance, metres);
    }
    // 111.2 km per degree of latitude.
    EXPECT_NEAR(CLLocation(1, 0).distanceFromLocation(CLLocation(0, 0)), 111195, 1);
    EXPECT_EQ(kOrigin.distanceFromLocation(kOrigin), 0);
}

// The reference fix moves only to a fix more than 20 m away from it.
TEST_F(LocationTest, TheReferenceMovesOnlyBeyondTwentyMetres)
{
    struct Case {
        double metres;
        bool moves;
    };
    // 20 is the boundary itself and must not move the reference, while 20.001 lies just past it
    // and must.
    const QList<Case> cases{{15, false}, {20, false}, {25, true}, {20.001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        // The reference outlives a pass of the loop, so a fresh instance is needed for kOrigin to
        // become the reference again.
        KRVCoreLocation::resetSharedInstance();
        DebugLog::clearCaptured();
        KRVCoreLocation& location = KRVCoreLocation::sharedInstance();
        CLLocationManager::deliverToAll(kOrigin);
        EXPECT_EQ(location.startLocation().latitude(), kOrigin.latitude());
        EXPECT_EQ(location.currentLocation().latitude(), kOrigin.latitude());
        EXPECT_EQ(logLines(QStringLiteral("更新吧")), 0);

        const CLLocation next = northOf(kOrigin, c.metres);
        CLLocationManager::deliverToAll(next);
        EXPECT_EQ(location.currentLocation().latitude(), next.latitude());
        EXPECT_EQ(location.startLocation().latitude(), c.moves ? next.latitude() : kOrigin.latitude());
        EXPECT_EQ(logLines(QStringLiteral("更新吧")), c.moves ? 1 : 0);
    }
}

TEST_F(LocationTest, TheReferenceIsMeasuredFromItselfNotFromTheLatestFix)
{
    KRVCoreLocation& location = KRVCoreLocation::sharedInstance();
    CLLocationManager::deliverToAll(kOrigin);
    // Both hops are 15 m. Measured from the latest fix, neither would pass 20 m and the reference
    // would stay at kOrigin; measured from the reference, the second is 30 m away.
    const CLLocation fifteen = northOf(kOrigin, 15);
    CLLocationManager::deliverToAll(fifteen);
    // 15 m further on is 30 m from the reference.
    const CLLocation thirty = northOf(fifteen, 15);
    CLLocationManager::deliverToAll(thirty);
    EXPECT_EQ(location.startLocation().latitude(), thirty.latitude());
}

TEST_F(LocationTest, ADeniedPermissionShowsTheAlertOnceAtCreation)
{
    CLLocationManager::setAuthorizationAnswer(CLAuthorizationStatus::Denied);
    ScreenDriver& screen = driver_;
    KRVCoreLocation::sharedInstance();
    ASSERT_TRUE(pumpUntil([&] { return !screen.alertMessage().isEmpty(); }));
    EXPECT_EQ(screen.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(screen.alertMessage(),
              QStringLiteral("位置服务未开启，请在设置［－隐私］-定位服务－Corvane营销 中开启位置服务"));
    ScreenDriver::screenshot("location-denied.png");
    ASSERT_TRUE(screen.answerAlert(QStringLiteral("确定")));

    KRVCoreLocation::sharedInstance();
    KRVCoreLocation::sharedInstance();
    // Gives the event loop time to bring up a second alert, so that its absence means something.
    pump(50);
    EXPECT_TRUE(screen.alertMessage().isEmpty());
    // Updates run all the same.
    EXPECT_TRUE(KRVCoreLocation::sharedInstance().isUpdatingLocation());
}

TEST_F(LocationTest, AGrantedPermissionShowsNoAlert)
{
    KRVCoreLocation::sharedInstance();
    pump(50);
    EXPECT_EQ(alertsShown(), 0);
}

TEST_F(LocationTest, OpeningTheMapBeforeAnyFixDoesNothing)
{
    DebugLog::clearCaptured();
    KRVCoreLocation& location = KRVCoreLocation::sharedInstance();
    location.toGoogleMap();
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    EXPECT_EQ(logLines(QStringLiteral("还没有坐标数据哦！")), 1);

    // The address keeps six decimals and rounds: 121.4737009 becomes 121.473701, where cutting off
    // would give 121.473700. The latitude comes first.
    CLLocationManager::deliverToAll(CLLocation(31.2304161, 121.4737009));
    location.toGoogleMap();
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().first().toString(),
              QStringLiteral("https://maps.google.com/maps?q=Here+I+Am!@31.230416,121.473701"));
}

TEST_F(LocationTest, StoppingAndRestartingUpdates)
{
    KRVCoreLocation& location = KRVCoreLocation::sharedInstance();
    EXPECT_TRUE(location.isUpdatingLocation());
    // Here true stops the updates and false starts them again. A fix delivered while stopped is
    // not kept, so the current location is still invalid after it.
    location.setUpdateLocation(true);
    EXPECT_FALSE(location.isUpdatingLocation());
    CLLocationManager::deliverToAll(kOrigin);
    EXPECT_FALSE(location.currentLocation().isValid());

    location.setUpdateLocation(false);
    EXPECT_TRUE(location.isUpdatingLocation());
    CLLocationManager::deliverToAll(kOrigin);
    EXPECT_TRUE(location.currentLocation().isValid());
}

TEST_F(LocationTest, AFixedPositionFromTheSettingArrivesAfterTheStart)
{
    CLLocationManager::setScripted(false);
    AppConfig::shared().setOverride(QStringLiteral("CRM_FIXED_LOCATION"), QStringLiteral("22.543096, 114.057865"));
    KRVCoreLocation& location = KRVCoreLocation::sharedInstance();
    // The fix comes through the event loop and not inside sharedInstance, so right after creation
    // there is none yet.
    EXPECT_FALSE(location.currentLocation().isValid());
    ASSERT_TRUE(pumpUntil([&] { return location.currentLocation().isValid(); }));
    EXPECT_DOUBLE_EQ(location.currentLocation().latitude(), 22.543096);
    EXPECT_DOUBLE_EQ(location.currentLocation().longitude(), 114.057865);
}

TEST_F(LocationTest, TheFixedPositionSetting)
{
    struct Case {
        QString text;
        bool valid;
    };
    // 91 is past the range of a latitude and 181 past that of a longitude. A blank after the comma
    // and a minus sign are accepted; another separator or a third number is not.
    const QList<Case> cases{
        {"22.5, 114.1", true}, {"-33.9,151.2", true}, {"", false},     {"91,10", false},
        {"10,181", false},     {"abc,1", false},      {"1;2", false}, {"1,2,3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        AppConfig::shared().setOverride(QStringLiteral("CRM_FIXED_LOCATION"), c.text);
        EXPECT_EQ(CLLocationManager::configuredLocation().has_value(), c.valid);
    }
}

} // namespace
