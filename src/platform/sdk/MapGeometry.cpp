/*
 * Converts between degrees and the flat map plane, and measures on the sphere. The two point
 * conversions undo each other within the latitude limit. Distances between map points go back
 * through coordinates, because the plane stretches with latitude.
 */
#include "sdk/MapGeometry.h"

#include "device/CLLocation.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

MapPoint MapGeometry::mapPointForCoordinate(const MapCoordinate& coordinate)
{
    // At 90 degrees the logarithm below would divide by zero; the clamp keeps y finite. Longitude
    // is not wrapped, so 190 gives an x beyond the world's width.
    const double latitude = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude);
    const double x = (coordinate.longitude + 180.0) / 360.0 * kWorldSize;
    const double sinLat = std::sin(qDegreesToRadians(latitude));
    const double y = (0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * M_PI)) * kWorldSize;
    return {x, y};
}

MapCoordinate MapGeometry::coordinateForMapPoint(const MapPoint& point)
{
    const double longitude = point.x / kWorldSize * 360.0 - 180.0;
    // The top edge, y 0, gives n = pi and so about 85.05 degrees; half the world's height gives 0,
    // the equator.
    const double n = M_PI - 2.0 * M_PI * point.y / kWorldSize;
    const double latitude = qRadiansToDegrees(std::atan(std::sinh(n)));
    return {latitude, longitude};
}

double MapGeometry::metersBetweenCoordinates(const MapCoordinate& a, const MapCoordinate& b)
{
    return CLLocation(a.latitude, a.longitude).distanceFromLocation(CLLocation(b.latitude, b.longitude));
}

double MapGeometry::metersBetweenMapPoints(const MapPoint& a, const MapPoint& b)
{
    return metersBetweenCoordinates(coordinateForMapPoint(a), coordinateForMapPoint(b));
}

MapCoordinate MapGeometry::coordinateAtDistance(const MapCoordinate& from, double meters, double bearingDegrees)
{
    const double angular = meters / CLLocation::kEarthRadius;
    const double bearing = qDegreesToRadians(bearingDegrees);
    const double lat1 = qDegreesToRadians(from.latitude);
    const double lng1 = qDegreesToRadians(from.longitude);
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(angular) + std::cos(lat1) * std::sin(angular) * std::cos(bearing));
    const double lng2 = lng1 + std::atan2(std::sin(bearing) * std::sin(angular) * std::cos(lat1),
                                          std::cos(angular) - std::sin(lat1) * std::sin(lat2));
    // The longitude is not brought back into range: going east from 179.9 can end above 180.
    return {qRadiansToDegrees(lat2), qRadiansToDegrees(lng2)};
}

bool MapGeometry::readDegrees(const QString& text, double* value)
{
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" as numbers, so they are turned away here; a failed read leaves the
    // caller's value untouched.
    if (!ok || !std::isfinite(read))
        return false;
    if (value)
        *value = read;
    return true;
}
