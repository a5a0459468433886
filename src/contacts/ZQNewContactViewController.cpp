#include "contacts/ZQNewContactViewController.h"

#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/TarnUserManager.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQNewContactViewController::kResourceName),
    []() -> UIViewController* { return new ZQNewContactViewController; });

} // namespace

ZQNewContactViewController::ZQNewContactViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
}

ZQNewContactViewController::~ZQNewContactViewController() = default;

QString ZQNewContactViewController::titleForSettings() const
{
    if (isEditor)
        return QStringLiteral("详细资料");
    if (iCreatType == 1)
        return QStringLiteral("编辑联系人");
    return QStringLiteral("创建联系人");
}

void ZQNewContactViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(titleForSettings());
    if (isEditor || iCreatType == 1)
        return;
    if (!paramer)
        paramer = std::make_shared<ZQNewContactGetResult>();
    // A new contact always starts with the signed-in user in charge, whatever
    // a prefilled record held.
    auto owner = std::make_shared<ZQContactModel>();
    if (const auto user = TarnUserManager::shareUserManager().getLoginUser()) {
        owner->setID(user->ID());
        owner->setAvatar(user->Avatar());
        owner->setMobile(user->Mobile());
    }
    paramer->setOwnerID(owner);
    // A customer's or a deal's contact belongs to the opener's customer.
    if (iCreatType == 2 || iCreatType == 3) {
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        if (!iCustomerDic.isEmpty()) {
            customer->setID(iCustomerDic.value(QStringLiteral("ID")).toString());
            customer->setName(iCustomerDic.value(QStringLiteral("Name")).toString());
        }
        paramer->setAccountID(customer);
    }
}
