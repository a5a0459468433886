/*
 * Shows a paged list of deals and keeps it current. A header pull or a DealSaved event asks for
 * page 1; a footer pull asks for currentPage, which holds the next page to fetch rather than the
 * last one shown. Both go through buildBusinessListIsRefresh and request to applyAnswer, which
 * replaces or extends the rows and moves the counters. latestRequest_ is shared by these requests
 * so that an older answer cannot overwrite a newer one.
 */
#include "deals/ZQCustomerBusinesViewController.h"

#include "deals/DealRows.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/Events.h"
#include "shell/UIBarButtonItemExtension.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerBusinesViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerBusinesViewController; });

} // namespace

ZQCustomerBusinesViewController::ZQCustomerBusinesViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerBusinesViewController::~ZQCustomerBusinesViewController()
{
    // The DealSaved handler set in viewDidLoad holds a bare this, so it must not be reached once
    // the screen is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQCustomerBusinesViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // Set here as well as in viewWillAppear, so a request begun while the view loads already shows
    // the waiting message.
    isShow_ = true;
    currentPage = 1;
    totalPage = 1;
    uiConfig();
    // Under the translucent bar (while shown) the rows start below it.
    DealRows::startBelowBars(tableView());
    setupHeaderRefresh(true, true);
    hideExtraCellLineForTableView(tableView());
    Events::observe<Events::DealSaved>(this, [this](const Events::DealSaved&) { refreshData({}); });
}

void ZQCustomerBusinesViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    isShow_ = true;
    // The bar belongs to the navigation controller, not to this screen, so viewWillDisappear has
    // to undo this for the next screen.
    DealRows::setBarTranslucent(navigationController(), true);
}

void ZQCustomerBusinesViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    isShow_ = false;
    DealRows::setBarTranslucent(navigationController(), false);
}

void ZQCustomerBusinesViewController::uiConfig()
{
    // Runs once from viewDidLoad, so iBusinesType must be set before the view loads; a later
    // change leaves title and button as they are.
    if (iBusinesType == 0) {
        setTitle(QStringLiteral("客户生意"));
        QPointer<ZQCustomerBusinesViewController> self(this);
        navigationItem()->setRightBarButtonItem(UIBarButtonItemExtension::itemWithTarget(
            this,
            [self] {
                if (self)
                    self->addCustomer();
            },
            QStringLiteral("nav_img_3_n"), QStringLiteral("nav_img_3_h")));
    } else {
        setTitle(QStringLiteral("相关生意"));
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

// The page counters and the timestamp change only when page 1 comes: a
// failed reload leaves them as they were.
void ZQCustomerBusinesViewController::headerRefreshing() { buildBusinessListIsRefresh(true); }

// currentPage runs one ahead: with totalPage 3 it is 4 once page 3 is in, and the next pull ends
// here without a request. Raising latestRequest_ then retires any answer still under way.
void ZQCustomerBusinesViewController::footerRefreshing()
{
    // `count` is the number of pages: the last one asked is page `count`.
    if (currentPage <= totalPage) {
        buildBusinessListIsRefresh(false);
        return;
    }
    // No page is left: the footer says so at once rather than spinning on.
    ++latestRequest_;
    endRefresh();
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter())
            footer->endRefreshingWithNoMoreData();
}

void ZQCustomerBusinesViewController::buildBusinessListIsRefresh(bool isRefresh)
{
    auto param = std::make_shared<ZQUCustomerBusinessListParamer>();
    param->setID(ID);
    param->setPage(isRefresh ? QStringLiteral("1") : QString::number(currentPage));
    // Later pages carry the timestamp that came with page 1, tying them to that first answer; a
    // refresh sends none and receives a new one.
    if (!isRefresh && !timestamp.isEmpty())
        param->setTimestamp(timestamp);
    request(param, isRefresh);
}

void ZQCustomerBusinesViewController::request(const std::shared_ptr<ZQUCustomerBusinessListParamer>& param,
                                              bool isRefresh)
{
    // On the screen's own view: it goes with the screen, also when the
    // user leaves before the answer.
    if (isShow_)
        HudToast::showMessage(QStringLiteral("加载中…"), view());
    // isRefresh is captured by value, so an answer is applied in the mode it was asked in.
    DealRows::NewestOnly handlers = DealRows::newestOnly(
        this, &latestRequest_, [this, isRefresh](const QVariant& result) { applyAnswer(result, isRefresh); });
    ZQContactRequest::getTarnAccountGetOpportunitiesWithParam(param, unsigned(iBusinesType), handlers.success,
                                                              handlers.failure, this);
}

void ZQCustomerBusinesViewController::applyAnswer(const QVariant& result, bool isRefresh)
{
    const QVariantList list = DealRows::listOf(result);
    auto rows = std::make_shared<QVariantList>();
    if (isRefresh) {
        *rows = list;
        totalPage = DealRows::countOf(result);
        timestamp = DealRows::timestampOf(result);
    } else {
        *rows = *dataArray();
        rows->append(list);
    }
    setDataArray(rows);
    endRefresh();
    if (isRefresh)
        setAllStateClear();
    else
        ++currentPage;
    // By now currentPage has moved on, which the last-page test below relies on: with a count of
    // 1, a refresh leaves it at 2, and 2 > 1 ends the footer even on a full page. The test must
    // also follow setAllStateClear, whose resetNoMoreData would wipe the end mark.
    UITableView* table = tableView();
    RefreshFooter* footer = table ? table->refreshFooter() : nullptr;
    if (table)
        table->setBackgroundView(rows->isEmpty() ? iNothingView() : nullptr);
    // A short page is the last; so is the last page the count allows.
    if (footer && (list.size() < kRowsPerPage || currentPage > totalPage))
        footer->endRefreshingWithNoMoreData();
    HudToast::hideHUDForView(view());
}

// Runs only after page 1 has come: it reopens a footer that an earlier list had closed, and points
// currentPage at page 2.
void ZQCustomerBusinesViewController::setAllStateClear()
{
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter())
            footer->resetNoMoreData();
    currentPage = 2;
}

void ZQCustomerBusinesViewController::refreshData(const Notification&) { headerRefreshing(); }

// Opens the form for a new deal, not a customer; iIdNameDic gives it the customer to start with.
void ZQCustomerBusinesViewController::addCustomer() { DealRows::pushNewDealForm(this, iIdNameDic); }

int ZQCustomerBusinesViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()); }

double ZQCustomerBusinesViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQBusinessListCell::kRowHeight;
}

UITableViewCell* ZQCustomerBusinesViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    ZQBusinessListCell* cell = ZQBusinessListCell::load();
    cell->iBusinessType = 1;
    const QVariantList& rows = *dataArray();
    if (indexPath.row >= 0 && indexPath.row < rows.size())
        cell->cellForDataSource(recordCast<ZQBuinessListModel>(rows.at(indexPath.row)));
    return cell;
}

void ZQCustomerBusinesViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QVariantList& rows = *dataArray();
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return;
    DealRows::openDeal(this, table, indexPath, recordCast<ZQBuinessListModel>(rows.at(indexPath.row)));
}
