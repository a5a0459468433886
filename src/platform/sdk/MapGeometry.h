#pragma once

#include <QString>

// Coordinates on the map and the flat Web-Mercator plane the map draws on.
// A map point is a position on that plane: the whole world is kWorldSize
// units wide and high, x growing east from longitude -180, y growing south
// from the top latitude the projection reaches (about 85.05 degrees).

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate&) const = default;
};

struct MapPoint {
    double x = 0;
    double y = 0;
};

// Degrees of latitude and longitude a region spans.
struct MapCoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct MapCoordinateRegion {
    MapCoordinate center;
    MapCoordinateSpan span;
};

namespace MapGeometry {

constexpr double kWorldSize = 268435456.0; // 2^28 map-point units
constexpr double kMaxLatitude = 85.05112878;

MapPoint mapPointForCoordinate(const MapCoordinate& coordinate);
MapCoordinate coordinateForMapPoint(const MapPoint& point);
// The great-circle distance in metres between two map points (a sphere of the
// mean Earth radius, as the device's own fixes measure).
double metersBetweenMapPoints(const MapPoint& a, const MapPoint& b);
double metersBetweenCoordinates(const MapCoordinate& a, const MapCoordinate& b);
// The coordinate `meters` away from `from` along the initial bearing
// `bearingDegrees` (0 north, 90 east), on the same sphere.
MapCoordinate coordinateAtDistance(const MapCoordinate& from, double meters, double bearingDegrees);
// A text that reads as a decimal number ("39.99", " 116.3 "); false for an
// empty or non-numeric text.
bool readDegrees(const QString& text, double* value);

} // namespace MapGeometry
