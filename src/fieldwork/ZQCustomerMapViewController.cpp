#include "fieldwork/ZQCustomerMapViewController.h"

#include "fieldwork/ZQCustomerAnnotationView.h"
#include "fieldwork/ZQMyLocationAnnotation.h"
#include "records/ZQDRInfoResult.h"
#include "ui/Style.h"

ZQCustomerMapViewController::ZQCustomerMapViewController(QObject* parent) : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(0);
}

ZQCustomerMapViewController::~ZQCustomerMapViewController()
{
    if (mapView_)
        mapView_->setDelegate(nullptr);
}

MapCoordinate ZQCustomerMapViewController::coordinateOf(const ZQLBSLocationModel* place)
{
    if (!place)
        return {};
    // A text that is not a number reads as 0.
    return {double(place->Lat().trimmed().toFloat()), double(place->Lng().trimmed().toFloat())};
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
    mapView_->setDelegate(this);
    auto pin = std::make_shared<ZQLocationAnnotation>();
    pin->location = location;
    pin->coordinate = coordinateOf(location.get());
    mapView_->addAnnotation(pin);
    mapView_->setCenterCoordinate(pin->coordinate, true);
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

MapAnnotationView* ZQCustomerMapViewController::viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation)
{
    if (auto place = std::dynamic_pointer_cast<ZQLocationAnnotation>(annotation))
        return ZQLocationAnnotationView::annotationViewWithMapView(map, place);
    return nullptr;
}
