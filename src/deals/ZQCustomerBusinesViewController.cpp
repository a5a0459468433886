#include "deals/ZQCustomerBusinesViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerBusinesViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerBusinesViewController; });

} // namespace

ZQCustomerBusinesViewController::ZQCustomerBusinesViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerBusinesViewController::~ZQCustomerBusinesViewController() = default;

void ZQCustomerBusinesViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("生意"));
}
