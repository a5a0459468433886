#pragma once

#include "device/CLLocationManager.h"

#include <QObject>
#include <QUrl>

// Follows the device position from its creation and keeps the latest fix and
// a reference fix, which moves to a new fix once that is more than 20 m
// away. The latest fix can be opened on a web map. One shared instance,
// created on first use on the main thread.
class KRVCoreLocation final : public QObject, public CLLocationManagerDelegate {
    Q_OBJECT
public:
    static constexpr double kReferenceDistance = 20;
    static constexpr const char* kDeniedTitle = "提示";
    static constexpr const char* kDeniedMessage =
        "位置服务未开启，请在设置［－隐私］-定位服务－Corvane营销 中开启位置服务";

    static KRVCoreLocation& sharedInstance();
    // Tests: drops the shared instance (its updates stop); the next
    // sharedInstance() creates a new one.
    static void resetSharedInstance();

    ~KRVCoreLocation() override;

    // true stops the updates, false (re)starts them.
    void setUpdateLocation(bool stop);
    bool isUpdatingLocation() const;
    // Opens the latest fix on the web map; before any fix only logs.
    void toGoogleMap();
    // The web-map address of a fix.
    static QUrl googleMapURL(const CLLocation& location);

    CLLocation startLocation() const;
    CLLocation currentLocation() const;
    CLLocationManager* locationManager() const;

    void didUpdateToLocation(CLLocationManager* manager, const CLLocation& newLocation,
                             const CLLocation& fromLocation) override;
    void didUpdateLocations(CLLocationManager* manager, const QList<CLLocation>& locations) override;

private:
    KRVCoreLocation();
    void checkAuthorization(CLAuthorizationStatus status);

    CLLocationManager* locationManager_ = nullptr;
    CLLocation startLocation_;
    CLLocation currentLocation_;
};
