// The account operations of the session manager: SMS codes, registration,
// password reset, company membership requests, device protection, account
// information and phone binding. Each one posts plain form fields to the
// account platform and hands the outcome on; only the company-list refresh,
// the application withdrawal of the waiting screen and the protection switch
// change stored state.
#include "server/TarnUserManager.h"

#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "records/AccountInfoModel.h"
#include "records/CRMUser.h"
#include "server/SessionEvents.h"
#include "server/ZQHttpTool.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIAlertView.h"

#include "server/CallerCallbacks.h"

namespace {

const QString kRequestCodePath = QStringLiteral("/rest/RQUser/requestVerifyCode");
const QString kVerifyCodePath = QStringLiteral("/rest/RQUser/verifyCode");
const QString kCompanySearchPath = QStringLiteral("/rest/RQUser/requestCompanyListByType");
const QString kRegisterCompanyPath = QStringLiteral("/rest/RQUser/regCompanyByType");
const QString kJoinCompanyPath = QStringLiteral("/rest/RQUser/joinCompany");
const QString kForgetPasswordPath = QStringLiteral("/rest/RQUser/forgetPasswordMobile");
const QString kCompanyListPath = QStringLiteral("/rest/qz/getQzListByType");
const QString kRevokeJoinPath = QStringLiteral("/rest/qz/revokeJoin");
const QString kProtectionPath = QStringLiteral("/rest/user/openOrCloseProtection");
const QString kAccountInfoPath = QStringLiteral("/rest/user/getAccountInfo");
// The one account path with a capital U.
const QString kProtectionCodePath = QStringLiteral("/rest/User/reqProtectionMsg");
const QString kVerifyProtectionPath = QStringLiteral("/rest/user/verifyProtectionMsg");
// The bind paths are posted with the token of the logged-in user, whereas kRequestCodePath and
// kVerifyCodePath, which look alike, are posted without one.
const QString kBindCodePath = QStringLiteral("/rest/user/requestVerifyCode");
const QString kBindVerifyPath = QStringLiteral("/rest/user/verifyCode");

// The client-type code of this application and the length of the SMS codes
// it asks for.
const QString kFromType = QStringLiteral("3");
const QString kCodeLength = QStringLiteral("4");
// The code purpose of binding a mobile number to a logged-in account.
const QString kBindPurpose = QStringLiteral("2");

// The stored login data is one dictionary under this key, and the company list sits inside it as
// the entry named below.
const QString kStoredLoginDataKey = QStringLiteral("data");
const QString kStoredCompanyListKey = QStringLiteral("qz_list");

const QString kAcceptedMessage = QStringLiteral("申请加入企业已通过，暂无法取消申请");
const QString kAcceptedButton = QStringLiteral("好的");

using Success = ZQHttpTool::Success;
using Failure = ZQHttpTool::Failure;

// The screens always give both callbacks; a missing one is skipped instead
// of being called, and the account-platform post still shows its messages.
Success orNothing(Success succeed)
{
    return succeed ? std::move(succeed) : [](const QVariant&) {};
}

Failure orNothing(Failure failure)
{
    return failure ? std::move(failure) : [](const std::optional<Error>&) {};
}

// Methods that have already wrapped the caller's callbacks with callerCallback leave the context
// out here, so that their own steps on the reply are not tied to the life of the screen.
void post(const QString& path, const QVariantMap& fields, Success succeed, Failure failure,
          QObject* context = nullptr)
{
    ZQHttpTool::postPELKRequestWithPath(path, fields, orNothing(std::move(succeed)),
                                        orNothing(std::move(failure)), context);
}

// A text read as an integer the way the withdrawal sends ids: leading blanks
// skipped, an optional sign, the digits up to the first other character; 0
// when there are none.
QString integerText(const QString& text)
{
    // The one-entry map exists so that the text can go through the dictionary reader. A text such
    // as "42abc" becomes "42", and an empty id becomes "0" instead of an empty field.
    const QString key = QStringLiteral("id");
    return QString::number(NSDictionaryGetValue::integerValue({{key, text}}, 0, key));
}

// Looks at the first element and no further. The result is a null string when the list is missing
// or empty or its first element is neither record type, so callers can test isEmpty() for all
// these cases at once. The two casts let one helper serve both the joined companies and the open
// applications.
QString firstId(const ListPtr& list)
{
    if (!list || list->isEmpty())
        return {};
    const RecordPtr first = variantRecord(list->first());
    if (const auto company = recordCast<QZInModel>(first))
        return company->qz_id();
    if (const auto application = recordCast<QZApplyModel>(first))
        return application->qz_id();
    return {};
}

// The fields of this device that go with the protection requests.
void addDevice(QVariantMap& fields, const ZQClientDeviceModel* device)
{
    // Without a device record the three fields are still sent, with null strings as values, so the
    // form has the same set of fields either way. The pointer is borrowed for this call and not
    // kept.
    fields.insert(QStringLiteral("device_id"), device ? device->device_id() : QString());
    fields.insert(QStringLiteral("device_name"), device ? device->device_name() : QString());
    fields.insert(QStringLiteral("device_model"), device ? device->device_model() : QString());
}

} // namespace

// --- Verification codes, registration and password reset ----------------------------

void TarnUserManager::getUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType,
                                                Success succeed, Failure failure, QObject* context)
{
    // No token goes along, so this works before anyone has logged in. The number and sendType are
    // not remembered here; the caller has to give them again when the code is checked.
    post(kRequestCodePath,
         {{QStringLiteral("phone"), phoneNumber},
          {QStringLiteral("type"), QString::number(sendType)},
          {QStringLiteral("fromType"), kFromType},
          {QStringLiteral("codeNum"), kCodeLength}},
         std::move(succeed), std::move(failure), context);
}

// A repeat is the same post as the first request. Nothing about the earlier one is kept, so the
// caller passes the number and sendType again.
void TarnUserManager::reSendUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType,
                                                   Success succeed, Failure failure,
                                                   QObject* context)
{
    getUnicodeWithPhoneNumber(phoneNumber, sendType, std::move(succeed), std::move(failure),
                              context);
}

void TarnUserManager::sendVerifyUnicodeWithPhoneNumber(const QString& phoneNumber,
                                                       const QString& unicode, uint sendType,
                                                       Success succeed, Failure failure,
                                                       QObject* context)
{
    // Passes on the platform's answer without recording that the number was confirmed.
    // Registration later takes its number from userInputPhone(), which this method does not set.
    post(kVerifyCodePath,
         {{QStringLiteral("phone"), phoneNumber},
          {QStringLiteral("code"), unicode},
          {QStringLiteral("type"), QString::number(sendType)},
          {QStringLiteral("fromType"), kFromType}},
         std::move(succeed), std::move(failure), context);
}

// The overload with four strings founds a company, the one with three joins an existing company.
// The number of string arguments is what separates them, so adding or dropping one in a call can
// silently pick the other request.
void TarnUserManager::registerWithUserName(const QString& userName, const QString& password,
                                           const QString& createCompanyName,
                                           const QString& inviteUid, Success succeed,
                                           Failure failure, QObject* context)
{
    // These two fields go in both cases. With a session, userName, password and inviteUid are
    // ignored, because the token names the user.
    QVariantMap fields{{QStringLiteral("companyName"), createCompanyName},
                       {QStringLiteral("fromType"), kFromType}};
    if (isLogin()) {
        // A logged-in user adds a company: the platform knows who he is.
        fields.insert(QStringLiteral("token"), loginUserToken());
    } else {
        fields.insert(QStringLiteral("realName"), userName);
        fields.insert(QStringLiteral("password"), password);
        fields.insert(QStringLiteral("inviteUid"), inviteUid);
        // Tells whether an invitation led here: an empty inviteUid gives "1", while an inviteUid
        // of "77" gives "2". The inviteUid field itself is sent in both cases, even when empty.
        fields.insert(QStringLiteral("fromSource"),
                      inviteUid.isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));
        // The number is not a parameter, so userInputPhone() must already hold the one being
        // registered when this method is called.
        fields.insert(QStringLiteral("phone"), userInputPhone());
    }
    post(kRegisterCompanyPath, fields, std::move(succeed), std::move(failure), context);
}

void TarnUserManager::registerWithUserName(const QString& userName, const QString& password,
                                           const QString& joinCompany, Success succeed,
                                           Failure failure, QObject* context)
{
    // Same path as joinCompany() below, but for a person without an account: name, password and
    // number take the place of the token. As above, the number comes from userInputPhone().
    post(kJoinCompanyPath,
         {{QStringLiteral("realName"), userName},
          {QStringLiteral("password"), password},
          {QStringLiteral("phone"), userInputPhone()},
          {QStringLiteral("companyId"), joinCompany},
          {QStringLiteral("fromType"), kFromType}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::forgetPassword(const QString& password, const QString& phone, Success succeed,
                                     Failure failure, QObject* context)
{
    // Takes the number as an argument instead of reading userInputPhone(). The typed number and
    // password held by the session manager stay as they are, whatever the platform answers.
    post(kForgetPasswordPath,
         {{QStringLiteral("password"), password},
          {QStringLiteral("phone"), phone},
          {QStringLiteral("fromType"), kFromType}},
         std::move(succeed), std::move(failure), context);
}

// --- Company membership ------------------------------------------------------------------

void TarnUserManager::getRegisteredCompanyWithKeywrod(const QString& keyword, qint64 page,
                                                      qint64 count, Success succeed,
                                                      Failure failure, QObject* context)
{
    // Page and count are sent as given, with no range check here; whether pages start at 0 or 1 is
    // up to the caller and the platform.
    QVariantMap fields{{QStringLiteral("page"), QString::number(page)},
                       {QStringLiteral("count"), QString::number(count)},
                       {QStringLiteral("fromType"), kFromType}};
    // Null and empty differ: a null keyword leaves the field out, while an empty one is sent as an
    // empty field.
    if (!keyword.isNull())
        fields.insert(QStringLiteral("keyword"), keyword);
    post(kCompanySearchPath, fields, std::move(succeed), std::move(failure), context);
}

void TarnUserManager::joinCompany(const QString& company, Success succeed, Failure failure,
                                  QObject* context)
{
    // For a user with a session. This path takes the token in a field named "token", not
    // "access_token" as the company list and the withdrawal do, so the two spellings are not
    // interchangeable.
    post(kJoinCompanyPath,
         {{QStringLiteral("companyId"), company},
          {QStringLiteral("fromType"), kFromType},
          {QStringLiteral("token"), loginUserToken()}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::getCompanyListSucceed(Success succeed, Failure failure, QObject* context)
{
    // Wrapped before the token check because the early exit below calls failure directly, without
    // passing through post().
    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    const QString token = loginUserToken();
    if (token.isEmpty()) {
        // Nothing to ask without a session, but the caller must not wait forever.
        failure(std::nullopt);
        return;
    }
    post(
        kCompanyListPath,
        {{QStringLiteral("fromType"), kFromType}, {QStringLiteral("access_token"), token}},
        [this, succeed, failure](const QVariant& reply) {
            // A reply that is not a map turns into an empty one, so "data" is then invalid and
            // fails the type check below just as a missing or wrongly typed entry does.
            const QVariant list = reply.toMap().value(QStringLiteral("data"));
            if (list.typeId() != QMetaType::QVariantMap) {
                // Nothing the membership status could be read from: keep the stored list.
                failure(std::nullopt);
                return;
            }
            // Read, change one entry, write back: the token and the other login fields stored in
            // the same dictionary must survive a refresh of the list.
            QVariantMap data = UserDefaults::standard().dictionaryForKey(kStoredLoginDataKey);
            data.insert(kStoredCompanyListKey, list);
            storeLoginData(data);
            // Both copies are written before succeed runs, because revokeJoinCompanyWithUserId()
            // reads the new list through getQZList() inside its callback.
            storeCompanyList(list);
            succeed(reply);
        },
        failure);
}

void TarnUserManager::revokeJoinCompany(const QString& qzId, const QString& userId, Success succeed,
                                        Failure failure, QObject* context)
{
    // Both ids are reduced to plain integers before sending. The stored company list is not
    // changed by a successful withdrawal; it keeps the application until the next refresh.
    post(kRevokeJoinPath,
         {{QStringLiteral("qzId"), integerText(qzId)},
          {QStringLiteral("member_id"), integerText(userId)},
          {QStringLiteral("access_token"), loginUserToken()}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::revokeJoinCompanyWithUserId(const QString& userId, Success succeed,
                                                  Failure failure, QObject* context)
{
    // The steps after the refresh run even when the screen has gone: the
    // user asked for the withdrawal.
    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    // The list is refreshed first because the application may have been decided since it was last
    // read. If the refresh fails, failure is called and nothing is withdrawn. Otherwise the new
    // list leads to one of three ends: withdraw, switch into the company, or report a refusal.
    getCompanyListSucceed(
        [this, userId, succeed, failure](const QVariant& listReply) {
            const std::shared_ptr<QZListModel> list = getQZList();
            const QString pending = list ? firstId(list->applyList()) : QString();
            // An open application is looked for before a joined company, so a user who has both
            // gets the application withdrawn. With a first application for company 12, "12" goes
            // out as qzId.
            if (!pending.isEmpty()) {
                revokeJoinCompany(pending, userId, succeed, failure);
                return;
            }
            const QString joined = list ? firstId(list->inList()) : QString();
            if (!joined.isEmpty()) {
                // Accepted meanwhile: the user is moved into the company only once
                // he has read that.
                UIAlertView::showWithTitle(QString(), kAcceptedMessage, kAcceptedButton, {},
                                           [this, joined, succeed, failure](int) {
                                               // Neither callback has run up to this point; the
                                               // switch calls one of them once it is finished.
                                               switchSpaceWithQzId(joined, succeed, failure);
                                           });
                return;
            }
            // Refused: the application shell chooses the root screen anew.
            Events::post(Events::SignedInOrOut{listReply});
            // The refresh itself worked, yet the caller gets a failure with its own code, by which
            // a refusal can be told from a transport error. The event above goes out first.
            failure(Error(QString::fromUtf8(kRefusedApplicationText), kRefusedApplicationCode));
        },
        failure);
}

// --- Device protection, account information and phone binding --------------------------

void TarnUserManager::openOrCloseProtection(bool open, Success succeed, Failure failure,
                                            QObject* context)
{
    // This path and the account information paths spell the field "from_type", while the
    // registration and binding paths use "fromType". Keep the spelling that belongs to each path.
    QVariantMap fields{{QStringLiteral("access_token"), loginUserToken()},
                       {QStringLiteral("type"), open ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("from_type"), kFromType}};
    addDevice(fields, clientDevice().get());
    // Without a succeed callback the caller wants the switch and nothing more.
    const bool chooseCompany = static_cast<bool>(succeed);
    // The caller's succeed is moved away and replaced here, so the test for its presence has to
    // stay above this line.
    succeed = callerCallback(context, std::move(succeed));
    failure = callerCallback(context, std::move(failure));
    post(
        kProtectionPath, fields,
        [this, open, chooseCompany, succeed, failure](const QVariant&) {
            // The account information may not have been loaded yet. A fresh record then carries
            // just the protection state, so its other fields mean nothing until they are fetched.
            std::shared_ptr<AccountInfoModel> info = accountInfo();
            if (!info)
                info = std::make_shared<AccountInfoModel>();
            // Changed after the platform has agreed; a failed request leaves the old state in
            // place.
            info->setProtectionState(open);
            setAccountInfo(info);
            // Returning here also skips hiding the HUD, so a caller without a succeed callback has
            // to deal with its own.
            if (!chooseCompany)
                return;
            HudToast::hideHUD();
            // Passing userInputPhone() as the name makes it equal to the number
            // loginSwitchWithName() compares it with, so a company remembered for that number is
            // preferred. The callbacks are already wrapped, hence no context.
            loginSwitchWithName(userInputPhone(), succeed, failure);
        },
        failure);
}

void TarnUserManager::getAccountInfoSucceed(Success succeed, Failure failure, QObject* context)
{
    // Hands over the raw reply and leaves accountInfo() unchanged; a caller that wants the new
    // values kept has to store them.
    post(kAccountInfoPath,
         {{QStringLiteral("access_token"), loginUserToken()},
          {QStringLiteral("from_type"), kFromType}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::requestProtectMessageSucceed(Success succeed, Failure failure,
                                                   QObject* context)
{
    // No number is sent: the platform has to find it from the token.
    post(kProtectionCodePath,
         {{QStringLiteral("access_token"), loginUserToken()},
          {QStringLiteral("code_num"), kCodeLength},
          {QStringLiteral("from_type"), kFromType}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::verifyProtectMessage(const QString& code, Success succeed, Failure failure,
                                           QObject* context)
{
    QVariantMap fields{{QStringLiteral("access_token"), loginUserToken()},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("from_type"), kFromType}};
    addDevice(fields, clientDevice().get());
    succeed = callerCallback(context, std::move(succeed));
    // A wrong code or a lost connection leaves the pending login in place, so another code can be
    // tried without logging in again.
    post(
        kVerifyProtectionPath, fields,
        [this, succeed](const QVariant& reply) {
            // The new device is confirmed: the login held back until now is stored
            // before the screen runs its company choice.
            commitPendingLogin();
            succeed(reply);
        },
        callerCallback(context, std::move(failure)));
}

void TarnUserManager::requestVerifyCodeForPhone(const QString& phone, Success succeed,
                                                Failure failure, QObject* context)
{
    // First half of binding a number; verifyBandingCode() is the second and sends the same
    // purpose. The number is not kept between the two, so the caller must pass the same one to
    // both.
    post(kBindCodePath,
         {{QStringLiteral("access_token"), loginUserToken()},
          {QStringLiteral("phone"), phone},
          {QStringLiteral("type"), kBindPurpose},
          {QStringLiteral("fromType"), kFromType},
          {QStringLiteral("codeNum"), kCodeLength}},
         std::move(succeed), std::move(failure), context);
}

void TarnUserManager::verifyBandingCode(const QString& code, const QString& phone, Success succeed,
                                        Failure failure, QObject* context)
{
    // Success changes nothing stored here: accountInfo() and userInputPhone() still hold their
    // earlier values afterwards.
    post(kBindVerifyPath,
         {{QStringLiteral("access_token"), loginUserToken()},
          {QStringLiteral("phone"), phone},
          {QStringLiteral("type"), kBindPurpose},
          {QStringLiteral("fromType"), kFromType},
          {QStringLiteral("code"), code}},
         std::move(succeed), std::move(failure), context);
}
