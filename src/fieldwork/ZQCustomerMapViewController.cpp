/*
 * Shows a single place as a pin on a map. viewDidLoad sets the title and builds the map once; each
 * viewWillAppear then reads location afresh, swaps the pin and centres on it, and
 * viewForAnnotation supplies the pin's view. The location must be set before the view loads for
 * the title to carry its name.
 */
#include "fieldwork/ZQCustomerMapViewController.h"

#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQDRInfoResult.h"
#include "sdk/MapGeometry.h"
#include "ui/Style.h"

#include <cmath>

ZQCustomerMapViewController::ZQCustomerMapViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(0);
}

ZQCustomerMapViewController::~ZQCustomerMapViewController()
{
    // A map that outlives this screen must not keep it as delegate; mapView_ is a QPointer and
    // reads null once the map is gone.
    if (mapView_)
        mapView_->setDelegate(nullptr);
}

std::optional<MapCoordinate>
ZQCustomerMapViewController::coordinateOf(const ZQLBSLocationModel* place)
{
    if (!place)
        return std::nullopt;
    // The reads below come first and short-circuit, so the range test sees two filled values. The
    // limits are inclusive: latitude 90 passes, 90.5 gives no coordinate.
    MapCoordinate at;
    // A missing or unreadable coordinate would pin the place off Africa.
    if (!MapGeometry::readDegrees(place->Lat(), &at.latitude) ||
        !MapGeometry::readDegrees(place->Lng(), &at.longitude) || std::abs(at.latitude) > 90 ||
        std::abs(at.longitude) > 180)
        return std::nullopt;
    return at;
}

void ZQCustomerMapViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    const QString name = location ? location->AddrName() : QString();
    setTitle(name.isEmpty() ? QStringLiteral("位置") : name);
    auto* map = new MapView(view()->bounds());
    map->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    view()->addSubview(map);
    mapView_ = map;
}

void ZQCustomerMapViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (!mapView_)
        return;
    mapView_->viewWillAppear();
    // Set before the pin is added, so that viewForAnnotation can answer for it.
    mapView_->setDelegate(this);
    // One place, one pin: coming back replaces the pin of the last appearance.
    if (pin_) {
        mapView_->removeAnnotation(pin_);
        pin_.reset();
    }
    // The old pin is gone by now, so a place without a usable coordinate leaves the map with no
    // pin rather than a stale one.
    const std::optional<MapCoordinate> coordinate = coordinateOf(location.get());
    if (!coordinate)
        return;
    pin_ = std::make_shared<ZQLocationAnnotation>();
    pin_->location = location;
    pin_->coordinate = *coordinate;
    mapView_->addAnnotation(pin_);
    mapView_->setCenterCoordinate(pin_->coordinate, true);
    mapView_->setZoomLevel(kZoomLevel);
}

void ZQCustomerMapViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (!mapView_)
        return;
    mapView_->viewWillDisappear();
    mapView_->setDelegate(nullptr);
}

MapAnnotationView*
ZQCustomerMapViewController::viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation)
{
    if (auto place = std::dynamic_pointer_cast<ZQLocationAnnotation>(annotation))
        return ZQLocationAnnotationView::annotationViewWithMapView(map, place);
    return nullptr;
}
