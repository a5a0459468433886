#include "im/client/LoginService.h"

#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/AImService.h"
#include "im/client/AUserService.h"
#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "im/client/ImHttpClient.h"
#include "im/client/ImStoreBridge.h"
#include "im/client/MessengerEvents.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "server/MessengerAccount.h"
#include "server/StoredSecrets.h"
#include "server/ZQDBTool.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QFile>
#include <QPointer>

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

// Secrets of the account dictionary kept as keychain items: member -> service.
constexpr std::pair<const char*, const char*> kSecretMembers[] = {
    {"access_token", LoginService::kTokenService},
    {"refresh_token", LoginService::kRefreshTokenService},
    {"PHPSESSID", LoginService::kPhpSessionService},
};

// Counts the signed-in sessions; see LoginService::Session.
quint64& sessionSerial()
{
    static quint64 serial = 0;
    return serial;
}

// The delegate and session in which a request of the own profile (member id
// 0) is on its way, so a sign-in that switches the space asks only once. The
// mark goes with the delegate, with the session and with its own answer.
struct OwnProfileAsk {
    QPointer<QObject> delegate;
    quint64 serial = 0;
    quint64 number = 0; // which ask holds the mark
};

OwnProfileAsk& ownProfileAsk()
{
    static OwnProfileAsk ask;
    return ask;
}

// Marks an ask of the own profile; the returned callback clears the mark
// when the answer comes, unless a later ask has taken it over.
std::function<void()> markOwnProfileAsked(AppContext* delegate)
{
    static quint64 asks = 0;
    const quint64 number = ++asks;
    ownProfileAsk() = {dynamic_cast<QObject*>(delegate), sessionSerial(), number};
    return [number] {
        if (ownProfileAsk().number == number)
            ownProfileAsk() = {};
    };
}

// The account store and the IM database sit below this service and ask it
// through hooks they own; they are set when the program starts.
[[maybe_unused]] const bool kLowerFloorHooks = [] {
    MessengerAccount& account = MessengerAccount::shared();
    account.saveUserLogin = &LoginService::saveUserLogin;
    account.switchSpace = &LoginService::switchSpace;
    account.logoutAccount = &LoginService::logoutAccount;
    DBUtil::setStoredAccountSource(&LoginService::storedUserModel);
    return true;
}();

} // namespace

// --- Adopting a login ------------------------------------------------------------------

void LoginService::saveUserLogin(const QString& userName, const QString& password, const QVariantMap& resultDic)
{
    // Cookies of another user's session are never sent for this one.
    const QString previousUser = storedUserName();
    if (!previousUser.isNull() && previousUser != userName)
        ImHttpClient::forgetCookies();
    // Another account's sign-in ends the session; a silent re-login of the
    // same account does not.
    if (previousUser != userName)
        ++sessionSerial();
    const QString qzId = member(resultDic, "qz_id", QStringLiteral("0"));
    saveUserInfo(resultDic);
    // The delegate's account record is the one made from the result, its
    // secrets included (the stored dictionary keeps none).
    if (IMAccountContext* delegate = IMAccountContext::current())
        delegate->setUserModel(BaseModel::withContent<UserModel>(resultDic));
    ImStoreBridge::reloadDB();
    saveAccount(userName, password, qzId);
    saveToken(userName, member(resultDic, "access_token", QString(QLatin1String(""))),
              member(resultDic, "avatar_middle", QString(QLatin1String(""))));
    // The refresh token and the session id are kept when the login gave them
    // and forgotten when it did not, so an older one is never reused.
    for (const auto& [name, service] : kSecretMembers) {
        if (service == kTokenService)
            continue;
        const QVariant value = resultDic.value(key(name));
        if (value.isValid() && !value.isNull())
            setItem(service, userName, BaseModel::textValue(value));
        else
            Keychain::shared().removeItem(key(service), userName);
    }
}

void LoginService::userLogin(const QString& userName, const QString& password, const QString& qzId, Success success,
                             ErrorBlock error)
{
    CmdBase::loginAccount(
        userName, password, qzId,
        [userName, password, success = std::move(success)](const QVariant& data) {
            saveUserLogin(userName, password, data.toMap());
            if (success)
                success(data);
        },
        std::move(error));
}

void LoginService::autoUserLogin(Success success, ErrorBlock error)
{
    QString userName;
    QString password;
    QString qzId;
    getAccount([&](const QString& u, const QString& p, const QString& q) {
        userName = u;
        password = p;
        qzId = q;
    });
    if (userName.isEmpty() || password.isEmpty()) {
        // Nothing to log in with: the waiting requests fail instead of
        // waiting for ever.
        if (error)
            error(ErrorModel::initWithErrorCode(QStringLiteral("10001"), QStringLiteral("请重新登录"), 0));
        return;
    }
    userLogin(userName, password, qzId, std::move(success), std::move(error));
}

void LoginService::insertLog(const QString& type, const QString& version, const QString& os_version,
                             qint64 member_id, const QString& date_time, const QString& device,
                             const QString& device_id, const QString& network_env, const QString& message)
{
    CmdBase::insertLog(
        type, version, os_version, member_id, date_time, device, device_id, network_env, message,
        [](const QVariant&) { QFile::remove(AppFolders::documents() + QStringLiteral("/Exception.txt")); },
        [](const std::shared_ptr<ErrorModel>&) {});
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
    if (IMAccountContext* delegate = IMAccountContext::current())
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
    IMAccountContext* delegate = IMAccountContext::current();
    const QVariant token = (delegate ? delegate->userModel() : storedUserModel())->access_token();
    return token.isValid() ? BaseModel::textValue(token) : QString();
}

std::shared_ptr<UserModel> LoginService::storedUserModel()
{
    QVariantMap account = getUserInfo();
    const QString userName = storedUserName();
    if (defaults().contains(key(kAccountSaveKey)) && !userName.isNull()) {
        for (const auto& [name, service] : kSecretMembers) {
            const QString value = item(service, userName);
            if (!value.isNull())
                account.insert(key(name), value);
        }
    }
    return BaseModel::withContent<UserModel>(account);
}

// --- Switching the space -------------------------------------------------------------

void LoginService::switchSpace(const QString& qzId)
{
    IMAccountContext* delegate = IMAccountContext::current();
    // Whoever still holds the current account record sees the new space;
    // saveQzId then empties the delegate's field so the next read rebuilds it.
    if (delegate)
        delegate->userModel()->setQz_id(qzId);
    // The old space's profile is never taken for the new one's.
    defaults().removeObjectForKey(key(kProfileSaveKey));
    defaults().synchronize();
    if (delegate)
        delegate->setProfileModel(nullptr);
    saveQzId(qzId);
    AccountDataManager::sharedManager().clearForAccountChange();
    ImStoreBridge::reloadDB();

    const auto answered = markOwnProfileAsked(delegate);
    const Session asked = sessionFor(qzId);
    AUserService::getUserInfoInQZ(
        qzId, 0, QStringLiteral("id"),
        [answered, asked](const QVariant&) {
            answered();
            // A signed-out client, another account or a later switch is not
            // moved into this space.
            if (!isCurrent(asked))
                return;
            AImService::imInit(
                [](const QVariant&) {
                    if (AppContext* d = ZQUtilities::appDelegate())
                        d->imStart();
                },
                [](const std::shared_ptr<ErrorModel>&) {});
            Events::post(Events::SpaceSwitched{});
        },
        [answered, asked](const std::shared_ptr<ErrorModel>& error) {
            answered();
            if (!isCurrent(asked))
                return;
            if (AppContext* d = ZQUtilities::appDelegate())
                d->imStop();
            const qint64 level = error ? error->tip_level() : 0;
            if (level != -1 && level != 1 && level != 2) {
                Utils::showAlart(QStringLiteral("提示"),
                                 error ? BaseModel::textValue(error->error_description()) : QString());
            }
        });
}

void LoginService::loadOwnProfile()
{
    IMAccountContext* delegate = IMAccountContext::current();
    if (!delegate)
        return;
    const OwnProfileAsk& ask = ownProfileAsk();
    if (ask.delegate && ask.delegate == dynamic_cast<QObject*>(delegate) && ask.serial == sessionSerial())
        return;
    const QVariant muid = delegate->profileModel()->muid();
    if (muid.isValid() && !BaseModel::textValue(muid).isEmpty())
        return;
    const QString qzId = Utils::getQzId();
    if (qzId.isEmpty() || getToken().isEmpty())
        return;
    const auto answered = markOwnProfileAsked(delegate);
    // The facade adopts the answer to member id 0 as the own profile while
    // none with a member id is held and the session lasts.
    AUserService::getUserInfoInQZ(
        qzId, 0, QStringLiteral("id"), [answered](const QVariant&) { answered(); },
        [answered](const std::shared_ptr<ErrorModel>&) { answered(); });
}

LoginService::Session LoginService::sessionFor(const QString& qzId)
{
    return {sessionSerial(), qzId};
}

bool LoginService::isCurrent(const Session& session)
{
    return session.serial == sessionSerial() && session.qzId == Utils::getQzId();
}

void LoginService::adoptOwnNameAndPicture(const Session& asked, const QString& name, const QString& picture)
{
    if (!isCurrent(asked) || (name.isEmpty() && picture.isEmpty()))
        return;
    IMAccountContext* delegate = IMAccountContext::current();
    // Changed in place: a screen that holds the profile shows the change too.
    const std::shared_ptr<ProfileModel> held = delegate ? delegate->profileModel() : nullptr;
    QVariantMap stored = getProfileInfo();
    if (!name.isEmpty()) {
        stored.insert(QStringLiteral("uname"), name);
        if (held)
            held->setUname(name);
    }
    if (!picture.isEmpty()) {
        stored.insert(QStringLiteral("avatar"), picture);
        if (held)
            held->setAvatar(picture);
    }
    saveProfileInfo(stored);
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
    for (const char* service :
         {kPasswordService, kSpaceService, kTokenService, kRefreshTokenService, kPhpSessionService})
        keychain.removeItem(key(service), userName);
    ImHttpClient::forgetCookies();
    AImService::forgetSessionSecrets();

    defaults().removeObjectForKey(key(kAccountSaveKey));
    defaults().removeObjectForKey(key(kProfileSaveKey));
    ZQDBTool::deleteDB();
    defaults().synchronize();
    AccountDataManager::sharedManager().clearForAccountChange();
    // Answers asked for in the ended session are dropped, and the next
    // sign-in asks for its own profile again.
    ++sessionSerial();
    ownProfileAsk() = {};
    if (IMAccountContext* delegate = IMAccountContext::current()) {
        delegate->setProfileModel(nullptr);
        delegate->setUserModel(nullptr);
    }
}
