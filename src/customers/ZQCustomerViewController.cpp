#include "customers/ZQCustomerViewController.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerViewController; });

} // namespace

ZQCustomerViewController::ZQCustomerViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerViewController::~ZQCustomerViewController() = default;

QString ZQCustomerViewController::titleOfMode(quint64 showMode)
{
    switch (showMode) {
    case 0:
        return QStringLiteral("创建客户");
    case 1:
        return QStringLiteral("编辑客户");
    default:
        return QStringLiteral("客户详细信息");
    }
}

void ZQCustomerViewController::setShowMode(quint64 showMode,
                                           const std::shared_ptr<ZQCustomerRequestModel>& withCustomer,
                                           BackCustomerBlock backCustomerBlock)
{
    showMode_ = showMode;
    customer_ = withCustomer ? withCustomer : std::make_shared<ZQCustomerRequestModel>();
    backCustomerBlock_ = std::move(backCustomerBlock);
    setTitle(titleOfMode(showMode));
}

void ZQCustomerViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(titleOfMode(showMode_));
}
