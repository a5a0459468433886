/*
 * Runs a map that shows the user's position and customers' pins, and starts check-ins, customer
 * creation and nearby searches from it. viewDidLoad builds the parts once; viewWillAppear connects
 * them and asks for the customers, and viewWillDisappear disconnects them again. A location fix
 * moves the own pin, queues its number in pendingFixes_ and asks the geocoder, whose answer comes
 * back through applyReverseGeoCode to name the pin. Customer replies fill dataArrayOnMap, from
 * which annotationArray, the record of the customer pins on the map, is rebuilt. Both flows number
 * their requests so that late answers can be told apart.
 */
#include "fieldwork/ZQWorkViewController.h"

#include "fieldwork/ZQNetErrorView.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/CustomerMapSteps.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "kits/scopelist/ZQScopeListViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "routes/CustomerRoutes.h"
#include "routes/Events.h"
#include "sdk/MapAnnotationView.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "shell/ZQTitleButton.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"

namespace {

// Registered during static initialisation, so that the screen can be made by name through
// ResourceRegistry without the caller knowing this class. The name is a compile-time constant and
// is therefore ready however early this runs.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQWorkViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQWorkViewController; });

constexpr double kButtonBottom = 30;
constexpr double kPinTapGuardSeconds = 1.0;
constexpr float kCreateTouchMargin = 20;
constexpr double kTitleFontSize = 17;
// The starting title belongs to the scope below: getAllCustomerList sends that scope while none
// has been chosen. Change the two together, or the title will not match the pins.
const QString kStartTitle = QStringLiteral("我负责的客户");
const QString kOwnScope = QStringLiteral("1");

} // namespace

ZQWorkViewController::ZQWorkViewController(QObject* parent) : ZQBaseViewController(parent) {}

// The map, geocoder, location service and card call back through plain delegate pointers. They may
// outlive this destructor's body, so each is told to forget this object while it is still whole.
// The QPointers are null for parts already gone, and the service pointer is null if the screen has
// disappeared before.
ZQWorkViewController::~ZQWorkViewController()
{
    resignNotification();
    if (mapView_)
        mapView_->setDelegate(nullptr);
    if (geoTool_)
        geoTool_->setDelegate(nullptr);
    CustomerMapSteps::releaseLocationService(locationService_, this);
    if (customerMenu_)
        customerMenu_->setDelegate(nullptr);
}

// These give null before viewDidLoad has built the part, and again once the part has been
// destroyed, as the QPointers don't own what they point to.
MapView* ZQWorkViewController::mapView() const { return mapView_.data(); }
ZQGeoTool* ZQWorkViewController::geoTool() const { return geoTool_.data(); }
UIViewController* ZQWorkViewController::typeChooseController() const { return scopeMenu_.controller(); }
ZQCustomerDetailMenu* ZQWorkViewController::customerMenu() const { return customerMenu_.data(); }
ZQCheckTool* ZQWorkViewController::checkTool() const { return checkTool_.data(); }
UIButton* ZQWorkViewController::checkInBtn() const { return checkInBtn_.data(); }
UIButton* ZQWorkViewController::locationBtn() const { return locationBtn_.data(); }
UIImageView* ZQWorkViewController::btnImageView() const { return btnImageView_.data(); }
UIButton* ZQWorkViewController::createBtn() const { return createBtn_.data(); }
ZQTitleButton* ZQWorkViewController::titleButton() const { return titleButton_.data(); }

bool ZQWorkViewController::isExistenceNetwork() { return ZQGeoTool::isExistenceNetwork(); }

// --- Life cycle ------------------------------------------------------------------

void ZQWorkViewController::viewDidLoad()
{
    // The map is added before uiConfig runs, so the buttons become later subviews than the map.
    ZQBaseViewController::viewDidLoad();
    firstLoad = true;
    myLocationAnnotation = ZQMyLocationAnnotation::myLocationAnnotation();
    const QRectF area = view()->bounds();
    // The map is at least as tall as the whole screen, even if the view is laid out shorter at
    // this point: a view 600 high on a screen of 812 gets a map of 812. The mask then lets it
    // follow later size changes.
    auto* map = new MapView(QRectF(0, 0, area.width(), qMax(area.height(), UIScreen::mainScreen().bounds().height())));
    map->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    map->setTag(kMapTag);
    map->setDelegate(this);
    view()->addSubview(map);
    mapView_ = map;
    uiConfig();
    auto* geo = new ZQGeoTool(this);
    geo->setDelegate(this);
    geoTool_ = geo;
}

void ZQWorkViewController::uiConfig()
{
    const QRectF area = view()->bounds();
    QPointer<ZQWorkViewController> self(this);
    // Positions come from the view's own size, not from the map's, which may be taller; measured
    // by the map, the buttons could land below the visible area.
    const CustomerMapSteps::Buttons buttons = CustomerMapSteps::addButtons(
        view(), area.width(), area.height(), kButtonBottom,
        [self] {
            if (self)
                self->checkInBtnClicked();
        },
        [self] {
            if (self)
                self->locationBtnClicked();
        });
    buttons.checkIn->setTag(kCheckInTag);
    buttons.locate->setTag(kLocateTag);
    checkInBtn_ = buttons.checkIn;
    locationBtn_ = buttons.locate;
    // A tap while it turns is the button's.
    buttons.locating->setUserInteractionEnabled(false);
    btnImageView_ = buttons.locating;

    setRightBarItemWithImageName(QStringLiteral("nav_img_35_n"), QStringLiteral("nav_img_35_h"), [self] {
        if (self)
            self->createBtnClicked();
    });
    // createBtn_ is set only if the bar item wraps a UIButton; otherwise the accessor stays null,
    // though the item still works through the handler given above.
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem())
        if (auto* create = qobject_cast<UIButton*>(item->customView())) {
            create->setTag(kCreateTag);
            UIButtonEnlargeEdge::setEnlargeEdge(create, kCreateTouchMargin);
            createBtn_ = create;
        }

    auto* title = new ZQTitleButton;
    title->titleLabel()->setFont(Style::boldSystemFont(kTitleFontSize));
    title->setTitleColor(Style::titleColor(), UIControl::StateNormal);
    title->setDropDownArrows();
    title->addTarget(
        this,
        [self] {
            if (self)
                self->popTypeView();
        },
        UIControl::TouchUpInside);
    // Must be set before setTitleText, which writes through titleButton_ and returns without
    // effect while it is null.
    titleButton_ = title;
    setTitleText(kStartTitle);
    setTitleViewWithButton(title);
}

void ZQWorkViewController::setTitleText(const QString& text)
{
    if (!titleButton_)
        return;
    titleButton_->setTitle(text, UIControl::StateNormal);
    // Laid out at once, so that the button's parts are arranged for the new text's width now and
    // not at some later pass.
    titleButton_->layoutSubviews();
}

void ZQWorkViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // Set on each appearance, so the first fix after coming back moves the map to the user again;
    // didUpdateUserLocation clears it.
    firstLoad = true;
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    if (mapView_)
        mapView_->viewWillAppear();
    getAllCustomerList();
    // viewWillDisappear cleared these delegates, so each appearance has to set them again;
    // viewDidLoad's setting covers only the first.
    if (mapView_)
        mapView_->setDelegate(this);
    if (geoTool_)
        geoTool_->setDelegate(this);
    // The own pin is put back after the map has its delegate, since the delegate supplies the
    // pin's view. Putting it back also shows changes made to the annotation while another screen
    // was in front.
    locationService_ = CustomerMapSteps::takeLocationService(this);
    replacePin();
    // Dropped before being added, so two appearances without a disappearance between them still
    // leave a single observer and one tap opens the nearby places once.
    resignNotification();
    registNotification();
}

void ZQWorkViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (mapView_)
        mapView_->viewWillDisappear();
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // Done while leaving, so that no geocoder answer or fix reaches a screen that isn't shown. The
    // service pointer is then nulled, because another screen may hold the shared service from here
    // on.
    giveBackGeocoder();
    CustomerMapSteps::releaseLocationService(locationService_, this);
    locationService_ = nullptr;
    if (mapView_)
        mapView_->setDelegate(nullptr);
    resignNotification();
}

// The geocoder's answers carry no fix number and are matched by order alone. Suppose fixes 4 and 5
// are unanswered on leaving: if the geocoder were kept and the queue emptied, the late answer to 4
// would later be taken for fix 6. With nothing pending, the geocoder is kept and only loses its
// delegate.
void ZQWorkViewController::giveBackGeocoder()
{
    if (!geoTool_)
        return;
    geoTool_->setDelegate(nullptr);
    if (pendingFixes_.isEmpty())
        return;
    // Answers still on their way would be counted against later fixes: they
    // go with their geocoder, and the next appearance asks a fresh one.
    delete geoTool_.data();
    // The new geocoder has no delegate yet; viewWillAppear sets it.
    geoTool_ = new ZQGeoTool(this);
    pendingFixes_.clear();
}

void ZQWorkViewController::resignNotification()
{
    Events::stopObserving<Events::CalloutTapped>(this);
}

void ZQWorkViewController::registNotification()
{
    QPointer<ZQWorkViewController> self(this);
    Events::observe<Events::CalloutTapped>(
        this, [self](const Events::CalloutTapped& tapped) {
            // Only the callout of this screen's own map opens its nearby places.
            if (self && self->mapView_ && tapped.map.data() == self->mapView_.data())
                self->showSurrondList();
        });
}

// --- Customers -------------------------------------------------------------------

void ZQWorkViewController::getAllCustomerList()
{
    // The own scope is the default, and a chosen scope overrides it. A department is sent in
    // addition: chooseDepartment empties the scope, so its request carries the default scope plus
    // the department.
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QStringLiteral("1"));
    param->setRowsPerPage(QStringLiteral("-1"));
    param->setScope(kOwnScope);
    if (!scope.isEmpty())
        param->setScope(scope);
    if (selectSub)
        param->setSub(selectSub);
    // The number is taken by value into the callback and compared on arrival. If requests 3 and 4
    // are both out, reply 3 finds listRequest_ at 4 and is dropped, whichever comes first. No
    // failure handler is passed, so a failed request leaves the present pins standing.
    const quint64 asked = ++listRequest_;
    QPointer<ZQWorkViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        param,
        [self, asked](const QVariant& result) {
            // A reply for a scope or department no longer chosen places nothing.
            if (!self || asked != self->listRequest_)
                return;
            const auto reply = recordCast<ZQCustomerResult>(result);
            // A reply of another type or without a list counts as an empty list, which takes the
            // old pins off and brings up the notice.
            self->dataArrayOnMap = reply && reply->list() ? *reply->list() : QVariantList();
            self->addCustomerAnnotation();
        },
        nullptr, this);
}

void ZQWorkViewController::addCustomerAnnotation()
{
    if (!mapView_)
        return;
    // The old pins must come off before annotationArray is replaced, since it is the only record
    // here of which pins were placed; once overwritten, they could no longer be removed. The
    // user's own pin isn't in it and stays.
    mapView_->removeAnnotations(CustomerMapSteps::annotationsOf(annotationArray));
    if (dataArrayOnMap.isEmpty()) {
        CustomerMapSteps::showNoCustomersNotice();
        annotationArray.clear();
        return;
    }
    annotationArray = CustomerMapSteps::pinsFor(dataArrayOnMap);
    mapView_->addAnnotations(CustomerMapSteps::annotationsOf(annotationArray));
}

void ZQWorkViewController::addNewCustomer()
{
    // pinFor may give no pin; the customer then remains in dataArrayOnMap without a marker.
    auto pin = CustomerMapSteps::pinFor(returnCustomer);
    if (!mapView_ || !pin)
        return;
    // The form is in front now; the map answers for its pins again.
    mapView_->setDelegate(this);
    // Kept with the others, so that the next reply replaces it too.
    annotationArray.append(pin);
    mapView_->addAnnotation(pin);
}

void ZQWorkViewController::createBtnClicked()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    // Before the pin's first position the form starts without a place.
    if (located_ && myLocationAnnotation) {
        customer->setAddress(myLocationAnnotation->street);
        // "%f" writes six decimals with a point whatever the locale, so 31.2304161 is passed on as
        // "31.230416".
        customer->setLat(QString::asprintf("%f", myLocationAnnotation->coordinate.latitude));
        customer->setLng(QString::asprintf("%f", myLocationAnnotation->coordinate.longitude));
    }
    QPointer<ZQWorkViewController> self(this);
    UIViewController* form = CustomerRoutes::makeCustomerForm(CustomerRoutes::CustomerFormMode::Create, customer, [self](const std::shared_ptr<ZQCustomerRequestModel>& created) {
        if (!self || !created)
            return;
        self->returnCustomer = created;
        // Put at the front of the data at once, without a new request. The next customer reply
        // replaces the whole list, this entry included.
        self->dataArrayOnMap.prepend(recordVariant(created));
        // A customer saved without both coordinates is kept in the list only, as there is no place
        // to put a pin.
        if (!created->Lat().isEmpty() && !created->Lng().isEmpty())
            self->addNewCustomer();
    });
    if (form)
        navigation->pushViewController(form, true);
}

// --- Scope menu ------------------------------------------------------------------

void ZQWorkViewController::closeTypeChoose() { scopeMenu_.close(titleButton_); }

void ZQWorkViewController::popTypeView()
{
    if (titleButton_)
        scopeMenu_.toggle(this, ScopeMenuKind::Customers, titleButton_, [self = QPointer<ZQWorkViewController>(this)](qint64 row, const QString& title) {
            if (self)
                self->menu(row, title);
        });
}

void ZQWorkViewController::menu(qint64 didSelectedRowAtIndex, const QString& title)
{
    // choose() sorts the tapped row into three cases. An unchanged choice asks nothing; a
    // department needs a second screen first, so scope and selectSub stay as they are until
    // something is picked there; any other row is a scope and is asked for at once.
    const ScopeMenu::Chosen chosen = scopeMenu_.choose(didSelectedRowAtIndex, title, titleButton_,
                                                       [this](const QString& text) { setTitleText(text); });
    if (chosen.choice == ScopeMenu::Choice::Unchanged)
        return;
    if (chosen.choice == ScopeMenu::Choice::Department) {
        chooseDepartment();
        return;
    }
    // An empty code keeps the earlier scope. The department is dropped in either case, or the
    // request would still be narrowed to it.
    if (!chosen.code.isEmpty())
        scope = chosen.code;
    selectSub.reset();
    getAllCustomerList();
}

void ZQWorkViewController::chooseDepartment()
{
    QPointer<ZQWorkViewController> self(this);
    CrmAnalysisLook::pushScopePicker(
        this, false,
        [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
            // No choice leaves the scope, department and pins untouched.
            if (!self || !choice)
                return;
            self->selectSub = choice;
            self->setTitleText(choice->name());
            // The scope is cleared and the department stored before the request, because
            // getAllCustomerList reads both fields when it is called.
            self->scope.clear();
            self->getAllCustomerList();
        },
        true);
}

// --- Position ------------------------------------------------------------------

void ZQWorkViewController::replacePin()
{
    // Nothing stands at (0, 0) before the first position.
    if (!mapView_ || !myLocationAnnotation || !located_)
        return;
    // The annotation is one shared object whose fields are changed in place, so it is taken off
    // and put back for the map to show its new position and name. At the first fix it isn't on the
    // map yet and the removal has nothing to take off.
    mapView_->removeAnnotation(myLocationAnnotation);
    mapView_->addAnnotation(myLocationAnnotation);
}

ZQNetErrorView* ZQWorkViewController::netError()
{
    // Made on demand and kept for reuse. If loading fails, the result is null, which callers
    // check, and the next call tries again.
    if (!netError_) {
        netError_ = ResourceRegistry::shared().makeView<ZQNetErrorView>(this);
        if (netError_)
            netError_->setCenter(QPointF(view()->center().x(), kNetErrorCentreY));
    }
    return netError_.data();
}

// Being in a superview is what counts as shown; no separate flag exists that could disagree with
// the view.
bool ZQWorkViewController::isNetErrorShown() const { return netError_ && netError_->superview(); }

void ZQWorkViewController::didUpdateUserLocation(LocationService*, const CLLocation& userLocation)
{
    if (!mapView_ || !myLocationAnnotation)
        return;
    myLocationAnnotation->coordinate = {userLocation.latitude(), userLocation.longitude()};
    // Must come before replacePin, which does nothing while located_ is false.
    located_ = true;
    replacePin();
    // Fixes are counted offline too, but only those sent to the geocoder are queued. If fix 2 of
    // three finds no network, the queue holds 1 and 3, and the second answer is rightly given to
    // fix 3.
    const quint64 fix = ++fixCount_;
    if (isExistenceNetwork()) {
        if (geoTool_) {
            // Queued before the geocoder is asked, so that even an answer given during the call
            // finds its number waiting.
            pendingFixes_.append(fix);
            geoTool_->reverseGeocodeWithCoordinate(myLocationAnnotation->coordinate);
        }
        if (isNetErrorShown())
            netError_->removeFromSuperview();
    } else if (!isNetErrorShown()) {
        if (ZQNetErrorView* notice = netError()) {
            // Centred anew at each showing, as the view's width may have changed since the notice
            // was made; the height on screen is fixed.
            notice->setCenter(QPointF(view()->bounds().center().x(), kNetErrorCentreY));
            view()->addSubview(notice);
        }
    }
    // Only the first fix after an appearance or a tap on the locate button moves the map. Later
    // ones move just the pin, so a map the user has dragged elsewhere stays there.
    if (firstLoad) {
        mapView_->setRegion({myLocationAnnotation->coordinate, {kFixSpan, kFixSpan}}, true);
        firstLoad = false;
    }
    CustomerMapSteps::stopLocating(btnImageView_);
}

void ZQWorkViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    // firstLoad is left alone here, so if it is still set, the next successful fix centres the map
    // after all.
    CustomerMapSteps::stopLocating(btnImageView_);
    HudToast::showError(QStringLiteral("定位失败"));
}

void ZQWorkViewController::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result)
{
    // The oldest waiting fix owns this answer, and an answer without a place uses up its number
    // just the same. An answer with no fix waiting is ignored.
    if (pendingFixes_.isEmpty())
        return;
    applyReverseGeoCode(pendingFixes_.takeFirst(), result);
}

void ZQWorkViewController::geoToolDidFail(ZQGeoTool*, ZQGeoToolDelegate::Failure failure)
{
    // The failures of a reverse search end its fix's wait.
    if (failure != ZQGeoToolDelegate::Failure::ForwardError &&
        failure != ZQGeoToolDelegate::Failure::ForwardRefused && !pendingFixes_.isEmpty())
        pendingFixes_.removeFirst();
}

void ZQWorkViewController::applyReverseGeoCode(quint64 fix, const std::optional<ZQMyLocationModel>& result)
{
    // With the name of fix 5 on show, an answer for fix 4 is dropped, while a second one for fix 5
    // is still applied. An answer without a place blanks name and street, so the pin never carries
    // an older position's name as the answer to this fix.
    if (fix < shownFix_ || !myLocationAnnotation)
        return;
    shownFix_ = fix;
    myLocationAnnotation->name = result ? result->name : QString();
    myLocationAnnotation->street = result ? result->street : QString();
    replacePin();
}

void ZQWorkViewController::locationBtnClicked()
{
    // Set before the service is restarted, so that the very next fix centres the map.
    firstLoad = true;
    CustomerMapSteps::startLocating(btnImageView_);
    // The locate button takes the shared service back, whoever held it.
    locationService_ = CustomerMapSteps::takeLocationService(this);
    if (locationService_) {
        // The service may already be running, so it is stopped and started again instead of only
        // started.
        locationService_->stopUserLocationService();
        locationService_->startUserLocationService();
    }
}

// --- Pins and the card -------------------------------------------------------------

MapAnnotationView* ZQWorkViewController::viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation)
{
    return CustomerMapSteps::viewForAnnotation(map, annotation, true, this);
}

void ZQWorkViewController::didSelectAnnotationView(MapView* map, MapAnnotationView* view)
{
    QPointer<MapAnnotationView> tapped(view);
    // The parameter hides the method view(), hence this->view() for the screen's own view. Without
    // a card, the pin stays tappable and customerMenu_ keeps its earlier value.
    ZQCustomerDetailMenu* menu = CustomerMapSteps::showCard(map, view, this, this->view());
    if (!menu)
        return;
    // A second tap on the pin within a second is not taken.
    view->setUserInteractionEnabled(false);
    // The pin's view can vanish within that second, for instance when a new reply replaces the
    // pins, so it is held by a QPointer and checked before being enabled again.
    steps_.after(kPinTapGuardSeconds, [tapped] {
        if (tapped)
            tapped->setUserInteractionEnabled(true);
    });
    customerMenu_ = menu;
}

void ZQWorkViewController::customerDetailMenu(ZQCustomerDetailMenu* menu, UIImageView*)
{
    // The two overloads tell a tap on the card's image from one on its buttons. This one opens the
    // detail screen, with an empty ID if the card has no customer.
    const auto customer = menu ? menu->customerModel() : nullptr;
    CustomerMapSteps::pushDetail(navigationController(), customer ? customer->ID() : QString());
}

void ZQWorkViewController::customerDetailMenu(ZQCustomerDetailMenu* menu, UIButton* didSelectBtn)
{
    const auto customer = menu ? menu->customerModel() : nullptr;
    if (!customer || !didSelectBtn)
        return;
    // Tag 2 is the check-in button. It is handled here because a check-in needs this screen's own
    // tool and pin; the other tags need only the customer and the navigation controller.
    if (didSelectBtn->tag() == 2)
        startCheckIn(customer);
    else
        CustomerMapSteps::pushCardScreen(navigationController(), *customer, int(didSelectBtn->tag()));
}

// Null stands for a check-in that isn't tied to a customer; the card's button passes its own.
void ZQWorkViewController::checkInBtnClicked() { startCheckIn(nullptr); }

void ZQWorkViewController::startCheckIn(const std::shared_ptr<ZQCustomerModel>& customer)
{
    // Both check-in buttons end here and share checkTool_. The trace list is pushed from the
    // callback, which looks up the navigation controller only then, as the screen may have gone in
    // the meantime.
    QPointer<ZQWorkViewController> self(this);
    // Before the pin's first position the check-in takes its own fix.
    CustomerMapSteps::startCheckIn(this, checkTool_, customer, located_, myLocationAnnotation, [self] {
        if (self)
            CustomerMapSteps::pushTraceList(self->navigationController());
    });
}

void ZQWorkViewController::showSurrondList()
{
    // Reached from the callout's event, which registNotification has already narrowed to this
    // screen's map. The search is given the own pin as it stands at the tap.
    CustomerMapSteps::pushNearby(navigationController(), myLocationAnnotation);
}
