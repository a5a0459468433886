/*
 * Holds the shared steps of the customer maps as free functions: placing buttons, turning customer
 * rows into pins, choosing a pin's view, opening the card and the screens behind it. No state is
 * kept here; callers hold the returned buttons, the location service and the running check-in and
 * pass them back in. A customer's record goes into its pin in pinFor, and showCard takes it out
 * again for the card. Taking and releasing the location service belong together, with its delegate
 * marking who holds it.
 */
#include "kits/location/CustomerMapSteps.h"

#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQMapTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "kits/location/ZQMyLocationAnnotationView.h"
#include "records/ZQCustomerModel.h"
#include "routes/ContactRoutes.h"
#include "routes/CustomerRoutes.h"
#include "routes/DealRoutes.h"
#include "routes/DetailRoutes.h"
#include "routes/FieldworkRoutes.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"

#include <QTimer>

namespace CustomerMapSteps {

namespace {

constexpr double kButtonMargin = 20;
constexpr double kLocateSide = 38;
constexpr int kLocatingFrames = 20;
constexpr double kLocatingCycle = 3.0;

CustomerRef idAndName(const ZQCustomerModel& customer)
{
    return {customer.ID(), customer.Name()};
}

} // namespace

Buttons addButtons(UIView* into, double width, double bottom, double bottomMargin, std::function<void()> checkIn,
                   std::function<void()> locate)
{
    Buttons made;
    auto* check = new UIButton(UIButton::ButtonType::Custom);
    const UIImage checkImage = UIImage::imageNamed(QStringLiteral("btn_img_25_bianhang_n"));
    check->setImage(checkImage, UIControl::StateNormal);
    check->setImage(UIImage::imageNamed(QStringLiteral("btn_img_25_n")), UIControl::StateHighlighted);
    // The button takes the size of its normal image and is placed back from the right and bottom
    // edges: with a width of 320, an image 60 wide starts at x 240.
    check->setFrame(QRectF(width - kButtonMargin - checkImage.size().width(),
                           bottom - bottomMargin - checkImage.size().height(), checkImage.size().width(),
                           checkImage.size().height()));
    // The flexible left and top margins keep the button at its distance from the right and bottom
    // edges when `into` is resized.
    check->setAutoresizingMask(UIView::FlexibleLeftMargin | UIView::FlexibleTopMargin);
    check->addTarget(into, std::move(checkIn), UIControl::TouchUpInside);
    into->addSubview(check);
    made.checkIn = check;

    auto* locateButton = new UIButton(UIButton::ButtonType::Custom);
    locateButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_24_bianhang_n")), UIControl::StateNormal);
    locateButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_24_n")), UIControl::StateHighlighted);
    locateButton->setFrame(QRectF(kButtonMargin, bottom - bottomMargin - kLocateSide, kLocateSide, kLocateSide));
    locateButton->setAutoresizingMask(UIView::FlexibleRightMargin | UIView::FlexibleTopMargin);
    locateButton->addTarget(into, std::move(locate), UIControl::TouchUpInside);
    into->addSubview(locateButton);
    made.locate = locateButton;

    QList<UIImage> frames;
    // The index is padded to two digits, so the names run from "btn_img_24_a0000" to
    // "btn_img_24_a0019". Shown over 3 seconds, each frame lasts 0.15 seconds.
    for (int i = 0; i < kLocatingFrames; ++i)
        frames.append(UIImage::imageNamed(QStringLiteral("btn_img_24_a00%1").arg(i, 2, 10, QLatin1Char('0'))));
    auto* spinner = new UIImageView(QRectF(0, 0, kLocateSide, kLocateSide));
    spinner->setAnimationImages(frames);
    spinner->setAnimationDuration(kLocatingCycle);
    // 0 means repeating without end; stopLocating is what ends the animation.
    spinner->setAnimationRepeatCount(0);
    // Hidden also stands for "not running": startLocating and stopLocating read this flag to tell
    // whether there is anything to do.
    spinner->setHidden(true);
    locateButton->addSubview(spinner);
    made.locating = spinner;
    return made;
}

void startLocating(UIImageView* locating)
{
    // A repeated start returns here, so frames already turning are not restarted. Null is
    // accepted.
    if (!locating || !locating->isHidden())
        return;
    locating->setHidden(false);
    locating->startAnimating();
}

void stopLocating(UIImageView* locating)
{
    if (!locating || locating->isHidden())
        return;
    locating->stopAnimating();
    locating->setHidden(true);
}

std::optional<MapCoordinate> coordinateOf(const ZQCustomerModel& customer)
{
    // One unreadable value discards both, so a half-filled customer gets no pin at a made-up
    // place. The check-in's metersFrom differs: it reads such a value as 0.
    MapCoordinate at;
    if (!MapGeometry::readDegrees(customer.Lat(), &at.latitude) ||
        !MapGeometry::readDegrees(customer.Lng(), &at.longitude))
        return std::nullopt;
    return at;
}

std::shared_ptr<ZQCustomerAnnotation> pinFor(const std::shared_ptr<ZQCustomerRequestModel>& customer)
{
    // A null customer takes the same way out as one without a coordinate.
    const std::optional<MapCoordinate> at = customer ? coordinateOf(*customer) : std::nullopt;
    if (!at)
        return nullptr;
    auto pin = std::make_shared<ZQCustomerAnnotation>();
    // The pin carries the record itself, which showCard later hands to the card.
    pin->model = customer;
    pin->coordinate = *at;
    return pin;
}

QList<std::shared_ptr<ZQCustomerAnnotation>> pinsFor(const QVariantList& rows)
{
    // Rows without a pin are skipped, so positions in the two lists can differ: if the second of
    // three rows has no coordinate, the third row becomes pin 1. Use the pin's model, not its
    // index, to get back to the customer.
    QList<std::shared_ptr<ZQCustomerAnnotation>> pins;
    for (const QVariant& row : rows)
        if (auto pin = pinFor(recordCast<ZQCustomerRequestModel>(row)))
            pins.append(pin);
    return pins;
}

QList<MapAnnotationPtr> annotationsOf(const QList<std::shared_ptr<ZQCustomerAnnotation>>& pins)
{
    // Copied one by one because a list of derived pointers does not convert to a list of base
    // pointers.
    QList<MapAnnotationPtr> annotations;
    for (const auto& pin : pins)
        annotations.append(pin);
    return annotations;
}

void showNoCustomersNotice()
{
    (new CustomAlertView(QString(), QStringLiteral("没有可以\n在地图上显示的客户")))->show();
}

MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation, bool openCallout,
                                     QObject* context)
{
    if (auto mine = std::dynamic_pointer_cast<ZQMyLocationAnnotation>(annotation)) {
        auto* view = ZQMyLocationAnnotationView::annotationViewWithMapView(map, mine);
        view->setAnnotation(mine);
        if (openCallout) {
            // Opened once the pin is on the map; closed again while it has
            // no name, so that no empty callout shows.
            QPointer<MapView> guardedMap(map);
            // A zero delay runs this from the event loop, after the view has been returned and the
            // map could place it. The captured pin stays alive until then, the map is guarded, and
            // the timer does nothing once `context` is destroyed. The name is read when the timer
            // runs, so one that arrives in between counts.
            QTimer::singleShot(0, context, [guardedMap, mine] {
                if (!guardedMap || !guardedMap->viewForAnnotation(mine))
                    return;
                guardedMap->selectAnnotation(mine, true);
                if (mine->name.isEmpty())
                    guardedMap->deselectAnnotation(mine, true);
            });
        }
        return view;
    }
    if (auto customer = std::dynamic_pointer_cast<ZQCustomerAnnotation>(annotation))
        return ZQCustomerAnnotationView::annotationViewWithMapView(map, customer);
    return nullptr;
}

ZQCustomerDetailMenu* showCard(MapView* map, MapAnnotationView* view, ZQCustomerDetailMenuDelegate* delegate,
                               UIView* in)
{
    // A null view and the user's own pin both end up as a null `pin` here and open no card.
    auto pin = std::dynamic_pointer_cast<ZQCustomerAnnotation>(view ? view->annotation() : MapAnnotationPtr());
    if (!pin || !map)
        return nullptr;
    ZQCustomerDetailMenu* menu = ZQCustomerDetailMenu::menu();
    map->setCenterCoordinate(pin->coordinate, true);
    // Set before the card shows, so that nothing it reports is missed.
    menu->setDelegate(delegate);
    menu->showWithCustomerModel(pin->model, in);
    map->deselectAnnotation(pin, false);
    return menu;
}

LocationService* takeLocationService(LocationServiceDelegate* holder)
{
    LocationService* service = ZQMapTool::getMPKLocationService();
    if (!service)
        return nullptr;
    // Set before the start, so that the first fix already reaches the holder. This replaces an
    // earlier holder's delegate, whose later release then does nothing.
    service->setDelegate(holder);
    service->startUserLocationService();
    return service;
}

void releaseLocationService(LocationService* service, LocationServiceDelegate* holder)
{
    // If B has taken the same service after A, A's release finds B as the delegate and returns,
    // and B keeps getting fixes.
    if (!service || service->delegate() != holder)
        return;
    // Cleared before the stop, so the departing holder hears nothing that the stop may cause.
    service->setDelegate(nullptr);
    service->stopUserLocationService();
}

// True means that a tool was made and asked to start, not that the check-in succeeded: denied
// location access still gives true.
bool startCheckIn(QObject* owner, QPointer<ZQCheckTool>& running, const std::shared_ptr<ZQCustomerModel>& customer,
                  bool located, const std::shared_ptr<ZQMyLocationAnnotation>& pin, std::function<void()> done)
{
    if (running && running->isChecking())
        return false;
    // Removes the finished tool of the previous check-in; on the first one the pointer is null and
    // delete does nothing.
    delete running.data();
    auto* tool = new ZQCheckTool(owner);
    // Has to be set before the start, because the tool's decision reads it and a null customer
    // means signing at the current place.
    tool->customerModel = customer;
    running = tool;
    // Both are needed: checkWithMyLocation returns at once without a pin, so a missing pin falls
    // back to the tool's own fix.
    if (located && pin)
        tool->checkWithMyLocation(pin, std::move(done));
    else
        tool->checkCompleteSuccess(std::move(done));
    return true;
}

void pushDetail(UINavigationController* navigation, const QString& customerID)
{
    DetailRoutes::openCustomerDetail(navigation, customerID);
}

// False also when there is no navigation or the route made no screen, so the caller can tell that
// nothing was opened.
bool pushCardScreen(UINavigationController* navigation, const ZQCustomerModel& customer, int tag)
{
    if (!navigation)
        return false;
    if (tag == 0) {
        ContactRoutes::ObjectContacts object;
        object.objectId = customer.ID();
        object.objectName = customer.Name();
        object.objectKind = ObjectKind::Customer;
        object.people = ContactRoutes::ObjectPeople::Contacts;
        // New contacts made there belong to this customer.
        object.customer = idAndName(customer);
        UIViewController* contacts = ContactRoutes::makeObjectContacts(object);
        if (!contacts)
            return false;
        navigation->pushViewController(contacts, true);
        return true;
    }
    if (tag == 1) {
        UIViewController* deals = DealRoutes::makeCustomerDeals(ObjectKind::Customer, customer.ID(), idAndName(customer));
        if (!deals)
            return false;
        navigation->pushViewController(deals, true);
        return true;
    }
    return false;
}

void pushTraceList(UINavigationController* navigation)
{
    if (navigation)
        navigation->pushViewController(FieldworkRoutes::makeTraceList(), true);
}

void pushNearby(UINavigationController* navigation, const std::shared_ptr<ZQMyLocationAnnotation>& pin)
{
    if (!navigation)
        return;
    // A null screen is not pushed, so the current one simply stays.
    if (UIViewController* nearby = CustomerRoutes::makeNearbyPlaces(pin))
        navigation->pushViewController(nearby, true);
}

} // namespace CustomerMapSteps
