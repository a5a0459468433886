#pragma once

#include "sdk/MapAnnotationView.h"

#include <QUrl>
#include <memory>

class ZQCustomerAnnotation;
class ZQLocationAnnotation;

// A customer's pin ("bg_mapsclient_n", reuse identifier "customeranno"),
// standing above its coordinate, with the customer's circular thumbnail.
// The pin draws both its image and the thumbnail over it: a map shows
// thousands of pins, and a child view per thumbnail doubled what each cost
// to make, lay out and draw. A touch on the thumbnail is the pin's.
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

    // Where the thumbnail lies over the pin: a circle of this square.
    static QRectF thumbnailFrame();
    // The picture the thumbnail shows now: the placeholder until the
    // customer's picture arrives.
    UIImage thumbnailImage() const { return thumbnailImage_; }
    // The address the thumbnail loads or last loaded; empty when none.
    QUrl thumbnailURL() const { return thumbnailURL_; }

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void showThumbnail(const QUrl& url);
    void loadThumbnail(const QUrl& url, const UIImage& placeholder);
    void cancelThumbnailLoad();
    void setThumbnailImage(const UIImage& image);

    UIImage thumbnailImage_;
    QUrl thumbnailURL_;
    quint64 loadToken_ = 0;
    quint64 loadGeneration_ = 0;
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
