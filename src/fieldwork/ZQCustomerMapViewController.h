#pragma once

#include "sdk/MapView.h"
#include "shell/ZQBaseViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

class ZQLBSLocationModel;
class ZQLocationAnnotation;

// One place on a map, titled by the place's name ("位置" without one). The
// opener sets `location` and pushes the screen; nothing comes back. Each
// appearance pins the place (replacing its earlier pin) and centres the map
// on it at zoom 17; a place without a readable coordinate gets no pin.
class ZQCustomerMapViewController final : public ZQBaseViewController, public MapViewDelegate {
    Q_OBJECT
public:
    static constexpr double kZoomLevel = 17;

    explicit ZQCustomerMapViewController(QObject* parent = nullptr);
    ~ZQCustomerMapViewController() override;

    std::shared_ptr<ZQLBSLocationModel> location;
    MapView* mapView() const { return mapView_.data(); }
    // The coordinate a place is pinned at, its texts read in full
    // precision; none when one is missing, not a number or out of range.
    static std::optional<MapCoordinate> coordinateOf(const ZQLBSLocationModel* place);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    MapAnnotationView* viewForAnnotation(MapView* mapView,
                                         const MapAnnotationPtr& annotation) override;

private:
    QPointer<MapView> mapView_;
    std::shared_ptr<ZQLocationAnnotation> pin_;
};
