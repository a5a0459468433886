/*
 * Presents a held place as a map annotation, reading it on each call and giving empty texts or a
 * default coordinate when the place is null.
 */
#include "im/store/POIAnnotation.h"

POIAnnotation::POIAnnotation(AMapPOIPtr poi) : poi_(std::move(poi)) {}

POIAnnotation POIAnnotation::initWithPOI(AMapPOIPtr poi)
{
    return POIAnnotation(std::move(poi));
}

QString POIAnnotation::title() const
{
    return poi_ ? poi_->name : QString();
}

QString POIAnnotation::subtitle() const
{
    return poi_ ? poi_->address : QString();
}

AMapPOI::GeoPoint POIAnnotation::coordinate() const
{
    return poi_ && poi_->location ? *poi_->location : AMapPOI::GeoPoint{};
}
