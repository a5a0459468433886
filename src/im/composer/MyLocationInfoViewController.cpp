/*
 * Shows a single chat position on a screen-sized map, with a pin and a callout that holds the
 * address. The owner fills the public fields first; viewDidLoad() then builds the map, becomes its
 * delegate and adds the pin. The map asks viewForAnnotation() for the pin's view, and the callout
 * is built there from the annotation's title.
 */
#include "im/composer/MyLocationInfoViewController.h"

#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "sdk/MapAnnotation.h"
#include "sdk/MapAnnotationView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <cmath>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(MyLocationInfoViewController::kResourceName), [] { return new MyLocationInfoViewController; });

constexpr double kCalloutMaxWidth = 280;

} // namespace

MyLocationInfoViewController::MyLocationInfoViewController(QObject* parent) : UIMainViewController(parent) {}

MyLocationInfoViewController::~MyLocationInfoViewController()
{
    // The map view can still exist while this object is being destroyed, so it must stop calling
    // back into it.
    if (mapView_)
        mapView_->setDelegate(nullptr);
}

std::optional<MapCoordinate> MyLocationInfoViewController::coordinateOf(const QString& latitude,
                                                                        const QString& longitude)
{
    bool latOk = false;
    bool lonOk = false;
    const double lat = latitude.trimmed().toDouble(&latOk);
    const double lon = longitude.trimmed().toDouble(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return MapCoordinate{lat, lon};
}

void MyLocationInfoViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    const QRectF screen = UIScreen::mainScreen().bounds();
    mapView_ = new MapView(QRectF(0, 0, screen.width(), screen.height()));
    mapView_->setZoomLevel(zoomLevel);
    view()->addSubview(mapView_);
    // The delegate has to be in place before the pin is added, so that the map can ask this object
    // for the pin's view.
    mapView_->setDelegate(this);
    showMapInfoForDiscussion();
}

void MyLocationInfoViewController::initNavBar()
{
    showTitle = QStringLiteral("位置信息");
    UIMainViewController::initNavBar();
}

void MyLocationInfoViewController::showMapInfoForDiscussion()
{
    const std::optional<MapCoordinate> at = coordinateOf(myLat, myLon);
    if (!at)
        return;
    auto pin = std::make_shared<ZQLocationAnnotation>();
    pin->coordinate = *at;
    pin->title = address;
    pin_ = pin;
    mapView_->addAnnotation(pin_);
    mapView_->selectAnnotation(pin_, true);
    mapView_->setRegion(MapCoordinateRegion{pin_->coordinate, MapCoordinateSpan{kSpan, kSpan}}, true);
}

MapAnnotationView* MyLocationInfoViewController::viewForAnnotation(MapView* mapView, const MapAnnotationPtr& annotation)
{
    const auto location = std::dynamic_pointer_cast<ZQLocationAnnotation>(annotation);
    if (!location)
        return nullptr;
    ZQLocationAnnotationView* pin = ZQLocationAnnotationView::annotationViewWithMapView(mapView, location);
    pin->setCanShowCallout(true);
    // A view that already carries a callout keeps it, so the label is not built twice for the same
    // view.
    if (!pin->calloutView()) {
        // The callout: the address on a white rounded label above the pin.
        auto* callout = new UILabel;
        callout->setText(location->title);
        callout->setFont(Style::systemFont(14));
        callout->setTextColor(Style::titleColor());
        callout->setTextAlignment(NSTextAlignment::Center);
        callout->setBackgroundColor(Style::whiteColor());
        callout->setCornerRadius(6);
        callout->setBorderWidth(0.5);
        callout->setBorderColor(Style::separatorColor());
        const QSizeF size = callout->sizeThatFits(QSizeF(kCalloutMaxWidth, 0));
        // Leaves 20 points of spare width and 12 of spare height around the text, but holds the
        // width to the limit: a text 100 wide gives a label of 120, one 270 wide gives 280 rather
        // than 290.
        callout->setFrame(QRectF(0, 0, qMin(size.width() + 20, kCalloutMaxWidth), size.height() + 12));
        pin->setCalloutView(callout);
    }
    return pin;
}
