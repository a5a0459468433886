/*
 * Holds one position fix and computes the distance between two of them on a sphere, from
 * coordinates in degrees that are turned into radians first.
 */
#include "device/CLLocation.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

CLLocation::CLLocation(double latitude, double longitude, const QDateTime& timestamp)
    : latitude_(latitude), longitude_(longitude), timestamp_(timestamp), valid_(true)
{
}

double CLLocation::latitude() const
{
    return latitude_;
}

double CLLocation::longitude() const
{
    return longitude_;
}

QDateTime CLLocation::timestamp() const
{
    return timestamp_;
}

bool CLLocation::isValid() const
{
    return valid_;
}

double CLLocation::distanceFromLocation(const CLLocation& other) const
{
    // Haversine: well conditioned for the short distances the client compares.
    const double lat1 = qDegreesToRadians(latitude_);
    const double lat2 = qDegreesToRadians(other.latitude_);
    const double dLat = lat2 - lat1;
    const double dLng = qDegreesToRadians(other.longitude_ - longitude_);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1) * std::cos(lat2) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin gives NaN. From (0,
    // 0) to (0, 90), h is 0.5 and the result about 10,007.6 km.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}
