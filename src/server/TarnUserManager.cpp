/*
 * Keeps the session state of the signed-in user and answers questions about it. Profile data, the
 * company list and the typed phone and name go through the user defaults, the token and the typed
 * password through the keychain. The typed phone number ties the two together, because the token's
 * keychain account is built from it. A login waiting for confirmation takes precedence in
 * loginUserToken() and getLoginData(), but isLogin() looks at the keychain alone. Both logouts
 * clear the waiting login and the stored session before they post the event, so observers read the
 * emptied state.
 */
#include "server/TarnUserManager.h"

#include "device/DeviceFacts.h"
#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "records/AccountInfoModel.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "server/MessengerAccount.h"
#include "server/SessionEvents.h"
#include "server/StoredSecrets.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QCryptographicHash>

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Gives 32 lowercase hex digits, whatever the length of the text.
QString md5Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The stored text of `name`, null when none is stored.
QString storedText(const QString& name)
{
    const QVariant value = UserDefaults::standard().objectForKey(name);
    return value.isValid() ? value.toString() : QString();
}

void storeText(const QString& name, const QString& text)
{
    // A null text becomes an invalid QVariant, which removes the key; an empty but non-null text
    // is stored as a value.
    UserDefaults::standard().setObject(name, text.isNull() ? QVariant() : QVariant(text));
}

Keychain& keychain()
{
    return Keychain::shared();
}

QString keychainService()
{
    return key(TarnUserManager::kTokenKeychainService);
}

// "<phone>,access_token"; a missing number is spelt "(null)" on writing and reading alike.
QString tokenKeyFor(const QString& phone)
{
    // Both parts go into one arg() call, so a "%2" inside the phone text is not replaced in a
    // second pass. "123" gives "123,access_token" and a null number "(null),access_token", while
    // an empty non-null one gives ",access_token".
    return QStringLiteral("%1,%2").arg(phone.isNull() ? QStringLiteral("(null)") : phone,
                                       QStringLiteral("access_token"));
}

} // namespace

TarnUserManager& TarnUserManager::shareUserManager()
{
    // The flag lets the lambda run once even when several threads make the first call. The
    // instance is not deleted afterwards, so references to it stay valid until the process ends.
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
    // The device id is the MD5 hex of the vendor identifier, so the record carries a fixed-length
    // text instead of the identifier itself.
    clientDevice_->setDevice_id(md5Hex(device.identifierForVendor()));
    clientDevice_->setDevice_model(device.model());
    clientDevice_->setDevice_name(device.name());
    accountInfo_ = std::make_shared<AccountInfoModel>();
}

TarnUserManager::~TarnUserManager() = default;

// --- Typed texts, token and device ------------------------------------------------

QString TarnUserManager::userInputPhone() const
{
    return storedText(key(kInputPhoneKey));
}

void TarnUserManager::setUserInputPhone(const QString& phone)
{
    storeText(key(kInputPhoneKey), phone);
}

QString TarnUserManager::userInputPassword() const
{
    const auto item = keychain().item(keychainService(), key(kInputPasswordAccount));
    return item ? QString::fromUtf8(*item) : QString();
}

void TarnUserManager::setUserInputPassword(const QString& password)
{
    // Null means "forget the password"; an empty non-null text is still written as an item.
    if (password.isNull())
        keychain().removeItem(keychainService(), key(kInputPasswordAccount));
    else
        keychain().setItem(keychainService(), key(kInputPasswordAccount), password.toUtf8());
}

QString TarnUserManager::userInputName() const
{
    return storedText(key(kInputNameKey));
}

void TarnUserManager::setUserInputName(const QString& name)
{
    storeText(key(kInputNameKey), name);
}

QString TarnUserManager::tokenKey() const
{
    // Computed anew on each call from the stored phone number. Changing the typed number therefore
    // changes which token is read, written or removed, so the number has to be set before its
    // token is stored.
    return tokenKeyFor(userInputPhone());
}

QString TarnUserManager::loginUserToken() const
{
    // The waiting login's data is held in memory with its token still inside, unlike the stored
    // dictionary, so the token can be read straight from it.
    if (pendingLogin_)
        return NSDictionaryGetValue::stringValueDefault(pendingLogin_->data, QString(), QStringLiteral("access_token"));
    const auto item = keychain().item(keychainService(), tokenKey());
    return item ? QString::fromUtf8(*item) : QString();
}

bool TarnUserManager::isLogin() const
{
    // The presence of the item decides, not its content, and a waiting login is not consulted.
    return keychain().item(keychainService(), tokenKey()).has_value();
}

void TarnUserManager::storeToken(const QString& token)
{
    // Null removes the token of the number typed last; tokens kept under other numbers are
    // untouched.
    if (token.isNull())
        keychain().removeItem(keychainService(), tokenKey());
    else
        keychain().setItem(keychainService(), tokenKey(), token.toUtf8());
}

QString TarnUserManager::lastCompanyId(const QString& phone) const
{
    // The phone number itself is the defaults key, with "(null)" standing in for a missing one.
    return storedText(phone.isNull() ? QStringLiteral("(null)") : phone);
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

// --- Login data and membership ---------------------------------------------------

void TarnUserManager::storeLoginData(const QVariantMap& data)
{
    // Replaces the whole dictionary, so a caller that changes a few members must pass the others
    // along too, as setLoginUser() does.
    UserDefaults::standard().setObject(key(kLoginDataKey), StoredSecrets::stripped(data));
}

void TarnUserManager::storeCompanyList(const QVariant& companyList)
{
    UserDefaults::standard().setObject(key(kCompanyListKey), companyList);
}

std::shared_ptr<CRMUser> TarnUserManager::getLoginData() const
{
    // While a login waits, its data hides the stored data, so getLoginUser() describes the waiting
    // user as well.
    if (pendingLogin_)
        return ZQRecordMapper::recordFromKeyValues<CRMUser>(pendingLogin_->data);
    return ZQRecordMapper::recordFromKeyValues<CRMUser>(UserDefaults::standard().objectForKey(key(kLoginDataKey)));
}

std::shared_ptr<QZListModel> TarnUserManager::getQZList() const
{
    return ZQRecordMapper::recordFromKeyValues<QZListModel>(UserDefaults::standard().objectForKey(key(kCompanyListKey)));
}

// Walks one index past blanks, one sign and zeros, then judges the single character it stops at. "
// +01" stops at 1 and is true, "00y" stops at y and is true, "no" stops at n and is false.
bool TarnUserManager::inTarnReadsTrue(const QString& inTarn)
{
    qsizetype i = 0;
    const qsizetype n = inTarn.size();
    while (i < n && inTarn.at(i).isSpace())
        ++i;
    if (i < n && (inTarn.at(i) == u'+' || inTarn.at(i) == u'-'))
        ++i;
    while (i < n && inTarn.at(i) == u'0')
        ++i;
    // Reached by an empty text, by blanks or a sign alone, and by zeros alone such as "0" or
    // "-00": nothing is left to judge.
    if (i >= n)
        return false;
    const QChar c = inTarn.at(i);
    return (c >= u'1' && c <= u'9') || c == u'Y' || c == u'y' || c == u'T' || c == u't';
}

unsigned TarnUserManager::getLoginStatusShow() const
{
    const std::shared_ptr<QZListModel> list = getQZList();
    if (!list)
        return 0;
    // Elements that are not QZInModel records are skipped, so a list holding nothing else counts
    // as no membership.
    QList<std::shared_ptr<QZInModel>> companies;
    if (list->inList()) {
        for (const QVariant& element : *list->inList()) {
            if (auto company = recordCast<QZInModel>(element))
                companies.append(company);
        }
    }
    // One company with the CRM opened is enough, wherever it stands in the list. With "0" and "1"
    // the second one gives 2; with "0" and "0" the loop ends and the result is 3.
    for (const auto& company : companies) {
        if (inTarnReadsTrue(company->inTarn()))
            return 2;
    }
    if (!companies.isEmpty())
        return 3;
    // Applications matter only without any company: a user with a company and a pending
    // application gets 3, not 1.
    return list->applyList() && !list->applyList()->isEmpty() ? 1 : 0;
}

// --- The logged-in user record -------------------------------------------------------

std::shared_ptr<ZQCRMUserModel> TarnUserManager::getLoginUser() const
{
    // Made before the data is looked up, so the path without login data still returns a record and
    // callers need no null check.
    auto user = std::make_shared<ZQCRMUserModel>();
    const std::shared_ptr<CRMUser> data = getLoginData();
    if (!data)
        return user;
    user->setID(data->muid());
    user->setAvatar(data->avatar_middle());
    user->setName(data->uname());
    user->setTitle(data->title());
    user->setDept(data->dept());
    user->setMobile(data->mobile());
    user->setGender(data->mGender());
    user->setSignature(data->signature());
    user->setIsMaster(data->isMaster());
    return user;
}

void TarnUserManager::setLoginUser(const std::shared_ptr<ZQCRMUserModel>& user)
{
    if (!user)
        return;
    // Starts from the stored dictionary so that members the record does not carry survive the
    // write. The user's id is among them: getLoginUser() reads it from the data, but it is not
    // written back here.
    QVariantMap data = UserDefaults::standard().dictionaryForKey(key(kLoginDataKey));
    // Only a null text is skipped. An empty one overwrites, so a signature can be cleared by
    // passing "" but not by passing a null text.
    const auto setText = [&data](const char* member, const QString& value) {
        if (!value.isNull())
            data.insert(key(member), value);
    };
    // An invalid QVariant means no value and is skipped; a valid 0 is written.
    const auto setNumber = [&data](const char* member, const QVariant& value) {
        if (value.isValid())
            data.insert(key(member), value);
    };
    setText("avatar_middle", user->Avatar());
    setText("uname", user->Name());
    // Title and department as stored, never the placeholders their accessors
    // show; a record that does not carry them (a saved name) keeps those stored.
    setText("title", user->storedTitle());
    setText("dept", user->storedDept());
    setNumber("mGender", user->Gender());
    setText("mobile", user->Mobile());
    setText("signature", user->Signature());
    setNumber("isMaster", user->isMaster());
    // Goes through storeLoginData() so that the merged dictionary is stripped of its secrets again
    // before it is written.
    storeLoginData(data);
}

// --- Logouts ----------------------------------------------------------------------------

void TarnUserManager::logoutAccount()
{
    // Dropped first, because a waiting login would go on answering loginUserToken() and
    // getLoginData() after the stores are emptied.
    pendingLogin_.reset();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(key(kLoginDataKey));
    // Finds the token through the typed phone number, which must therefore still be stored at this
    // point.
    storeToken(QString());
    defaults.removeObjectForKey(key(kCompanyListKey));
    // Flushes the removals before the messenger's logout and the observers run, so the emptied
    // session is already handed to disk when their code starts.
    defaults.synchronize();
    // The observers of "loginOrLogout" must find the messenger logged out too.
    if (const auto& logout = MessengerAccount::shared().logoutAccount)
        logout();
    Events::post(Events::SignedInOrOut{});
}

// The lighter logout: unlike logoutAccount() it neither forces the store to disk nor logs the
// messenger out. Its parameters are unnamed because none of them is used.
void TarnUserManager::logoutUser(const QVariant& /*value*/, Success /*succeed*/, Failure /*failure*/)
{
    pendingLogin_.reset();
    storeToken(QString());
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(key(kLoginDataKey));
    defaults.removeObjectForKey(key(kCompanyListKey));
    // Posted last, so an observer that asks isLogin() or getLoginData() finds the token and data
    // already removed.
    Events::post(Events::SignedInOrOut{});
}
