// A start of the location updates that cannot lead to a fix is reported as a
// failure to locate, so a screen waiting for its first fix never waits for ever.
#include "CrmTest.h"
#include "device/CLLocationManager.h"
#include "foundation/AppConfig.h"
#include "sdk/LocationService.h"

#include <memory>

namespace {

struct FailureReceiver final : LocationServiceDelegate {
    QList<CLLocation> fixes;
    QList<Error> errors;
    void didUpdateUserLocation(LocationService*, const CLLocation& location) override { fixes << location; }
    void didFailToLocateUserWithError(LocationService*, const Error& error) override { errors << error; }
};

class LocationFailureTest : public CrmTest {
protected:
    static void configure(const char* source, const char* timeoutMs)
    {
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_SOURCE"), QString::fromLatin1(source));
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_TIMEOUT_MS"), QString::fromLatin1(timeoutMs));
    }
};

TEST_F(LocationFailureTest, AStartThatCannotLeadToAFixReportsThatItCannotLocate)
{
    const struct {
        const char* name;
        const char* source;
        const char* timeoutMs;
    } cases[] = {
        {"no source at all", "none", "0"},
        {"the source reports an error", "failing", "0"},
        {"no fix within the time-out", "silent", "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.source, c.timeoutMs);
        LocationService service;
        FailureReceiver receiver;
        service.setDelegate(&receiver);
        service.startUserLocationService();
        ASSERT_TRUE(pumpUntil([&] { return !receiver.errors.isEmpty(); }));
        EXPECT_EQ(receiver.errors.first().domain, QString::fromLatin1(CLLocationManager::kErrorDomain));
        EXPECT_EQ(receiver.errors.first().code, CLLocationManager::kErrorLocationUnknown);
        EXPECT_TRUE(receiver.fixes.isEmpty());
        // The service goes on until its user stops it; a late fix still arrives.
        EXPECT_TRUE(service.isRunning());
        CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
        EXPECT_EQ(receiver.fixes.size(), 1);
        service.stopUserLocationService();
    }
}

TEST_F(LocationFailureTest, AFailureOfAnEarlierStartIsNotReportedAfterAStopAndANewStart)
{
    configure("none", "0");
    CLLocationManager manager;
    struct : CLLocationManagerDelegate {
        int failures = 0;
        void didFailWithError(CLLocationManager*, const Error&) override { ++failures; }
    } delegate;
    manager.setDelegate(&delegate);
    // Stopped before the report is handed over: nothing comes for that start.
    manager.startUpdatingLocation();
    manager.stopUpdatingLocation();
    manager.startUpdatingLocation();
    ASSERT_TRUE(pumpUntil([&] { return delegate.failures > 0; }));
    // The first start's report was handed over before the second's, and dropped.
    EXPECT_EQ(delegate.failures, 1);
    manager.stopUpdatingLocation();
}

TEST_F(LocationFailureTest, AFixBeforeTheTimeOutStopsIt)
{
    // A scripted fix right after the start: the time-out that would have
    // followed never reports.
    configure("silent", "40");
    CLLocationManager::setScripted(true);
    const std::shared_ptr<void> unscript(nullptr, [](void*) { CLLocationManager::setScripted(false); });
    LocationService service;
    FailureReceiver receiver;
    service.setDelegate(&receiver);
    service.startUserLocationService();
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_EQ(receiver.fixes.size(), 1);
    // A second service started later, left without a fix, reports its own time-out;
    // by then the first one's would long have come.
    LocationService later;
    FailureReceiver laterReceiver;
    later.setDelegate(&laterReceiver);
    later.startUserLocationService();
    ASSERT_TRUE(pumpUntil([&] { return !laterReceiver.errors.isEmpty(); }));
    EXPECT_TRUE(receiver.errors.isEmpty());
}

} // namespace
