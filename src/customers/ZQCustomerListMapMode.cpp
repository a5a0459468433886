// The map face of the customer list: pins of every customer of the scope,
// the user's position, the pop-out per customer and the check-ins.
#include "customers/ZQCustomerListViewController.h"

#include "contacts/ZQCustomerContactViewController.h"
#include "crm/ZQCRMTool.h"
#include "customers/ZQSurroundViewController.h"
#include "deals/ZQCustomerBusinesViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "fieldwork/ZQCheckTool.h"
#include "fieldwork/ZQCustomerAnnotationView.h"
#include "fieldwork/ZQMapTool.h"
#include "fieldwork/ZQMyLocationAnnotation.h"
#include "fieldwork/ZQMyLocationAnnotationView.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "records/ZQCustomerParamer.h"
#include "toolkit/CustomAlertView.h"
#include "toolkit/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QTimer>

namespace {

constexpr double kButtonMargin = 20;
constexpr double kButtonBottom = 34;
constexpr double kLocateSide = 38;
constexpr double kFlipSeconds = 1.0;
constexpr double kFixSpan = 0.005;
constexpr int kLocatingFrames = 20;
constexpr double kLocatingCycle = 3.0;

// The coordinate of a customer with a numeric latitude and longitude.
std::optional<MapCoordinate> coordinateOf(const ZQCustomerModel& customer)
{
    MapCoordinate at;
    if (!MapGeometry::readDegrees(customer.Lat(), &at.latitude) ||
        !MapGeometry::readDegrees(customer.Lng(), &at.longitude))
        return std::nullopt;
    return at;
}

} // namespace

void ZQCustomerListViewController::configMapUI()
{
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
    view()->insertSubview(map, 0);
    mapView_ = map;

    auto* checkIn = new UIButton(UIButton::ButtonType::Custom);
    const UIImage checkImage = UIImage::imageNamed(QStringLiteral("btn_img_25_bianhang_n"));
    checkIn->setImage(checkImage, UIControl::StateNormal);
    checkIn->setImage(UIImage::imageNamed(QStringLiteral("btn_img_25_n")), UIControl::StateHighlighted);
    checkIn->setFrame(QRectF(area.width() - kButtonMargin - checkImage.size().width(),
                             map->frame().bottom() - kButtonBottom - checkImage.size().height(),
                             checkImage.size().width(), checkImage.size().height()));
    checkIn->setAutoresizingMask(UIView::FlexibleLeftMargin | UIView::FlexibleTopMargin);
    checkIn->addTarget(this, [this] { checkInBtnClicked(); }, UIControl::TouchUpInside);
    checkIn->setTag(kCheckInTag);
    checkIn->setHidden(true);
    view()->addSubview(checkIn);
    checkInBtn_ = checkIn;

    auto* locate = new UIButton(UIButton::ButtonType::Custom);
    locate->setImage(UIImage::imageNamed(QStringLiteral("btn_img_24_bianhang_n")), UIControl::StateNormal);
    locate->setImage(UIImage::imageNamed(QStringLiteral("btn_img_24_n")), UIControl::StateHighlighted);
    locate->setFrame(QRectF(kButtonMargin, map->frame().bottom() - kButtonBottom - kLocateSide, kLocateSide,
                            kLocateSide));
    locate->setAutoresizingMask(UIView::FlexibleRightMargin | UIView::FlexibleTopMargin);
    locate->addTarget(this, [this] { locationBtnClicked(); }, UIControl::TouchUpInside);
    locate->setTag(kLocateTag);
    locate->setHidden(true);
    view()->addSubview(locate);
    locationBtn_ = locate;

    QList<UIImage> frames;
    for (int i = 0; i < kLocatingFrames; ++i)
        frames.append(UIImage::imageNamed(QStringLiteral("btn_img_24_a00%1").arg(i, 2, 10, QLatin1Char('0'))));
    auto* spinner = new UIImageView(QRectF(0, 0, kLocateSide, kLocateSide));
    spinner->setAnimationImages(frames);
    spinner->setAnimationDuration(kLocatingCycle);
    spinner->setAnimationRepeatCount(0);
    spinner->setUserInteractionEnabled(false);
    spinner->setHidden(true);
    locate->addSubview(spinner);
    btnImageView_ = spinner;
}

void ZQCustomerListViewController::takeLocationService()
{
    locationService_ = ZQMapTool::getMPKLocationService();
    if (!locationService_)
        return;
    locationService_->setDelegate(this);
    locationService_->startUserLocationService();
}

void ZQCustomerListViewController::releaseLocationService()
{
    if (!locationService_)
        return;
    if (locationService_->delegate() == static_cast<LocationServiceDelegate*>(this)) {
        locationService_->setDelegate(nullptr);
        locationService_->stopUserLocationService();
    }
    locationService_ = nullptr;
}

void ZQCustomerListViewController::initLocationService()
{
    auto* geo = new ZQGeoTool(this);
    geo->setDelegate(this);
    geoTool_ = geo;
    takeLocationService();
}

void ZQCustomerListViewController::showCustomerInMap()
{
    if (!mapView_)
        return;
    if (firstLoadMap) {
        initLocationService();
        getAllListForCurrentType();
        firstLoadMap = false;
    }
    UITableView* table = tableView();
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
    checkInBtn_->setHidden(!isMapModel);
    locationBtn_->setHidden(!isMapModel);
    if (isMapModel) {
        checkInBtn_->raise();
        locationBtn_->raise();
    }
    rightItem();
}

void ZQCustomerListViewController::getAllListForCurrentType()
{
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QStringLiteral("1"));
    param->setRowsPerPage(QStringLiteral("-1"));
    if (!scope.isEmpty())
        param->setScope(scope);
    if (selectSub)
        param->setSub(selectSub);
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
    QList<MapAnnotationPtr> old;
    for (const auto& pin : annotationArray)
        old.append(pin);
    if (dataArrayOnMap.isEmpty()) {
        (new CustomAlertView(QString(), QStringLiteral("没有可以\n在地图上显示的客户")))->show();
        mapView_->removeAnnotations(old);
        annotationArray.clear();
        return;
    }
    // Each customer once, in answer order.
    auto shown = std::make_shared<QVariantList>();
    QSet<const ZQRecord*> seen;
    for (const QVariant& row : dataArrayOnMap) {
        const RecordPtr record = variantRecord(row);
        if (record && !seen.contains(record.get())) {
            seen.insert(record.get());
            shown->append(row);
        }
    }
    setDataArray(shown);
    if (UITableView* table = tableView()) {
        table->reloadData();
        if (!shown->isEmpty())
            table->scrollToRowAtIndexPath(IndexPath{0, 0}, UITableView::ScrollPosition::Top, true);
    }
    mapView_->removeAnnotations(old);
    annotationArray.clear();
    QList<MapAnnotationPtr> pins;
    for (const QVariant& row : *shown) {
        const auto customer = recordCast<ZQCustomerRequestModel>(row);
        const std::optional<MapCoordinate> at = customer ? coordinateOf(*customer) : std::nullopt;
        if (!at)
            continue;
        auto pin = std::make_shared<ZQCustomerAnnotation>();
        pin->model = customer;
        pin->coordinate = *at;
        annotationArray.append(pin);
        pins.append(pin);
    }
    mapView_->addAnnotations(pins);
}

void ZQCustomerListViewController::addNewCustomer()
{
    if (!mapView_ || !returnCustomer)
        return;
    const std::optional<MapCoordinate> at = coordinateOf(*returnCustomer);
    if (!at)
        return;
    mapView_->setDelegate(this);
    auto pin = std::make_shared<ZQCustomerAnnotation>();
    pin->model = returnCustomer;
    pin->coordinate = *at;
    annotationArray.append(pin);
    mapView_->addAnnotation(pin);
}

// --- Position ------------------------------------------------------------------

void ZQCustomerListViewController::locationBtnClicked()
{
    if (btnImageView_ && btnImageView_->isHidden()) {
        btnImageView_->setHidden(false);
        btnImageView_->startAnimating();
    }
    // The locate button takes the shared service back, whoever held it.
    takeLocationService();
    if (locationService_) {
        locationService_->stopUserLocationService();
        locationService_->startUserLocationService();
    }
    canGeoCodeSearch = true;
}

void ZQCustomerListViewController::stopLocatingAnimation()
{
    if (!btnImageView_)
        return;
    btnImageView_->stopAnimating();
    btnImageView_->setHidden(true);
}

void ZQCustomerListViewController::didUpdateUserLocation(LocationService*, const CLLocation& userLocation)
{
    if (!canGeoCodeSearch || !mapView_)
        return;
    myLocationAnnotation->coordinate = {userLocation.latitude(), userLocation.longitude()};
    canGeoCodeSearch = false;
    mapView_->removeAnnotation(myLocationAnnotation);
    mapView_->addAnnotation(myLocationAnnotation);
    if (geoTool_)
        geoTool_->reverseGeocodeWithCoordinate(myLocationAnnotation->coordinate);
    mapView_->setRegion({myLocationAnnotation->coordinate, {kFixSpan, kFixSpan}}, true);
    stopLocatingAnimation();
}

void ZQCustomerListViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    HudToast::showError(QStringLiteral("定位失败"));
    stopLocatingAnimation();
}

void ZQCustomerListViewController::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result)
{
    myLocationAnnotation->name = result ? result->name : QString();
    myLocationAnnotation->street = result ? result->street : QString();
    if (!mapView_)
        return;
    mapView_->removeAnnotation(myLocationAnnotation);
    mapView_->addAnnotation(myLocationAnnotation);
}

MapAnnotationView* ZQCustomerListViewController::viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation)
{
    if (auto mine = std::dynamic_pointer_cast<ZQMyLocationAnnotation>(annotation)) {
        auto* view = ZQMyLocationAnnotationView::annotationViewWithMapView(map, mine);
        view->setAnnotation(mine);
        QPointer<MapView> guardedMap(map);
        if (!canGeoCodeSearch) {
            // Opened once the pin is placed; closed again while it has no name.
            QTimer::singleShot(0, this, [guardedMap, mine] {
                if (!guardedMap)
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

void ZQCustomerListViewController::didSelectAnnotationView(MapView* map, MapAnnotationView* view)
{
    auto pin = std::dynamic_pointer_cast<ZQCustomerAnnotation>(view ? view->annotation() : MapAnnotationPtr());
    if (!pin)
        return;
    ZQCustomerDetailMenu* menu = ZQCustomerDetailMenu::menu();
    map->setCenterCoordinate(pin->coordinate, true);
    menu->setDelegate(this);
    menu->showWithCustomerModel(pin->model, this->view());
    customerMenu_ = menu;
    map->deselectAnnotation(pin, false);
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
    UINavigationController* navigation = navigationController();
    if (!customer || !didSelectBtn || !navigation)
        return;
    ResourceRegistry& resources = ResourceRegistry::shared();
    switch (didSelectBtn->tag()) {
    case 0:
        if (auto* contacts = qobject_cast<ZQCustomerContactViewController*>(resources.instantiateScreen(
                QString::fromLatin1(ZQCustomerContactViewController::kResourceName)))) {
            contacts->iObjId = customer->ID();
            contacts->objName = customer->Name();
            contacts->iTypeCusOrBus = 0;
            contacts->iCustomerType = 0;
            // New contacts made there belong to this customer.
            contacts->iIdNameDic = {{QStringLiteral("ID"), customer->ID()}, {QStringLiteral("Name"), customer->Name()}};
            navigation->pushViewController(contacts, true);
        }
        break;
    case 1:
        if (auto* deals = qobject_cast<ZQCustomerBusinesViewController*>(resources.instantiateScreen(
                QString::fromLatin1(ZQCustomerBusinesViewController::kResourceName)))) {
            deals->ID = customer->ID();
            deals->iIdNameDic = {{QStringLiteral("ID"), customer->ID()}, {QStringLiteral("Name"), customer->Name()}};
            navigation->pushViewController(deals, true);
        }
        break;
    case 2:
        startCheckIn(customer);
        break;
    default:
        break;
    }
}

void ZQCustomerListViewController::checkInBtnClicked() { startCheckIn(nullptr); }

void ZQCustomerListViewController::startCheckIn(const std::shared_ptr<ZQCustomerModel>& customer)
{
    if (checkTool_ && checkTool_->isChecking())
        return;
    delete checkTool_.data();
    auto* tool = new ZQCheckTool(this);
    tool->customerModel = customer;
    checkTool_ = tool;
    QPointer<ZQCustomerListViewController> self(this);
    auto completion = [self] {
        if (self)
            self->pushTraceList();
    };
    // Before the first fix the pin has no position: the check-in takes its own.
    if (canGeoCodeSearch)
        tool->checkCompleteSuccess(completion);
    else
        tool->checkWithMyLocation(myLocationAnnotation, completion);
}

void ZQCustomerListViewController::pushTraceList()
{
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(new ZQTraceListViewController, true);
}

void ZQCustomerListViewController::showSurrondList()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* nearby = new ZQSurroundViewController;
    nearby->delegate = this;
    nearby->myLocationAnnotation = myLocationAnnotation;
    navigation->pushViewController(nearby, true);
}

// --- Life cycle ------------------------------------------------------------------

void ZQCustomerListViewController::viewWillAppear(bool animated)
{
    ZQScopeListViewController::viewWillAppear(animated);
    if (mapView_)
        mapView_->setDelegate(this);
    if (isMapModel) {
        if (geoTool_)
            geoTool_->setDelegate(this);
        takeLocationService();
        if (mapView_) {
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
            if (missing > 0) {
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
            frame.setHeight(listAreaHeight());
            table->setFrame(frame);
        }
    }
}

void ZQCustomerListViewController::viewWillDisappear(bool animated)
{
    ZQScopeListViewController::viewWillDisappear(animated);
    if (isMapModel && mapView_) {
        mapView_->viewWillDisappear();
        if (geoTool_)
            geoTool_->setDelegate(nullptr);
        releaseLocationService();
        mapView_->setDelegate(nullptr);
    }
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}
