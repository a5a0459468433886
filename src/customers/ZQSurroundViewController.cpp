/*
 * Lists places around a coordinate page by page and starts two actions from a row. viewDidLoad
 * asks for the first page and a footer pull for the next; getSurroundData sends currentPage, and
 * its reply extends positionArray, moves the page on and reloads the table. Rows are read from
 * positionArray by index, so a change to the array needs a reload. A button tap hands over the
 * row, and the click methods take the place from it. myLocationAnnotation should be set before the
 * view loads, since the first request goes out then.
 */
#include "customers/ZQSurroundViewController.h"

#include "customers/ZQCustomerViewController.h"
#include "customers/ZQRoundTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/FieldworkRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

constexpr double kRowHeight = 48;

// The row holding `view`: up the superviews to the place's row.
ZQRoundTableViewCell* rowOf(UIView* view)
{
    // The search starts at the view itself, so it accepts a row as well as anything inside one. A
    // null view, or one outside a row, gives null.
    for (UIView* at = view; at; at = at->superview())
        if (auto* cell = qobject_cast<ZQRoundTableViewCell*>(at))
            return cell;
    return nullptr;
}

} // namespace

ZQSurroundViewController::ZQSurroundViewController(QObject* parent) : ZQListViewController(parent)
{
    setLeftBarButtonItemType(0);
}

ZQSurroundViewController::~ZQSurroundViewController() = default;

ZQCheckTool* ZQSurroundViewController::checkTool()
{
    // Made on first use and kept for later taps. The guarded pointer turns null if the tool is
    // destroyed, and the next call then makes a new one.
    if (!checkTool_)
        checkTool_ = new ZQCheckTool(this);
    return checkTool_.data();
}

void ZQSurroundViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    currentPage = 1;
    uiConfig();
    setNeedFooterRefresh(true);
    getSurroundData();
}

void ZQSurroundViewController::uiConfig()
{
    view()->setBackgroundColor(Style::whiteColor());
    setTitle(QStringLiteral("附近位置"));
    hideExtraCellLineForTableView(tableView());
}

void ZQSurroundViewController::footerRefreshing() { getSurroundData(); }

void ZQSurroundViewController::getSurroundData()
{
    auto param = std::make_shared<ZQLBSListParam>();
    const MapCoordinate at = myLocationAnnotation ? myLocationAnnotation->coordinate : MapCoordinate{};
    // Writes six decimals: 30.25 is sent as "30.250000".
    param->setLat(QString::asprintf("%f", at.latitude));
    param->setLng(QString::asprintf("%f", at.longitude));
    param->setPage(QString::number(currentPage));
    HudToast::showMessage(QStringLiteral("加载中..."));
    // The reply can arrive after the screen is gone, so the callbacks hold a guarded pointer and
    // test it before touching the list.
    QPointer<ZQSurroundViewController> self(this);
    ZQCRMTool::getTarnLBSListWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            const auto reply = recordCast<ZQLBSListResult>(result);
            // A reply of another type or without a list counts as an empty page, which also ends
            // the paging below.
            const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
            self->positionArray.append(list);
            // Moves on only after a success, so a failure leaves the same page number for the next
            // request. After pages of 20 and 7 places the array holds 27 and currentPage is 3.
            ++self->currentPage;
            UITableView* table = self->tableView();
            table->reloadData();
            if (RefreshFooter* footer = table->refreshFooter()) {
                footer->endRefreshing();
                // A last page of exactly 20 does not end the paging; it takes one more request,
                // answered with 0 places, to find the end.
                if (list.size() < kPageSize)
                    footer->noticeNoMoreData();
            }
        },
        [self](const std::optional<Error>&) {
            // Comes before the test of self because the message has to go even when the screen no
            // longer exists.
            HudToast::hideHUD();
            if (self)
                if (RefreshFooter* footer = self->tableView()->refreshFooter())
                    footer->endRefreshing();
        },
        this);
}

int ZQSurroundViewController::numberOfRowsInSection(UITableView*, int) { return int(positionArray.size()); }

double ZQSurroundViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQSurroundViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQRoundTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQRoundTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new ZQRoundTableViewCell;
        QPointer<ZQRoundTableViewCell> guarded(cell);
        // Targets are added only when a row is created; adding them on reuse would run the action
        // several times per tap. They capture the row, not the place, so a tap uses the place
        // shown at that moment.
        cell->createButton()->addTarget(this, [this, guarded] { createBtnClicked(guarded.data()); },
                                        UIControl::TouchUpInside);
        cell->signButton()->addTarget(this, [this, guarded] { signBtnClicked(guarded.data()); },
                                      UIControl::TouchUpInside);
    }
    cell->showPlace(recordCast<ZQLBSLocationModel>(positionArray.value(indexPath.row)));
    return cell;
}

void ZQSurroundViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
}

void ZQSurroundViewController::createBtnClicked(UIView* button)
{
    ZQRoundTableViewCell* row = rowOf(button);
    UINavigationController* navigation = navigationController();
    // Checked before the form is made, so none is created without a place to fill it or a
    // navigation controller to push it on.
    if (!row || !row->locationModel || !navigation)
        return;
    auto* form = new ZQCustomerViewController;
    form->setCanNotSlideToPop(true);
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    // Only the address and the coordinates are carried over; the place's name is not put into the
    // new customer.
    customer->setAddress(row->locationModel->Address());
    customer->setLat(row->locationModel->Lat());
    customer->setLng(row->locationModel->Lng());
    form->setShowMode(0, customer, nullptr);
    navigation->pushViewController(form, true);
}

void ZQSurroundViewController::signBtnClicked(UIView* button)
{
    ZQRoundTableViewCell* row = rowOf(button);
    if (!row || !row->locationModel)
        return;
    auto place = std::make_shared<ZQCustomerModel>();
    place->setName(row->locationModel->AddrName());
    place->setAddress(row->locationModel->Address());
    place->setLat(row->locationModel->Lat());
    place->setLng(row->locationModel->Lng());
    ZQCheckTool* tool = checkTool();
    // While a check is running a further tap is dropped, which keeps customerModel from being
    // replaced under the running check.
    if (tool->isChecking())
        return;
    tool->customerModel = place;
    QPointer<ZQSurroundViewController> self(this);
    tool->checkCompleteSuccess([self] {
        // By the time the check succeeds the screen may be destroyed or out of its navigation
        // stack; then no history is opened.
        if (self && self->navigationController())
            self->navigationController()->pushViewController(FieldworkRoutes::makeTraceList(), true);
    });
}
