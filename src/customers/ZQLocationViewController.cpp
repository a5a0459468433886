/*
 * Lets the user choose a customer's coordinate on a map with a marker, above a table that two tabs
 * share. isKeywordSearch_ decides whether the table reads the keyword list or the list of places
 * near the marker, and both load their first page through loadFirstPage, which also selects the
 * first place. A map move ends in a nearby search unless upDateList_ was set to false beforehand,
 * as the screen does for moves it makes itself. Confirming hands a copy of the selected place to
 * the delegate and leaves the screen. The map and the location service are taken up on appearing
 * and given back on disappearing.
 */
#include "customers/ZQLocationViewController.h"

#include "customers/ZQAddLocationViewController.h"
#include "customers/ZQMarkerMapArea.h"
#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/ZQMapTool.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "shell/ZQSearchBar.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const QString kLoading = QStringLiteral("加载中...");
const QString kCellId = QStringLiteral("locationCell");
constexpr double kRowHeight = 55;
constexpr double kTabHeight = 40;
// The map's part of the view's height. In a view 600 high the map takes 180, the tabs 40 and the
// list the remaining 380.
constexpr double kMapShare = 0.3;
constexpr double kCheckRight = 10;

using Places = QList<std::shared_ptr<ZQLBSLocationModel>>;

// Flattens a reply into typed places. A reply of another type or without a list gives an empty
// result, and elements of other types are dropped, so the callers never meet a null place in it.
Places placesOf(const QVariant& result)
{
    Places places;
    if (const auto reply = recordCast<ZQLBSListResult>(result))
        if (const ListPtr list = reply->list())
            for (const QVariant& element : *list)
                if (auto place = recordCast<ZQLBSLocationModel>(element))
                    places.append(place);
    return places;
}

// Six decimals and no exponent: 30.25 becomes "30.250000".
QString coordinateText(double degrees) { return QString::asprintf("%f", degrees); }

} // namespace

ZQLocationViewController::ZQLocationViewController(QObject* parent)
    : ZQListViewController(parent)
{
    setLeftBarButtonItemType(0);
}

ZQLocationViewController::~ZQLocationViewController()
{
    // The map is released only if it still reports to this screen; a delegate set by someone else
    // stays.
    if (MapView* map = mapView(); map && map->delegate() == static_cast<MapViewDelegate*>(this))
        map->setDelegate(nullptr);
    ZQMarkerMapArea::releaseLocationService(locationService_, this);
    // First pages still under way have left the loading notice up, and it must not outlive the
    // screen. Footer pages are not counted because they show no notice.
    if (loadingPages_ > 0)
        HudToast::hideHUD();
}

void ZQLocationViewController::setDelegate(ZQLocationViewControllerDelegate* delegate)
{
    delegate_ = delegate;
    // The delegate is a plain interface, so its QObject side is looked up by a cast; for a
    // delegate that has none the guard stays null.
    delegateGuard_ = dynamic_cast<QObject*>(delegate);
}

ZQLocationViewControllerDelegate* ZQLocationViewController::delegate() const
{
    // A delegate that is an object is not called once it is gone.
    if (delegate_ && dynamic_cast<QObject*>(delegate_) && !delegateGuard_)
        return nullptr;
    return delegate_;
}

ZQMarkerMapArea* ZQLocationViewController::contentView() const { return contentView_; }

WJSegmentedControl* ZQLocationViewController::iseg() const { return iseg_; }

ZQSearchBar* ZQLocationViewController::searchBar() const { return searchBar_; }

UIView* ZQLocationViewController::searchView() const { return searchView_; }

UIView* ZQLocationViewController::emptyView() const { return emptyView_; }

UIButton* ZQLocationViewController::confirmButton() const { return confirmButton_; }

UIButton* ZQLocationViewController::calloutButton() const { return calloutButton_; }

// Null until uiConfig has built the map area, so callers check it.
MapView* ZQLocationViewController::mapView() const { return contentView_ ? contentView_->mapView() : nullptr; }

// --- Building ------------------------------------------------------------------------

void ZQLocationViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // From the start a map move loads the places near the marker.
    upDateList_ = true;
    locationService_ = ZQMapTool::getMPKLocationService();
    auto* geo = new ZQGeoTool(this);
    geo->setDelegate(this);
    geoTool_ = geo;
    uiConfig();
}

// Builds the views from top to bottom: map, table, bar buttons, tabs and search overlay. The
// pointers kept here are what the other methods work on, and the closing setSelected needs both
// confirming buttons to exist.
void ZQLocationViewController::uiConfig()
{
    setTitle(QStringLiteral("设置客户坐标"));
    view()->setBackgroundColor(Style::whiteColor());
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    const double mapHeight = height * kMapShare;

    auto* area = new ZQMarkerMapArea(QRectF(0, 0, width, mapHeight));
    view()->addSubview(area);
    contentView_ = area;
    area->locateButton()->addTarget(this, [this] { startToLocation(); }, UIControl::TouchUpInside);

    const UIImage calloutImage = UIImage::imageNamed(QStringLiteral("bg_img_121"));
    auto* callout = new UIButton(UIButton::ButtonType::Custom);
    callout->setBackgroundImage(calloutImage, UIControl::StateNormal);
    callout->setTitle(QStringLiteral("标记在这里"), UIControl::StateNormal);
    callout->setTitleColor(Style::whiteColor(), UIControl::StateNormal);
    callout->titleLabel()->setFont(Style::boldSystemFont(15));
    callout->setTitleEdgeInsets(QMarginsF(0, 0, 0, 10));
    const QRectF marker = area->locationBtn()->frame();
    const QSizeF calloutSize = calloutImage.size();
    // Centred over the marker with a gap of 2 between them: for a marker top of 80 and an image 40
    // high the callout runs from 38 to 78.
    callout->setFrame(QRectF(marker.center().x() - calloutSize.width() / 2, marker.top() - 2 - calloutSize.height(),
                             calloutSize.width(), calloutSize.height()));
    callout->setTag(kCalloutTag);
    callout->addTarget(this, [this] { confirmItem(); }, UIControl::TouchUpInside);
    area->addSubview(callout);
    calloutButton_ = callout;

    // The list fills what the map and the tab bar leave.
    const QRectF aFrame(0, mapHeight + kTabHeight, width, height - mapHeight - kTabHeight);
    UITableView* table = tableView();
    table->setFrame(aFrame);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);
    setTableViewFooterRefresh();

    auto* empty = new UIView(QRectF(0, 0, aFrame.width(), aFrame.height()));
    empty->setBackgroundColor(Style::whiteColor());
    empty->setTag(kEmptyViewTag);
    const UIImage emptyImage = UIImage::imageNamed(QStringLiteral("img_81"));
    auto* picture = new UIImageView(emptyImage);
    const QSizeF pictureSize = emptyImage.size();
    // Centred, then raised by 20 to leave room for the texts below: in a frame 380 high a picture
    // of 100 starts at 120.
    picture->setFrame(QRectF((aFrame.width() - pictureSize.width()) / 2,
                             (aFrame.height() - pictureSize.height()) / 2 - 20, pictureSize.width(),
                             pictureSize.height()));
    empty->addSubview(picture);
    const double below = picture->frame().bottom();
    // The labels are 40 high but only 20 apart, so their frames overlap while the centred lines of
    // text do not.
    for (const auto& [text, top] : {std::pair{QStringLiteral("暂无可选位置"), below},
                                    std::pair{QStringLiteral("可直接拖动地图标记所在位置"), below + 20}}) {
        auto* label = new UILabel(QRectF(0, top, aFrame.width(), 40));
        label->setText(text);
        label->setTextAlignment(NSTextAlignment::Center);
        // The length tells the two texts apart: the first has exactly 6 characters and gets size
        // 15, the longer hint gets 13.
        label->setFont(Style::systemFont(text.size() > 6 ? 13 : 15));
        label->setTextColor(Style::rgba(153, 153, 153));
        empty->addSubview(label);
    }
    empty->setHidden(true);
    // As a part of the table it covers the rows only and leaves the map and the tabs in reach.
    table->addSubview(empty);
    emptyView_ = empty;

    auto makeBarButton = [this](const QString& normal, const QString& highlighted, std::function<void()> action) {
        const UIImage image = UIImage::imageNamed(normal);
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setImage(image, UIControl::StateNormal);
        button->setImage(UIImage::imageNamed(highlighted), UIControl::StateHighlighted);
        // An image without a size would give a button that cannot be hit, so 30 by 30 is used
        // instead.
        button->setFrame(QRectF(QPointF(), image.size().isEmpty() ? QSizeF(30, 30) : image.size()));
        button->addTarget(this, std::move(action), UIControl::TouchUpInside);
        return button;
    };
    UIButton* confirm = makeBarButton(QStringLiteral("nav_113_n"), QStringLiteral("nav_113_h"), [this] { confirmItem(); });
    UIButton* search = makeBarButton(QStringLiteral("nav_104_n"), QStringLiteral("nav_104_h"), [this] { searchItem(); });
    confirmButton_ = confirm;
    navigationItem()->setRightBarButtonItems({new UIBarButtonItem(confirm), new UIBarButtonItem(search)});

    auto* tabs = WJSegmentedControl::segmentedControl(QRectF(0, mapHeight, width, kTabHeight),
                                                      {QStringLiteral("系统推荐"), QStringLiteral("标记点附近")});
    tabs->setBackgroundColor(Style::rgba(238, 238, 238));
    QPointer<ZQLocationViewController> self(this);
    // Tab 0 shows the keyword list as it is, tab 1 loads the nearby list anew.
    tabs->setIndexChangeBlock([self](int index) {
        if (!self)
            return;
        if (index == 0) {
            DebugLog::log(Q_FUNC_INFO, __LINE__, QStringLiteral("系统推荐"));
            self->systemDefault();
        } else {
            DebugLog::log(Q_FUNC_INFO, __LINE__, QStringLiteral("标记点附近"));
            self->locationSurround();
        }
    });
    view()->addSubview(tabs);
    iseg_ = tabs;

    // Built once and not added to the view here: searchItem lays it over the navigation bar and
    // hideSearchView takes it back.
    auto* overlay = new UIView(QRectF(0, 5, width, height));
    overlay->setBackgroundColor(Style::rgba(244, 244, 244, 0.5));
    auto* strip = new UIView(QRectF(0, 0, width, 44));
    strip->setBackgroundColor(Style::whiteColor());
    overlay->addSubview(strip);
    ZQSearchBar* field = ZQSearchBar::searchBar();
    field->setFrame(QRectF(10, 0, width - 50, 30));
    field->setReturnKeyType(UITextField::ReturnKeyType::Search);
    field->setDelegate(this);
    overlay->addSubview(field);
    searchBar_ = field;
    auto* cancel = new UIButton(UIButton::ButtonType::Custom);
    cancel->setFrame(QRectF(width - 40, 0, 40, 30));
    cancel->setTitle(QStringLiteral("取消"), UIControl::StateNormal);
    cancel->setTitleColor(Style::blackColor(), UIControl::StateNormal);
    cancel->addTarget(this, [this] { cancelBtnClick(); }, UIControl::TouchUpInside);
    overlay->addSubview(cancel);
    // Kept by the screen while not shown.
    overlay->setKeptByOwner(true);
    // With the view as its parent the overlay goes when the view goes, even if it was never shown.
    overlay->setParent(view());
    overlay->hide();
    searchView_ = overlay;

    // Nothing is selected yet, so both confirming buttons start disabled.
    setSelected(nullptr);
}

void ZQLocationViewController::setTableViewFooterRefresh() { setNeedFooterRefresh(true); }

// --- Appearing ------------------------------------------------------------------------

void ZQLocationViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // Keyboard avoidance is shared by the whole application: it is off only while this screen is
    // shown, and viewWillDisappear turns it on again.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    if (contentView_)
        contentView_->mapWillAppear(this);
    // Set on each appearance, because viewWillDisappear releases the service.
    if (locationService_)
        locationService_->setDelegate(this);
    // Places given by the caller are shown in the first tab, and the flag keeps the centring from
    // replacing them with nearby ones. This happens on each appearance, so coming back selects the
    // first place again. Without such places the user's own position is looked for.
    if (locationResult) {
        upDateList_ = false;
        isKeywordSearch_ = true;
        setMapLocation();
    } else if (locationService_) {
        locationService_->startUserLocationService();
    }
}

void ZQLocationViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
    // The overlay may lie on the navigation bar, which other screens use too, so it must come off
    // before this one leaves.
    cancelBtnClick();
    // The map stays with the screen for its whole life, only paused.
    if (contentView_)
        contentView_->mapWillDisappear(this);
    ZQMarkerMapArea::releaseLocationService(locationService_, this);
}

// --- Map moves ------------------------------------------------------------------------

void ZQLocationViewController::regionDidChange(MapView*, bool)
{
    // A map move ends a search that is being typed.
    cancelBtnClick();
    if (!contentView_)
        return;
    // Each move takes a new number and its callback compares it: after moves 1, 2 and 3 in quick
    // succession only the callback holding 3 goes on.
    const quint64 hop = ++hop_;
    QPointer<ZQLocationViewController> self(this);
    contentView_->hopMarker([self, hop] {
        // Only the last of several quick moves goes on.
        if (!self || hop != self->hop_)
            return;
        // The flag is read when the hop ends, not when the move does, so a move of the screen's
        // own must leave it false until then.
        if (self->upDateList_) {
            self->iseg_->setSelectedSegmentIndex(1);
            self->locationSurround();
        }
        // The suppression lasts for one move: the next one loads nearby places again. A move
        // overtaken by a newer one returns above and does not use it up.
        self->upDateList_ = true;
    });
}

void ZQLocationViewController::startToLocation()
{
    // The move to the user's position is meant to load the places around it, so the flag is set
    // before locating begins.
    upDateList_ = true;
    isKeywordSearch_ = false;
    // The table reads the nearby list from now on.
    tableView()->reloadData();
    if (contentView_)
        contentView_->startLocating(locationService_, this);
}

void ZQLocationViewController::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    // Centring moves the map, and through regionDidChange that move loads the nearby list when
    // upDateList_ allows it.
    if (contentView_)
        contentView_->centerOn({userLocation.latitude(), userLocation.longitude()}, true);
    // One position is enough. Further updates would pull the map back from where the user has
    // dragged it.
    if (service)
        service->stopUserLocationService();
    if (contentView_)
        contentView_->stopSpinning();
}

void ZQLocationViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    HudToast::hideHUD();
    HudToast::showError(QStringLiteral("哎呀,定位失败了."));
    if (contentView_)
        contentView_->stopSpinning();
}

void ZQLocationViewController::geoToolDidGetGeoCodeResult(const std::optional<GeoCodeResult>& result)
{
    // A found address only moves the map; the list follows from that move.
    if (result) {
        if (contentView_)
            contentView_->centerOn(result->location, true);
        return;
    }
    // The city hall stands in once for an address the geocoder does not know.
    if (!cityHallAsked_ && geoTool_) {
        cityHallAsked_ = true;
        geoTool_->geoCodeWithCity(city, QStringLiteral("市政府"));
    }
}

// --- Lists ----------------------------------------------------------------------------

const Places& ZQLocationViewController::shownList() const
{
    // Rows, texts, check marks and taps all read their places through here. Whoever changes
    // isKeywordSearch_ must reload the table, or the rows on screen belong to the other list.
    return isKeywordSearch_ ? keywordPositionArray_ : positionArray_;
}

// Judges from the size of the latest page whether more can follow: a page shorter than kPageSize
// is the last. A list that ends on a full page takes one more pull, whose empty page then closes
// the footer.
void ZQLocationViewController::setFooterFromPage(qsizetype count)
{
    RefreshFooter* footer = tableView()->refreshFooter();
    if (!footer)
        return;
    // The running refresh is ended before the footer gets its new state.
    if (footer->isRefreshing())
        footer->endRefreshing();
    if (count < kPageSize)
        footer->noticeNoMoreData();
    else
        footer->resetNoMoreData();
}

// The one place where the selection changes, so that the two confirming buttons stay in step with
// it. Writing selectedLBSModel_ directly would leave them enabled or disabled wrongly.
void ZQLocationViewController::setSelected(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    selectedLBSModel_ = place;
    // Nothing to confirm before a place is chosen.
    if (confirmButton_)
        confirmButton_->setEnabled(place != nullptr);
    if (calloutButton_)
        calloutButton_->setEnabled(place != nullptr);
}

// Needs a list that is not empty, since first() has no answer for an empty one. The reload comes
// before the scroll so that row 0 exists by then.
void ZQLocationViewController::selectFirstOf(const Places& places)
{
    setSelected(places.first());
    selectedPath_ = IndexPath(0, 0);
    tableView()->reloadData();
    tableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, true);
}

void ZQLocationViewController::setEmptyViewHidden(bool hidden)
{
    if (emptyView_) {
        emptyView_->setHidden(hidden);
        // The table adds cells of its own after the empty view, so it is raised above them each
        // time it is shown.
        if (!hidden)
            emptyView_->superview() ? emptyView_->superview()->bringSubviewToFront(emptyView_) : void();
    }
}

void ZQLocationViewController::setTableViewEmptyStyle() { setEmptyViewHidden(false); }

// Asks for places around the marker as it stands at the moment of the call. Without a map area the
// default coordinate is sent.
std::shared_ptr<ZQLBSListParam> ZQLocationViewController::markerParam(qint64 page) const
{
    auto param = std::make_shared<ZQLBSListParam>();
    const MapCoordinate point = contentView_ ? contentView_->markerCoordinate() : MapCoordinate{};
    param->setLat(coordinateText(point.latitude));
    param->setLng(coordinateText(point.longitude));
    param->setPage(QString::number(page));
    return param;
}

// Asks by words within the given city and district; the marker plays no part in it.
std::shared_ptr<ZQLBSListParam> ZQLocationViewController::keywordParam(const QString& search, qint64 page) const
{
    auto param = std::make_shared<ZQLBSListParam>();
    param->setCity(city);
    param->setDistrict(district);
    param->setSearch(search);
    param->setPage(QString::number(page));
    return param;
}

void ZQLocationViewController::setMapLocation()
{
    const Places places = locationResult ? placesOf(recordVariant(locationResult)) : Places();
    // Without usable places the map, the list and the selection stay as they are.
    if (places.isEmpty())
        return;
    const auto& first = places.first();
    if (contentView_)
        contentView_->centerOn({first->Lat().toDouble(), first->Lng().toDouble()}, true);
    keywordPositionArray_ = places;
    // The caller's places count as page 1, so the next pull of the footer asks for page 2.
    systemPage_ = 1;
    setEmptyViewHidden(true);
    // Comes after keywordPositionArray_ is filled, because it reloads the table from that list.
    selectFirstOf(places);
    // The caller's places stay shown: the end of this centring loads nothing.
    if (places.size() < kPageSize)
        setFooterFromPage(places.size());
}

void ZQLocationViewController::systemDefault()
{
    cancelBtnClick();
    isKeywordSearch_ = true;
    // The reload removes the other tab's rows before the empty view covers the table.
    if (keywordPositionArray_.isEmpty()) {
        tableView()->reloadData();
        setTableViewEmptyStyle();
        return;
    }
    setEmptyViewHidden(true);
    const qsizetype given = locationResult ? placesOf(recordVariant(locationResult)).size() : 0;
    if (given < kPageSize)
        if (RefreshFooter* footer = tableView()->refreshFooter())
            footer->noticeNoMoreData();
    tableView()->reloadData();
    // Row 0 is there: an empty list has returned above.
    tableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Top, true);
}

void ZQLocationViewController::getKeyWordList()
{
    iseg_->setSelectedSegmentIndex(0);
    HudToast::showMessage(kLoading);
    // Kept apart from the search field, because cancelBtnClick clears the field while later pages
    // still need the words.
    address = searchBar_ ? searchBar_->text() : QString();
    systemPage_ = 1;
    // Once the places are shown the map goes to the first of them. The flag is lowered before that
    // move, or its end would switch the tab and load nearby places over the results.
    loadFirstPage(keywordParam(address, 1), &ZQLocationViewController::keywordRequest_,
                  &ZQLocationViewController::keywordPositionArray_, [](ZQLocationViewController* self, const Places& places) {
                      self->upDateList_ = false;
                      if (self->contentView_)
                          self->contentView_->centerOn(
                              {places.first()->Lat().toDouble(), places.first()->Lng().toDouble()}, true);
                  });
}

// Serves the second tab and the end of a map move. It loads the list anew even when places from an
// earlier position are still there.
void ZQLocationViewController::locationSurround()
{
    cancelBtnClick();
    isKeywordSearch_ = false;
    upDateList_ = true;
    // The nearby list is shown from now on, also while it loads.
    tableView()->reloadData();
    getSurrondList();
}

void ZQLocationViewController::getSurrondList()
{
    HudToast::showMessage(kLoading);
    suroundPage_ = 1;
    // No step follows the reply: the map already stands where the search was made.
    loadFirstPage(markerParam(1), &ZQLocationViewController::surroundRequest_,
                  &ZQLocationViewController::positionArray_, nullptr);
}

// Shared by both kinds of list: the member pointers name the request counter and the list to fill,
// and the optional function runs last, once the places are shown. If requests 4 and 5 of one kind
// are under way, the reply to 4 finds the counter at 5 and is dropped, in whichever order the two
// arrive.
void ZQLocationViewController::loadFirstPage(const std::shared_ptr<ZQLBSListParam>& param,
                                             quint64 ZQLocationViewController::*counter,
                                             Places ZQLocationViewController::*target,
                                             std::function<void(ZQLocationViewController*, const Places&)> shown)
{
    // Only the newest request of its kind is shown; every reply, late or
    // not, gives back its share of the loading count.
    const quint64 request = ++(this->*counter);
    // The destructor reads this count to know whether a loading notice is still up.
    ++loadingPages_;
    QPointer<ZQLocationViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self, request, counter, target, shown](const QVariant& result) {
            HudToast::hideHUD();
            if (self)
                --self->loadingPages_;
            // QPointer offers no access through a member pointer, hence the plain pointer from
            // data().
            if (!self || request != self.data()->*counter)
                return;
            const Places places = placesOf(result);
            if (places.isEmpty()) {
                (self.data()->*target).clear();
                self->tableView()->reloadData();
                self->setTableViewEmptyStyle();
                return;
            }
            self->setEmptyViewHidden(true);
            // The list is replaced before selectFirstOf reloads the table, or the rows would be
            // drawn from the old places.
            self.data()->*target = places;
            self->setFooterFromPage(places.size());
            self->selectFirstOf(places);
            if (shown)
                shown(self, places);
        },
        [self](const std::optional<Error>&) {
            HudToast::hideHUD();
            if (!self)
                return;
            --self->loadingPages_;
            self->setTableViewEmptyStyle();
        },
        this);
}

void ZQLocationViewController::footerRefreshing()
{
    // Fixed at the moment of the pull: the user may change the tab before the reply comes, and the
    // page must still go to the list it was asked for.
    const bool keyword = isKeywordSearch_;
    std::shared_ptr<ZQLBSListParam> param;
    if (keyword) {
        ++systemPage_;
        param = keywordParam(address, systemPage_);
    } else {
        ++suroundPage_;
        param = markerParam(suroundPage_);
    }
    // Pages carry no number of their own; they remember which first page they continue. If the
    // counter was 2 at the pull and a new search has made it 3, the page is dropped.
    const quint64 firstPage = keyword ? keywordRequest_ : surroundRequest_;
    QPointer<ZQLocationViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self, keyword, firstPage](const QVariant& result) {
            // A page of a list that has been reloaded since does not belong to it.
            if (!self || firstPage != (keyword ? self->keywordRequest_ : self->surroundRequest_))
                return;
            // The new page is added behind the places already there, so the selected row keeps its
            // index.
            const Places places = placesOf(result);
            self->setFooterFromPage(places.size());
            (keyword ? self->keywordPositionArray_ : self->positionArray_).append(places);
            self->tableView()->reloadData();
        },
        [self, keyword](const std::optional<Error>&) {
            HudToast::hideHUD();
            if (!self)
                return;
            // The same page is asked again by the next pull.
            if (keyword)
                --self->systemPage_;
            else
                --self->suroundPage_;
            if (RefreshFooter* footer = self->tableView()->refreshFooter(); footer && footer->isRefreshing())
                footer->endRefreshing();
        },
        this);
}

// --- Rows -----------------------------------------------------------------------------

int ZQLocationViewController::numberOfRowsInSection(UITableView*, int) { return int(shownList().size()); }

double ZQLocationViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQLocationViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // The check mark is made once for each cell and found again by its tag when the cell is
    // reused.
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, kCellId);
        const UIImage check = UIImage::imageNamed(QStringLiteral("pic_img_11"));
        auto* mark = new UIButton(UIButton::ButtonType::Custom);
        mark->setImage(check, UIControl::StateNormal);
        const QSizeF size = check.size();
        // Set from the right edge: in a table 375 wide an image of 20 starts at 345. The height is
        // centred within the row.
        mark->setFrame(QRectF(table->bounds().width() - kCheckRight - size.width(), (kRowHeight - size.height()) / 2,
                              size.width(), size.height()));
        mark->setTag(kCheckTag);
        // Without this a tap on the mark would end at the button and not select the row.
        mark->setUserInteractionEnabled(false);
        cell->contentView()->addSubview(mark);
    }
    // value() gives null for a row outside the list, and the texts then stay empty.
    const auto place = shownList().value(indexPath.row);
    cell->textLabel()->setFont(Style::systemFont(15));
    cell->textLabel()->setTextColor(Style::rgba(77, 77, 77));
    cell->detailTextLabel()->setFont(Style::systemFont(13));
    cell->detailTextLabel()->setTextColor(Style::rgba(153, 153, 153));
    cell->textLabel()->setText(place ? place->AddrName() : QString());
    // A place without an address repeats its name in the second line.
    cell->detailTextLabel()->setText(place ? (place->Address().isEmpty() ? place->AddrName() : place->Address())
                                           : QString());
    // A reused cell may still show the mark of its former row. willDisplayCell shows it again on
    // the selected place.
    if (UIView* mark = cell->viewWithTag(kCheckTag))
        mark->setHidden(true);
    return cell;
}

void ZQLocationViewController::willDisplayCell(UITableView* table, UITableViewCell* cell, const IndexPath& indexPath)
{
    ZQListViewController::willDisplayCell(table, cell, indexPath);
    const auto place = shownList().value(indexPath.row);
    const auto& chosen = selectedLBSModel_;
    // Both texts must be there to tell two places apart.
    const bool same = place && chosen && !place->AddrName().isEmpty() && !place->Address().isEmpty() &&
                      place->AddrName() == chosen->AddrName() && place->Address() == chosen->Address();
    if (UIView* mark = cell->viewWithTag(kCheckTag))
        mark->setHidden(!same);
}

void ZQLocationViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const auto place = shownList().value(indexPath.row);
    if (!place)
        return;
    // The old mark goes before the new one is set. For a second tap on the same row the reverse
    // order would leave it without a mark.
    if (selectedPath_)
        if (UITableViewCell* old = table->cellForRowAtIndexPath(*selectedPath_))
            if (UIView* mark = old->viewWithTag(kCheckTag))
                mark->setHidden(true);
    setSelected(place);
    if (UITableViewCell* chosen = table->cellForRowAtIndexPath(indexPath))
        if (UIView* mark = chosen->viewWithTag(kCheckTag))
            mark->setHidden(false);
    selectedPath_ = indexPath;
    setMapLocationWithLocation(place);
}

void ZQLocationViewController::setMapLocationWithLocation(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    // A move that follows a choice in the list leaves the list alone.
    upDateList_ = false;
    // The end of this move finds the flag lowered and only raises it again for the next one.
    if (contentView_ && place)
        contentView_->centerOn({place->Lat().toDouble(), place->Lng().toDouble()}, true);
}

// --- Search -----------------------------------------------------------------------------

void ZQLocationViewController::searchItem()
{
    UINavigationController* navigation = navigationController();
    if (!searchView_ || !navigation)
        return;
    UIView* bar = navigation->navigationBar();
    // The width is taken from the bar on each opening, since it may differ from the one the
    // overlay was built with.
    searchView_->setFrame(QRectF(0, 5, bar->bounds().width(), searchView_->frame().height()));
    bar->addSubview(searchView_);
    searchView_->show();
    if (searchBar_)
        searchBar_->becomeFirstResponder();
}

// Beyond the cancel button this serves map moves, tab changes and leaving the screen, so it must
// do no harm when no search is open.
void ZQLocationViewController::cancelBtnClick()
{
    if (searchBar_) {
        searchBar_->resignFirstResponder();
        searchBar_->setText(QString());
    }
    hideSearchView();
}

void ZQLocationViewController::hideSearchView()
{
    if (!searchView_ || searchView_->isHidden())
        return;
    searchView_->removeFromSuperview();
    // Kept for the next search, out of sight.
    searchView_->setParent(view());
    searchView_->hide();
}

bool ZQLocationViewController::textFieldShouldBeginEditing(UITextField*) { return true; }

bool ZQLocationViewController::textFieldShouldReturn(UITextField* textField)
{
    // Return on an empty field only closes the search and keeps the list. Otherwise the table is
    // switched to the keyword list before the request goes out.
    if (!textField->text().isEmpty()) {
        isKeywordSearch_ = true;
        tableView()->reloadData();
        getKeyWordList();
    }
    textField->resignFirstResponder();
    // The overlay goes but the text stays in the field; cancelBtnClick is what clears it.
    hideSearchView();
    return true;
}

// --- Confirming -------------------------------------------------------------------------

void ZQLocationViewController::confirmItem()
{
    // Both the bar button and the callout end here.
    if (!selectedLBSModel_)
        return;
    QPointer<ZQLocationViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("是否覆盖已填写的详细地址信息？"), QStringLiteral("仅设定坐标"),
                               {QStringLiteral("覆盖")}, [self](int index) {
                                   // Index 0 is the button that sets only the coordinate, index 1
                                   // the one that overwrites the address too.
                                   if (self)
                                       self->hand(index == 0);
                               });
}

void ZQLocationViewController::hand(bool coordinateOnly)
{
    // Checked again because the answer to the question comes later: the place handed over is the
    // one selected by then.
    if (!selectedLBSModel_)
        return;
    // A copy, so the place in the list keeps its texts.
    auto place = ZQRecordMapper::recordFromKeyValues<ZQLBSLocationModel>(ZQRecordMapper::keyValues(*selectedLBSModel_));
    if (!place)
        return;
    // Without its texts the place carries the coordinate but no address to put over the one
    // already filled in.
    if (coordinateOnly) {
        place->setAddress(QString());
        place->setAddrName(QString());
    }
    if (ZQLocationViewControllerDelegate* d = delegate())
        d->didSelectionLocation(place);
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void ZQLocationViewController::addBtnClicked()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* screen = new ZQAddLocationViewController;
    screen->setCanNotSlideToPop(true);
    navigation->pushViewController(screen, true);
}

// --- Operations on locationModel ----------------------------------------------------------

std::shared_ptr<ZQLBSLocationModel> ZQLocationViewController::placeOfModelRow(const IndexPath& indexPath) const
{
    // Row 0 of the first tab is the "add" row, so its places start at row 1.
    const int index = isKeywordSearch_ ? indexPath.row - 1 : indexPath.row;
    // In the first tab row 1 stands for place 0, and row 0 gives index -1, for which value()
    // returns null. In the second tab row and index are the same.
    return shownList().value(index);
}

void ZQLocationViewController::updateLocationModel(const IndexPath& indexPath)
{
    if (isKeywordSearch_ && indexPath.row == 0) {
        locationModel_.reset();
        addBtnClicked();
    } else if (delegate()) {
        const auto place = placeOfModelRow(indexPath);
        // A row that is not there changes nothing.
        if (!place)
            return;
        // The zoom level is written into the record that the list holds too, not into a copy.
        if (MapView* map = mapView())
            place->setZoomLevel(float(map->zoomLevel()));
        locationModel_ = place;
    }
    if (locationModel_) {
        if (MapView* map = mapView()) {
            // This move is the screen's own: the map reports nothing of it.
            MapViewDelegate* mapDelegate = map->delegate();
            map->setDelegate(nullptr);
            if (contentView_)
                contentView_->centerOn({locationModel_->Lat().toDouble(), locationModel_->Lng().toDouble()}, false);
            map->setDelegate(mapDelegate);
        }
    }
    if (isKeywordSearch_) {
        // From here on both tabs hold the same places, until a nearby search replaces the second
        // list.
        positionArray_ = keywordPositionArray_;
        cancelBtnClick();
    }
    if (searchBar_)
        searchBar_->setFrame(QRectF(searchBar_->frame().x(), searchBar_->frame().y(),
                                    view()->bounds().width() - 80, searchBar_->frame().height()));
    QPointer<ZQLocationViewController> self(this);
    // Takes the place of the confirm and search buttons; its tap goes to selectLocation and asks
    // no question about the address.
    navigationItem()->setRightBarButtonItem(new UIBarButtonItem(QStringLiteral("确定"),
                                                                UIBarButtonItem::ItemStyle::Plain, this, [self] {
                                                                    if (self)
                                                                        self->selectLocation();
                                                                }));
}

void ZQLocationViewController::selectLocation()
{
    if (ZQLocationViewControllerDelegate* d = delegate())
        d->didSelectionLocation(locationModel_);
    popViewControllerAnimated(true);
}

bool ZQLocationViewController::isEqualLoaction(const std::shared_ptr<ZQLBSLocationModel>& place) const
{
    if (!place || !locationModel_)
        return false;
    // Coordinates are compared as numbers, so "30.10" and "30.1" are equal, while the texts must
    // match exactly. With either place null the answer is false.
    return place->Lat().toDouble() == locationModel_->Lat().toDouble() &&
           place->Lng().toDouble() == locationModel_->Lng().toDouble() &&
           place->Address() == locationModel_->Address() && place->AddrName() == locationModel_->AddrName();
}

bool ZQLocationViewController::isSelectedLocation(const IndexPath& indexPath)
{
    // Asking about the "add" row is more than a question: it also drops the place chosen so far.
    if (isKeywordSearch_ && indexPath.row == 0) {
        locationModel_.reset();
        return false;
    }
    return delegate() && isEqualLoaction(placeOfModelRow(indexPath));
}
