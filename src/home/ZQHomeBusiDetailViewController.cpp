#include "home/ZQHomeBusiDetailViewController.h"

#include "crm/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "shell/ZQNothingView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQHomeBusiDetailViewController::kResourceName),
                                                         [] { return new ZQHomeBusiDetailViewController; });

constexpr double kRowHeight = 60;
const QString kCellId = QStringLiteral("ZQHomeBusiDetailCell");

} // namespace

ZQHomeBusiDetailViewController::ZQHomeBusiDetailViewController(QObject* parent) : ZQListViewController(parent) {}

ZQHomeBusiDetailViewController::~ZQHomeBusiDetailViewController() = default;

void ZQHomeBusiDetailViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    if (topTen_ == kAnalysisList)
        navigationItem()->setTitle(QString::fromUtf8("生意列表"));
    hideExtraCellLineForTableView(tableView());
    // Shown as the table's background while the list is empty; kept between times.
    iNothingView()->setKeptByOwner(true);
    setupHeaderRefresh(true, false);
}

void ZQHomeBusiDetailViewController::headerRefreshing()
{
    if (topTen_ != kAnalysisList) {
        endRefresh();
        return;
    }
    auto param = std::make_shared<ZQBusinessStateAnalysisRowParamsModel>();
    param->setTimeType(timeType_.toLongLong());
    param->setStage(stage_);
    param->setStatus(status_);
    param->setSub(sub_);
    QPointer<ZQHomeBusiDetailViewController> self(this);
    ZQCRMTool::getAnalysisListWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            const auto reply = recordCast<ZQBuinessListResult>(result);
            const std::shared_ptr<QVariantList> rows = self->dataArray();
            rows->clear();
            if (reply && reply->list())
                rows->append(*reply->list());
            self->tableView()->setBackgroundView(rows->isEmpty() ? self->iNothingView() : nullptr);
            self->endRefresh();
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->endRefresh();
        },
        this);
}

int ZQHomeBusiDetailViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQHomeBusiDetailViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQHomeBusiDetailViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, kCellId);
    const auto deal = recordCast<ZQBuinessListModel>(dataArray()->value(indexPath.row));
    cell->textLabel()->setText(deal ? deal->Name() : QString());
    cell->detailTextLabel()->setText(deal ? deal->AmountPlanDisplay() : QString());
    return cell;
}

void ZQHomeBusiDetailViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const auto deal = recordCast<ZQBuinessListModel>(dataArray()->value(indexPath.row));
    UIViewController* detail = deal ? ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQBusinessDetailViewController"))
                                    : nullptr;
    if (!detail)
        return;
    detail->setProperty("ID", deal->ID());
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        delete detail;
}
