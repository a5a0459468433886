#include "contacts/ZQCustomerContactViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerContactViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerContactViewController; });

} // namespace

ZQCustomerContactViewController::ZQCustomerContactViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerContactViewController::~ZQCustomerContactViewController() = default;

void ZQCustomerContactViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("联系人"));
}
