#include "im/client/LoginService.h"

#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/store/UserModel.h"
#include "server/StoredSecrets.h"
#include "server/ZQUtilities.h"
#include "shell/AppDelegate.h"
#include "server/ZQDBTool.h"
#include "toolkit/NSDictionaryGetValue.h"

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

QString item(const char* service, const QString& userName)
{
    const auto data = Keychain::shared().item(key(service), userName);
    return data ? QString::fromUtf8(*data) : QString();
}

void setItem(const char* service, const QString& userName, const QString& value)
{
    Keychain::shared().setItem(key(service), userName, value.toUtf8());
}

QString member(const QVariantMap& dictionary, const char* name, const QString& defaultValue)
{
    return NSDictionaryGetValue::stringValueDefault(dictionary, defaultValue, key(name));
}

// The stored user name; null when none.
QString storedUserName()
{
    const QVariant value = defaults().objectForKey(key(LoginService::kAccountKey));
    return value.isValid() ? value.toString() : QString();
}

} // namespace

// --- Adopting a login ------------------------------------------------------------------

void LoginService::saveUserLogin(const QString& userName, const QString& password, const QVariantMap& resultDic)
{
    const QString qzId = member(resultDic, "qz_id", QStringLiteral("0"));
    saveUserInfo(resultDic);
    saveAccount(userName, password, qzId);
    saveToken(userName, member(resultDic, "access_token", QString(QLatin1String(""))),
              member(resultDic, "avatar_middle", QString(QLatin1String(""))));
    // The delegate's account record is the one made from the result, its
    // token included (the stored dictionary keeps none).
    if (AppDelegate* delegate = ZQUtilities::appDelegate())
        delegate->setUserModel(BaseModel::withContent<UserModel>(resultDic));
    // IM: reopen the IM database for this user and space (DBUtil::reloadDB)
    // once the IM database exists.
}

void LoginService::saveAccount(const QString& userName, const QString& password, const QString& qzId)
{
    defaults().setObject(key(kAccountKey), userName);
    defaults().synchronize();
    setItem(kSpaceService, userName, qzId);
    setItem(kPasswordService, userName, password);
}

void LoginService::savePassword(const QString& password)
{
    const QString userName = storedUserName();
    if (!userName.isNull())
        setItem(kPasswordService, userName, password);
}

void LoginService::saveToken(const QString& userName, const QString& token, const QString& avatar)
{
    setItem(kTokenService, userName, token);
    setItem(kAvatarService, userName, avatar);
}

void LoginService::saveQzId(const QString& qzId)
{
    const QString userName = storedUserName();
    if (!userName.isNull())
        setItem(kSpaceService, userName, qzId);
    QVariantMap account = getUserInfo();
    account.insert(QStringLiteral("qz_id"), qzId);
    saveUserInfo(account);
    // The next read of the delegate's account record rebuilds it in the new space.
    if (AppDelegate* delegate = ZQUtilities::appDelegate())
        delegate->setUserModel(nullptr);
}

// --- Reading the stored account ----------------------------------------------------------

void LoginService::getAccount(
    const std::function<void(const QString& userName, const QString& password, const QString& qzId)>& block)
{
    QString userName = storedUserName();
    QString password;
    QString qzId;
    if (!userName.isNull()) {
        password = item(kPasswordService, userName);
        qzId = item(kSpaceService, userName);
    } else {
        const QVariant legacyName = defaults().objectForKey(key(kLegacyUserNameKey));
        if (legacyName.isValid()) {
            userName = legacyName.toString();
            const QVariant legacyPassword = defaults().objectForKey(key(kLegacyPasswordKey));
            if (legacyPassword.isValid()) {
                password = legacyPassword.toString();
                saveAccount(userName, password, qzId);
            }
            for (const char* legacy : {kLegacyUserNameKey, kLegacyPasswordKey, kLegacyAutoLoginKey})
                defaults().removeObjectForKey(key(legacy));
            defaults().synchronize();
        }
    }
    if (block) {
        block(userName.isNull() ? QString(QLatin1String("")) : userName,
              password.isNull() ? QString(QLatin1String("")) : password,
              qzId.isEmpty() ? QStringLiteral("0") : qzId);
    }
}

QString LoginService::getToken()
{
    if (!defaults().contains(key(kAccountSaveKey)))
        return {};
    const QString userName = storedUserName();
    return userName.isNull() ? QString() : item(kTokenService, userName);
}

std::shared_ptr<UserModel> LoginService::storedUserModel()
{
    QVariantMap account = getUserInfo();
    const QString token = getToken();
    if (!token.isNull())
        account.insert(QStringLiteral("access_token"), token);
    return BaseModel::withContent<UserModel>(account);
}

// --- Switching the space -------------------------------------------------------------

void LoginService::switchSpace(const QString& qzId)
{
    // Whoever still holds the current account record sees the new space;
    // saveQzId then empties the delegate's field so the next read rebuilds it.
    if (AppDelegate* delegate = ZQUtilities::appDelegate())
        delegate->userModel()->setQz_id(qzId);
    saveQzId(qzId);
    // IM: ask for the own profile in the new space
    // (AUserService::getUserInfoInQZ(qzId, 0, "id")); on its success start
    // the messenger there (AImService::imInit, then AppDelegate::imStart),
    // reopen the IM database (DBUtil::reloadDB) and post
    // kSwitchSpaceNotification; on its error show the plain alert
    // (Utils::showAlart) with the title "xxxxx" and an empty message.
}

// --- Plain accessors --------------------------------------------------------------------

void LoginService::saveUserInfo(const QVariantMap& userInfo)
{
    defaults().setObject(key(kAccountSaveKey), StoredSecrets::stripped(userInfo));
    defaults().synchronize();
}

QVariantMap LoginService::getUserInfo()
{
    return defaults().dictionaryForKey(key(kAccountSaveKey));
}

void LoginService::saveProfileInfo(const QVariantMap& profileInfo)
{
    defaults().setObject(key(kProfileSaveKey), StoredSecrets::stripped(profileInfo));
    defaults().synchronize();
}

QVariantMap LoginService::getProfileInfo()
{
    return defaults().dictionaryForKey(key(kProfileSaveKey));
}

QString LoginService::getUserName()
{
    const QString userName = storedUserName();
    return userName.isNull() ? QString(QLatin1String("")) : userName;
}

QString LoginService::getAccountPasswordByUserName(const QString& userName)
{
    return item(kPasswordService, userName);
}

QString LoginService::getAccountQzIdByUserName(const QString& userName)
{
    return item(kSpaceService, userName);
}

QString LoginService::getAccountAvatarByUserName(const QString& userName)
{
    return item(kAvatarService, userName);
}

// --- Logout ------------------------------------------------------------------------------

void LoginService::logoutAccount()
{
    const QString userName = getUserName();
    Keychain& keychain = Keychain::shared();
    for (const char* service : {kPasswordService, kSpaceService, kTokenService})
        keychain.removeItem(key(service), userName);

    defaults().removeObjectForKey(key(kAccountSaveKey));
    defaults().removeObjectForKey(key(kProfileSaveKey));
    ZQDBTool::deleteDB();
    defaults().synchronize();
    if (AppDelegate* delegate = ZQUtilities::appDelegate()) {
        delegate->setProfileModel(nullptr);
        delegate->setUserModel(nullptr);
    }
}
