#include "deals/ZQPaymentListViewController.h"

#include "records/ZQAddPaymentResultOpportunityModel.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kPaymentListRegistration(
    QString::fromLatin1(ZQPaymentListViewController::kResourceName),
    []() -> UIViewController* { return new ZQPaymentListViewController; });

} // namespace

ZQPaymentListViewController::ZQPaymentListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQPaymentListViewController::~ZQPaymentListViewController() = default;

void ZQPaymentListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("回款金额"));
}
