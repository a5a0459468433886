/*
 * Runs a map screen whose centre point, or a typed keyword, decides which places a table lists.
 * viewDidLoad builds the views and services; viewWillAppear then connects the delegates and asks
 * for the user's position. The position fix moves the map, the move's end starts a search through
 * refreshAfterMove, and the CRM and map-search replies both end in showList. isKeywordSearch_
 * picks which of two lists the table reads, so it has to be set before a reload or a search. A
 * tapped row is stored in locationModel_, which selectLocation later hands out.
 */
#include "im/composer/MPKMapViewController.h"

#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

// The map's share of the screen height: on a screen 667 points tall the map area is 200.1 points.
constexpr double kContentFraction = 0.3;
// The map view is this much taller than the area that clips it, so its lowest 30 points stay out
// of sight.
constexpr double kHiddenMap = 30;
// Taken off the table's height for the bars above the view: 667 - 200.1 - 64 leaves 402.9 points.
constexpr double kTopBars = 64;
constexpr int kAnimationFrames = 20;
const QString kLoading = QStringLiteral("加载中...");
const QString kNoResult = QStringLiteral("没有检索到地址");
const QString kKeywordCell = QStringLiteral("keylocationCell");
const QString kNearbyCell = QStringLiteral("locationCell");

// The span is 0.01 degrees in both directions, so a located position and a chosen row are shown at
// the same scale.
MapCoordinateRegion regionAround(const MapCoordinate& centre)
{
    return {centre, {MPKMapViewController::kSpan, MPKMapViewController::kSpan}};
}

} // namespace

// --- The place record ---------------------------------------------------------

MKLBSLocationModel MKLBSLocationModel::fromZQLBS(const ZQLBSLocationModel& place)
{
    MKLBSLocationModel model;
    model.AddrName = place.AddrName();
    model.Lat = place.Lat();
    model.Lng = place.Lng();
    model.Address = place.Address();
    model.inCustomerLocation = place.inCustomerLocation();
    model.isSelected = place.isSelected();
    model.zoomLevel = static_cast<float>(place.zoomLevel());
    return model;
}

MKLBSLocationModel MKLBSLocationModel::fromMPKLBS(const GeoPoiInfo& place)
{
    MKLBSLocationModel model;
    model.Address = place.address;
    model.AddrName = place.name;
    // Fifteen significant digits keep the coordinate whole; the default of six would turn
    // 116.397428 into 116.397.
    model.Lat = QString::number(place.pt.latitude, 'g', 15);
    model.Lng = QString::number(place.pt.longitude, 'g', 15);
    // A starting value only: updateLocationModel replaces it with the map's own zoom once the
    // place is chosen.
    model.zoomLevel = MPKMapViewController::kZoom;
    return model;
}

// The field is returned without a parent, so the caller owns it until it is put into a view.
MKSearchBar* MKSearchBar::searchBar()
{
    auto* field = new MKSearchBar;
    auto* icon = new UIImageView(UIImage::imageNamed(QStringLiteral("searchbar_textfield_search_icon")));
    icon->setFrame(QRectF(0, 0, 30, 30));
    icon->setContentMode(UIView::ContentMode::Center);
    field->setLeftView(icon);
    field->setLeftViewMode(UITextField::ViewMode::Always);
    field->setBackground(UIImage::imageNamed(QStringLiteral("searchbar_textfield_background")));
    field->setPlaceholder(QStringLiteral("请输入搜索内容"));
    field->setFont(Style::systemFont(15));
    return field;
}

LocationService* MKMapTool::getMPKLocationService()
{
    // Null when there is no application delegate, which is why the picker tests locationService_
    // before using it.
    AppContext* app = Utils::appDelegate();
    return app ? app->locationService() : nullptr;
}

// --- The picker ---------------------------------------------------------------

MPKMapViewController::MPKMapViewController(QObject* parent) : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(0);
}

MPKMapViewController::~MPKMapViewController()
{
    // The delegates are raw pointers back to this screen, so they are cleared before it goes. The
    // location service is shared and outlives the screen; its delegate is cleared only if no one
    // else has taken it over.
    if (poiSearch_)
        poiSearch_->setDelegate(nullptr);
    if (locationService_ && locationService_->delegate() == this)
        locationService_->setDelegate(nullptr);
    if (mapView_)
        mapView_->setDelegate(nullptr);
    // The field and the mask spend time outside any view, where no parent would delete them. Both
    // are QPointers, so if a parent has already destroyed one, this deletes null and does nothing.
    delete searchBar_.data();
    delete maskView_.data();
}

UIView* MPKMapViewController::locationBtn() const { return locationBtn_; }

void MPKMapViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    if (UINavigationController* navigation = navigationController(); navigation && navigation->navigationBar()->isTranslucent())
        navigation->navigationBar()->setTranslucent(false);
    // Neither service gets its delegate here; viewWillAppear sets it and viewWillDisappear takes
    // it back, so callbacks arrive only while the screen shows.
    locationService_ = MKMapTool::getMPKLocationService();
    poiSearch_ = std::make_unique<PoiSearch>();
    uiConfig();
}

void MPKMapViewController::uiConfig()
{
    // Sizes follow the whole screen, as the view has them before the bars
    // take their share.
    const double width = UIScreen::mainScreen().bounds().width();
    const double height = UIScreen::mainScreen().bounds().height();
    view()->setBackgroundColor(Qt::white);

    // Clipping is what hides the extra strip at the bottom of the taller map.
    auto* content = new UIView(QRectF(0, 0, width, height * kContentFraction));
    content->setClipsToBounds(true);
    auto* map = new MapView(QRectF(0, 0, content->frame().width(), content->frame().height() + kHiddenMap));
    map->setZoomLevel(kZoom);
    content->addSubview(map);
    view()->addSubview(content);
    contentView_ = content;
    mapView_ = map;

    auto* pin = new UIButton(UIButton::ButtonType::Custom);
    const UIImage pinImage = UIImage::imageNamed(QStringLiteral("pic_img_10"));
    pin->setImage(pinImage);
    pin->setFrame(QRectF(QPointF(), pinImage.size()));
    pin->setCenter(QPointF(content->frame().width() / 2, height * kContentFraction / 2));
    // Touches pass through the pin to the map, so a drag may start on it. The pin belongs to the
    // content view and not the map, so it stays put while the map moves below.
    pin->setUserInteractionEnabled(false);
    content->addSubview(pin);
    locationBtn_ = pin;

    auto* locate = new UIButton(UIButton::ButtonType::Custom);
    const UIImage locateImage = UIImage::imageNamed(QStringLiteral("btn_img_27_x_bian_n"));
    locate->setImage(locateImage);
    locate->setImage(UIImage::imageNamed(QStringLiteral("btn_img_27_x_n")), UIControl::StateHighlighted);
    locate->setFrame(QRectF(10, content->frame().height() - 10 - locateImage.size().height(), locateImage.size().width(),
                            locateImage.size().height()));
    locate->addTarget(this, [this] { startToLocation(); }, UIControl::TouchUpInside);
    content->addSubview(locate);
    auto* spinning = new UIImageView(locate->bounds());
    QList<UIImage> frames;
    // The number has two digits after a fixed "00", so the names run from btn_img_27_x_n0000 to
    // btn_img_27_x_n0019.
    for (int i = 0; i < kAnimationFrames; ++i)
        frames.append(UIImage::imageNamed(QString::asprintf("btn_img_27_x_n00%02d", i)));
    spinning->setAnimationImages(frames);
    spinning->setUserInteractionEnabled(true);
    spinning->setHidden(true);
    locate->addSubview(spinning);
    btnImageView_ = spinning;

    // Kept as the table's resting frame: keyword results enlarge the table to the whole view, and
    // showList and cancelBtnClick return it to this.
    aFrame_ = QRectF(0, content->frame().bottom(), width, height - content->frame().bottom() - kTopBars);
    auto* table = new UITableView(aFrame_, UITableView::Style::Plain);
    table->setTableFooterView(new UIView);
    table->setSeparatorInset(QMarginsF());
    table->setAllowsMultipleSelection(false);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    tableView_ = table;

    // Only created here. viewWillAppear puts it into the navigation bar, since it is not part of
    // this screen's view.
    auto* field = MKSearchBar::searchBar();
    field->setFrame(QRectF(40, 5, width - 50, 30));
    field->setReturnKeyType(UITextField::ReturnKeyType::Search);
    field->setDelegate(this);
    searchBar_ = field;

    // Not added to the view yet: textFieldShouldBeginEditing lays it over the map and the list,
    // and a tap on it cancels the search.
    auto* mask = new UIView(view()->bounds());
    mask->setBackgroundColor(Qt::white);
    mask->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { cancelBtnClick(); }));
    maskView_ = mask;

    // Added after the map area so that it lies over the map's top. It stays without text until a
    // row is chosen.
    auto* strip = new UILabel(QRectF(0, 0, width, 44));
    strip->setBackgroundColor(QColor(0, 0, 0, 77));
    strip->setTextColor(Qt::white);
    strip->setFont(Style::systemFont(16));
    view()->addSubview(strip);
    addressLabel_ = strip;
}

void MPKMapViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The keyboard manager is shared by the whole application, so viewWillDisappear has to switch
    // both settings on again.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    mapView_->viewWillAppear();
    // The delegates are set before the location service starts below, so that the first position
    // is not missed.
    mapView_->setDelegate(this);
    if (locationService_)
        locationService_->setDelegate(this);
    poiSearch_->setDelegate(this);
    // The bar outlives this screen's turn on display; without the removal in viewWillDisappear the
    // field would stay in it over the next screen.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->addSubview(searchBar_);
    // This runs at each appearance, so coming back to the screen also centres the map on the user
    // again.
    if (locationService_)
        locationService_->startUserLocationService();
}

void MPKMapViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
    if (searchBar_) {
        // Marked as kept before the removal, because the same field goes back into the bar at the
        // next appearance and the destructor deletes it.
        searchBar_->setKeptByOwner(true);
        searchBar_->removeFromSuperview();
    }
    mapView_->viewWillDisappear();
    mapView_->setDelegate(nullptr);
    poiSearch_->setDelegate(nullptr);
    // The shared service's delegate is given back only while it is still ours.
    if (locationService_) {
        if (locationService_->delegate() == this)
            locationService_->setDelegate(nullptr);
        locationService_->stopUserLocationService();
    }
}

// --- Locating -------------------------------------------------------------------

void MPKMapViewController::startToLocation()
{
    // The hidden flag doubles as the "not running" state, so a second tap while locating leaves
    // the animation alone.
    if (btnImageView_ && btnImageView_->isHidden()) {
        btnImageView_->setHidden(false);
        // Zero means repeat without end; stopLocateAnimation ends it on a fix or a failure. Twenty
        // frames in 3 seconds show each for 0.15 seconds.
        btnImageView_->setAnimationRepeatCount(0);
        btnImageView_->setAnimationDuration(3.0);
        btnImageView_->startAnimating();
    }
    if (locationService_) {
        // didUpdateUserLocation stops the service after one fix, while a pending request may still
        // be running; stopping first makes the start a new request in both cases.
        locationService_->stopUserLocationService();
        locationService_->startUserLocationService();
    }
}

void MPKMapViewController::stopLocateAnimation()
{
    if (btnImageView_ && !btnImageView_->isHidden()) {
        btnImageView_->stopAnimating();
        btnImageView_->setHidden(true);
    }
}

void MPKMapViewController::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    // The map's delegate is left in place here, unlike in centreSilently, so the end of this move
    // lists the places around the user.
    mapView_->setRegion(regionAround({userLocation.latitude(), userLocation.longitude()}), true);
    // One fix is enough. Further ones would pull the map back from wherever the user drags it.
    service->stopUserLocationService();
    stopLocateAnimation();
}

void MPKMapViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    HudToast::hideHUD();
    HudToast::showError(QStringLiteral("哎呀,定位失败了."));
    stopLocateAnimation();
}

// --- Searching ------------------------------------------------------------------

MapCoordinate MPKMapViewController::searchPoint() const
{
    // A pin frame of x 180, y 80, 20 wide and 40 tall gives the point (190, 80) in the content
    // view, which the map converts from that view's coordinates. Without a pin the point is the
    // content view's top left corner.
    const QRectF pin = locationBtn_ ? locationBtn_->frame() : QRectF();
    return mapView_->convertPointToCoordinateFromView(QPointF(pin.center().x(), pin.top()), contentView_);
}

void MPKMapViewController::regionWillChange(MapView*, bool) { closeKeyboard(); }

// The search field lives in the navigation bar, outside the screen's view.
void MPKMapViewController::closeKeyboard()
{
    if (searchBar_ && searchBar_->isFirstResponder())
        searchBar_->resignFirstResponder();
    view()->endEditing(true);
}

void MPKMapViewController::regionDidChange(MapView*, bool)
{
    // A move drops any reply still on its way.
    ++searchNumber_;
    // The animations end later, when the screen or the pin may be gone; the guarded pointers let
    // the callbacks notice that.
    QPointer<MPKMapViewController> self(this);
    QPointer<UIView> pin = locationBtn_;
    if (!pin) {
        refreshAfterMove();
        return;
    }
    // The pin rises 15 points in 0.5 seconds and falls back in 0.3, and only then does the search
    // start, about 0.8 seconds after the move. By then the pin's frame is the resting one that
    // searchPoint measures.
    UIView::animate(0.5, [pin] { pin->setTransform(QTransform::fromTranslate(0, -15)); }, [self, pin](bool) {
        if (!self || !pin)
            return;
        UIView::animate(0.3, 0, UIView::CurveLinear, [pin] { pin->setTransform(QTransform()); }, [self](bool) {
            if (self)
                self->refreshAfterMove();
        });
    });
}

void MPKMapViewController::refreshAfterMove()
{
    HudToast::hideHUD();
    HudToast::showMessage(kLoading);
    // Without a delegate the CRM service is used. The keyword mode is not touched, so a move made
    // in that mode searches for the field's text again around the new point.
    if (delegate && delegate->lbsSearch())
        lbsList();
    else
        getSurrondList();
}

void MPKMapViewController::getSurrondList()
{
    // The number and the mode are captured as they are at sending. If search 7 is out and the map
    // moves, the counter becomes 8 and the reply to 7 is dropped.
    const quint64 number = ++searchNumber_;
    const bool keyword = isKeywordSearch_;
    const MapCoordinate at = searchPoint();
    auto param = std::make_shared<ZQLBSListParam>();
    // The service takes text with six decimals: 39.9151187 is sent as "39.915119".
    param->setLat(QString::asprintf("%f", at.latitude));
    param->setLng(QString::asprintf("%f", at.longitude));
    if (keyword) {
        param->setSearch(searchBar_->text());
        HudToast::hideHUD();
        HudToast::showMessage(kLoading);
    }
    QPointer<MPKMapViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self, number, keyword](const QVariant& result) {
            if (!self || number != self->searchNumber_)
                return;
            // A reply of another type or without a list counts as no places, and elements that are
            // not places are skipped. showList still runs, so an empty keyword search gets its
            // note row.
            const auto reply = recordCast<ZQLBSListResult>(result);
            QList<MKLBSLocationModel> places;
            for (const QVariant& element : reply && reply->list() ? *reply->list() : QVariantList())
                if (const auto place = recordCast<ZQLBSLocationModel>(element))
                    places.append(MKLBSLocationModel::fromZQLBS(*place));
            self->showList(places, keyword);
        },
        [self, number, keyword](const std::optional<Error>&) {
            if (!self || number != self->searchNumber_)
                return;
            // textFieldShouldReturn has already switched the mode, so the table must read its rows
            // again even on failure. A failed nearby search leaves the rows as they are.
            if (keyword) {
                self->tableView_->reloadData();
                self->closeKeyboard();
            }
            HudToast::hideHUD();
        },
        this);
}

void MPKMapViewController::lbsList()
{
    const quint64 number = ++searchNumber_;
    poiSearch_->setDelegate(this);
    NearbySearchOption option;
    option.pageIndex = 0;
    option.pageCapacity = kPoiCapacity;
    option.keyword = searchBar_->text();
    option.location = searchPoint();
    // Answers come in the order the searches went out.
    poiPending_.append({number, isKeywordSearch_});
    // The entry is queued before the call, so an answer finds it however soon it comes. A refused
    // search gets no answer; its entry must go, or the next answer would be matched to it.
    if (!poiSearch_->poiSearchNearBy(option))
        poiPending_.removeLast();
    HudToast::hideHUD();
    HudToast::showMessage(kLoading);
}

void MPKMapViewController::onGetPoiResult(PoiSearch* search, const PoiResult& result, int)
{
    if (!search->delegate() || poiPending_.isEmpty())
        return;
    // The entry is taken even when the answer is out of date, to keep the queue in step. With 7
    // and 9 waiting and 9 the latest, the first answer takes 7 and is dropped, and the second
    // takes 9 and is shown.
    const auto [number, keyword] = poiPending_.takeFirst();
    if (number != searchNumber_)
        return;
    poiResult_ = result;
    QList<MKLBSLocationModel> places;
    for (const GeoPoiInfo& place : result.poiInfoList)
        places.append(MKLBSLocationModel::fromMPKLBS(place));
    showList(places, keyword);
}

void MPKMapViewController::showList(const QList<MKLBSLocationModel>& places, bool keyword)
{
    // The mode the search was sent in decides which list is replaced. Keyword results cover the
    // whole view, so the table also has to come in front of the address strip, which was added
    // after it.
    if (keyword) {
        keywordPositionArray_ = places;
        tableView_->setFrame(QRectF(QPointF(), view()->bounds().size()));
        view()->bringSubviewToFront(tableView_);
    } else {
        positionArray_ = places;
        tableView_->setFrame(aFrame_);
    }
    tableView_->reloadData();
    // Row 0 is scrolled to only when the table has one.
    if (!positionArray_.isEmpty() && tableView_->numberOfRowsInSection(0) > 0)
        tableView_->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, true);
    closeKeyboard();
    HudToast::hideHUD();
}

// --- Rows -----------------------------------------------------------------------

const QList<MKLBSLocationModel>& MPKMapViewController::shownList() const
{
    // This is a reference to the member list itself, so it must not be held across an assignment
    // to that list.
    return isKeywordSearch_ ? keywordPositionArray_ : positionArray_;
}

bool MPKMapViewController::isEqualLoaction(const MKLBSLocationModel& left, const MKLBSLocationModel& right)
{
    // Coordinates are compared as numbers, so "39.90" equals "39.9", while the texts must match
    // exactly. The zoom level is left out because updateLocationModel changes it, and the chosen
    // place must still match its row.
    return left.Lat.toDouble() == right.Lat.toDouble() && left.Lng.toDouble() == right.Lng.toDouble()
           && left.Address == right.Address && left.AddrName == right.AddrName;
}

bool MPKMapViewController::isSelectedLocation(const MKLBSLocationModel& place) const
{
    return delegate && locationModel_ && isEqualLoaction(place, *locationModel_);
}

int MPKMapViewController::numberOfRowsInSection(UITableView*, int)
{
    const int count = static_cast<int>(shownList().size());
    // An empty keyword result still has one row, for the note; an empty nearby list has none.
    return isKeywordSearch_ && count == 0 ? 1 : count;
}

double MPKMapViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

void MPKMapViewController::markCell(UITableViewCell* cell, bool marked)
{
    if (!cell)
        return;
    if (marked) {
        cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
        auto* tick = new UIImageView(UIImage::imageNamed(QStringLiteral("btn_img_17_h")));
        tick->setFrame(QRectF(0, 0, 22, 22));
        cell->setAccessoryView(tick);
    } else {
        // Cells are reused, so an unmarked one gets an empty view to replace a tick left from its
        // earlier row.
        cell->setAccessoryView(new UIView);
    }
    cell->setSelected(marked);
}

UITableViewCell* MPKMapViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // Two identifiers keep the reused cells of the two modes apart.
    const QString identifier = isKeywordSearch_ ? kKeywordCell : kNearbyCell;
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, identifier);
    cell->textLabel()->setFont(Style::systemFont(15));
    cell->textLabel()->setTextColor(QColor(77, 77, 77));
    cell->detailTextLabel()->setFont(Style::systemFont(13));
    cell->detailTextLabel()->setTextColor(QColor(153, 153, 153));
    const QList<MKLBSLocationModel>& list = shownList();
    if (indexPath.row >= list.size()) {
        // The empty keyword result: a note, not a place.
        cell->textLabel()->setText(kNoResult);
        cell->detailTextLabel()->setText(QString());
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        markCell(cell, false);
        return cell;
    }
    const MKLBSLocationModel& place = list.at(indexPath.row);
    cell->textLabel()->setText(place.AddrName);
    cell->detailTextLabel()->setText(place.Address);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::Default);
    // The tick is worked out from locationModel_ each time, so it survives reloads and reuse of
    // cells.
    markCell(cell, isSelectedLocation(place));
    return cell;
}

void MPKMapViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    const QList<MKLBSLocationModel> list = shownList();
    // The note row has index 0 in an empty list, so a tap on it chooses nothing.
    if (indexPath.row >= list.size())
        return;
    markCell(tableView->cellForRowAtIndexPath(indexPath), true);
    updateLocationModel(list.at(indexPath.row));
    // Stays empty without a delegate, since updateLocationModel then stores nothing; the map and
    // the address strip are left alone.
    if (locationModel_)
        centreSilently(*locationModel_);
    if (isKeywordSearch_) {
        // The keyword results become the normal list before cancelBtnClick leaves keyword mode and
        // reloads, so the chosen row is still listed and ticked.
        positionArray_ = keywordPositionArray_;
        cancelBtnClick();
    }
    const double width = UIScreen::mainScreen().bounds().width();
    // Has to follow cancelBtnClick, which sets the right item to an empty title.
    setRightBarItemWithTitle(QStringLiteral("确定"), [this] { selectLocation(); });
    placeSearchField(searchBar_->frame().x(), width - 80);
    if (locationModel_)
        addressLabel_->setText(QStringLiteral("%1,%2").arg(locationModel_->Address, locationModel_->AddrName));
}

void MPKMapViewController::didDeselectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    markCell(tableView->cellForRowAtIndexPath(indexPath), false);
}

void MPKMapViewController::updateLocationModel(const MKLBSLocationModel& place)
{
    if (!delegate)
        return;
    MKLBSLocationModel chosen = place;
    // The zoom is the one the user sees at the moment of choosing, read before centreSilently
    // changes the region.
    chosen.zoomLevel = static_cast<float>(mapView_->zoomLevel());
    locationModel_ = chosen;
}

// The field keeps clear of the right item ("确定", "取消"), so the item's
// words stay whole and within reach.
void MPKMapViewController::placeSearchField(double x, double width)
{
    const double barWidth = UIScreen::mainScreen().bounds().width();
    // On a bar 375 wide, x 5 and width 325 would end at 330; the limit is 375 - 70 = 305, so the
    // field becomes 300 wide. An x beyond the limit gives width 0, never a negative one.
    const double right = std::min(x + width, barWidth - kRightItemReserve);
    searchBar_->setFrame(QRectF(x, 5, std::max(0.0, right - x), 30));
}

// The picker's own move: no search follows it.
void MPKMapViewController::centreSilently(const MKLBSLocationModel& place)
{
    mapView_->setDelegate(nullptr);
    // Not animated, because an animated move could still be running when the delegate is set
    // again, and its end would then start a search.
    mapView_->setRegion(regionAround({place.Lat.toDouble(), place.Lng.toDouble()}), false);
    mapView_->setDelegate(this);
}

void MPKMapViewController::selectLocation()
{
    // With nothing chosen the screen just closes, and the delegate hears nothing.
    if (delegate && locationModel_)
        delegate->didSelectionLocation(*locationModel_);
    popViewControllerAnimated(true);
}

// --- Keyword search ---------------------------------------------------------------

bool MPKMapViewController::textFieldShouldBeginEditing(UITextField*)
{
    const double width = UIScreen::mainScreen().bounds().width();
    // The mask takes the view's present size at each use, as the bounds may differ from those in
    // uiConfig.
    maskView_->setFrame(view()->bounds());
    view()->addSubview(maskView_);
    placeSearchField(searchBar_->frame().x(), width - 80);
    setRightBarItemWithTitle(QStringLiteral("取消"), [this] { cancelBtnClick(); });
    // The back item is emptied while editing, which frees the left side for the field to start at
    // x 5; cancelBtnClick brings it back.
    setleftBarItemWithTitle(QString(), {});
    placeSearchField(5, width - 50);
    return true;
}

bool MPKMapViewController::textFieldShouldReturn(UITextField*)
{
    if (!searchBar_->text().isEmpty()) {
        // Set before the call, since getSurrondList reads the mode to decide whether to send the
        // text. An empty field sends nothing and leaves the mode alone.
        isKeywordSearch_ = true;
        getSurrondList();
    }
    return true;
}

void MPKMapViewController::textFieldDidEndEditing(UITextField*)
{
    // Editing can end without a cancel, for example when results arrive, so the mask is taken off
    // here too. It is kept for the next edit.
    if (maskView_ && maskView_->superview()) {
        maskView_->setKeptByOwner(true);
        maskView_->removeFromSuperview();
    }
}

void MPKMapViewController::cancelBtnClick()
{
    // Leaving keyword mode drops a keyword reply still on its way.
    ++searchNumber_;
    const double width = UIScreen::mainScreen().bounds().width();
    // The mask may already be gone when a result row is chosen. Removing it before the keyboard
    // closes means textFieldDidEndEditing finds nothing left to do.
    if (maskView_ && maskView_->superview()) {
        maskView_->setKeptByOwner(true);
        maskView_->removeFromSuperview();
    }
    tableView_->setFrame(aFrame_);
    closeKeyboard();
    // lbsList sends the field's text in both modes, so clearing it also keeps the old keyword out
    // of later nearby searches.
    searchBar_->setText(QString());
    placeSearchField(searchBar_->frame().x(), width - 50);
    setRightBarItemWithTitle(QString(), [this] { cancelBtnClick(); });
    // Cleared before the reload, so the rows come from positionArray_ again.
    isKeywordSearch_ = false;
    tableView_->reloadData();
    if (!positionArray_.isEmpty())
        tableView_->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, true);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h"), [this] { back(); });
    // This last placement is the one that stays: beside the restored back item at x 40, and on a
    // bar 375 wide ending at 305, so 265 wide.
    placeSearchField(40, width - 80);
}
