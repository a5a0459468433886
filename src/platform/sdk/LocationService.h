#pragma once

#include "device/CLLocation.h"
#include "device/CLLocationManager.h"
#include "foundation/Error.h"

#include <memory>

class LocationService;

// Receives the fixes of a location service, on the main thread; defaults do nothing.
class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation);
    virtual void didFailToLocateUserWithError(LocationService* service, const Error& error);
};

// The map SDK's location service. Its fixes come from the same position
// source as CLLocationManager (scripted fixes, the setting
// CRM_FIXED_LOCATION, or the system's source), so a test that hands a fix to
// every location manager reaches the running services too, and a start
// that cannot lead to a fix is reported as a failure to locate.
//
// The distance filter and the desired accuracy are class-wide settings: they
// apply to every service, read at each fix. A fix closer than the distance
// filter to the last one a service reported is not reported; the first fix
// after each start always is. Main thread.
class LocationService final : private CLLocationManagerDelegate {
public:
    static constexpr double kDistanceFilterNone = -1.0;
    static constexpr double kAccuracyBest = -1.0;

    LocationService();
    ~LocationService() override;
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    LocationServiceDelegate* delegate() const;
    void setDelegate(LocationServiceDelegate* delegate);

    void startUserLocationService();
    void stopUserLocationService();
    bool isRunning() const;
    // The last fix reported; invalid before the first.
    CLLocation userLocation() const;

    // Class-wide settings, in metres (kDistanceFilterNone: every fix).
    static void setDistanceFilter(double metres);
    static double distanceFilter();
    static void setDesiredAccuracy(double metres);
    static double desiredAccuracy();
    // The device's location services switch (on by default). Switched off,
    // a service still runs but the device reports no fix.
    static void setLocationServicesEnabled(bool enabled);
    static bool locationServicesEnabled();

    // --- Tests.
    // Reports a failure to locate to the delegate while the service runs.
    void deliverFailure(const Error& error);
    // Class-wide settings back to their defaults (no filter, best accuracy,
    // services on).
    static void resetForTesting();

private:
    void didUpdateLocations(CLLocationManager* manager, const QList<CLLocation>& locations) override;
    void didFailWithError(CLLocationManager* manager, const Error& error) override;

    std::unique_ptr<CLLocationManager> manager_;
    LocationServiceDelegate* delegate_ = nullptr;
    CLLocation reported_;
};
