#pragma once

#include "device/CLLocation.h"

#include "foundation/Error.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class CLLocationManager;
class PositionFeed;
class QTimer;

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
    // The manager cannot locate: it has no source, its source failed, or no
    // fix came within the time-out. It keeps updating until it is stopped.
    virtual void didFailWithError(CLLocationManager* manager, const Error& error);
};

// Follows the device position while updating. Where the fixes come from:
// - scripted (tests): only the fixes handed to deliverLocation();
// - the setting CRM_FIXED_LOCATION ("latitude,longitude"): that position,
//   once after each start;
// - otherwise the system's positioning source when there is one (the
//   setting CRM_POSITION_SOURCE may put none, a silent or a failing one in
//   its place).
//
// A start that cannot lead to a fix says so (didFailWithError, after the call
// has returned): without a source, on an error of the source, and when no fix
// came within CRM_POSITION_TIMEOUT_MS of the start. Without that a screen waiting for its first
// fix would wait for ever.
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

    // The domain and code of the "cannot locate" failure.
    static constexpr const char* kErrorDomain = "kCLErrorDomain";
    static constexpr qint64 kErrorLocationUnknown = 0;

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
    void onSourceError(int error);
    // Reports "cannot locate" once the current call has returned, unless the
    // updates stopped or started again in between.
    void reportFailure(const QString& reason);
    void armFixTimeout();

    CLLocationManagerDelegate* delegate_ = nullptr;
    bool updating_ = false;
    CLLocation last_;
    std::unique_ptr<PositionFeed> source_;
    int sourceKind_ = -1;
    QTimer* fixTimer_ = nullptr;
    // Counts the starts, so a failure reported late belongs to its own start.
    quint64 run_ = 0;
};
