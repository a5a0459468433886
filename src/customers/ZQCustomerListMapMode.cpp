// The map face of the customer list: pins of every customer of the scope,
// the user's position, the pop-out per customer and the check-ins.
#include "customers/ZQCustomerListViewController.h"

#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/CustomerMapSteps.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerParamer.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

namespace {

constexpr double kButtonBottom = 34;
constexpr double kFlipSeconds = 1.0;
// Span of the region shown around a fix, the same in both directions; a smaller value zooms in
// closer.
constexpr double kFixSpan = 0.005;

} // namespace

void ZQCustomerListViewController::configMapUI()
{
    // Every customer type gets the position pin, but only type 0 gets a map. For the others
    // mapView_ stays null, and the map methods test for that.
    myLocationAnnotation = ZQMyLocationAnnotation::myLocationAnnotation();
    if (iCustomerType != 0)
        return;
    const QRectF area = view()->bounds();
    // The map fills the screen, also under the translucent bar, and its
    // buttons keep to the bottom as the view grows to the full height.
    auto* map = new MapView(area);
    map->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    map->setTag(kMapTag);
    map->setDelegate(this);
    map->setHidden(true);
    // Goes in at the bottom of the view's children, behind the table, and stays hidden until
    // showCustomerInMap turns the screen over.
    view()->insertSubview(map, 0);
    mapView_ = map;

    const CustomerMapSteps::Buttons buttons = CustomerMapSteps::addButtons(
        view(), area.width(), map->frame().bottom(), kButtonBottom, [this] { checkInBtnClicked(); },
        [this] { locationBtnClicked(); });
    buttons.checkIn->setTag(kCheckInTag);
    buttons.checkIn->setHidden(true);
    checkInBtn_ = buttons.checkIn;
    buttons.locate->setTag(kLocateTag);
    buttons.locate->setHidden(true);
    locationBtn_ = buttons.locate;
    // A tap while it turns is the button's.
    buttons.locating->setUserInteractionEnabled(false);
    btnImageView_ = buttons.locating;
}

void ZQCustomerListViewController::takeLocationService()
{
    locationService_ = CustomerMapSteps::takeLocationService(this);
}

void ZQCustomerListViewController::releaseLocationService()
{
    CustomerMapSteps::releaseLocationService(locationService_, this);
    // Cleared so that the destructor does not hand back a service that viewWillDisappear has
    // already released.
    locationService_ = nullptr;
}

void ZQCustomerListViewController::initLocationService()
{
    // The screen is the geo tool's parent and its delegate; viewWillDisappear takes the delegate
    // off and viewWillAppear puts it back while the map is in front.
    auto* geo = new ZQGeoTool(this);
    geo->setDelegate(this);
    geoTool_ = geo;
    takeLocationService();
}

void ZQCustomerListViewController::showCustomerInMap()
{
    if (!mapView_)
        return;
    // The position service and the full customer list are first asked for when the user turns to
    // the map, so a visit that stays on the list costs neither. Later flips reuse what is there.
    if (firstLoadMap) {
        initLocationService();
        getAllListForCurrentType();
        firstLoadMap = false;
    }
    UITableView* table = tableView();
    // The same call flips both ways; the target is worked out once here, before isMapModel changes
    // further down.
    const bool toMap = !isMapModel;
    UIView::transition(view(), kFlipSeconds, UIView::TransitionFlipFromRight, [this, table, toMap] {
        table->setHidden(toMap);
        mapView_->setHidden(!toMap);
    });
    if (toMap) {
        // The search stays in force; only its field leaves the bar.
        if (UISearchBar* bar = mySearchBar())
            bar->removeFromSuperview();
        isMapModel = true;
        mapView_->viewWillAppear();
    } else {
        isMapModel = false;
    }
    // Both buttons were created together with the map, so the test of mapView_ at the top covers
    // them too.
    checkInBtn_->setHidden(!isMapModel);
    locationBtn_->setHidden(!isMapModel);
    if (isMapModel) {
        // Lifts the buttons above their siblings, as they would be no use under the map or the
        // table.
        checkInBtn_->raise();
        locationBtn_->raise();
    }
    // Has to follow the change of isMapModel, from which rightItem chooses the bar buttons.
    rightItem();
}

void ZQCustomerListViewController::getAllListForCurrentType()
{
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QStringLiteral("1"));
    // Asks for all rows in one page: the map needs pins for customers that the list has not paged
    // to yet.
    param->setRowsPerPage(QStringLiteral("-1"));
    if (!scope.isEmpty())
        param->setScope(scope);
    if (selectSub)
        param->setSub(selectSub);
    // Taken when the request is sent. If the scope changes or page 1 is asked anew meanwhile,
    // scopeGeneration_ moves on and both callbacks do nothing.
    const quint64 generation = scopeGeneration_;
    QPointer<ZQCustomerListViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        param,
        [self, generation](const QVariant& result) {
            if (!self || generation != self->scopeGeneration_)
                return;
            const auto reply = recordCast<ZQCustomerResult>(result);
            const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
            self->timestamp = reply ? reply->timestamp() : QString();
            self->dataArrayOnMap = list;
            // Runs before the empty state is decided, because it puts the customers of this answer
            // into rows().
            self->addCustomerAnnotation();
            self->showEmptyState(self->rows().isEmpty());
            self->setTableViewWithResultArray(list);
            // Every customer is on the list now; only a pull-down starts paging again.
            if (UITableView* table = self->tableView())
                if (RefreshFooter* footer = table->refreshFooter())
                    footer->noticeNoMoreData();
        },
        [self, generation](const std::optional<Error>&) {
            if (self && generation == self->scopeGeneration_)
                if (UITableView* table = self->tableView())
                    if (RefreshHeader* header = table->refreshHeader())
                        header->endRefreshing();
        },
        this);
}

void ZQCustomerListViewController::addCustomerAnnotation()
{
    if (!mapView_)
        return;
    // Collected before annotationArray is replaced; afterwards nothing would hold the earlier pins
    // to take them off the map.
    QList<MapAnnotationPtr> old;
    for (const auto& pin : annotationArray)
        old.append(pin);
    if (dataArrayOnMap.isEmpty()) {
        CustomerMapSteps::showNoCustomersNotice();
        mapView_->removeAnnotations(old);
        annotationArray.clear();
        return;
    }
    // Each customer once, in answer order.
    auto shown = std::make_shared<QVariantList>();
    // Compares record addresses, not contents: A, B, A gives A, B when both A are one object,
    // while two separate records with equal fields both stay. Rows that hold no record are left
    // out.
    QSet<const ZQRecord*> seen;
    for (const QVariant& row : dataArrayOnMap) {
        const RecordPtr record = variantRecord(row);
        if (record && !seen.contains(record.get())) {
            seen.insert(record.get());
            shown->append(row);
        }
    }
    // The table reads its rows from this array, so it is set before the reload.
    setDataArray(shown);
    if (UITableView* table = tableView()) {
        table->reloadData();
        // Row 0 must exist to be scrolled to; shown is empty when none of the rows held a record.
        if (!shown->isEmpty())
            table->scrollToRowAtIndexPath(IndexPath{0, 0}, UITableView::ScrollPosition::Top, true);
    }
    mapView_->removeAnnotations(old);
    // Made from the filtered rows, not from the raw answer, so the list and the map show the same
    // customers.
    annotationArray = CustomerMapSteps::pinsFor(*shown);
    mapView_->addAnnotations(CustomerMapSteps::annotationsOf(annotationArray));
}

void ZQCustomerListViewController::addNewCustomer()
{
    // Adds a single pin without rebuilding the rest. returnCustomer is set by the form's callback
    // in addCustomer, which must happen before this call.
    if (!mapView_ || !returnCustomer)
        return;
    auto pin = CustomerMapSteps::pinFor(returnCustomer);
    // A customer for whom no pin can be made stays on the list without one.
    if (!pin)
        return;
    // The form lies over this screen, and viewWillDisappear took the delegate off the map; it is
    // put back first so that viewForAnnotation is there for the new pin.
    mapView_->setDelegate(this);
    annotationArray.append(pin);
    mapView_->addAnnotation(pin);
}

// --- Position ------------------------------------------------------------------

void ZQCustomerListViewController::locationBtnClicked()
{
    CustomerMapSteps::startLocating(btnImageView_);
    // The locate button takes the shared service back, whoever held it.
    takeLocationService();
    if (locationService_) {
        // Stopped and started again, so a service that was already running begins a new round for
        // this tap.
        locationService_->stopUserLocationService();
        locationService_->startUserLocationService();
    }
    // Opens the gate in didUpdateUserLocation for one more fix. Until that comes, the position
    // counts as unknown for check-ins and new customers.
    canGeoCodeSearch = true;
}

void ZQCustomerListViewController::stopLocatingAnimation() { CustomerMapSteps::stopLocating(btnImageView_); }

void ZQCustomerListViewController::didUpdateUserLocation(LocationService*, const CLLocation& userLocation)
{
    // One fix per request: the first update closes the gate and those after it are dropped, so the
    // map does not jump back while the user moves it.
    if (!canGeoCodeSearch || !mapView_)
        return;
    myLocationAnnotation->coordinate = {userLocation.latitude(), userLocation.longitude()};
    // Cleared before the pin is added, because viewForAnnotation passes this flag on as whether a
    // fix is known.
    canGeoCodeSearch = false;
    // Taken off and added again so that the map places the pin at its new coordinate.
    mapView_->removeAnnotation(myLocationAnnotation);
    mapView_->addAnnotation(myLocationAnnotation);
    // The street is still the earlier one at this point; it follows in
    // geoToolDidGetReverseGeoCodeResult.
    if (geoTool_)
        geoTool_->reverseGeocodeWithCoordinate(myLocationAnnotation->coordinate);
    mapView_->setRegion({myLocationAnnotation->coordinate, {kFixSpan, kFixSpan}}, true);
    stopLocatingAnimation();
}

void ZQCustomerListViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    HudToast::showError(QStringLiteral("定位失败"));
    // Only the turning picture is stopped. canGeoCodeSearch is left alone, so a request still
    // waiting for its fix can take a later update.
    stopLocatingAnimation();
}

void ZQCustomerListViewController::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result)
{
    // An answer without a result empties both texts, so a new position does not keep the street of
    // the one before.
    myLocationAnnotation->name = result ? result->name : QString();
    myLocationAnnotation->street = result ? result->street : QString();
    if (!mapView_)
        return;
    // The name and street have changed on the same object; adding it again lets the map ask for
    // its view anew.
    mapView_->removeAnnotation(myLocationAnnotation);
    mapView_->addAnnotation(myLocationAnnotation);
}

MapAnnotationView* ZQCustomerListViewController::viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation)
{
    return CustomerMapSteps::viewForAnnotation(map, annotation, !canGeoCodeSearch, this);
}

void ZQCustomerListViewController::didSelectAnnotationView(MapView* map, MapAnnotationView* view)
{
    // The parameter hides the method of the same name, hence this->view() for the screen's own
    // view. When no card is shown, customerMenu_ keeps its value.
    if (ZQCustomerDetailMenu* menu = CustomerMapSteps::showCard(map, view, this, this->view()))
        customerMenu_ = menu;
}

// --- Pop-out and check-ins -------------------------------------------------------------

void ZQCustomerListViewController::customerDetailMenu(ZQCustomerDetailMenu* menu, UIImageView*)
{
    const auto customer = menu ? menu->customerModel() : nullptr;
    openDetail(customer ? customer->ID() : QString());
}

void ZQCustomerListViewController::customerDetailMenu(ZQCustomerDetailMenu* menu, UIButton* didSelectBtn)
{
    const auto customer = menu ? menu->customerModel() : nullptr;
    if (!customer || !didSelectBtn || !navigationController())
        return;
    // The tag tells the card's buttons apart: 2 starts a check-in here, the others are passed on
    // to choose the screen to push.
    if (didSelectBtn->tag() == 2)
        startCheckIn(customer);
    else
        CustomerMapSteps::pushCardScreen(navigationController(), *customer, int(didSelectBtn->tag()));
}

// The general check-in button belongs to no customer, so none is named.
void ZQCustomerListViewController::checkInBtnClicked() { startCheckIn(nullptr); }

void ZQCustomerListViewController::startCheckIn(const std::shared_ptr<ZQCustomerModel>& customer)
{
    // Guarded, since the check-in may finish after the user has left this screen.
    QPointer<ZQCustomerListViewController> self(this);
    // Before the first fix the pin has no position: the check-in takes its own.
    CustomerMapSteps::startCheckIn(this, checkTool_, customer, !canGeoCodeSearch, myLocationAnnotation, [self] {
        if (self)
            self->pushTraceList();
    });
}

void ZQCustomerListViewController::pushTraceList() { CustomerMapSteps::pushTraceList(navigationController()); }

void ZQCustomerListViewController::showSurrondList()
{
    // The nearby list starts from the position pin, with whatever coordinate and street it holds
    // now.
    CustomerMapSteps::pushNearby(navigationController(), myLocationAnnotation);
}

// --- Life cycle ------------------------------------------------------------------

void ZQCustomerListViewController::viewWillAppear(bool animated)
{
    ZQScopeListViewController::viewWillAppear(animated);
    // Undoes what viewWillDisappear did in map mode. The geo tool and the shared service follow
    // below, again only when the map is in front.
    if (mapView_)
        mapView_->setDelegate(this);
    if (isMapModel) {
        if (geoTool_)
            geoTool_->setDelegate(this);
        takeLocationService();
        if (mapView_) {
            // Puts the pin on anew with its present data, which a geocoding answer may have
            // changed.
            mapView_->removeAnnotation(myLocationAnnotation);
            mapView_->addAnnotation(myLocationAnnotation);
        }
        // The search field stays off the bar while the map is in front.
        if (UISearchBar* bar = mySearchBar())
            bar->removeFromSuperview();
    }
    if (mapView_)
        mapView_->viewWillAppear();
    if (UINavigationController* navigation = navigationController()) {
        UINavigationBar* bar = navigation->navigationBar();
        bar->setTranslucent(true);
        // The screen runs under the translucent bar; the list starts below it.
        if (UITableView* table = tableView()) {
            const double top = bar->frame().bottom();
            const QMarginsF inset = table->contentInset();
            // Only the part this screen added keeps the rows below the bar: a
            // running pull-down holds more of the inset and gives that back
            // when it ends.
            const double missing = top - barInset_;
            // With a bar ending at 64, the first appearance finds 64 missing and adds it; the next
            // finds 64 - 64 = 0 and adds nothing, so coming back does not push the rows further
            // down.
            if (missing > 0) {
                // Asked before the inset changes, as it compares with the old one. A list at its
                // top moves along to stay just below the bar; one scrolled further down keeps its
                // place.
                const bool atTop = table->contentOffset().y() <= -inset.top();
                table->setContentInset(QMarginsF(inset.left(), inset.top() + missing, inset.right(), inset.bottom()));
                table->setScrollIndicatorInsets(QMarginsF(0, top, 0, 0));
                barInset_ = top;
                if (atTop)
                    table->setContentOffset(QPointF(table->contentOffset().x(), -(inset.top() + missing)));
            }
            // Under the bar the view is taller by the bar: the list reaches
            // down to what is below the screen's content (tab bar or edge).
            QRectF frame = table->frame();
            // Comes after barInset_ is set, because listAreaHeight uses it to tell whether the
            // screen already runs under the bar.
            frame.setHeight(listAreaHeight());
            table->setFrame(frame);
        }
    }
}

void ZQCustomerListViewController::viewWillDisappear(bool animated)
{
    ZQScopeListViewController::viewWillDisappear(animated);
    // In list mode the map is not in front, so its delegate and services are left as they are.
    if (isMapModel && mapView_) {
        mapView_->viewWillDisappear();
        if (geoTool_)
            geoTool_->setDelegate(nullptr);
        // Given back so that another screen can use the shared service; viewWillAppear takes it
        // again.
        releaseLocationService();
        mapView_->setDelegate(nullptr);
    }
    // Translucency suits this screen's layout alone, so the shared bar goes back to opaque for the
    // next one.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}
