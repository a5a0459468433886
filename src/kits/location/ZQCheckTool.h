#pragma once

#include "kits/location/ZQGeoTool.h"
#include "sdk/LocationService.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class ZQCustomerModel;
class ZQMyLocationAnnotation;

// One check-in ("签到") from start to end: a fresh fix (or a position the
// caller has), the place's name by reverse geocoding, the distance rule at
// a customer (strictly below 1000 m, otherwise the offer to sign in where
// the user stands), the sign-in request and its outcome.
//
// A check-in ends on every path; while one runs, a second start is ignored.
// The tool takes the shared location service's delegate for a fresh fix and
// gives it back when its check-in ends or it dies, only if it still holds
// it. A sign-in once sent completes even when the tool is gone: its outcome
// is shown and the completion runs once, after a success. Main thread.
class ZQCheckTool final : public QObject, private LocationServiceDelegate, private ZQGeoToolDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit ZQCheckTool(QObject* parent = nullptr);
    ~ZQCheckTool() override;

    std::shared_ptr<ZQCustomerModel> customerModel;
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation() const { return myLocationAnnotation_; }
    ZQGeoTool* geoTool() const { return geoTool_; }
    bool isChecking() const { return state_ != State::Idle; }

    // From a fresh fix; refused at once when location permission is denied.
    void checkCompleteSuccess(Completion completion);
    // At the annotation's coordinate, name and street, with no new fix.
    void checkWithMyLocation(const std::shared_ptr<ZQMyLocationAnnotation>& annotation, Completion completion);

    // The distance rule: whether `customer` lies at least 1000 m from `at`
    // (a missing or non-numeric coordinate reads as 0).
    static bool isTooFar(const ZQCustomerModel& customer, const MapCoordinate& at);
    // Metres on the map between `at` and the point of two coordinate texts
    // (a missing or non-numeric text reads as 0); near is strictly below 1000.
    static double metersFrom(const QString& lat, const QString& lng, const MapCoordinate& at);
    static constexpr double kNearMeters = 1000.0;

private:
    enum class State { Idle, Locating, Geocoding, Confirming, Sending };

    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result) override;
    void geoToolDidFail(ZQGeoTool* tool, Failure failure) override;

    void decide();
    void signAtCustomer();
    void signAtCurrentPlace();
    void send(const std::shared_ptr<class ZQSignParamer>& param);
    void end();
    void releaseService();

    State state_ = State::Idle;
    Completion checkSuccessBlock_;
    LocationService* locationService_ = nullptr;
    ZQGeoTool* geoTool_ = nullptr;
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation_;
};
