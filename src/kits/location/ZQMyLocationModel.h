#pragma once

#include "sdk/MapGeometry.h"

#include <QString>

// What a reverse geocode yields: the address parts, the street text (city,
// street name and number joined without separators), the coordinate the
// answer reports and the name of the nearest named place.
struct ZQMyLocationModel {
    QString province;
    QString city;
    QString district;
    QString streetName;
    QString street;
    MapCoordinate locaion;
    QString name;
};
