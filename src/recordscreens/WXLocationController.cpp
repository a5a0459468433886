/*
 * Locates the device and lists the places around it in a table. Each appearance starts the
 * location service; a position update replaces the PoiSearch, and its result replaces
 * positionArray and reloads the table. The service is created in viewDidLoad, so the view must be
 * loaded before viewWillAppear uses it. Both helpers report through delegates pointing at this
 * screen, which are detached when it disappears and again when it is destroyed.
 */
#include "recordscreens/WXLocationController.h"

#include "foundation/DebugLog.h"
#include "kits/location/PlaceRows.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

WXLocationController::WXLocationController(QObject* parent) : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(0);
}

WXLocationController::~WXLocationController()
{
    // The service is null if the view was never loaded. Detaching is repeated here because the
    // screen can be destroyed without having disappeared first, and neither helper may keep a
    // pointer to it.
    if (locationService_) {
        locationService_->setDelegate(nullptr);
        locationService_->stopUserLocationService();
    }
    if (searcher_)
        searcher_->setDelegate(nullptr);
}

void WXLocationController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    const QRectF frame = view()->frame();
    auto* table = new UITableView(QRectF(0, 0, frame.width(), frame.height()));
    table->setBackgroundColor(Style::clearColor());
    table->setDelegate(this);
    table->setDataSource(this);
    view()->addSubview(table);
    mainTable_ = table;
    setTitle(QStringLiteral("所在位置"));
    locationService_ = std::make_unique<LocationService>();
}

void WXLocationController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // viewWillDisappear cleared the delegate, so it is set again on each appearance, and before
    // the start so that an early update already has a receiver.
    locationService_->setDelegate(this);
    locationService_->startUserLocationService();
}

void WXLocationController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // A result that comes after leaving is not delivered.
    locationService_->setDelegate(nullptr);
    if (searcher_)
        searcher_->setDelegate(nullptr);
    locationService_->stopUserLocationService();
}

void WXLocationController::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    ZQLog(QStringLiteral("%1-%2").arg(QString::number(userLocation.latitude(), 'f', 6),
                                      QString::number(userLocation.longitude(), 'f', 6)));
    // Each update gets a new searcher. deleteLater leaves the old one alive until the event loop
    // runs, so a call still inside it can return.
    if (searcher_)
        searcher_->deleteLater();
    auto* searcher = new PoiSearch(this);
    searcher->setDelegate(this);
    searcher_ = searcher;
    NearbySearchOption option;
    option.pageIndex = kPageIndex;
    option.pageCapacity = kPageCapacity;
    option.location = {userLocation.latitude(), userLocation.longitude()};
    option.keyword = QString();
    // One accepted search per update; a refused one waits for the next fix.
    if (searcher->poiSearchNearBy(option) && service)
        service->stopUserLocationService();
}

void WXLocationController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    ZQLog(QStringLiteral("定位失败"));
}

void WXLocationController::onGetPoiResult(PoiSearch*, const PoiResult& result, int error)
{
    // A failed search keeps the rows of the last good one instead of emptying the table.
    if (error != PoiSearch::NoError)
        return;
    positionArray = result.poiInfoList;
    if (mainTable_)
        mainTable_->reloadData();
}

int WXLocationController::numberOfRowsInSection(UITableView*, int) { return int(positionArray.size()); }

double WXLocationController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* WXLocationController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("cellIdentifier");
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, identifier);
        cell->setAccessoryType(UITableViewCell::AccessoryType::None);
    }
    // value() gives a default place when the row is past the end, so an index that outlived a
    // reload shows a default entry instead of reading out of range. Both texts are set on each
    // call because a reused cell still carries those of its earlier row.
    const GeoPoiInfo place = positionArray.value(indexPath.row);
    cell->textLabel()->setText(place.name);
    cell->textLabel()->setFont(Style::systemFont(14));
    cell->detailTextLabel()->setText(place.address);
    cell->detailTextLabel()->setFont(Style::systemFont(12));
    return cell;
}

void WXLocationController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // The flash works on the cell's own labels, so a row that has no cell at the moment is left
    // alone.
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    PlaceRows::flashChosenRow(table, indexPath, cell->textLabel(), cell->detailTextLabel());
}
