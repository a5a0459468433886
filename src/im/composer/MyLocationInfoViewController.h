#pragma once

#include "sdk/MapView.h"
#include "shell/messenger/UIMainViewController.h"

#include <memory>
#include <optional>

class MapAnnotation;
struct MapCoordinate;

// One position of a chat on a map, titled "位置信息": a pin at (myLat,
// myLon) whose callout with the address is open from the start, the region
// 0.005 degrees around it. A coordinate that is not a number or out of
// range shows the map without a pin and leaves its region alone.
class MyLocationInfoViewController final : public UIMainViewController, public MapViewDelegate {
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

    // The coordinate the texts give, when both are numbers in range.
    static std::optional<MapCoordinate> coordinateOf(const QString& latitude, const QString& longitude);

    void viewDidLoad() override;
    void initNavBar() override;
    MapAnnotationView* viewForAnnotation(MapView* mapView, const MapAnnotationPtr& annotation) override;

private:
    void showMapInfoForDiscussion();

    MapView* mapView_ = nullptr;
    std::shared_ptr<MapAnnotation> pin_;
};
