#pragma once

#include "sdk/MapGeometry.h"

#include <QString>
#include <memory>

// A point the map marks: where, and the title and subtitle of its default
// callout. Kinds of pins derive from it; a map holds them by shared pointer,
// so a screen and the map see the same annotation.
class MapAnnotation {
public:
    MapAnnotation() = default;
    virtual ~MapAnnotation();
    MapAnnotation(const MapAnnotation&) = delete;
    MapAnnotation& operator=(const MapAnnotation&) = delete;

    MapCoordinate coordinate;
    QString title;
    QString subtitle;
};

using MapAnnotationPtr = std::shared_ptr<MapAnnotation>;
