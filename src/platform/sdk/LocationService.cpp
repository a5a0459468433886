/*
 * Passes a location manager's fixes on to one delegate, thinned by a distance filter. The service
 * is its own manager's delegate: each fix goes through the class-wide switch and filter, is kept
 * as the last one reported, and is then handed on. That kept fix is what the next one is measured
 * against, so a new start clears it.
 */
#include "sdk/LocationService.h"

#include <atomic>

namespace {

std::atomic<double> gDistanceFilter{LocationService::kDistanceFilterNone};
std::atomic<double> gDesiredAccuracy{LocationService::kAccuracyBest};
std::atomic<bool> gServicesEnabled{true};

} // namespace

void LocationServiceDelegate::didUpdateUserLocation(LocationService*, const CLLocation&) {}
void LocationServiceDelegate::didFailToLocateUserWithError(LocationService*, const Error&) {}

LocationService::LocationService() : manager_(std::make_unique<CLLocationManager>())
{
    manager_->setDelegate(this);
}

LocationService::~LocationService()
{
    // Detached first, so the manager cannot call back into a half-destroyed service.
    manager_->setDelegate(nullptr);
}

LocationServiceDelegate* LocationService::delegate() const
{
    return delegate_;
}

void LocationService::setDelegate(LocationServiceDelegate* delegate)
{
    delegate_ = delegate;
}

void LocationService::startUserLocationService()
{
    // A repeated start must not clear the last fix, or the next one would slip past the filter.
    if (manager_->isUpdatingLocation())
        return;
    reported_ = CLLocation();
    manager_->startUpdatingLocation();
}

void LocationService::stopUserLocationService()
{
    manager_->stopUpdatingLocation();
}

bool LocationService::isRunning() const
{
    return manager_->isUpdatingLocation();
}

CLLocation LocationService::userLocation() const
{
    return reported_;
}

void LocationService::didUpdateLocations(CLLocationManager*, const QList<CLLocation>& locations)
{
    if (!gServicesEnabled)
        return;
    for (const CLLocation& location : locations) {
        const double filter = gDistanceFilter;
        // With a filter of 10, fixes at 0, 6 and 12 metres along a line report the first and
        // third: 12 is measured from 0, not from the skipped 6. Zero or a negative filter lets
        // everything through.
        if (reported_.isValid() && filter > 0 && location.distanceFromLocation(reported_) < filter)
            continue;
        // Stored before the call, so userLocation() already returns this fix inside the handler.
        reported_ = location;
        if (delegate_)
            delegate_->didUpdateUserLocation(this, location);
    }
}

void LocationService::didFailWithError(CLLocationManager*, const Error& error)
{
    deliverFailure(error);
}

void LocationService::deliverFailure(const Error& error)
{
    // A failure that arrives after a stop is dropped.
    if (isRunning() && delegate_)
        delegate_->didFailToLocateUserWithError(this, error);
}

void LocationService::setDistanceFilter(double metres)
{
    gDistanceFilter = metres;
}

double LocationService::distanceFilter()
{
    return gDistanceFilter;
}

void LocationService::setDesiredAccuracy(double metres)
{
    gDesiredAccuracy = metres;
}

double LocationService::desiredAccuracy()
{
    return gDesiredAccuracy;
}

void LocationService::setLocationServicesEnabled(bool enabled)
{
    gServicesEnabled = enabled;
}

bool LocationService::locationServicesEnabled()
{
    return gServicesEnabled;
}

void LocationService::resetForTesting()
{
    gServicesEnabled = true;
    gDistanceFilter = kDistanceFilterNone;
    gDesiredAccuracy = kAccuracyBest;
}
