#pragma once

#include <QString>
#include <memory>
#include <optional>

// A place of interest as the map SDK reports it: its name, its address and,
// when the SDK knows it, where it lies (degrees).
struct AMapPOI {
    struct GeoPoint {
        double latitude = 0;
        double longitude = 0;
    };
    QString name;
    QString address;
    std::optional<GeoPoint> location;
};

using AMapPOIPtr = std::shared_ptr<AMapPOI>;
