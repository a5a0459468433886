// The logins, the login switch, the company switch and the new-device login
// waiting for its SMS confirmation.
#include "server/TarnUserManager.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "records/ZQRecordMapper.h"
#include "server/MessengerAccount.h"
#include "server/SessionEvents.h"
#include "server/ZQDBTool.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/HudToast.h"

#include "server/CallerCallbacks.h"

namespace {

const QString kLoginWithDevicePath = QStringLiteral("/rest/oauth2/loginNewWithDeviceId");
const QString kLoginByTypePath = QStringLiteral("/rest/oauth2/loginNewByType");
const QString kSwitchSpacePath = QStringLiteral("/rest/user/switchSpace");
const QString kDemoLoginPath = QStringLiteral("/rest/tarnDemo/getAccessToken");

// The default is a null string, so a missing member can be told from one that is present but
// empty, and isEmpty() covers both.
QString text(const QVariantMap& dictionary, const char* member)
{
    return NSDictionaryGetValue::stringValueDefault(dictionary, QString(), QString::fromLatin1(member));
}

// Built in one place so that the toast and the failure callback of a login show the same text.
Error noLoginData()
{
    return Error::withDescription(QString::fromLatin1(TarnUserManager::kErrorDomain),
                                  TarnUserManager::kLoginReplyWithoutData, QStringLiteral("登录失败，请重试"));
}

} // namespace

// --- Storing a login ---------------------------------------------------------------

void TarnUserManager::storeLogin(const Login& login, StoreOrder order)
{
    // The order decides whether the token is in place before or after the login data and the
    // company list are written. The device login and its later confirmation use TokenFirst, the
    // password login TokenLast.
    const QString token = text(login.data, "access_token");
    if (order == StoreOrder::TokenFirst)
        storeToken(token);
    storeLoginData(login.data);
    storeCompanyList(login.data.value(QString::fromLatin1(kCompanyListKey)));
    if (order == StoreOrder::TokenLast)
        storeToken(token);
    // The hook is optional and may be unset. It runs last, when token, login data and company list
    // are already stored.
    if (const auto& save = MessengerAccount::shared().saveUserLogin)
        save(login.userName, login.password, login.data);
}

bool TarnUserManager::hasPendingLogin() const
{
    // True between a device login that asks for an SMS code and its commit, its discard or the
    // next login attempt. During that time switchSpaceWithQzId() refuses to work.
    return pendingLogin_.has_value();
}

void TarnUserManager::commitPendingLogin()
{
    // Doing nothing without a pending login lets verifyProtectMessage() call this after each
    // accepted code.
    if (!pendingLogin_)
        return;
    // A copy, because the reset on the next line destroys the original. Resetting before storing
    // means that code reached from storeLogin() no longer sees a pending login.
    const Login login = *pendingLogin_;
    pendingLogin_.reset();
    // The token key is the login's number, whatever was typed meanwhile.
    setUserInputPhone(login.userName);
    storeLogin(login, StoreOrder::TokenFirst);
}

void TarnUserManager::discardPendingLogin()
{
    // Drops the login data alone; the typed number and the device's needVerifyCode flag stay as
    // they are.
    pendingLogin_.reset();
}

// --- Device and password logins ---------------------------------------------------------

void TarnUserManager::postLogin(const QString& path, QVariantMap fields, const QString& userName,
                                const QString& password,
                                std::function<void(const QVariantMap& reply, const QVariantMap& data)> adopt,
                                Success succeed, Failure failure, QObject* context)
{
    // A new attempt gives up an earlier unconfirmed login at once, even if the new one then fails.
    pendingLogin_.reset();
    setUserInputPhone(userName);
    setUserInputPassword(password);
    const AppConfig& config = AppConfig::shared();
    fields.insert(QStringLiteral("username"), userName);
    fields.insert(QStringLiteral("password"), password);
    fields.insert(QStringLiteral("client_id"), config.clientId());
    fields.insert(QStringLiteral("client_secret"), config.clientSecret());
    // A null id means that no company is remembered for this number; the field is then left out.
    const QString lastQzId = lastCompanyId(userName);
    if (!lastQzId.isNull())
        fields.insert(QStringLiteral("qz_id"), lastQzId);

    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    ZQHttpTool::postPELKRequestWithPath(
        path, fields,
        [this, userName, adopt = std::move(adopt), succeed, failure](const QVariant& value) {
            const QVariantMap reply = value.toMap();
            const QVariant data = reply.value(QStringLiteral("data"));
            HudToast::hideHUD();
            if (data.typeId() != QMetaType::QVariantMap) {
                // Nothing stored is touched: a reply without login data is no login.
                HudToast::showError(noLoginData().localizedDescription());
                failure(noLoginData());
                return;
            }
            // Set a second time because the typed number may have changed while the request was
            // under way, and the token is stored under it.
            setUserInputPhone(userName);
            // adopt stores the login or holds it back, and must do so before succeed, whose
            // receiver may ask for the session or for hasPendingLogin().
            adopt(reply, data.toMap());
            succeed(value);
        },
        failure);
}

void TarnUserManager::loginDeviceIdWithUserName(const QString& userName, const QString& password,
                                                Success succeed, Failure failure, QObject* context)
{
    // clientDevice_ must be set before this login, as its members are read directly here and again
    // when the reply arrives.
    const QVariantMap fields{{QStringLiteral("from_type"), AppConfig::shared().clientType()},
                             {QStringLiteral("device_id"), clientDevice_->device_id()},
                             {QStringLiteral("device_name"), clientDevice_->device_name()},
                             {QStringLiteral("device_model"), clientDevice_->device_model()}};
    postLogin(kLoginWithDevicePath, fields, userName, password,
              [this, userName, password](const QVariantMap&, const QVariantMap& data) {
                  const bool needVerifyCode = inTarnReadsTrue(text(data, "needVerifyCode"));
                  // succeed is called whether or not a code is needed, so the caller has to look
                  // at this flag or at hasPendingLogin() before going on.
                  clientDevice_->setNeedVerifyCode(needVerifyCode);
                  Login login{userName, password, data};
                  // A new device: the token serves only the SMS confirmation
                  // until it succeeds, so nothing is stored before that.
                  if (needVerifyCode)
                      pendingLogin_ = std::move(login);
                  else
                      storeLogin(login, StoreOrder::TokenFirst);
              },
              std::move(succeed), std::move(failure), context);
}

void TarnUserManager::loginWithUserName(const QString& userName, const QString& password, Success succeed,
                                        Failure failure, QObject* context)
{
    const QVariantMap fields{{QStringLiteral("fromType"), AppConfig::shared().clientType()}};
    postLogin(kLoginByTypePath, fields, userName, password,
              [this, userName, password](const QVariantMap&, const QVariantMap& data) {
                  // Stored at once, with no waiting state: this login sends no device fields.
                  storeLogin(Login{userName, password, data}, StoreOrder::TokenLast);
              },
              std::move(succeed), std::move(failure), context);
}

// --- The login switch and the company switch ----------------------------------------------

void TarnUserManager::loginSwitchWithName(const QString& name, Success succeed, Failure failure,
                                          QObject* context)
{
    const std::shared_ptr<QZListModel> companies = getQZList();
    const std::shared_ptr<CRMUser> loginData = getLoginData();
    std::shared_ptr<QZInModel> openCompany;
    // The first joined company whose inTarn reads true is the candidate; later ones are not
    // considered.
    if (companies && companies->inList()) {
        for (const QVariant& element : *companies->inList()) {
            const auto company = recordCast<QZInModel>(element);
            if (company && inTarnReadsTrue(company->inTarn())) {
                openCompany = company;
                break;
            }
        }
    }
    const QString phone = userInputPhone();
    const QString lastQzId = lastCompanyId(phone);
    // A remembered company wins over the candidate when the name is the typed number. With "7"
    // remembered and company 9 open, the switch goes to 7. The null test keeps two null strings
    // from counting as a match.
    if (!lastQzId.isNull() && !name.isNull() && name == phone) {
        switchSpaceWithQzId(lastQzId, std::move(succeed), std::move(failure), context);
        return;
    }
    const QString currentQzId = loginData ? loginData->qz_id() : QString();
    // Without a remembered company, the candidate is used if it differs from the current one: open
    // 9 with current 7 switches to 9, while open 9 with current 9 sends no request.
    if (openCompany && (currentQzId.isNull() || openCompany->qz_id() != currentQzId)) {
        switchSpaceWithQzId(openCompany->qz_id(), std::move(succeed), std::move(failure), context);
        return;
    }
    // No switch was needed, which is a success; the value is an invalid QVariant because there is
    // no reply to hand on.
    callerCallback(context, std::move(succeed))(QVariant());
}

void TarnUserManager::switchSpaceWithQzId(const QString& qzId, Success succeed, Failure failure,
                                          QObject* context)
{
    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    if (pendingLogin_) {
        // The token of an unconfirmed device may not move the session.
        failure(std::nullopt);
        return;
    }
    const QVariantMap fields{{QStringLiteral("qzid"), qzId}, {QStringLiteral("access_token"), loginUserToken()}};
    ZQHttpTool::postPELKRequestWithPath(
        kSwitchSpacePath, fields,
        [this, qzId, succeed](const QVariant& value) {
            const QVariantMap reply = value.toMap();
            const QString loginDataKey = QString::fromLatin1(kLoginDataKey);
            QVariantMap data = UserDefaults::standard().dictionaryForKey(loginDataKey);
            data.insert(QStringLiteral("qz_id"), qzId);
            // A reply without a name removes the stored one, so the former company's name cannot
            // stay beside the new id.
            const QVariant qzname = reply.value(QStringLiteral("qzname"));
            if (qzname.isValid() && !qzname.isNull())
                data.insert(QStringLiteral("qzname"), qzname);
            else
                data.remove(QStringLiteral("qzname"));
            const QString phone = userInputPhone();
            // The number itself is the key and the company id the value. Without a number the
            // literal text "(null)" serves as the key.
            UserDefaults::standard().setObject(phone.isNull() ? QStringLiteral("(null)") : phone, qzId);
            storeLoginData(data);
            // A switch may hand out a new token; without one the current one stays.
            const QString newToken = text(reply, "access_token");
            storeToken(newToken.isEmpty() ? loginUserToken() : newToken);
            // Done before the messenger hook and succeed, so that neither starts while the
            // database of the company just left is still there.
            ZQDBTool::deleteDB();
            if (const auto& switchSpace = MessengerAccount::shared().switchSpace)
                switchSpace(qzId);
            succeed(value);
        },
        failure);
}

// --- The demo account ---------------------------------------------------------------

void TarnUserManager::getRestTarnDemoGetAccessTokenWithParam(const std::shared_ptr<ZQTokenModel>& param,
                                                             Success succeed, Failure failure,
                                                             QObject* context)
{
    pendingLogin_.reset();
    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    ZQHttpTool::postTarnRequestWithPath(
        kDemoLoginPath, ZQRecordMapper::keyValues(param),
        [this, succeed, failure](const QVariant& value) {
            // Here the value is expected to be the login data itself, so unlike in postLogin() no
            // "data" entry is unpacked.
            const QVariantMap data = value.toMap();
            // The request path hands over the whole envelope when it carries no "data".
            if (value.typeId() != QMetaType::QVariantMap || data.contains(QStringLiteral("error_code"))) {
                failure(noLoginData());
                return;
            }
            // Written step by step instead of through storeLogin(), because user name and password
            // come from the reply's login_info and not from input.
            storeLoginData(data);
            storeCompanyList(data.value(QString::fromLatin1(kCompanyListKey)));
            storeToken(text(data, "access_token"));
            const QVariantMap loginInfo = data.value(QStringLiteral("login_info")).toMap();
            if (const auto& save = MessengerAccount::shared().saveUserLogin)
                save(text(loginInfo, "loginname"), text(loginInfo, "password"), data);
            // Set before the event and succeed, so that whoever reacts to them can already read
            // the demo flag.
            UserDefaults::standard().setObject(QString::fromLatin1(kSimulateExperienceKey), QStringLiteral("1"));
            Events::post(Events::SignedInOrOut{data});
            succeed(data);
        },
        failure);
}
