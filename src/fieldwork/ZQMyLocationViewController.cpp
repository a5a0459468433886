/*
 * Lets the user choose a place to attach: none, the one already attached or one near the current
 * position. sendwithCurrentLocation stores the inputs, viewDidLoad lists the attached place and
 * starts the shared location service, and the first fix triggers requestPlaces, which appends its
 * reply to the same list. Row 0 of the table stands for no location and row n for list entry n -
 * 1. A tap passes the chosen place to selectLocationBlock and pops the screen.
 */
#include "fieldwork/ZQMyLocationViewController.h"

#include "foundation/Dispatch.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/PlaceRows.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQMapTool.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "sdk/MapGeometry.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QApplication>

namespace {

constexpr double kMarkRightMargin = 30;

// The check mark: the picture's size, its right edge 30 points from the
// screen's, centred on the row.
UIButton* checkMark()
{
    const UIImage image = UIImage::imageNamed(QStringLiteral("pic_img_2"));
    auto* mark = new UIButton(UIButton::ButtonType::Custom);
    mark->setImage(image, UIControl::StateNormal);
    const double width = UIScreen::mainScreen().bounds().width();
    // With a 375 point wide screen and a 20 point wide picture, x is 375 - 30 - 20 = 325, so the
    // right edge lies at 345.
    mark->setFrame(QRectF(width - kMarkRightMargin - image.size().width(),
                          (ZQMyLocationViewController::kRowHeight - image.size().height()) / 2, image.size().width(),
                          image.size().height()));
    mark->setUserInteractionEnabled(false);
    mark->setTag(ZQMyLocationViewController::kCheckMarkTag);
    return mark;
}

UILabel* rowLabel(UIView* cell, int tag) { return qobject_cast<UILabel*>(cell->viewWithTag(tag)); }

} // namespace

ZQMyLocationViewController::ZQMyLocationViewController(QObject* parent) : ZQBaseViewController(parent)
{
    setLeftBarButtonItemType(0);
}

ZQMyLocationViewController::~ZQMyLocationViewController()
{
    // The shared service is left to whoever holds it now.
    if (locationSeverce_ && locationSeverce_->delegate() == this)
        locationSeverce_->setDelegate(nullptr);
}

// Call this before the view loads: viewDidLoad reads the current place once and may drop it. The
// block may be empty.
void ZQMyLocationViewController::sendwithCurrentLocation(const std::shared_ptr<ZQLBSLocationModel>& current,
                                                         const std::shared_ptr<ZQLBSLocationModel>& customer,
                                                         SelectLocationBlock block)
{
    currentLocation = current;
    customerLocation = customer;
    selectLocationBlock = std::move(block);
}

bool ZQMyLocationViewController::canCheckInCustomerWithLocation(const ZQLBSLocationModel* customer,
                                                                const ZQLBSLocationModel& place)
{
    // A missing customer or an unreadable customer coordinate counts as not near. The comparison
    // below is strict, so a place exactly kNearMeters away does not qualify.
    MapCoordinate at;
    if (!customer || !MapGeometry::readDegrees(customer->Lat(), &at.latitude) ||
        !MapGeometry::readDegrees(customer->Lng(), &at.longitude))
        return false;
    // The check-in's own rule.
    return ZQCheckTool::metersFrom(place.Lat(), place.Lng(), at) < ZQCheckTool::kNearMeters;
}

std::shared_ptr<ZQLBSLocationModel> ZQMyLocationViewController::placeAtRow(int row)
{
    if (row < 1)
        return nullptr;
    // Row 1 maps to entry 0. QList::value gives an invalid QVariant past the end instead of
    // asserting, so a row number that is too large does not read out of bounds.
    return recordCast<ZQLBSLocationModel>(dataArray()->value(row - 1));
}

void ZQMyLocationViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("所在位置"));
    view()->setBackgroundColor(Style::whiteColor());
    auto rows = std::make_shared<QVariantList>();
    // Keeps the rule the table relies on: currentLocation is non-null exactly when it is entry 0
    // of the list. An attached place without a latitude is therefore forgotten, or row 1 would
    // carry the check mark for a place it does not show.
    if (currentLocation && !currentLocation->Lat().isEmpty())
        rows->append(recordVariant(currentLocation));
    else
        currentLocation = nullptr;
    // The list goes in before the table gets its data source, because the row count dereferences
    // it.
    setDataArray(rows);

    auto* table = new UITableView(view()->bounds());
    table->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    view()->addSubview(table);
    tableView_ = table;
    hideExtraCellLineForTableView(table);

    locationSeverce_ = ZQMapTool::getMPKLocationService();
    if (locationSeverce_) {
        locationSeverce_->setDelegate(this);
        locationSeverce_->startUserLocationService();
    }
}

void ZQMyLocationViewController::didUpdateUserLocation(LocationService* service, const CLLocation& userLocation)
{
    // One fix is enough; the service stops with it.
    if (located_)
        return;
    // Set before the request, so that a further fix arriving before the service has stopped cannot
    // append the places twice.
    located_ = true;
    HudToast::showMessage(QStringLiteral("加载中…"), view());
    requestPlaces(userLocation);
    if (service)
        service->stopUserLocationService();
}

void ZQMyLocationViewController::didFailToLocateUserWithError(LocationService*, const Error&)
{
    // located_ stays false and the service is not stopped here, so a later fix can still fill the
    // list.
    hideWaits();
    HudToast::showError(QStringLiteral("定位出错啦~"));
}

void ZQMyLocationViewController::requestPlaces(const CLLocation& at)
{
    auto param = std::make_shared<ZQLBSListParam>();
    // The %f format writes six decimals with a point in any locale: 31.2304 goes out as 31.230400.
    param->setLat(QString::asprintf("%f", at.latitude()));
    param->setLng(QString::asprintf("%f", at.longitude()));
    // The reply may come after the screen was popped and destroyed; the QPointer is null then and
    // both callbacks do nothing.
    QPointer<ZQMyLocationViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            const auto reply = recordCast<ZQLBSListResult>(result);
            const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
            const std::shared_ptr<QVariantList> rows = self->dataArray();
            // With A attached and a reply of A, B, C, the list ends as A, B, C in rows 1 to 3.
            for (const QVariant& value : list) {
                const auto place = recordCast<ZQLBSLocationModel>(value);
                if (!place)
                    continue;
                // The attached place is listed once, first.
                if (self->currentLocation && place->AddrName() == self->currentLocation->AddrName())
                    continue;
                rows->append(value);
            }
            if (self->tableView_)
                self->tableView_->reloadData();
            self->hideWaits();
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->hideWaits();
        },
        this);
}

void ZQMyLocationViewController::hideWaits()
{
    if (isViewLoaded())
        ProgressHUD::hideAllHUDsForView(view(), true);
}

int ZQMyLocationViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()) + 1; }

double ZQMyLocationViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQMyLocationViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const bool hasCurrent = currentLocation != nullptr;
    if (indexPath.row == 0) {
        const QString identifier = QStringLiteral("NoLocationCell");
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
            cell->textLabel()->setText(QString::fromUtf8(kNoLocationText));
            cell->textLabel()->setFont(Style::systemFont(14));
            cell->contentView()->addSubview(checkMark());
        }
        if (UIView* mark = cell->viewWithTag(kCheckMarkTag))
            mark->setHidden(hasCurrent);
        return cell;
    }
    const QString identifier = QStringLiteral("LocationCell");
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, identifier);
        UIButton* mark = checkMark();
        // The labels start at 15 and end where the mark begins: with its left edge at 325 the
        // width is 310.
        const double width = mark->frame().left() - 15;
        auto* name = new UILabel(QRectF(15, 9, width, 20));
        name->setTag(kNameLabelTag);
        name->setFont(Style::systemFont(15));
        name->setTextColor(QColor(77, 77, 77));
        auto* address = new UILabel(QRectF(15, 28, width, 20));
        address->setTag(kAddressLabelTag);
        address->setFont(Style::systemFont(13));
        address->setTextColor(QColor(153, 153, 153));
        cell->contentView()->addSubview(name);
        cell->contentView()->addSubview(address);
        cell->contentView()->addSubview(mark);
    }
    const std::shared_ptr<ZQLBSLocationModel> place = placeAtRow(indexPath.row);
    // Both texts are written on every call, even as empty strings, because a reused cell still
    // holds those of its last row.
    if (UILabel* name = rowLabel(cell, kNameLabelTag))
        name->setText(place ? place->AddrName() : QString());
    if (UILabel* address = rowLabel(cell, kAddressLabelTag))
        address->setText(place ? place->Address() : QString());
    // Row 1 is the attached place only if there is one; otherwise it is a search result and row 0
    // has the mark.
    if (UIView* mark = cell->viewWithTag(kCheckMarkTag))
        mark->setHidden(!(hasCurrent && indexPath.row == 1));
    return cell;
}

void ZQMyLocationViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
        PlaceRows::flashChosenRow(table, indexPath, rowLabel(cell, kNameLabelTag), rowLabel(cell, kAddressLabelTag));

    std::shared_ptr<ZQLBSLocationModel> chosen;
    if (indexPath.row == 0) {
        // Choosing no location still hands over a record, with a name but no coordinates set here,
        // so the block does not receive null.
        chosen = std::make_shared<ZQLBSLocationModel>();
        chosen->setAddrName(QString::fromUtf8(kNoLocationText));
        chosen->setInCustomerLocation(false);
    } else {
        chosen = placeAtRow(indexPath.row);
        if (!chosen)
            return;
        chosen->setInCustomerLocation(canCheckInCustomerWithLocation(customerLocation.get(), *chosen));
    }
    // The block may destroy this screen, so self is tested before navigationController() is called
    // on it.
    QPointer<ZQMyLocationViewController> self(this);
    if (selectLocationBlock)
        selectLocationBlock(chosen);
    if (self && navigationController())
        navigationController()->popViewController(true);
}
