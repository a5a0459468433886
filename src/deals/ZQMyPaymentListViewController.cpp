/*
 * Shows payments page by page, grouped under the deal they belong to. A refresh or the
 * notification asks for page 1 and the footer for the next one; both go through `requestPage`,
 * whose answer reaches `applyPage` and then `resortedData`, which extends the list in
 * `dataArray()` and reloads the table. The table callbacks read that same list through `sectionAt`
 * and `paymentAt`, so it must exist before the table asks for anything. `pages_` carries the
 * paging state between requests.
 */
#include "deals/ZQMyPaymentListViewController.h"

#include "deals/ZQMyPaymentListSectionView.h"
#include "deals/ZQPaymentRequest.h"
#include "deals/ZQRefundListTableViewCell.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQPaymentModel.h"
#include "routes/DetailRoutes.h"
#include "shell/ZQNothingView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

// Makes the screen available from the registry under its resource name, without a call from
// elsewhere.
const ResourceRegistry::ScreenRegistration kMyPaymentListRegistration(
    QString::fromLatin1(ZQMyPaymentListViewController::kResourceName),
    []() -> UIViewController* { return new ZQMyPaymentListViewController; });

const QString kRefreshMyPaymentList = QStringLiteral("refreshMyPaymentList");
constexpr double kLineX = 10;
// The row's last half point; views stand on whole points here, so the line
// starts on the point above, where it shows.
constexpr double kLineY = 64;

// Gives null for an index outside the list, so callers may pass -1: `resortedData` does so for the
// last section of an empty list. `sections` itself must not be null.
std::shared_ptr<ZQAddPaymentResultOpportunityModel> sectionAt(const std::shared_ptr<QVariantList>& sections,
                                                              qsizetype index)
{
    return index >= 0 && index < sections->size() ? recordCast<ZQAddPaymentResultOpportunityModel>(sections->at(index))
                                                  : nullptr;
}

} // namespace

ZQMyPaymentListViewController::ZQMyPaymentListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQMyPaymentListViewController::~ZQMyPaymentListViewController()
{
    // The observer's callback holds a plain `this`, so it must be gone before the screen is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQMyPaymentListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // Comes before the table and the requests, since `numberOfSectionsInTableView` and `sectionAt`
    // use the list without a null check.
    setDataArray(std::make_shared<QVariantList>());
    NotificationCenter::defaultCenter().addObserver(this, kRefreshMyPaymentList,
                                                    [this](const Notification&) { headerRefreshing(); });
    // `titleStr` and `paymentList` are read here once, so they have to be set before the view
    // loads; a later change does not reach the title.
    navigationItem()->setTitle(paymentList != 0 ? titleStr : QStringLiteral("我的回款"));
    // The bar is see-through while the list shows: the rows start below it.
    const QRectF screen = UIScreen::mainScreen().bounds();
    UITableView* table = tableView();
    table->setFrame(QRectF(0, Style::kTopBarsHeight, screen.width(), screen.height() - Style::kTopBarsHeight));
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    hideExtraCellLineForTableView(table);
    if (ZQNothingView* nothing = nothingView()) {
        nothing->setKeptByOwner(true);
        nothing->setFrame(QRectF(0, 0, table->frame().width(), table->frame().height()));
    }
    setupHeaderRefresh(true, true);
}

void ZQMyPaymentListViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared with its other screens, which is
    // why `viewWillDisappear` switches the translucency off again.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQMyPaymentListViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

// --- Pages ---------------------------------------------------------------------

void ZQMyPaymentListViewController::headerRefreshing() { requestPage(1); }

void ZQMyPaymentListViewController::footerRefreshing()
{
    // A page asked while the first is reloading would follow the old list.
    if (!PaymentScreens::holdFooterWhileReloading(this, pages_))
        requestMyPaymentList();
}

// `pages_.page` is 0 until a first page arrives, so this asks for page 1 then, and for page 4 once
// page 3 is shown.
void ZQMyPaymentListViewController::requestMyPaymentList() { requestPage(pages_.page + 1); }

// Builds the request for page `number` and sends it. The number travels in the success handler, so
// `applyPage` knows which page an answer belongs to whatever `pages_` says by then.
void ZQMyPaymentListViewController::requestPage(qint64 number)
{
    auto param = std::make_shared<ZQPaymentListParamsModel>();
    // Without a user in the request the list is the logged-in user's own.
    if (paymentList == 1)
        param->setUser(user);
    PaymentScreens::fillPage(*param, pages_, number);
    auto handlers = PaymentScreens::pageHandlers(this, &pages_, number,
                                                 [this, number](const QVariant& result) { applyPage(number, result); });
    ZQPaymentRequest::getPaymentListByUser(param, std::move(handlers.success), std::move(handlers.failure), this);
}

// Takes the answer for page `number`: stops the refresh display, records the page, then adds its
// payments to the list.
void ZQMyPaymentListViewController::applyPage(qint64 number, const QVariant& result)
{
    // Done before the reply is looked at, so the refresh display also ends when the reply cannot
    // be read.
    endRefresh();
    const auto reply = recordCast<ZQPaymentListResultModel>(result);
    if (!reply) {
        pages_.failed();
        return;
    }
    pages_.arrived(number, reply->timestamp());
    // The old sections are dropped here and not when the request is sent, so they stay on screen
    // during a reload and after one that fails. Later pages are added to the list as it stands.
    if (number == 1)
        setDataArray(std::make_shared<QVariantList>());
    PaymentScreens::showFooterState(tableView(), reply->opportunityCount());
    resortedData(reply);
}

// Groups consecutive payments by deal ID: payments of deals A, A, B, A give three sections with 2,
// 1 and 1 rows. The comparison starts from the last section already in the list, so a deal that
// runs over a page break continues in its section. A null reply adds nothing but still refreshes
// the table and its background.
void ZQMyPaymentListViewController::resortedData(const std::shared_ptr<ZQPaymentListResultModel>& reply)
{
    const auto sections = dataArray();
    const ListPtr list = reply ? reply->list() : nullptr;
    for (const auto& payment : recordsOf<ZQAddPaymentResultDataModel>(list)) {
        const auto deal = payment->OpportunityID();
        const QString dealId = deal ? deal->ID() : QString();
        auto last = sectionAt(sections, sections->size() - 1);
        // Only the last section is compared: a deal the service lists apart
        // gets a section of its own each time.
        if (!last || last->ID() != dealId) {
            // The section is a copy because it gets its own `data` list; setting that on the deal
            // itself would change the record the payment carries. A payment without a deal goes
            // under a blank record.
            last = deal ? deal->copy() : std::make_shared<ZQAddPaymentResultOpportunityModel>();
            last->setData(ZQRecord::newList());
            sections->append(recordVariant(last));
        }
        // `last` and the entry in `sections` stand for the same record, so the payment shows up in
        // the section already appended.
        last->data()->append(recordVariant(payment));
    }
    UITableView* table = tableView();
    const bool empty = sections->isEmpty();
    // The empty-list view depends on the whole list, not on this page: an empty later page leaves
    // the existing rows without it.
    table->setBackgroundView(empty ? nothingView() : nullptr);
    table->reloadData();
}

// --- Sections and rows -------------------------------------------------------------

int ZQMyPaymentListViewController::numberOfSectionsInTableView(UITableView*) { return int(dataArray()->size()); }

int ZQMyPaymentListViewController::numberOfRowsInSection(UITableView*, int section)
{
    const auto deal = sectionAt(dataArray(), section);
    return deal && deal->data() ? int(deal->data()->size()) : 0;
}

double ZQMyPaymentListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQMyPaymentListViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

// Builds a new header on each call. A section that is not in the list gets a header with empty
// labels.
UIView* ZQMyPaymentListViewController::viewForHeaderInSection(UITableView*, int section)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new ZQMyPaymentListSectionView(QRectF(0, 0, width, kHeaderHeight));
    if (const auto deal = sectionAt(dataArray(), section)) {
        header->nameLable()->setText(deal->Name());
        header->moneyLable()->setText(QStringLiteral("已回款%1").arg(deal->PaymentAmountDisplay()));
    }
    // A clear button added last lies over the labels and the arrow, so a tap anywhere on the
    // header lands on it.
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, width, kHeaderHeight));
    button->setBackgroundColor(Style::clearColor());
    // The tag carries the section number to `lookForBusinessInfo`.
    button->setTag(section);
    QPointer<ZQMyPaymentListViewController> self(this);
    button->addTarget(
        this,
        [self, button] {
            if (self)
                self->lookForBusinessInfo(button);
        },
        UIControl::TouchUpInside);
    header->addSubview(button);
    return header;
}

// Looks the section up at the time of the tap, in the list as it is then; nothing opens when the
// number no longer fits or the screen is in no navigation controller.
void ZQMyPaymentListViewController::lookForBusinessInfo(UIButton* sender)
{
    const auto deal = sender ? sectionAt(dataArray(), sender->tag()) : nullptr;
    UINavigationController* navigation = navigationController();
    if (!deal || !navigation)
        return;
    DetailRoutes::openDealDetail(navigation, deal->ID());
}

// Returns an empty variant for a section or row outside the list, so both row callbacks can cast
// the result without checking the index first.
QVariant ZQMyPaymentListViewController::paymentAt(const IndexPath& indexPath)
{
    const auto deal = sectionAt(dataArray(), indexPath.section);
    if (!deal || !deal->data() || indexPath.row < 0 || indexPath.row >= deal->data()->size())
        return {};
    return deal->data()->at(indexPath.row);
}

UITableViewCell* ZQMyPaymentListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The cell is loaded anew for each call, not taken from a reuse queue, so the line added below
    // does not pile up on it.
    ZQRefundListTableViewCell* cell = ZQRefundListTableViewCell::load();
    cell->setBackgroundColor(Style::whiteColor());
    cell->backGroundViewImg()->setHidden(true);
    cell->handleData(recordCast<ZQAddPaymentResultDataModel>(paymentAt(indexPath)));
    const double width = UIScreen::mainScreen().bounds().width();
    auto* line = new UIView(QRectF(kLineX, kLineY, width - kLineX, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e8e8e8")));
    cell->addSubview(line);
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    cell->setSelectedBackgroundView(pressed);
    return cell;
}

void ZQMyPaymentListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    QPointer<ZQMyPaymentListViewController> self(this);
    PaymentScreens::openDetail(this, recordCast<ZQAddPaymentResultDataModel>(paymentAt(indexPath)),
                               [self](const std::shared_ptr<ZQAddPaymentResultDataModel>&) {
                                   // The detail screen may report back after this one has closed,
                                   // hence the guarded pointer. A report reloads from page 1,
                                   // which also rebuilds the sections.
                                   if (self)
                                       self->headerRefreshing();
                               });
}
