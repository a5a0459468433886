/*
 * Shows a deal's payments as a paged table above a totals bar. A header refresh, a scroll to the
 * top or a posted notification asks for the first page, and the footer asks for the one after the
 * last shown. Both ways pass through requestPage and come back in applyPage, which replaces or
 * extends the data array that the row methods read. pages_ carries the paging state between
 * requests and replies. The totals bar has to be built before the refresh header is installed,
 * because replies write into its labels.
 */
#include "deals/ZQPaymentListViewController.h"

#include "deals/ZQCreateRefundViewController.h"
#include "deals/ZQPaymentRequest.h"
#include "deals/ZQRefundListTableViewCell.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQPaymentModel.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kPaymentListRegistration(
    QString::fromLatin1(ZQPaymentListViewController::kResourceName),
    []() -> UIViewController* { return new ZQPaymentListViewController; });

// Has to match the name posted after a payment is deleted, or this list would keep showing the
// deleted row.
const QString kRefreshPaymentList = QStringLiteral("refreshPaymentList");
constexpr double kLastLineX = 15;
constexpr double kLastLineY = 64;
constexpr double kCaptionSize = 12;
constexpr double kFigureSize = 15;

} // namespace

ZQPaymentListViewController::ZQPaymentListViewController(QObject* parent) : ZQListViewController(parent)
{
    // The screen sets its own back button.
    setLeftBarButtonItemType(2);
}

ZQPaymentListViewController::~ZQPaymentListViewController()
{
    // The observer block holds a bare this pointer, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQPaymentListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // The row methods dereference dataArray() without a null check, so an empty list stands in
    // until the first page arrives.
    setDataArray(std::make_shared<QVariantList>());
    navigationItem()->setTitle(QStringLiteral("回款金额"));
    panel_ = PaymentScreens::addPanel(this);
    UITableView* table = tableView();
    panel_->addSubview(table);
    // Leaves the bottom 50 points of the panel to the totals bar. With a panel 500 high the table
    // covers 0 to 450 and the bar 450 to 500.
    table->setFrame(QRectF(0, 0, panel_->frame().width(), PaymentScreens::panelHeight() - kTotalsHeight));
    table->setBackgroundColor(Style::clearColor());
    table->setSeparatorColor(Style::clearColor());
    hideExtraCellLineForTableView(table);
    // showEmptyState puts this view into the table's background and takes it out again, so the
    // same instance must outlast its removal.
    if (ZQNothingView* nothing = iNothingView())
        nothing->setKeptByOwner(true);
    // Comes before the header is installed: applyPage sets the text of the two figure labels
    // without checking that they exist.
    buildTotalsBar(panel_);
    // The footer first: installing the header starts the first load.
    setNeedFooterRefresh(true);
    setNeedHeaderRefresh(true);
    // The button blocks check this guarded pointer, so a tap delivered after the screen is
    // destroyed does nothing.
    QPointer<ZQPaymentListViewController> self(this);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_nn"), QStringLiteral("nav_img_1_h"), [self] {
        if (self)
            self->clickBack();
    });
    setRightBarItemWithImageName(QStringLiteral("nav_107_n"), QStringLiteral("nav_107_h"), [self] {
        if (self)
            self->createRefund();
    });
    if (UIBarButtonItem* add = navigationItem()->rightBarButtonItem(); add && add->customView())
        add->customView()->setTag(kAddItemTag);
    // A post from elsewhere, such as after a deletion, reloads from page 1, because later pages
    // would have shifted by a row.
    NotificationCenter::defaultCenter().addObserver(this, kRefreshPaymentList,
                                                    [this](const Notification&) { headerRefreshing(); });
}

void ZQPaymentListViewController::buildTotalsBar(UIView* panel)
{
    const double width = panel->frame().width();
    auto* bar = new UIView(QRectF(0, PaymentScreens::panelHeight() - kTotalsHeight, width, kTotalsHeight));
    bar->setBackgroundColor(Style::whiteColor());
    bar->setBorderWidth(1);
    bar->setBorderColor(Style::colorFromHex(QStringLiteral("#e8e8e8")));
    const double half = width / 2;
    const auto caption = [bar](const QString& text, double x, double w) {
        auto* label = new UILabel(QRectF(x, 6, w, 16));
        label->setText(text);
        label->setFont(Style::systemFont(kCaptionSize));
        label->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
        label->setTextAlignment(NSTextAlignment::Center);
        bar->addSubview(label);
    };
    // Unlike the captions, whose text is fixed, the figure labels are returned so that applyPage
    // can fill them later.
    const auto figure = [bar](double x, double w) {
        auto* label = new UILabel(QRectF(x, 23, w, 20));
        label->setFont(Style::systemFont(kFigureSize));
        label->setTextColor(Style::themeColor());
        label->setTextAlignment(NSTextAlignment::Center);
        bar->addSubview(label);
        return label;
    };
    caption(QStringLiteral("生意金额"), 0, half);
    caption(QStringLiteral("已回款"), half, half);
    h_totalMoney_ = figure(0, half);
    h_paymentMoney_ = figure(half, half);
    // Half a point wide and 30 high (50 - 20), which leaves a gap of 10 above and below.
    auto* divider = new UIView(QRectF(half, 10, 0.5, kTotalsHeight - 20));
    divider->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e8e8e8")));
    bar->addSubview(divider);
    panel->addSubview(bar);
    h_bottomView_ = bar;
}

void ZQPaymentListViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // Paired with leaveClearBar in viewWillDisappear; keep the two calls together when changing
    // either.
    PaymentScreens::enterClearBar(this);
}

void ZQPaymentListViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    PaymentScreens::leaveClearBar(this);
}

// --- Pages ---------------------------------------------------------------------

void ZQPaymentListViewController::headerRefreshing() { requestPage(1); }

void ZQPaymentListViewController::footerRefreshing()
{
    // A page asked while the first is reloading would follow the old list.
    if (!PaymentScreens::holdFooterWhileReloading(this, pages_))
        requestPaymentList();
}

// With page 2 shown this asks for page 3. Before any page has arrived the stored number is 0, so
// it asks for page 1.
void ZQPaymentListViewController::requestPaymentList() { requestPage(pages_.page + 1); }

void ZQPaymentListViewController::requestPage(qint64 number)
{
    auto param = std::make_shared<ZQListParamsModel>();
    param->setOpportunityID(opportunityID_);
    PaymentScreens::fillPage(*param, pages_, number);
    // The success block captures the number it was sent with, so applyPage knows which page a
    // reply belongs to without relying on the state of pages_ at that time.
    auto handlers = PaymentScreens::pageHandlers(this, &pages_, number,
                                                 [this, number](const QVariant& result) { applyPage(number, result); });
    ZQPaymentRequest::getPaymentLis(param, std::move(handlers.success), std::move(handlers.failure), this);
}

void ZQPaymentListViewController::applyPage(qint64 number, const QVariant& result)
{
    // Comes before the reply is examined, so the refresh ends even when the result can't be used.
    endRefresh();
    const auto reply = recordCast<ZQListResultModel>(result);
    // A result of another type leaves rows and totals as they were; only pages_ is told of the
    // failure.
    if (!reply) {
        pages_.failed();
        return;
    }
    pages_.arrived(number, reply->timestamp());
    // Page 1 starts a fresh list and so drops all older rows, while later pages append to the
    // current one. With 25 rows loaded, a page 2 of 10 rows makes 35.
    auto rows = number == 1 ? std::make_shared<QVariantList>() : dataArray();
    // The totals are taken from the first page only; later pages leave them untouched.
    if (number == 1) {
        h_totalMoney_->setText(reply->amountDisplay());
        h_paymentMoney_->setText(reply->paymentAmountDisplay());
    }
    for (const auto& payment : recordsOf<ZQAddPaymentResultDataModel>(reply->list()))
        rows->append(recordVariant(payment));
    // Must precede reloadData, since the row count and the cells are read from dataArray().
    setDataArray(rows);
    tableView()->reloadData();
    showEmptyState(rows->isEmpty());
    PaymentScreens::showFooterState(tableView(), reply->count());
}

// An empty list shows the empty view and hides the totals bar; the next load that has rows
// reverses both.
void ZQPaymentListViewController::showEmptyState(bool empty)
{
    UITableView* table = tableView();
    table->setBackgroundView(empty ? iNothingView() : nullptr);
    if (h_bottomView_)
        h_bottomView_->setHidden(empty);
}

void ZQPaymentListViewController::scrollViewDidScrollToTop(UIScrollView*)
{
    RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr;
    // An idle header is started so that the reload shows in it. With no header, or one already
    // refreshing, the first page is requested directly.
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

// --- Actions -------------------------------------------------------------------

void ZQPaymentListViewController::createRefund()
{
    UINavigationController* navigation = navigationController();
    auto* form = ResourceRegistry::shared().make<ZQCreateRefundViewController>();
    if (!navigation || !form)
        return;
    form->refund = 0;
    form->opportunityID = opportunityID_;
    form->OpportunityModel = OpportunityModel_;
    QPointer<ZQPaymentListViewController> self(this);
    // The form hands a refund value back with the payment. Only 0, the value set above, reloads
    // the list; other values leave it alone.
    form->returnPaymentInfo([self](const std::shared_ptr<ZQAddPaymentResultDataModel>&, quint64 refund) {
        if (self && refund == 0)
            self->headerRefreshing();
    });
    navigation->pushViewController(form, true);
}

void ZQPaymentListViewController::clickBack()
{
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

// --- Rows ----------------------------------------------------------------------

int ZQPaymentListViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()); }

double ZQPaymentListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQPaymentListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    ZQRefundListTableViewCell* cell = ZQRefundListTableViewCell::load();
    const auto rows = dataArray();
    // A row outside the data still gets a cell, only an unfilled one, because the table needs
    // something to show.
    if (indexPath.row >= 0 && indexPath.row < rows->size())
        cell->handleData(recordCast<ZQAddPaymentResultDataModel>(rows->at(indexPath.row)));
    // Only the last row gets this line: with 25 rows that is row 24. At y 64 it sits on the bottom
    // point of a row 65 high.
    if (indexPath.row + 1 == rows->size())
        addLineForCell(cell, kLastLineX, kLastLineY);
    return cell;
}

void ZQPaymentListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Done before the range check, so the highlight goes away even when no detail opens.
    table->deselectRowAtIndexPath(indexPath, false);
    const auto rows = dataArray();
    if (indexPath.row < 0 || indexPath.row >= rows->size())
        return;
    // A deletion reaches this list through "refreshPaymentList".
    PaymentScreens::openDetail(this, recordCast<ZQAddPaymentResultDataModel>(rows->at(indexPath.row)),
                               [](const std::shared_ptr<ZQAddPaymentResultDataModel>&) {});
}
