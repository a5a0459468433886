#include "deals/ZQCreatBusinessViewController.h"

#include "foundation/NotificationCenter.h"
#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCreatBusinessViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreatBusinessViewController; });

} // namespace

ZQCreatBusinessViewController::ZQCreatBusinessViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
}

ZQCreatBusinessViewController::~ZQCreatBusinessViewController() = default;

void ZQCreatBusinessViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("选择客户"));
    setleftBarItemWithTitle(QStringLiteral("取消"), [this] {
        if (UINavigationController* navigation = navigationController())
            navigation->popViewController(true);
    });
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("changeCustomerVC"),
                                                    [this](const Notification& notification) {
                                                        const auto customer = recordCast<ZQCustomerRequestModel>(
                                                            notification.userInfo.value(QStringLiteral("model")));
                                                        if (customer && backCustomerModel)
                                                            backCustomerModel(customer);
                                                    });
}
