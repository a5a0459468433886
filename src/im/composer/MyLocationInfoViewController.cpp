#include "im/composer/MyLocationInfoViewController.h"

#include "sdk/MapAnnotation.h"
#include "sdk/MapView.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(MyLocationInfoViewController::kResourceName), [] { return new MyLocationInfoViewController; });

} // namespace

MyLocationInfoViewController::MyLocationInfoViewController(QObject* parent) : UIMainViewController(parent) {}

MyLocationInfoViewController::~MyLocationInfoViewController() = default;

void MyLocationInfoViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    setTitle(QStringLiteral("位置信息"));
    mapView_ = new MapView(view()->bounds());
    mapView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    view()->addSubview(mapView_);
    mapView_->setZoomLevel(zoomLevel);
    pin_ = std::make_shared<MapAnnotation>();
    pin_->coordinate = MapCoordinate{myLat.toDouble(), myLon.toDouble()};
    pin_->title = address;
    mapView_->addAnnotation(pin_);
    mapView_->selectAnnotation(pin_, true);
    mapView_->setRegion(MapCoordinateRegion{pin_->coordinate, MapCoordinateSpan{kSpan, kSpan}}, true);
}
