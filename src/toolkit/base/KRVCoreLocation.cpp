/*
 * Feeds position updates from a location manager into two stored fixes, the latest one and a
 * reference that trails it. Construction sets the delegate, asks for permission and starts the
 * updates; from then on the manager's callbacks change the fixes, and the map link reads the
 * latest one. A denied permission leads to an alert.
 */
#include "toolkit/base/KRVCoreLocation.h"

#include "foundation/DebugLog.h"
#include "toolkit/sheets/UIViewTools.h"
#include "ui/UIApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <cmath>

namespace {

// The application object owns the instance, so it goes before the
// application does (its location source with it).
QPointer<KRVCoreLocation>& sharedSlot()
{
    static QPointer<KRVCoreLocation> instance;
    return instance;
}

} // namespace

KRVCoreLocation& KRVCoreLocation::sharedInstance()
{
    QPointer<KRVCoreLocation>& slot = sharedSlot();
    // The QPointer turns null when the instance is deleted, by the application object or by
    // resetSharedInstance(), so this check also covers re-creation.
    if (!slot) {
        slot = new KRVCoreLocation;
        slot->setParent(QCoreApplication::instance());
    }
    return *slot;
}

void KRVCoreLocation::resetSharedInstance()
{
    delete sharedSlot().data();
}

KRVCoreLocation::KRVCoreLocation() : locationManager_(new CLLocationManager(this))
{
    locationManager_->setDelegate(this);
    // The answer to the permission request can arrive after this object is gone; the guard then
    // makes the callback do nothing.
    QPointer<KRVCoreLocation> guard(this);
    if (CLLocationManager::offersAlwaysAuthorization()) {
        // The permanent request answers last; its answer is the one checked,
        // once, for this instance.
        locationManager_->requestWhenInUseAuthorization();
        locationManager_->requestAlwaysAuthorization([guard](CLAuthorizationStatus status) {
            if (guard)
                guard->checkAuthorization(status);
        });
    }
    locationManager_->startUpdatingLocation();
    if (!CLLocationManager::offersAlwaysAuthorization())
        checkAuthorization(CLLocationManager::authorizationStatus());
}

KRVCoreLocation::~KRVCoreLocation()
{
    locationManager_->stopUpdatingLocation();
}

void KRVCoreLocation::checkAuthorization(CLAuthorizationStatus status)
{
    // Any status other than Denied, an undecided one included, passes without an alert.
    if (status == CLAuthorizationStatus::Denied)
        UIViewTools::showAlart(QString::fromUtf8(kDeniedTitle), QString::fromUtf8(kDeniedMessage));
}

void KRVCoreLocation::setUpdateLocation(bool stop)
{
    if (stop)
        locationManager_->stopUpdatingLocation();
    else
        locationManager_->startUpdatingLocation();
}

bool KRVCoreLocation::isUpdatingLocation() const
{
    return locationManager_->isUpdatingLocation();
}

void KRVCoreLocation::toGoogleMap()
{
    if (!currentLocation_.isValid()) {
        ZQObjectLog(this, QStringLiteral("还没有坐标数据哦！"));
        return;
    }
    UIApplication::sharedApplication().openURL(googleMapURL(currentLocation_));
}

QUrl KRVCoreLocation::googleMapURL(const CLLocation& location)
{
    // Fixed notation with six decimals keeps exponents out of the address: 31.5 becomes 31.500000.
    return QUrl(QStringLiteral("https://maps.google.com/maps?q=Here+I+Am!@%1,%2")
                    .arg(location.latitude(), 0, 'f', 6)
                    .arg(location.longitude(), 0, 'f', 6));
}

CLLocation KRVCoreLocation::startLocation() const
{
    return startLocation_;
}

CLLocation KRVCoreLocation::currentLocation() const
{
    return currentLocation_;
}

CLLocationManager* KRVCoreLocation::locationManager() const
{
    return locationManager_;
}

void KRVCoreLocation::didUpdateToLocation(CLLocationManager*, const CLLocation& newLocation, const CLLocation&)
{
    if (!startLocation_.isValid())
        startLocation_ = newLocation;
    currentLocation_ = newLocation;
    // Distance is measured from the reference, not from the previous fix, so small steps add up:
    // fixes 12 m and then 21 m away leave the reference in place, then move it. The first fix is
    // its own reference, at distance 0.
    if (std::fabs(newLocation.distanceFromLocation(startLocation_)) > kReferenceDistance) {
        ZQObjectLog(this, QStringLiteral("更新吧"));
        startLocation_ = newLocation;
    }
}

// Fixes delivered as a list are ignored; only didUpdateToLocation() stores positions.
void KRVCoreLocation::didUpdateLocations(CLLocationManager*, const QList<CLLocation>&) {}
