#pragma once

#include "sdk/MapAnnotationView.h"

#include <memory>

class UIImageView;
class ZQCustomerAnnotation;
class ZQLocationAnnotation;

// A customer's pin ("bg_mapsclient_n", reuse identifier "customeranno"),
// standing above its coordinate, with the customer's circular thumbnail.
// The pin draws its own image, so the only image-view child is the thumbnail.
class ZQCustomerAnnotationView final : public MapAnnotationView {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "customeranno";

    ZQCustomerAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier);
    ~ZQCustomerAnnotationView() override;

    // A reused view (or a new one) for `annotation`, with one thumbnail
    // showing the customer's picture.
    static ZQCustomerAnnotationView* annotationViewWithMapView(MapView* mapView,
                                                               const std::shared_ptr<ZQCustomerAnnotation>& annotation);
    UIImageView* thumbnail() const;
};

// A plain place's pin ("pic_img_10", the customer pin's reuse identifier).
class ZQLocationAnnotationView final : public MapAnnotationView {
    Q_OBJECT
public:
    ZQLocationAnnotationView(const MapAnnotationPtr& annotation, const QString& reuseIdentifier);
    ~ZQLocationAnnotationView() override;

    static ZQLocationAnnotationView* annotationViewWithMapView(MapView* mapView,
                                                               const std::shared_ptr<ZQLocationAnnotation>& annotation);
};
