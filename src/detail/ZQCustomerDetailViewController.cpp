#include "detail/ZQCustomerDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerDetailViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerDetailViewController; });

} // namespace

ZQCustomerDetailViewController::ZQCustomerDetailViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerDetailViewController::~ZQCustomerDetailViewController() = default;

void ZQCustomerDetailViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("客户详情"));
    setupHeaderRefresh(true, false);
}

void ZQCustomerDetailViewController::headerRefreshing() { getCustomRecordData(); }

void ZQCustomerDetailViewController::getCustomRecordData()
{
    DetailSummary::load(this, DetailSummary::Kind::Customer, ID, {&privileges, &obj});
}
