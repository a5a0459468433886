/*
 * Answers the client's account requests, from login and registration through company applications
 * to password reset, device protection and the binding of a mobile number. A handler first turns
 * away bad input with refusals that come back as optionals, then changes the accounts, sessions or
 * codes, and passes lasting changes to report(). Requests of a signed-in user carry a token, which
 * tokenUser turns into the phone that keys the account. Where an SMS code is involved, it is
 * requested first, then checked, and its verification is spent by the handler that relied on it.
 */
#include "AccountHandlers.h"

#include "AccountSessions.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"
#include "foundation/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Company ids travel as texts and, in withdrawals, as integers: two ids are
// the same when their texts are, or when both read as the same integer.
bool sameId(const QString& a, const QString& b)
{
    // Ids that are not numbers can match only here, by their exact text.
    if (a == b)
        return true;
    // A failed conversion yields 0, so both flags are needed: without them "abc" would equal "0".
    // With them "007" and " 7" are the same id, both reading as 7.
    bool okA = false;
    bool okB = false;
    const qint64 x = a.trimmed().toLongLong(&okA);
    const qint64 y = b.trimmed().toLongLong(&okB);
    return okA && okB && x == y;
}

// The device a login or a protection change names.
AccountStore::Device deviceOf(const RecordedRequest& request)
{
    // The order is id, name, model. Absent fields would read as "", so the callers run missing()
    // on all three names first.
    return {AccountEnvelope::field(request, "device_id"),
            AccountEnvelope::field(request, "device_name"),
            AccountEnvelope::field(request, "device_model")};
}

} // namespace

// Finds the account behind the token in the field `tokenField`. `phone` is written only on
// success, so a caller must return the refusal before using it. `allowPending` lets through a
// token whose device still awaits its SMS code; only the two protection code handlers ask for
// that.
std::optional<AccountHandlers::Reply> AccountHandlers::tokenUser(const RecordedRequest& request,
                                                                 QString* phone, bool allowPending,
                                                                 const QString& tokenField) const
{
    const QString token = field(request, tokenField);
    const AccountSessions::Token* found = sessions_.find(token);
    // An empty, unknown or withdrawn token gets the same refusal. This test must come before the
    // next one, which reads through `found`.
    if (token.isEmpty() || !found || !found->active)
        return refuse(InvalidToken, QStringLiteral("登录已失效，请重新登录"));
    if (found->pending && !allowPending)
        return refuse(PendingDevice, QStringLiteral("请先验证新设备"));
    *phone = found->phone;
    return std::nullopt;
}

// Checks the user name and password of a login and hands back the name as the account's phone.
// `phone` stays untouched on refusal.
std::optional<AccountHandlers::Reply> AccountHandlers::checkPassword(const RecordedRequest& request,
                                                                     QString* phone) const
{
    const QString name = field(request, QStringLiteral("username"));
    const AccountStore::Account* found = accounts_.findAccount(name);
    const QString given = field(request, QStringLiteral("password"));
    // A passwordMatches function, when set, decides alone and the stored password is not looked
    // at; otherwise the texts are compared. The test of `found` comes first because both branches
    // read through it.
    if (!found || !(found->user.passwordMatches ? found->user.passwordMatches(given)
                                                : found->user.password == given))
        return refuse(WrongPassword, QStringLiteral("用户名或密码错误"));
    *phone = name;
    return std::nullopt;
}

void AccountHandlers::enterCompany(const QString& phone, const QString& qzId)
{
    // What the user writes from now on is that company's: a state kept
    // across restarts must know in which company each write was made.
    AccountStore::Account& account = accounts_.account(phone);
    // Entering the company the user is already in changes nothing, so nothing is reported.
    if (account.currentQzId == qzId)
        return;
    account.currentQzId = qzId;
    report({{"change", "current"}, {"phone", phone}, {"qzId", qzId}});
}

// The common end of both password logins: it settles the company, issues a token and packs the
// login data. `askedQzId` is nullopt when the request names no company, which companyFor can tell
// from an empty id.
AccountHandlers::Reply AccountHandlers::loginReply(const QString& phone,
                                                   const std::optional<QString>& askedQzId,
                                                   bool pending)
{
    AccountStore::Account& account = accounts_.account(phone);
    // The company has to be settled before the reply is built, because loginData is given
    // account.currentQzId.
    enterCompany(phone, accounts_.companyFor(account, askedQzId));
    account.lastToken = sessions_.newToken(phone, pending);
    return ok(
        {{"data", accounts_.loginData(phone, account.currentQzId, account.lastToken, pending)}});
}

AccountStore::Account& AccountHandlers::createAccount(const QString& phone, const QString& password,
                                                      const QString& name)
{
    // The user is added first, so that account(phone) below finds the new entry. Nothing is
    // reported here: callers follow up with reportUser.
    accounts_.addUser(phone, password, name);
    return accounts_.account(phone);
}

// Login that names its device. The checks run from the form to the client to the password, so a
// request refused by any of them leaves the account's device data as it was.
AccountHandlers::Reply AccountHandlers::loginWithDevice(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"username", "password", "client_id", "client_secret",
                                         "from_type", "device_id", "device_name", "device_model"}))
        return *refusal;
    if (auto refusal = badClient(request))
        return *refusal;
    QString phone;
    if (auto refusal = checkPassword(request, &phone))
        return *refusal;
    AccountStore::Account& account = accounts_.account(phone);
    const AccountStore::Device device = deviceOf(request);
    account.lastDevice = device;
    // With protection on, a device not in knownDevices gets a pending token, and tokenUser then
    // refuses it nearly everywhere until verifyProtectionCode confirms it. With protection off, or
    // for a known device, the token is usable at once.
    const bool pending = account.user.protection && !account.knownDevices.contains(device.id);
    // Without protection every device the user logs in from becomes known.
    if (!account.user.protection && !account.knownDevices.contains(device.id)) {
        // Only a device not yet known reaches this point, so repeated logins from one device
        // report it once.
        account.knownDevices.insert(device.id);
        report({{"change", "device"}, {"phone", phone}, {"deviceId", device.id}});
    }
    return loginReply(phone, request.field("qz_id"), pending);
}

// This login takes no device fields, so it neither consults nor changes the known devices.
AccountHandlers::Reply AccountHandlers::loginByType(const RecordedRequest& request)
{
    if (auto refusal =
            missing(request, {"username", "password", "client_id", "client_secret", "fromType"}))
        return *refusal;
    if (auto refusal = badClient(request))
        return *refusal;
    QString phone;
    if (auto refusal = checkPassword(request, &phone))
        return *refusal;
    return loginReply(phone, request.field("qz_id"), false);
}

// Moves a signed-in user to another company. The company must exist and the user must be a member;
// both are checked before anything changes, so a refused switch leaves the current company and the
// token in place.
AccountHandlers::Reply AccountHandlers::switchSpace(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"qzid", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const QString qzId = field(request, "qzid");
    // Existence is checked before membership so that an unknown id gets its own code rather than
    // NotMember.
    if (!accounts_.hasCompany(qzId))
        return refuse(UnknownCompany, QStringLiteral("企业不存在"));
    if (!accounts_.isMember(phone, qzId))
        return refuse(NotMember, QStringLiteral("您不是该企业的成员"));
    AccountStore::Account& account = accounts_.account(phone);
    account.currentQzId = qzId;
    report({{"change", "current"}, {"phone", phone}, {"qzId", qzId}});
    QJsonObject members{{"qzname", accounts_.company(qzId).name}};
    // In this mode the switch replaces the token: the one the request came with is revoked, and
    // the client has to go on with the access_token of this reply. Otherwise the reply has no such
    // member and the old token stays in use. The new token need not be pending, since tokenUser
    // has already refused pending ones.
    if (switchIssuesToken_) {
        sessions_.revokeToken(field(request, "access_token"));
        account.lastToken = sessions_.newToken(phone, false);
        members.insert("access_token", account.lastToken);
    }
    return ok(members);
}

// Signs in to one of the prepared accounts by user type, without a password. Both the request and
// the reply differ from the other logins: the input is JSON inside the form field "param", and
// refusals as well as success use crmEnvelope.
AccountHandlers::Reply AccountHandlers::demoLogin(const RecordedRequest& request)
{
    // Text that is not a JSON object gives an empty object here, so its members read as empty
    // strings in the checks below instead of causing an error.
    const QJsonObject param = QJsonDocument::fromJson(field(request, "param").toUtf8()).object();
    if (param.value("clientSecret").toString() != AppConfig::shared().clientSecret())
        return ServiceHost::crmEnvelope(BadClient, QStringLiteral("客户端认证失败"));
    const QString userType = param.value("userType").toString();
    // An unlisted user type yields an empty phone. A listed one still needs an existing user,
    // because the account is read right after.
    const QString phone = demoUsers_.value(userType);
    if (phone.isEmpty() || !accounts_.hasUser(phone))
        return ServiceHost::crmEnvelope(WrongPassword, QStringLiteral("体验账号不存在"));
    AccountStore::Account& account = accounts_.account(phone);
    // No company is asked for, so the choice is left to companyFor.
    enterCompany(phone, accounts_.companyFor(account, std::nullopt));
    account.lastToken = sessions_.newToken(phone, false);
    QJsonObject data = accounts_.loginData(phone, account.currentQzId, account.lastToken, false);
    data.insert("login_info",
                QJsonObject{{"loginname", phone}, {"password", account.user.password}});
    return ServiceHost::crmEnvelope(0, QString(), data);
}

// Sends an SMS code to a number whose owner need not be signed in. For registration the number
// must be free, for a password reset it must have an account; telling the user now saves a code
// that the later step would refuse anyway.
AccountHandlers::Reply AccountHandlers::requestCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"phone", "type", "fromType", "codeNum"}))
        return *refusal;
    const QString phone = field(request, "phone");
    // Text that is not a number reads as 0.
    const int purpose = field(request, "type").toInt();
    // A code goes to a number: none is asked for nobody.
    if (phone.trimmed().isEmpty())
        return refuse(MissingField, QStringLiteral("请输入手机号"));
    if (purpose == Register && accounts_.hasUser(phone))
        return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
    if (purpose == ResetPassword && !accounts_.hasUser(phone))
        return refuse(PhoneUnknown, QStringLiteral("该手机号未注册"));
    // The code is filed under the number and the purpose together, so verifyCode has to be sent
    // the same pair.
    return codes_.sendCode(phone, purpose);
}

// Checks a code without using up its result. registerCompany, joinCompany and forgetPassword later
// ask isVerified for the same phone and purpose, and spend the verification themselves.
AccountHandlers::Reply AccountHandlers::verifyCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"phone", "code", "type", "fromType"}))
        return *refusal;
    if (auto refusal = codes_.checkCode(field(request, "phone"), field(request, "type").toInt(),
                                        field(request, "code")))
        return *refusal;
    return ok();
}

// Creates a company, either for the signed-in user or together with a new account. The presence of
// the field "token" chooses the path, even if its value is empty. All refusals come before
// createAccount, so a refused registration leaves neither an account nor a spent verification
// behind.
AccountHandlers::Reply AccountHandlers::registerCompany(const RecordedRequest& request)
{
    // A company is known by its full name: none, no company (and no account made for it).
    const auto unnamed = [&request]() -> std::optional<Reply> {
        // missing() lets an empty value pass, so a name that is empty or only blanks is caught
        // here. Both paths run this check before going further.
        if (field(request, "companyName").trimmed().isEmpty())
            return refuse(MissingField, QStringLiteral("请填写企业全称"));
        return std::nullopt;
    };
    QString phone;
    if (request.field("token")) {
        // A logged-in user creates a further company.
        if (auto refusal = missing(request, {"token", "companyName", "fromType"}))
            return *refusal;
        // The token travels as "token" here, so the field name is passed along. A pending token is
        // refused.
        if (auto refusal = tokenUser(request, &phone, false, QStringLiteral("token")))
            return *refusal;
        if (auto refusal = unnamed())
            return *refusal;
    } else {
        if (auto refusal = missing(request, {"realName", "password", "inviteUid", "fromSource",
                                             "phone", "companyName", "fromType"}))
            return *refusal;
        if (auto refusal = unnamed())
            return *refusal;
        phone = field(request, "phone");
        // The source must agree with the invitation: an empty inviteUid requires fromSource "1",
        // while an inviteUid of "77" requires "2". The field inviteUid itself must be sent in
        // either case.
        const QString expectedSource =
            field(request, "inviteUid").isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
        if (field(request, "fromSource") != expectedSource)
            return refuse(MissingField, QStringLiteral("参数错误fromSource"));
        if (accounts_.hasUser(phone))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
        // Needs an earlier verifyCode for this phone with the type Register.
        if (!codes_.isVerified(phone, Register))
            return refuse(NotVerified, QStringLiteral("请先验证手机号"));
        createAccount(phone, field(request, "password"), field(request, "realName"));
        // The verification is spent only once the account exists, so one checked code serves one
        // registration.
        codes_.spendVerification(phone, Register);
        reportUser(phone, field(request, "password"));
    }
    AccountStore::Company company;
    // Ids start from 9000 plus a serial, so a serial of 5 gives "9005". If a company already has
    // that id, the loop draws further serials until one is free.
    company.qzId = QString::number(9000 + accounts_.nextSerial());
    while (accounts_.hasCompany(company.qzId))
        company.qzId = QString::number(9000 + accounts_.nextSerial());
    company.name = field(request, "companyName");
    company.shortName = company.name;
    // The founder becomes the administrator. On both paths `phone` names an existing user by now,
    // and the details are copied, so later changes to the user do not reach the company.
    const AccountStore::User& founder = accounts_.user(phone);
    company.adminUserId = founder.userId;
    company.adminName = founder.name;
    company.adminEmail = founder.email;
    company.adminMobile = founder.mobile;
    // The company is stored before the membership that refers to its id.
    accounts_.addCompany(company);
    accounts_.addMembership(phone, company.qzId);
    reportCompany(phone, company);
    return ok({{"data", QJsonObject{{"qz_id", company.qzId}}}});
}

// Files an application to a company, for a signed-in user or along with a new account. It only
// waits for a decision: no membership is made here.
AccountHandlers::Reply AccountHandlers::joinCompany(const RecordedRequest& request)
{
    QString phone;
    const bool loggedIn = request.field("token").has_value();
    if (loggedIn) {
        if (auto refusal = missing(request, {"companyId", "fromType", "token"}))
            return *refusal;
        if (auto refusal = tokenUser(request, &phone, false, QStringLiteral("token")))
            return *refusal;
    } else {
        // Registration of a new user with an application.
        if (auto refusal =
                missing(request, {"realName", "password", "phone", "companyId", "fromType"}))
            return *refusal;
        phone = field(request, "phone");
        // These checks make no changes yet. The account is created further down, after the company
        // has been checked too.
        if (accounts_.hasUser(phone))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
        if (!codes_.isVerified(phone, Register))
            return refuse(NotVerified, QStringLiteral("请先验证手机号"));
    }
    const QString qzId = field(request, "companyId");
    if (!accounts_.hasCompany(qzId))
        return refuse(UnknownCompany, QStringLiteral("企业不存在"));
    // searchCompanies announces the same rule to the client as enableJoin 0.
    if (accounts_.company(qzId).invitationOnly)
        return refuse(InvitationOnly, QStringLiteral("该企业仅限邀请加入"));
    // Only a signed-in user can have joined or applied before; on the other path the account does
    // not exist yet.
    if (loggedIn &&
        (accounts_.isMember(phone, qzId) || accounts_.pendingApplications(phone).contains(qzId)))
        return refuse(AlreadyApplied, QStringLiteral("您已加入或申请过该企业"));
    // No refusal can follow from here on, so a new user who picked an unknown or closed company
    // can try again with the same verification.
    if (!loggedIn) {
        createAccount(phone, field(request, "password"), field(request, "realName"));
        codes_.spendVerification(phone, Register);
        reportUser(phone, field(request, "password"));
    }
    // A new user was reported above, so whoever follows the changes learns of the user before the
    // application.
    accounts_.addApplication(phone, qzId);
    report({{"change", "application"}, {"phone", phone}, {"qzId", qzId}, {"state", "pending"}});
    return ok();
}

// Sets a new password without asking for the old one or for a token; what stands in for them is a
// verified code for this phone with the type ResetPassword.
AccountHandlers::Reply AccountHandlers::forgetPassword(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"password", "phone", "fromType"}))
        return *refusal;
    const QString phone = field(request, "phone");
    if (!accounts_.hasUser(phone))
        return refuse(PhoneUnknown, QStringLiteral("该手机号未注册"));
    if (!codes_.isVerified(phone, ResetPassword))
        return refuse(NotVerified, QStringLiteral("请先验证手机号"));
    accounts_.user(phone).password = field(request, "password");
    // checkPassword prefers this function to the stored text, so left in place it would go on
    // judging logins and the new password would have no effect.
    accounts_.user(phone).passwordMatches = nullptr;
    // Whoever had the old password may have signed in with it: every
    // session of the account ends, and it is signed in anew with the new one.
    sessions_.endSessions(phone);
    // Spending the verification makes a further reset start with a new code.
    codes_.spendVerification(phone, ResetPassword);
    report({{"change", "password"}, {"phone", phone}, {"password", field(request, "password")}});
    return ok();
}

// Lists companies a page at a time, filtered by a keyword when one is given. It needs no token, as
// a user without an account also has to find a company to apply to.
AccountHandlers::Reply AccountHandlers::searchCompanies(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"page", "count", "fromType"}))
        return *refusal;
    const QString keyword = field(request, "keyword");
    // A count that is zero, negative or not a number becomes 1, so a page holds at least one
    // entry.
    const int count = std::max(1, field(request, "count").toInt());
    // Pages count from 1; 0 is read as the first page too.
    const int first = std::max(0, field(request, "page").toInt() - 1) * count;
    QJsonArray found;
    int index = 0;
    for (const QString& qzId : accounts_.companyIds()) {
        const AccountStore::Company& company = accounts_.company(qzId);
        // The keyword is a case-sensitive part of the name. Companies left out here do not advance
        // `index`, so pages are counted over the matches alone.
        if (!keyword.isEmpty() && !company.name.contains(keyword))
            continue;
        // With page 2 and count 10, `first` is 10: matches 0 to 9 are skipped, 10 to 19 are taken,
        // and the rest are passed over because the page is full.
        if (index++ < first || found.size() >= count)
            continue;
        found.append(QJsonObject{{"companyId", company.qzId},
                                 {"iconUrl", ""},
                                 {"companyName", company.name},
                                 {"enableJoin", company.invitationOnly ? 0 : 1},
                                 {"founder", company.adminName}});
    }
    return ok({{"data", found}});
}

// The token alone decides whose companies are listed; the request names no user.
AccountHandlers::Reply AccountHandlers::companyListReply(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"fromType", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    return ok({{"data", accounts_.companyList(phone)}});
}

// Withdraws a pending application of the signed-in user. Both ids are compared through sameId, as
// this request may send them as integers.
AccountHandlers::Reply AccountHandlers::revokeJoin(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"qzId", "member_id", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    AccountStore::Account& account = accounts_.account(phone);
    // The member id must belong to the token's own user, so nobody withdraws for somebody else.
    if (!sameId(field(request, "member_id"), account.user.muid))
        return refuse(NotMember, QStringLiteral("成员信息不符"));
    const QString asked = field(request, "qzId");
    for (qsizetype i = 0; i < account.applications.size(); ++i) {
        if (sameId(account.applications.at(i), asked)) {
            // The stored id is taken, not the one from the request, so the decision and the report
            // keep its original spelling even if the request wrote it differently. Removing an
            // entry inside the loop is fine because the method returns at once.
            const QString qzId = account.applications.takeAt(i);
            account.decided.insert(qzId, AccountStore::Application::Withdrawn);
            report({{"change", "application"},
                    {"phone", phone},
                    {"qzId", qzId},
                    {"state", "withdrawn"}});
            return ok();
        }
    }
    return refuse(NoApplication, QStringLiteral("没有待审核的申请"));
}

// Switches the confirmation of new devices on ("1") or off ("0"); another type is refused. Devices
// are what loginWithDevice later compares against.
AccountHandlers::Reply AccountHandlers::openOrCloseProtection(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "type", "from_type", "device_id",
                                         "device_name", "device_model"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    AccountStore::Account& account = accounts_.account(phone);
    const AccountStore::Device device = deviceOf(request);
    account.lastDevice = device;
    const QString type = field(request, "type");
    if (type == QLatin1String("1")) {
        // New devices are confirmed by a code sent to this number. Without one, a login from an
        // unknown device could never be completed.
        if (account.user.mobile.isEmpty())
            return refuse(NoBoundMobile, QStringLiteral("您尚未绑定手机号"));
        account.user.protection = true;
        // The device that switches protection on is trusted.
        account.knownDevices.insert(device.id);
    } else if (type == QLatin1String("0")) {
        // The known devices are kept, so they are still recognised if protection is switched on
        // again.
        account.user.protection = false;
    } else {
        return refuse(MissingField, QStringLiteral("参数错误type"));
    }
    // Reached by both accepted types; "on" carries the state just set.
    report({{"change", "protection"},
            {"phone", phone},
            {"on", account.user.protection},
            {"deviceId", device.id}});
    return ok();
}

// The member id goes out as "mid"; it is the value revokeJoin expects back as member_id. The
// protection state is sent as 1 or 0, not as a boolean.
AccountHandlers::Reply AccountHandlers::accountInfo(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "from_type"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const AccountStore::User& u = accounts_.account(phone).user;
    return ok({{"data", QJsonObject{{"email", u.email},
                                    {"mid", u.muid},
                                    {"mobile", u.mobile},
                                    {"protection_state", u.protection ? 1 : 0}}}});
}

// Sends the code that confirms a new device. A pending token is allowed, since its holder is the
// very one who needs this code.
AccountHandlers::Reply AccountHandlers::requestProtectionCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "code_num", "from_type"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone, true))
        return *refusal;
    // The code goes to the account's bound mobile number, which can differ from the phone that
    // keys the account. The request has no say in the number.
    const QString mobile = accounts_.account(phone).user.mobile;
    if (mobile.isEmpty())
        return refuse(NoBoundMobile, QStringLiteral("您尚未绑定手机号"));
    return codes_.sendCode(mobile, NewDevice);
}

// Completes a login from a new device: a correct code makes the device known and the pending token
// usable. The client keeps the token it has.
AccountHandlers::Reply AccountHandlers::verifyProtectionCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "code", "from_type", "device_id",
                                         "device_name", "device_model"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone, true))
        return *refusal;
    AccountStore::Account& account = accounts_.account(phone);
    // Number and purpose must be those requestProtectionCode sent with. A wrong code returns here,
    // before the device is recorded or the token confirmed.
    if (auto refusal = codes_.checkCode(account.user.mobile, NewDevice, field(request, "code")))
        return *refusal;
    const AccountStore::Device device = deviceOf(request);
    account.lastDevice = device;
    account.knownDevices.insert(device.id);
    // knownDevices covers later logins; this call is what lifts the pending state of the present
    // token.
    sessions_.confirm(field(request, "access_token"));
    codes_.spendVerification(account.user.mobile, NewDevice);
    report({{"change", "device"}, {"phone", phone}, {"deviceId", device.id}});
    return ok();
}

// Sends a code to the number the user wants to bind, so that verifyBindCode can tell that the user
// receives its messages.
AccountHandlers::Reply AccountHandlers::requestBindCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "phone", "type", "fromType", "codeNum"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    // Just one purpose is accepted here; codes for registration and reset go through requestCode.
    if (field(request, "type") != QString::number(BindPhone))
        return refuse(MissingField, QStringLiteral("参数错误type"));
    const QString number = field(request, "phone");
    if (number.trimmed().isEmpty())
        return refuse(MissingField, QStringLiteral("请输入手机号"));
    // A number counts as taken if another account is keyed by it or has it bound. The user's own
    // account is skipped, so binding the phone one signed up with, or the present number again, is
    // allowed.
    for (const auto& [otherPhone, account] : accounts_.accounts()) {
        if (otherPhone != phone && (otherPhone == number || account.user.mobile == number))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已被其他账号绑定"));
    }
    return codes_.sendCode(number, BindPhone);
}

// Second step of the binding: the number must be sent again, because the code is looked up by it
// and it is the value that gets stored.
AccountHandlers::Reply AccountHandlers::verifyBindCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "phone", "type", "fromType", "code"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const QString number = field(request, "phone");
    if (auto refusal = codes_.checkCode(number, BindPhone, field(request, "code")))
        return *refusal;
    // Only the bound number changes. The account stays under its old phone, which tokens and
    // reports go on using.
    accounts_.account(phone).user.mobile = number;
    codes_.spendVerification(number, BindPhone);
    report({{"change", "mobile"}, {"phone", phone}, {"mobile", number}});
    return ok();
}

// Passes a change to the callback, if one is set. Handlers call this after they have changed the
// store, so the callback meets the new state.
void AccountHandlers::report(const QJsonObject& change) const
{
    if (changed_)
        changed_(change);
}

// Reports a new account so that it can be recreated, including the generated ids. It must follow
// createAccount: for a phone without an account it reports nothing.
void AccountHandlers::reportUser(const QString& phone, const QString& password) const
{
    const AccountStore::Account* found = accounts_.findAccount(phone);
    if (!found)
        return;
    const AccountStore::User& u = found->user;
    report({{"change", "user"},
            {"phone", phone},
            {"password", password},
            {"name", u.name},
            {"userId", u.userId},
            {"muid", u.muid},
            {"mobile", u.mobile}});
}

// Sends two changes, the company and then its founder's membership. The order matters to whoever
// replays them, as the membership refers to the company's id.
void AccountHandlers::reportCompany(const QString& phone,
                                    const AccountStore::Company& company) const
{
    report({{"change", "company"},
            {"qzId", company.qzId},
            {"name", company.name},
            {"shortName", company.shortName},
            {"adminUserId", company.adminUserId},
            {"adminName", company.adminName},
            {"adminEmail", company.adminEmail},
            {"adminMobile", company.adminMobile}});
    report({{"change", "member"}, {"phone", phone}, {"qzId", company.qzId}});
}
