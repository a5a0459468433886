/*
 * Shows a fixed list of payment methods and reports the tapped one by its position. The rows are
 * filled once while the view loads, and the table callbacks then read them by index. No code is
 * stored beside a row, so the order of the list is itself the mapping to codes. A tap passes the
 * code to the callback and then pops the screen.
 */
#include "deals/ZQPaymentWayViewController.h"

#include "deals/ZQChoiseEntyTypeCell.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

// Registered during static initialisation, so the screen can be created by its resource name.
const ResourceRegistry::ScreenRegistration kPaymentWayRegistration(
    QString::fromLatin1(ZQPaymentWayViewController::kResourceName),
    []() -> UIViewController* { return new ZQPaymentWayViewController; });

} // namespace

ZQPaymentWayViewController::ZQPaymentWayViewController(QObject* parent) : ZQListViewController(parent) {}

ZQPaymentWayViewController::~ZQPaymentWayViewController() = default;

void ZQPaymentWayViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("付款方式"));
    tableView()->setSeparatorColor(Style::rgba(232, 232, 232));
    hideExtraCellLineForTableView(tableView());
    // The rows must exist before the reload, because the row count is taken from h_array_.
    initArray();
    tableView()->reloadData();
}

// Moving or inserting a row changes the codes handed back: "支票" at index 0 gives "1" and "银行承兑汇款"
// at index 6 gives "7".
void ZQPaymentWayViewController::initArray()
{
    // The seventh reads "汇款" here; the stored payment shows the records' "汇票".
    h_array_ = {{QStringLiteral("list_img_110_n"), QStringLiteral("支票")},
                {QStringLiteral("list_img_111_n"), QStringLiteral("现金")},
                {QStringLiteral("list_img_112_n"), QStringLiteral("邮政汇款")},
                {QStringLiteral("list_img_113_n"), QStringLiteral("电汇")},
                {QStringLiteral("list_img_114_n"), QStringLiteral("网上转账")},
                {QStringLiteral("list_img_23"), QStringLiteral("其他")},
                {QStringLiteral("btn_300_h copy"), QStringLiteral("银行承兑汇款")}};
}

int ZQPaymentWayViewController::numberOfRowsInSection(UITableView*, int) { return int(h_array_.size()); }

double ZQPaymentWayViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQPaymentWayViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    ZQChoiseEntyTypeCell* cell = ZQChoiseEntyTypeCell::load();
    // value() yields an empty list for a row out of range, and empty strings from that, instead of
    // failing.
    const QStringList row = h_array_.value(indexPath.row);
    // Never marked: the list shows no earlier choice.
    cell->cellForDataSource({row.value(0), row.value(1), QStringLiteral("0"), QString::number(indexPath.row + 1)});
    return cell;
}

void ZQPaymentWayViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The callback is optional, and it runs before the pop, so the receiver has the code before
    // this screen starts to close.
    if (paymentWay_)
        paymentWay_(QString::number(indexPath.row + 1));
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}
