/*
 * Stacks a map, a fixed marker and a locate button in one clipped view and gives a screen the
 * operations it needs on them. The constructor builds the subviews; the other methods work through
 * guarded pointers and tolerate a subview that is already gone. A screen calls the appear and
 * disappear pair around its time on display, moves the map under the marker, and reads back the
 * coordinate there. Locating starts the spinner and the service together, but the spinner runs
 * until the screen calls for it to stop.
 */
#include "customers/ZQMarkerMapArea.h"

#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

// The extra height falls below the area and is clipped away: an area 300 high gets a map 330 high,
// whose middle lies at 165 while the marker is centred at 150.
constexpr double kMapOverhang = 30;
constexpr double kZoom = 17;
constexpr double kSpan = 0.01;
constexpr double kEdge = 10;
constexpr double kHop = 15;
constexpr double kRise = 0.5;
constexpr double kFall = 0.3;
constexpr int kSpinnerFrames = 20;
constexpr double kSpinnerCycle = 3.0;

} // namespace

ZQMarkerMapArea::ZQMarkerMapArea(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    setClipsToBounds(true);
    const double width = frame.width();
    const double height = frame.height();
    auto* map = new MapView(QRectF(0, 0, width, height + kMapOverhang));
    map->setZoomLevel(kZoom);
    addSubview(map);
    mapView_ = map;

    const UIImage pin = UIImage::imageNamed(QStringLiteral("pic_img_10"));
    auto* marker = new UIButton(UIButton::ButtonType::Custom);
    marker->setImage(pin, UIControl::StateNormal);
    marker->setTag(kMarkerTag);
    const QSizeF pinSize = pin.size();
    marker->setFrame(QRectF((width - pinSize.width()) / 2, height / 2 - pinSize.height() / 2, pinSize.width(),
                            pinSize.height()));
    addSubview(marker);
    locationBtn_ = marker;

    const UIImage locate = UIImage::imageNamed(QStringLiteral("btn_img_27_x_bian_n"));
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setImage(locate, UIControl::StateNormal);
    button->setImage(UIImage::imageNamed(QStringLiteral("btn_img_27_x_n")), UIControl::StateHighlighted);
    button->setTag(kLocateTag);
    const QSizeF locateSize = locate.size();
    button->setFrame(QRectF(kEdge, height - kEdge - locateSize.height(), locateSize.width(), locateSize.height()));
    addSubview(button);
    locateButton_ = button;

    QList<UIImage> frames;
    // The index is padded to two digits, so 7 gives "btn_img_27_x_n0007" and the last frame ends
    // in "0019". Twenty frames over a 3 second cycle show each for 0.15 s.
    for (int i = 0; i < kSpinnerFrames; ++i)
        frames.append(UIImage::imageNamed(QStringLiteral("btn_img_27_x_n00%1").arg(i, 2, 10, QLatin1Char('0'))));
    auto* spinner = new UIImageView(QRectF(QPointF(), locateSize));
    spinner->setAnimationImages(frames);
    spinner->setAnimationDuration(kSpinnerCycle);
    // Zero means the animation repeats until it is stopped.
    spinner->setAnimationRepeatCount(0);
    // While it spins it takes the taps meant for the button under it.
    spinner->setUserInteractionEnabled(true);
    spinner->setHidden(true);
    button->addSubview(spinner);
    btnImageView_ = spinner;
}

ZQMarkerMapArea::~ZQMarkerMapArea() = default;

MapView* ZQMarkerMapArea::mapView() const { return mapView_; }
UIButton* ZQMarkerMapArea::locationBtn() const { return locationBtn_; }
UIButton* ZQMarkerMapArea::locateButton() const { return locateButton_; }
UIImageView* ZQMarkerMapArea::btnImageView() const { return btnImageView_; }

MapCoordinate ZQMarkerMapArea::markerCoordinate() const
{
    if (!mapView_ || !locationBtn_)
        return {};
    const QRectF marker = locationBtn_->frame();
    // The marker's frame is in this view's coordinates and can be passed to the map unconverted
    // only because the map sits at the origin. Moving the map within the area would shift the
    // result.
    return mapView_->convertPointToCoordinate(QPointF(marker.center().x(), marker.top()));
}

void ZQMarkerMapArea::centerOn(const MapCoordinate& coordinate, bool animated)
{
    if (mapView_)
        mapView_->setRegion({coordinate, {kSpan, kSpan}}, animated);
}

void ZQMarkerMapArea::hopMarker(std::function<void()> landed)
{
    QPointer<UIButton> marker(locationBtn_);
    // With no marker to move, the callback still runs, at once and before this call returns.
    if (!marker) {
        if (landed)
            landed();
        return;
    }
    UIView::animate(
        kRise, [marker] { marker->setTransform(QTransform::fromTranslate(0, -kHop)); },
        [marker, landed = std::move(landed)](bool) {
            // A marker destroyed during the rise ends the hop here, and `landed` is not run.
            if (!marker) {
                return;
            }
            UIView::animate(
                kFall, 0, UIView::CurveLinear, [marker] { marker->setTransform(QTransform()); },
                [landed](bool) {
                    if (landed)
                        landed();
                });
        });
}

void ZQMarkerMapArea::mapWillAppear(MapViewDelegate* delegate)
{
    if (!mapView_)
        return;
    mapView_->viewWillAppear();
    mapView_->setDelegate(delegate);
}

void ZQMarkerMapArea::mapWillDisappear(MapViewDelegate* delegate)
{
    if (!mapView_)
        return;
    mapView_->viewWillDisappear();
    // The map is told it is disappearing in either case, but a delegate set by someone else stays
    // in place.
    if (mapView_->delegate() == delegate)
        mapView_->setDelegate(nullptr);
}

void ZQMarkerMapArea::releaseLocationService(LocationService* service, LocationServiceDelegate* owner)
{
    if (!service || service->delegate() != owner)
        return;
    service->stopUserLocationService();
    service->setDelegate(nullptr);
}

void ZQMarkerMapArea::startLocating(LocationService* service, LocationServiceDelegate* owner)
{
    startSpinning();
    if (!service)
        return;
    // The owner is set before the restart so that it is already in place when the service begins
    // to report. Without a service the spinner still turns.
    service->setDelegate(owner);
    service->stopUserLocationService();
    service->startUserLocationService();
}

void ZQMarkerMapArea::startSpinning()
{
    // The hidden flag doubles as the spinning state, so a second start leaves the running
    // animation alone.
    if (btnImageView_ && btnImageView_->isHidden()) {
        btnImageView_->setHidden(false);
        btnImageView_->startAnimating();
    }
}

void ZQMarkerMapArea::stopSpinning()
{
    if (btnImageView_ && !btnImageView_->isHidden()) {
        btnImageView_->stopAnimating();
        btnImageView_->setHidden(true);
    }
}

bool ZQMarkerMapArea::isSpinning() const { return btnImageView_ && !btnImageView_->isHidden(); }
