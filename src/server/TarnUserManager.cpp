#include "server/TarnUserManager.h"

#include "device/DeviceFacts.h"
#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/LoginService.h"
#include "profile/AccountInfoModel.h"
#include "records/CRMUser.h"

#include <QCryptographicHash>

namespace {

const QString kInputPhoneKey = QStringLiteral("inputPhoneNumber");
const QString kLoginDataKey = QStringLiteral("data");
const QString kCompanyListKey = QStringLiteral("qz_list");

QString md5Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

TarnUserManager& TarnUserManager::shareUserManager()
{
    static std::once_flag flag;
    static TarnUserManager* instance = nullptr;
    Dispatch::once(flag, [] { instance = new TarnUserManager; });
    return *instance;
}

TarnUserManager::TarnUserManager()
{
    const DeviceFacts& device = DeviceFacts::currentDevice();
    clientDevice_ = std::make_shared<ZQClientDeviceModel>();
    clientDevice_->setFrom_type(AppConfig::shared().clientType());
    clientDevice_->setDevice_id(md5Hex(device.identifierForVendor()));
    clientDevice_->setDevice_model(device.model());
    clientDevice_->setDevice_name(device.name());
    accountInfo_ = std::make_shared<AccountInfoModel>();
}

TarnUserManager::~TarnUserManager() = default;

QString TarnUserManager::userInputPhone() const
{
    const QVariant value = UserDefaults::standard().objectForKey(kInputPhoneKey);
    return value.isValid() ? value.toString() : QString();
}

void TarnUserManager::setUserInputPhone(const QString& phone)
{
    UserDefaults::standard().setObject(kInputPhoneKey, phone.isNull() ? QVariant() : QVariant(phone));
}

QString TarnUserManager::tokenKey() const
{
    const QString phone = userInputPhone();
    return QStringLiteral("%1,%2").arg(phone.isNull() ? QStringLiteral("(null)") : phone,
                                       QStringLiteral("access_token"));
}

QString TarnUserManager::loginUserToken() const
{
    const auto item = Keychain::shared().item(QString::fromLatin1(kTokenKeychainService), tokenKey());
    return item ? QString::fromUtf8(*item) : QString();
}

std::shared_ptr<ZQClientDeviceModel> TarnUserManager::clientDevice() const
{
    return clientDevice_;
}

void TarnUserManager::setClientDevice(std::shared_ptr<ZQClientDeviceModel> device)
{
    clientDevice_ = std::move(device);
}

std::shared_ptr<AccountInfoModel> TarnUserManager::accountInfo() const
{
    return accountInfo_;
}

void TarnUserManager::setAccountInfo(std::shared_ptr<AccountInfoModel> info)
{
    accountInfo_ = std::move(info);
}

void TarnUserManager::logoutAccount()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(kLoginDataKey);
    Keychain::shared().removeItem(QString::fromLatin1(kTokenKeychainService), tokenKey());
    defaults.removeObjectForKey(kCompanyListKey);
    defaults.synchronize();
    // The observers of "loginOrLogout" must find the messenger logged out too.
    LoginService::logoutAccount();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kLoginOrLogoutNotification));
}
