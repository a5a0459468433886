#pragma once

#include "im/centre/UIMainViewController.h"

#include <memory>

class MapAnnotation;
class MapView;

// One position of a chat on a map, titled "位置信息": a selected pin at
// (myLat, myLon) titled with the address, the region 0.005 degrees around it.
class MyLocationInfoViewController final : public UIMainViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "MyLocationInfoViewController";
    static constexpr double kSpan = 0.005;

    explicit MyLocationInfoViewController(QObject* parent = nullptr);
    ~MyLocationInfoViewController() override;

    // Set before the screen shows: decimal degrees as texts, the pin's title, the map's zoom.
    QString myLat;
    QString myLon;
    QString address;
    double zoomLevel = 17;

    MapView* mapView() const { return mapView_; }
    std::shared_ptr<MapAnnotation> pin() const { return pin_; }

    void viewDidLoad() override;

private:
    MapView* mapView_ = nullptr;
    std::shared_ptr<MapAnnotation> pin_;
};
