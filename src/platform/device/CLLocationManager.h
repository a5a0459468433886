#pragma once

#include "device/CLLocation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class CLLocationManager;
class QGeoPositionInfoSource;
class QGeoPositionInfo;

// The permission to use the position, with the platform's values.
enum class CLAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// Receives the fixes of a location manager, on the thread that made it.
class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    // A new fix and the one before it (invalid for the first).
    virtual void didUpdateToLocation(CLLocationManager* manager, const CLLocation& newLocation,
                                     const CLLocation& fromLocation);
    virtual void didUpdateLocations(CLLocationManager* manager, const QList<CLLocation>& locations);
};

// Follows the device position while updating. Where the fixes come from:
// - scripted (tests): only the fixes handed to deliverLocation();
// - the setting CRM_FIXED_LOCATION ("latitude,longitude"): that position,
//   once after each start;
// - otherwise the system's positioning source when there is one; without one
//   no fix ever arrives.
//
// Permission questions never block: their answer comes through a callback,
// on the main thread, after the call has returned. On the desktop the answer
// is the granted permission unless a test scripts another one.
class CLLocationManager final : public QObject {
    Q_OBJECT
public:
    using AuthorizationCallback = std::function<void(CLAuthorizationStatus status)>;

    explicit CLLocationManager(QObject* parent = nullptr);
    ~CLLocationManager() override;

    CLLocationManagerDelegate* delegate() const;
    void setDelegate(CLLocationManagerDelegate* delegate);

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const;
    // The latest fix received; invalid before the first.
    CLLocation location() const;

    // Whether this platform asks for permanent permission at all.
    static bool offersAlwaysAuthorization();
    void requestWhenInUseAuthorization(AuthorizationCallback answer = {});
    void requestAlwaysAuthorization(AuthorizationCallback answer = {});
    static CLAuthorizationStatus authorizationStatus();
    // The position of the setting CRM_FIXED_LOCATION, when it holds a valid one.
    static std::optional<CLLocation> configuredLocation();

    // --- Tests.
    // Scripted: no system source and no fixed position; fixes come only from
    // deliverLocation(). Answered permissions come from setAuthorizationAnswer().
    static void setScripted(bool scripted);
    static bool isScripted();
    // std::nullopt: back to the desktop's answer (granted).
    static void setAuthorizationAnswer(std::optional<CLAuthorizationStatus> status);
    // Hands a fix to every manager that is updating now.
    static void deliverToAll(const CLLocation& location);
    // Hands a fix to this manager when it is updating.
    void deliverLocation(const CLLocation& location);

private:
    void request(CLAuthorizationStatus granted, AuthorizationCallback answer);
    void onPosition(const QGeoPositionInfo& info);

    CLLocationManagerDelegate* delegate_ = nullptr;
    bool updating_ = false;
    CLLocation last_;
    QPointer<QGeoPositionInfoSource> source_;
};
