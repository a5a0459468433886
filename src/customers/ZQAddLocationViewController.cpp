/*
 * Lets the user choose an address by moving a map under a marker and typing a detail line. A
 * location fix or a finished map move starts a reverse geocode, whose answer fills both the
 * annotation and the street field. Confirming adds the detail, posts the annotation as
 * "addressSelected" and returns to a customer form. Delegates are attached whenever the screen
 * appears and released when it disappears, and two counters match geocode answers to requests so
 * that an overtaken answer is ignored.
 */
#include "customers/ZQAddLocationViewController.h"

#include "customers/ZQCustomerViewController.h"
#include "customers/ZQLocationViewController.h"
#include "customers/ZQMarkerMapArea.h"
#include "foundation/NotificationCenter.h"
#include "kits/location/ZQMapTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"

#include <memory>

namespace {

// Stands in the text view as real text, so reading the detail has to compare against it; a user
// who types exactly these words counts as having typed nothing.
const QString kDetailPlaceholder = QStringLiteral("详情地址");
constexpr double kMapShare = 0.3;
constexpr double kInset = 15;
constexpr double kStreetHeight = 50;
constexpr double kAddressHeight = 60;

QColor placeholderGrey() { return Style::rgba(151, 151, 156); }
QColor textGrey() { return Style::rgba(77, 77, 77); }

UIView* separatorLine(double y, double width)
{
    auto* line = new UIView(QRectF(kInset, y, width - kInset, 1));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("999999")));
    return line;
}

} // namespace

ZQAddLocationViewController::ZQAddLocationViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(1);
}

ZQAddLocationViewController::~ZQAddLocationViewController() { releaseServices(); }

ZQMarkerMapArea* ZQAddLocationViewController::contentView() const { return contentView_; }
UITextField* ZQAddLocationViewController::streetTextField() const { return streetTextField_; }
UITextView* ZQAddLocationViewController::addressView() const { return addressView_; }
MapView* ZQAddLocationViewController::mapView() const { return contentView_ ? contentView_->mapView() : nullptr; }

// Where province and city carry the same name it is written once: 北京市, 北京市, 朝阳区 gives 北京市朝阳区, not
// 北京市北京市朝阳区.
QString ZQAddLocationViewController::regionText(const ZQMyLocationModel& result)
{
    if (result.province == result.city)
        return result.city + result.district;
    return result.province + result.city + result.district;
}

void ZQAddLocationViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    locationService_ = ZQMapTool::getMPKLocationService();
    geoTool_ = new ZQGeoTool(this);
    // Must exist before any geocode answer or a tap on confirm, since both use it without a null
    // check.
    myLocationAnnotation_ = std::make_shared<ZQMyLocationAnnotation>();
    uiConfig();
}

void ZQAddLocationViewController::uiConfig()
{
    view()->setBackgroundColor(Style::whiteColor());
    setTitle(QStringLiteral("手动输入地址"));
    setleftBarItemWithTitle(QStringLiteral("取消"), [this] { leftBtnClick(); });
    setRightBarItemWithTitle(QStringLiteral("确定"), [this] { rightBtnClick(); });

    const double width = view()->bounds().width();
    // The rows below are stacked from this height. With a view 800 high the map takes 240, the
    // street field spans 240 to 290, and the address box 295 to 355.
    const double mapHeight = view()->bounds().height() * kMapShare;
    auto* area = new ZQMarkerMapArea(QRectF(0, 0, width, mapHeight));
    view()->addSubview(area);
    contentView_ = area;
    area->locateButton()->addTarget(this, [this] { startToLocation(); }, UIControl::TouchUpInside);

    auto* street = new UITextField(QRectF(kInset, mapHeight, width - 2 * kInset, kStreetHeight));
    street->setTag(kStreetTag);
    street->setTextColor(Style::rgba(35, 40, 48));
    street->setFont(Style::systemFont(15));
    // The street shows only what the geocoder found; the user changes it by moving the map and
    // types just the detail below.
    street->setUserInteractionEnabled(false);
    view()->addSubview(street);
    streetTextField_ = street;
    view()->addSubview(separatorLine(street->frame().bottom(), width));

    auto* address = new UITextView(QRectF(kInset, street->frame().bottom() + 5, width - 2 * kInset, kAddressHeight));
    address->setTag(kAddressTag);
    address->setFont(Style::systemFont(15));
    address->setText(kDetailPlaceholder);
    address->setTextColor(placeholderGrey());
    address->setDelegate(this);
    view()->addSubview(address);
    addressView_ = address;
    view()->addSubview(separatorLine(address->frame().bottom(), width));
}

// Takes back what releaseServices let go, so a screen that was covered and shown again works as
// before. Each appearance also asks for a new location fix.
void ZQAddLocationViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (contentView_)
        contentView_->mapWillAppear(this);
    if (geoTool_)
        geoTool_->setDelegate(this);
    if (locationService_) {
        locationService_->setDelegate(this);
        locationService_->startUserLocationService();
    }
}

void ZQAddLocationViewController::viewWillDisappear(bool animated)
{
    releaseServices();
    ZQBaseViewController::viewWillDisappear(animated);
}

// Runs on disappearance and again from the destructor, so each step has to tolerate having been
// done already.
void ZQAddLocationViewController::releaseServices()
{
    if (contentView_)
        contentView_->mapWillDisappear(this);
    // Cleared only while this screen is still the delegate, so that another object set in the
    // meantime keeps its place.
    if (geoTool_ && geoTool_->delegate() == static_cast<ZQGeoToolDelegate*>(this))
        geoTool_->setDelegate(nullptr);
    ZQMarkerMapArea::releaseLocationService(locationService_, this);
}

// --- Position -------------------------------------------------------------------------

void ZQAddLocationViewController::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    const MapCoordinate coordinate{userLocation.latitude(), userLocation.longitude()};
    if (contentView_)
        contentView_->centerOn(coordinate, true);
    // One fix is enough: later updates would keep pulling the map back from where the user has
    // moved it.
    if (service)
        service->stopUserLocationService();
    reverseGeocode(coordinate);
    if (contentView_)
        contentView_->stopSpinning();
}

void ZQAddLocationViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    HudToast::showError(QStringLiteral("哎呀,定位失败了."));
    if (contentView_)
        contentView_->stopSpinning();
}

void ZQAddLocationViewController::startToLocation()
{
    if (contentView_)
        contentView_->startLocating(locationService_, this);
}

void ZQAddLocationViewController::regionDidChange(MapView*, bool)
{
    if (!contentView_)
        return;
    // The callback may come after the screen is gone; the guarded pointer then reads null and no
    // geocode is sent.
    QPointer<ZQAddLocationViewController> self(this);
    contentView_->hopMarker([self] {
        if (self)
            self->getSurrondList();
    });
}

void ZQAddLocationViewController::getSurrondList()
{
    if (contentView_)
        reverseGeocode(contentView_->markerCoordinate());
}

void ZQAddLocationViewController::reverseGeocode(const MapCoordinate& coordinate)
{
    // Tested before counting: a request counted but never sent would get no answer, the answered
    // count would stay behind, and every later result would be dropped as old.
    if (!geoTool_)
        return;
    ++geocodesSent_;
    geoTool_->reverseGeocodeWithCoordinate(coordinate);
}

void ZQAddLocationViewController::geoToolDidFail(ZQGeoTool*, Failure)
{
    // A failure uses up its request's turn. With two sent and the first failed, the second answer
    // brings the count to 2 and is shown; uncounted, it would reach 1 and be dropped.
    ++geocodesAnswered_;
}

void ZQAddLocationViewController::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result)
{
    // Answers come in the order of the requests; an older one is overtaken.
    if (++geocodesAnswered_ < geocodesSent_)
        return;
    // The newest request found no address. Clearing the street also makes rightBtnClick refuse to
    // confirm, so the previous place's text can't be sent for this position.
    if (!result) {
        myLocationAnnotation_->name.clear();
        myLocationAnnotation_->street.clear();
        if (streetTextField_)
            streetTextField_->setText(QString());
        return;
    }
    myLocationAnnotation_->name = result->name;
    myLocationAnnotation_->coordinate = result->locaion;
    const QString region = regionText(*result);
    myLocationAnnotation_->street = region;
    if (streetTextField_)
        streetTextField_->setText(region);
}

// --- Detail address ------------------------------------------------------------------------

void ZQAddLocationViewController::textViewDidBeginEditing(UITextView* textView)
{
    if (textView->text() == kDetailPlaceholder) {
        textView->setText(QString());
        textView->setTextColor(textGrey());
    }
}

void ZQAddLocationViewController::textViewDidEndEditing(UITextView* textView)
{
    if (textView->text().isEmpty())
        textView->setText(kDetailPlaceholder);
    // Chosen after the placeholder may have been put back, so the colour follows the text now in
    // the view.
    textView->setTextColor(textView->text() == kDetailPlaceholder ? placeholderGrey() : textGrey());
}

// --- Leaving ---------------------------------------------------------------------------------

void ZQAddLocationViewController::rightBtnClick()
{
    // Closes the keyboard first; if that ends editing of an empty box, the placeholder returns,
    // which is why the detail is tested for both empty and placeholder below.
    view()->endEditing(true);
    if (myLocationAnnotation_->street.isEmpty()) {
        HudToast::showError(QStringLiteral("没有检索到地址"));
        return;
    }
    const QString detail = addressView_ ? addressView_->text() : QString();
    if (!detail.isEmpty() && detail != kDetailPlaceholder)
        myLocationAnnotation_->street += detail;
    UINavigationController* navigation = navigationController();
    // The form that opened the location setter below this screen takes the
    // place; without a setter, the nearest form below.
    ZQCustomerViewController* form = nullptr;
    if (navigation) {
        const QList<UIViewController*> stack = navigation->viewControllers();
        // If this screen is not in the stack, the search starts from the top and covers the whole
        // stack.
        int from = int(stack.indexOf(this));
        if (from < 0)
            from = int(stack.size());
        // Moves the starting point down to the nearest setter. For form A, setter, form B, this
        // screen, from goes from 3 to 1, so the next loop finds A and passes over B.
        for (int i = from - 1; i >= 0; --i)
            if (qobject_cast<ZQLocationViewController*>(stack.at(i))) {
                from = i;
                break;
            }
        for (int i = from - 1; i >= 0 && !form; --i)
            form = qobject_cast<ZQCustomerViewController*>(stack.at(i));
    }
    // Posted before the pop, while this screen is still on the stack. The variant holds the shared
    // pointer, so receivers get this same annotation object, not a copy of its fields.
    NotificationCenter::defaultCenter().post(QStringLiteral("addressSelected"),
                                             QVariant::fromValue(myLocationAnnotation_));
    // With no form below, the place is still posted but the screen stays open.
    if (navigation && form)
        navigation->popToViewController(form, true);
}

void ZQAddLocationViewController::leftBtnClick()
{
    QPointer<ZQAddLocationViewController> self(this);
    UIAlertView* alert = UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("确定放弃已编辑的内容?"),
                                                    QStringLiteral("取消"), {QStringLiteral("确定")}, [self](int index) {
                                                        // Only button 1, the confirm, leaves the screen. The
                                                        // alert can outlast the controller, hence the check
                                                        // on self before the navigation lookup.
                                                        if (self && index == 1)
                                                            if (UINavigationController* n = self->navigationController())
                                                                n->popViewController(true);
                                                    });
    if (alert)
        alert->setTag(1);
}
