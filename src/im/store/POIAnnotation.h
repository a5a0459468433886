#pragma once

#include "sdk/AMapPOI.h"

#include <QString>

// A map annotation for a place of interest: its title, subtitle and
// coordinate come from the place it holds.
class POIAnnotation final {
public:
    explicit POIAnnotation(AMapPOIPtr poi = {});
    static POIAnnotation initWithPOI(AMapPOIPtr poi);

    AMapPOIPtr poi() const { return poi_; }
    void setPoi(AMapPOIPtr poi) { poi_ = std::move(poi); }

    QString title() const;      // the place's name
    QString subtitle() const;   // the place's address
    // The place's latitude and longitude; (0, 0) without a location.
    AMapPOI::GeoPoint coordinate() const;

private:
    AMapPOIPtr poi_;
};
