#include "detail/ZQCustomerDetailViewController.h"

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
}
