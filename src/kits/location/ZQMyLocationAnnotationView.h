#pragma once

#include "sdk/MapAnnotationView.h"

#include <memory>

class ZQCalloutView;
class ZQMyLocationAnnotation;

// The pin of the user's own position ("pic_img_9", reuse identifier
// "anno"), whose callout names the place and its street.
class ZQMyLocationAnnotationView final : public MapAnnotationView {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "anno";

    ZQMyLocationAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier);
    ~ZQMyLocationAnnotationView() override;

    // A reused view (or a new one) with a new callout showing the
    // annotation's name and street. A reused view keeps its annotation.
    static ZQMyLocationAnnotationView* annotationViewWithMapView(MapView* mapView,
                                                                 const std::shared_ptr<ZQMyLocationAnnotation>& annotation);
    ZQCalloutView* callout() const;
};
