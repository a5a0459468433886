#include "AccountPlatformModel.h"

#include "ServiceHost.h"
#include "foundation/AppConfig.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <limits>

namespace {

// The span the code limits count in.
constexpr qint64 kHour = 60 * 60;

QString verifiedKey(const QString& phone, int purpose)
{
    return phone + QLatin1Char('|') + QString::number(purpose);
}

// Company ids travel as texts and, in withdrawals, as integers: two ids are
// the same when their texts are, or when both read as the same integer.
bool sameId(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    bool okA = false;
    bool okB = false;
    const qint64 x = a.trimmed().toLongLong(&okA);
    const qint64 y = b.trimmed().toLongLong(&okB);
    return okA && okB && x == y;
}

std::function<void(const QString&)>& unknownKeyReporter()
{
    static std::function<void(const QString&)> reporter = [](const QString& what) {
        qWarning("%s", qUtf8Printable(what));
    };
    return reporter;
}

// The entry of `key`; a report and `dummy` when there is none, so a request
// that names an unknown user or company is answered instead of crashing.
template <class Value>
Value& existing(std::map<QString, Value>& map, const QString& key, Value& dummy, const char* what)
{
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    unknownKeyReporter()(QStringLiteral("the account platform has no %1 %2").arg(QString::fromUtf8(what), key));
    return dummy;
}

} // namespace

void AccountPlatformModel::setUnknownKeyReporter(std::function<void(const QString&)> reporter)
{
    unknownKeyReporter() = std::move(reporter);
}

AccountPlatformModel::AccountPlatformModel() = default;

// --- Routing -----------------------------------------------------------------

void AccountPlatformModel::install(ServiceHost& backend)
{
    using Self = AccountPlatformModel;
    const QList<QPair<const char*, Reply (Self::*)(const RecordedRequest&)>> routes{
        {kLoginWithDevicePath, &Self::loginWithDevice},
        {kLoginPath, &Self::loginByType},
        {kSwitchSpacePath, &Self::switchSpace},
        {kRequestCodePath, &Self::requestCode},
        {kVerifyCodePath, &Self::verifyCode},
        {kRegisterCompanyPath, &Self::registerCompany},
        {kJoinCompanyPath, &Self::joinCompany},
        {kForgetPasswordPath, &Self::forgetPassword},
        {kCompanySearchPath, &Self::searchCompanies},
        {kCompanyListPath, &Self::companyListReply},
        {kRevokeJoinPath, &Self::revokeJoin},
        {kProtectionPath, &Self::openOrCloseProtection},
        {kAccountInfoPath, &Self::accountInfo},
        {kProtectionCodePath, &Self::requestProtectionCode},
        {kVerifyProtectionPath, &Self::verifyProtectionCode},
        {kBindCodePath, &Self::requestBindCode},
        {kBindVerifyPath, &Self::verifyBindCode},
    };
    for (const auto& [path, method] : routes)
        route(backend, path, [this, method](const RecordedRequest& r) { return (this->*method)(r); });
    route(backend, kDemoLoginPath, [this](const RecordedRequest& r) { return demoLogin(r); }, true);
}

void AccountPlatformModel::route(ServiceHost& backend, const char* path, PathHandler handler, bool crm)
{
    const QString key = QString::fromLatin1(path);
    ServiceHost::Handler served = [this, key, handler = std::move(handler), crm](const RecordedRequest& request) {
        auto scripted = failures_.find(key);
        if (scripted != failures_.end() && !scripted->isEmpty()) {
            const auto [code, text] = scripted->takeFirst();
            return crm ? ServiceHost::crmEnvelope(code, text) : refuse(code, text);
        }
        return handler(request);
    };
    handlers_.insert(key, served);
    backend.on("POST", key, std::move(served));
}

void AccountPlatformModel::failNext(const QString& path, int code, const QString& description)
{
    failures_[path].append({code, description});
}

// --- Users and companies ---------------------------------------------------

AccountPlatformModel::User& AccountPlatformModel::addUser(const User& user)
{
    // A generated id is one no other user has (a service that replays its
    // users adds them with the ids they had).
    const auto used = [this, &user](QString User::*id, const QString& value) {
        for (const auto& [phone, other] : accounts_)
            if (phone != user.phone && other.user.*id == value)
                return true;
        return false;
    };
    ++serial_;
    const auto fresh = [&](QString User::*id, int base) {
        int n = serial_;
        while (used(id, QString::number(base + n)))
            ++n;
        return QString::number(base + n);
    };
    const QString userId = user.userId.isEmpty() ? fresh(&User::userId, 100000) : user.userId;
    const QString muid = user.muid.isEmpty() ? fresh(&User::muid, 5000) : user.muid;
    Account& account = accounts_[user.phone];
    account.user = user;
    account.user.userId = userId;
    account.user.muid = muid;
    if (account.user.mobile.isEmpty())
        account.user.mobile = user.phone;
    return account.user;
}

AccountPlatformModel::User& AccountPlatformModel::addUser(const QString& phone, const QString& password,
                                                          const QString& name)
{
    User user;
    user.phone = phone;
    user.password = password;
    user.name = name;
    return addUser(user);
}

bool AccountPlatformModel::hasUser(const QString& phone) const
{
    return accounts_.count(phone) > 0;
}

QString AccountPlatformModel::boundMobile(const QString& phone) const
{
    const auto found = accounts_.find(phone);
    return found == accounts_.end() ? QString() : found->second.user.mobile;
}

AccountPlatformModel::User& AccountPlatformModel::user(const QString& phone)
{
    return existing(accounts_, phone, dummy_, "user").user;
}

AccountPlatformModel::Company& AccountPlatformModel::addCompany(const Company& company)
{
    if (!companies_.count(company.qzId))
        companyOrder_.append(company.qzId);
    Company& stored = companies_[company.qzId];
    stored = company;
    return stored;
}

AccountPlatformModel::Company& AccountPlatformModel::addCompany(const QString& qzId, const QString& name)
{
    Company company;
    company.qzId = qzId;
    company.name = name;
    company.shortName = name;
    return addCompany(company);
}

bool AccountPlatformModel::hasCompany(const QString& qzId) const
{
    return companies_.count(qzId) > 0;
}

AccountPlatformModel::Company& AccountPlatformModel::company(const QString& qzId)
{
    return existing(companies_, qzId, dummyCompany_, "company");
}

QStringList AccountPlatformModel::companyIds() const
{
    return companyOrder_;
}

// --- Memberships and applications ---------------------------------------------

void AccountPlatformModel::addMembership(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    for (const Member& member : account.members) {
        if (member.qzId == qzId)
            return;
    }
    account.members.append({qzId, std::nullopt});
}

void AccountPlatformModel::setInTarn(const QString& phone, const QString& qzId, const QJsonValue& value)
{
    for (Member& member : accounts_[phone].members) {
        if (member.qzId == qzId)
            member.inTarn = value;
    }
}

void AccountPlatformModel::removeMembership(const QString& phone, const QString& qzId)
{
    auto& members = accounts_[phone].members;
    members.removeIf([&](const Member& m) { return m.qzId == qzId; });
}

bool AccountPlatformModel::isMember(const QString& phone, const QString& qzId) const
{
    auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return false;
    for (const Member& member : found->second.members) {
        if (member.qzId == qzId)
            return true;
    }
    return false;
}

QStringList AccountPlatformModel::memberships(const QString& phone) const
{
    QStringList ids;
    auto found = accounts_.find(phone);
    if (found != accounts_.end()) {
        for (const Member& member : found->second.members)
            ids.append(member.qzId);
    }
    return ids;
}

void AccountPlatformModel::addApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    if (!account.applications.contains(qzId))
        account.applications.append(qzId);
    account.decided.remove(qzId);
}

void AccountPlatformModel::acceptApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    account.applications.removeAll(QString(qzId)); // a copy: the id may be an element of the list
    account.decided.insert(qzId, Application::Accepted);
    addMembership(phone, qzId);
}

void AccountPlatformModel::refuseApplication(const QString& phone, const QString& qzId)
{
    Account& account = accounts_[phone];
    account.applications.removeAll(QString(qzId)); // a copy: the id may be an element of the list
    account.decided.insert(qzId, Application::Refused);
}

AccountPlatformModel::Application AccountPlatformModel::application(const QString& phone,
                                                                    const QString& qzId) const
{
    auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return Application::None;
    if (found->second.applications.contains(qzId))
        return Application::Pending;
    return found->second.decided.value(qzId, Application::None);
}

QStringList AccountPlatformModel::pendingApplications(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? QStringList() : found->second.applications;
}

QString AccountPlatformModel::currentCompany(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? QString() : found->second.currentQzId;
}

// --- Devices, codes and tokens ------------------------------------------------------

void AccountPlatformModel::setNewDeviceCheck(const QString& phone, bool on)
{
    user(phone).protection = on;
}

void AccountPlatformModel::addKnownDevice(const QString& phone, const QString& deviceId)
{
    accounts_[phone].knownDevices.insert(deviceId);
}

bool AccountPlatformModel::isKnownDevice(const QString& phone, const QString& deviceId) const
{
    auto found = accounts_.find(phone);
    return found != accounts_.end() && found->second.knownDevices.contains(deviceId);
}

std::optional<AccountPlatformModel::Device> AccountPlatformModel::lastDevice(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? std::nullopt : found->second.lastDevice;
}

QString AccountPlatformModel::lastSmsCode(const QString& phone, int purpose) const
{
    for (auto it = sms_.crbegin(); it != sms_.crend(); ++it) {
        if (it->phone == phone && (purpose == 0 || it->purpose == purpose))
            return it->code;
    }
    return {};
}

QList<AccountPlatformModel::Sms> AccountPlatformModel::smsLog() const
{
    return sms_;
}

void AccountPlatformModel::markVerified(const QString& phone, int purpose)
{
    verified_.insert(verifiedKey(phone, purpose), now());
}

bool AccountPlatformModel::isVerified(const QString& phone, int purpose) const
{
    const auto found = verified_.constFind(verifiedKey(phone, purpose));
    return found != verified_.constEnd()
           && (codeLimits_.validSeconds <= 0 || now() - *found < codeLimits_.validSeconds);
}

qint64 AccountPlatformModel::now() const
{
    return clock_ ? clock_() : ServiceHost::now().toSecsSinceEpoch();
}

void AccountPlatformModel::spendVerification(const QString& phone, int purpose)
{
    verified_.remove(verifiedKey(phone, purpose));
    for (Sms& sms : sms_)
        if (sms.phone == phone && sms.purpose == purpose)
            sms.spent = true;
}

QString AccountPlatformModel::tokenOf(const QString& phone) const
{
    auto found = accounts_.find(phone);
    return found == accounts_.end() ? QString() : found->second.lastToken;
}

bool AccountPlatformModel::isTokenActive(const QString& token) const
{
    auto found = tokens_.constFind(token);
    return found != tokens_.constEnd() && found->active && !found->pending;
}

QString AccountPlatformModel::withSession(const QString& address, const QString& token)
{
    if (token.isEmpty())
        return address;
    QUrl url(address);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("access_token"));
    query.addQueryItem(QStringLiteral("access_token"), token);
    url.setQuery(query);
    return url.toString();
}

QByteArray AccountPlatformModel::withSessionAddresses(const QByteArray& json,
                                                      const QStringList& prefixes,
                                                      const QString& token)
{
    if (token.isEmpty() || prefixes.isEmpty())
        return json;
    // A JSON string that is an http address (its slashes escaped or not).
    static const QRegularExpression address(
        QStringLiteral(R"re("(https?:(?:\\?/){2}[^"\\/]+((?:\\?/[^"\\/?]*)+))")re"));
    QString text = QString::fromUtf8(json);
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : address.globalMatch(text)) {
        QString path = match.captured(2);
        path.remove(QLatin1Char('\\'));
        const bool kept =
            std::any_of(prefixes.cbegin(), prefixes.cend(),
                        [&path](const QString& prefix) { return path.startsWith(prefix); });
        if (!kept)
            continue;
        QString found = match.captured(1);
        found.remove(QLatin1Char('\\'));
        out += text.mid(from, match.capturedStart(1) - from) + withSession(found, token);
        from = match.capturedEnd(1);
    }
    if (from == 0)
        return json;
    out += text.mid(from);
    return out.toUtf8();
}

QString AccountPlatformModel::phoneOfSession(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    return token.isEmpty() || !isTokenActive(token) ? QString() : phoneOfToken(token);
}

bool AccountPlatformModel::isTokenPending(const QString& token) const
{
    auto found = tokens_.constFind(token);
    return found != tokens_.constEnd() && found->active && found->pending;
}

QString AccountPlatformModel::phoneOfToken(const QString& token) const
{
    return tokens_.value(token).phone;
}

QString AccountPlatformModel::issueToken(const QString& phone)
{
    const QString token = newToken(phone, false);
    accounts_[phone].lastToken = token;
    return token;
}

void AccountPlatformModel::adoptToken(const QString& token, const QString& phone)
{
    tokens_.insert(token, Token{phone, false, true});
    if (accounts_.count(phone))
        accounts_[phone].lastToken = token;
}

void AccountPlatformModel::revokeToken(const QString& token)
{
    auto found = tokens_.find(token);
    if (found != tokens_.end())
        found->active = false;
}

void AccountPlatformModel::endSessions(const QString& phone)
{
    for (Token& token : tokens_)
        if (token.phone == phone)
            token.active = false;
}

void AccountPlatformModel::setSwitchIssuesToken(bool on)
{
    switchIssuesToken_ = on;
}

void AccountPlatformModel::setDemoUser(const QString& userType, const QString& phone)
{
    demoUsers_.insert(userType, phone);
}

QString AccountPlatformModel::newToken(const QString& phone, bool pending)
{
    // Unguessable enough for a test, and different at every login.
    const QString token = QStringLiteral("tok%1x%2")
                              .arg(++serial_)
                              .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    tokens_.insert(token, Token{phone, pending, true});
    return token;
}

// --- Replies --------------------------------------------------------------------------

AccountPlatformModel::Reply AccountPlatformModel::ok(const QJsonObject& members)
{
    return ServiceHost::accountReply(0, QString(), members);
}

AccountPlatformModel::Reply AccountPlatformModel::refuse(int code, const QString& description)
{
    return ServiceHost::accountReply(code, description);
}

QString AccountPlatformModel::field(const RecordedRequest& request, const QString& name)
{
    return request.field(name).value_or(QString());
}

std::optional<AccountPlatformModel::Reply> AccountPlatformModel::missing(const RecordedRequest& request,
                                                                         const QStringList& names)
{
    for (const QString& name : names) {
        if (!request.field(name))
            return refuse(MissingField, QStringLiteral("缺少参数%1").arg(name));
    }
    // The client type travels as "from_type" or "fromType", always "3".
    for (const QString& name : {QStringLiteral("from_type"), QStringLiteral("fromType")}) {
        if (names.contains(name) && field(request, name) != AppConfig::shared().clientType())
            return refuse(MissingField, QStringLiteral("参数错误%1").arg(name));
    }
    return std::nullopt;
}

std::optional<AccountPlatformModel::Reply> AccountPlatformModel::badClient(const RecordedRequest& request) const
{
    const AppConfig& config = AppConfig::shared();
    if (field(request, QStringLiteral("client_id")) != config.clientId()
        || field(request, QStringLiteral("client_secret")) != config.clientSecret())
        return refuse(BadClient, QStringLiteral("客户端认证失败"));
    return std::nullopt;
}

std::optional<AccountPlatformModel::Reply> AccountPlatformModel::tokenUser(const RecordedRequest& request,
                                                                           QString* phone, bool allowPending,
                                                                           const QString& tokenField) const
{
    const QString token = field(request, tokenField);
    auto found = tokens_.constFind(token);
    if (token.isEmpty() || found == tokens_.constEnd() || !found->active)
        return refuse(InvalidToken, QStringLiteral("登录已失效，请重新登录"));
    if (found->pending && !allowPending)
        return refuse(PendingDevice, QStringLiteral("请先验证新设备"));
    *phone = found->phone;
    return std::nullopt;
}

std::optional<AccountPlatformModel::Reply> AccountPlatformModel::checkPassword(const RecordedRequest& request,
                                                                               QString* phone) const
{
    const QString name = field(request, QStringLiteral("username"));
    auto found = accounts_.find(name);
    const QString given = field(request, QStringLiteral("password"));
    if (found == accounts_.end() || !(found->second.user.passwordMatches ? found->second.user.passwordMatches(given)
                                                                          : found->second.user.password == given))
        return refuse(WrongPassword, QStringLiteral("用户名或密码错误"));
    *phone = name;
    return std::nullopt;
}

QString AccountPlatformModel::companyFor(const Account& account, const std::optional<QString>& asked) const
{
    auto member = [&](const QString& qzId) {
        return std::any_of(account.members.cbegin(), account.members.cend(),
                           [&](const Member& m) { return m.qzId == qzId; });
    };
    if (asked && member(*asked))
        return *asked;
    if (!account.currentQzId.isEmpty() && member(account.currentQzId))
        return account.currentQzId;
    return account.members.isEmpty() ? QString() : account.members.first().qzId;
}

QJsonValue AccountPlatformModel::inTarnOf(const Member& member) const
{
    if (member.inTarn)
        return *member.inTarn;
    auto found = companies_.find(member.qzId);
    const bool opened = found != companies_.end() && found->second.crmOpened;
    return opened ? QStringLiteral("1") : QStringLiteral("0");
}

QJsonObject AccountPlatformModel::companyList(const QString& phone) const
{
    QJsonArray inList;
    QJsonArray applyList;
    auto found = accounts_.find(phone);
    if (found != accounts_.end()) {
        for (const Member& member : found->second.members) {
            const auto c = companies_.find(member.qzId);
            const Company company = c == companies_.end() ? Company{} : c->second;
            QJsonObject entry{{"qz_id", member.qzId},
                              {"qz_name", company.name},
                              {"short_name", company.shortName},
                              {"qz_type", company.type}};
            const QJsonValue inTarn = inTarnOf(member);
            if (!inTarn.isUndefined())
                entry.insert("inTarn", inTarn);
            inList.append(entry);
        }
        for (const QString& qzId : found->second.applications) {
            const auto c = companies_.find(qzId);
            const Company company = c == companies_.end() ? Company{} : c->second;
            applyList.append(QJsonObject{{"qz_id", qzId},
                                         {"qz_name", company.name},
                                         {"short_name", company.shortName},
                                         {"qz_type", company.type},
                                         {"admin_userid", company.adminUserId},
                                         {"admin_name", company.adminName},
                                         {"admin_email", company.adminEmail},
                                         {"mobile", company.adminMobile}});
        }
    }
    return QJsonObject{{"inList", inList}, {"applyList", applyList}};
}

QJsonObject AccountPlatformModel::loginData(const QString& phone, const QString& qzId, const QString& token,
                                            bool needVerifyCode) const
{
    auto found = accounts_.find(phone);
    const User user = found == accounts_.end() ? User{} : found->second.user;
    QJsonObject data{{"expires_in", "604800"},
                     {"user_id", user.userId},
                     {"email", user.email},
                     {"is_active", 1},
                     {"scope", "all"},
                     {"muid", user.muid},
                     {"avatar_middle", user.avatar},
                     {"uname", user.name},
                     {"title", user.title},
                     {"access_token", token},
                     {"loginName", user.phone},
                     {"qzFlag", "1"},
                     {"redirectUrl", ""},
                     {"qzQcShow", "0"},
                     {"mGender", user.gender},
                     {"mobile", user.mobile},
                     {"signature", user.signature},
                     {"dept", user.dept},
                     {"needVerifyCode", needVerifyCode ? 1 : 0},
                     {"qz_list", companyList(phone)},
                     {"isMaster", user.isMaster ? 1 : 0}};
    if (!qzId.isEmpty()) {
        data.insert("qz_id", qzId);
        const auto c = companies_.find(qzId);
        data.insert("qzname", c == companies_.end() ? QString() : c->second.name);
    }
    return data;
}

void AccountPlatformModel::enterCompany(const QString& phone, const QString& qzId)
{
    // What the user writes from now on is that company's: a state kept
    // across restarts must know in which company each write was made.
    Account& account = accounts_[phone];
    if (account.currentQzId == qzId)
        return;
    account.currentQzId = qzId;
    report({{"change", "current"}, {"phone", phone}, {"qzId", qzId}});
}

AccountPlatformModel::Reply AccountPlatformModel::loginReply(const QString& phone,
                                                             const std::optional<QString>& askedQzId,
                                                             bool pending)
{
    Account& account = accounts_[phone];
    enterCompany(phone, companyFor(account, askedQzId));
    account.lastToken = newToken(phone, pending);
    return ok({{"data", loginData(phone, account.currentQzId, account.lastToken, pending)}});
}

AccountPlatformModel::Reply AccountPlatformModel::sendCode(const QString& phone, int purpose)
{
    // Codes are counted per number, whatever they are for.
    const qint64 at = now();
    qint64 latest = std::numeric_limits<qint64>::min();
    int lastHour = 0;
    for (const Sms& sms : std::as_const(sms_)) {
        if (sms.phone != phone)
            continue;
        latest = std::max(latest, sms.sentAt);
        lastHour += at - sms.sentAt < kHour;
    }
    if (codeLimits_.minSecondsBetween > 0 && latest != std::numeric_limits<qint64>::min()
        && at - latest < codeLimits_.minSecondsBetween)
        return refuse(TooManyCodes, QStringLiteral("验证码发送过于频繁，请稍后再试"));
    if (codeLimits_.perHour > 0 && lastHour >= codeLimits_.perHour)
        return refuse(TooManyCodes, QStringLiteral("验证码获取次数过多，请一小时后再试"));
    const QString code = fixedSmsCode_.isEmpty()
                             ? QString::number(QRandomGenerator::global()->bounded(1000, 10000))
                             : fixedSmsCode_;
    sms_.append({.phone = phone, .purpose = purpose, .code = code, .wrongTries = 0, .sentAt = at, .spent = false});
    return ok();
}

std::optional<AccountPlatformModel::Reply> AccountPlatformModel::checkCode(const QString& phone, int purpose,
                                                                           const QString& code)
{
    // The latest code of the number and purpose. It stands a few wrong
    // tries, and the number a few more in an hour whatever its codes, so
    // that four digits cannot be guessed by asking for new codes.
    const qint64 at = now();
    QList<qint64>& wrong = wrongTries_[phone];
    wrong.removeIf([at](qint64 when) { return at - when >= kHour; });
    if (codeLimits_.wrongTriesPerHour > 0 && wrong.size() >= codeLimits_.wrongTriesPerHour)
        return refuse(WrongCode, QStringLiteral("验证码错误次数过多，请稍后再试"));
    auto sent = std::find_if(sms_.rbegin(), sms_.rend(),
                             [&](const Sms& sms) { return sms.phone == phone && (purpose == 0 || sms.purpose == purpose); });
    if (sent != sms_.rend() && sent->wrongTries >= codeLimits_.triesPerCode)
        return refuse(WrongCode, QStringLiteral("验证码错误次数过多，请重新获取"));
    if (sent != sms_.rend()
        && (sent->spent || (codeLimits_.validSeconds > 0 && at - sent->sentAt >= codeLimits_.validSeconds)))
        return refuse(WrongCode, QStringLiteral("验证码已失效，请重新获取"));
    if (sent == sms_.rend() || sent->code != code) {
        if (sent != sms_.rend())
            ++sent->wrongTries;
        wrong.append(at);
        return refuse(WrongCode, QStringLiteral("验证码错误"));
    }
    markVerified(phone, purpose);
    return std::nullopt;
}

AccountPlatformModel::Account& AccountPlatformModel::createAccount(const QString& phone, const QString& password,
                                                                   const QString& name)
{
    addUser(phone, password, name);
    return accounts_[phone];
}

// --- Logins and the company switch ---------------------------------------------------

AccountPlatformModel::Reply AccountPlatformModel::loginWithDevice(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"username", "password", "client_id", "client_secret", "from_type",
                                         "device_id", "device_name", "device_model"}))
        return *refusal;
    if (auto refusal = badClient(request))
        return *refusal;
    QString phone;
    if (auto refusal = checkPassword(request, &phone))
        return *refusal;
    Account& account = accounts_[phone];
    const Device device{field(request, "device_id"), field(request, "device_name"),
                        field(request, "device_model")};
    account.lastDevice = device;
    const bool pending = account.user.protection && !account.knownDevices.contains(device.id);
    // Without protection every device the user logs in from becomes known.
    if (!account.user.protection && !account.knownDevices.contains(device.id)) {
        account.knownDevices.insert(device.id);
        report({{"change", "device"}, {"phone", phone}, {"deviceId", device.id}});
    }
    return loginReply(phone, request.field("qz_id"), pending);
}

AccountPlatformModel::Reply AccountPlatformModel::loginByType(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"username", "password", "client_id", "client_secret", "fromType"}))
        return *refusal;
    if (auto refusal = badClient(request))
        return *refusal;
    QString phone;
    if (auto refusal = checkPassword(request, &phone))
        return *refusal;
    return loginReply(phone, request.field("qz_id"), false);
}

AccountPlatformModel::Reply AccountPlatformModel::switchSpace(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"qzid", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const QString qzId = field(request, "qzid");
    if (!hasCompany(qzId))
        return refuse(UnknownCompany, QStringLiteral("企业不存在"));
    if (!isMember(phone, qzId))
        return refuse(NotMember, QStringLiteral("您不是该企业的成员"));
    Account& account = accounts_[phone];
    account.currentQzId = qzId;
    report({{"change", "current"}, {"phone", phone}, {"qzId", qzId}});
    QJsonObject members{{"qzname", companies_[qzId].name}};
    if (switchIssuesToken_) {
        revokeToken(field(request, "access_token"));
        account.lastToken = newToken(phone, false);
        members.insert("access_token", account.lastToken);
    }
    return ok(members);
}

AccountPlatformModel::Reply AccountPlatformModel::demoLogin(const RecordedRequest& request)
{
    const QJsonObject param = QJsonDocument::fromJson(field(request, "param").toUtf8()).object();
    if (param.value("clientSecret").toString() != AppConfig::shared().clientSecret())
        return ServiceHost::crmEnvelope(BadClient, QStringLiteral("客户端认证失败"));
    const QString userType = param.value("userType").toString();
    const QString phone = demoUsers_.value(userType);
    if (phone.isEmpty() || !hasUser(phone))
        return ServiceHost::crmEnvelope(WrongPassword, QStringLiteral("体验账号不存在"));
    Account& account = accounts_[phone];
    enterCompany(phone, companyFor(account, std::nullopt));
    account.lastToken = newToken(phone, false);
    QJsonObject data = loginData(phone, account.currentQzId, account.lastToken, false);
    data.insert("login_info", QJsonObject{{"loginname", phone}, {"password", account.user.password}});
    return ServiceHost::crmEnvelope(0, QString(), data);
}

// --- Codes, registration and password reset -----------------------------------------

AccountPlatformModel::Reply AccountPlatformModel::requestCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"phone", "type", "fromType", "codeNum"}))
        return *refusal;
    const QString phone = field(request, "phone");
    const int purpose = field(request, "type").toInt();
    // A code goes to a number: none is asked for nobody.
    if (phone.trimmed().isEmpty())
        return refuse(MissingField, QStringLiteral("请输入手机号"));
    if (purpose == Register && hasUser(phone))
        return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
    if (purpose == ResetPassword && !hasUser(phone))
        return refuse(PhoneUnknown, QStringLiteral("该手机号未注册"));
    return sendCode(phone, purpose);
}

AccountPlatformModel::Reply AccountPlatformModel::verifyCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"phone", "code", "type", "fromType"}))
        return *refusal;
    if (auto refusal = checkCode(field(request, "phone"), field(request, "type").toInt(), field(request, "code")))
        return *refusal;
    return ok();
}

AccountPlatformModel::Reply AccountPlatformModel::registerCompany(const RecordedRequest& request)
{
    // A company is known by its full name: none, no company (and no account made for it).
    const auto unnamed = [&request]() -> std::optional<Reply> {
        if (field(request, "companyName").trimmed().isEmpty())
            return refuse(MissingField, QStringLiteral("请填写企业全称"));
        return std::nullopt;
    };
    QString phone;
    if (request.field("token")) {
        // A logged-in user creates a further company.
        if (auto refusal = missing(request, {"token", "companyName", "fromType"}))
            return *refusal;
        if (auto refusal = tokenUser(request, &phone, false, QStringLiteral("token")))
            return *refusal;
        if (auto refusal = unnamed())
            return *refusal;
    } else {
        if (auto refusal = missing(request, {"realName", "password", "inviteUid", "fromSource", "phone",
                                             "companyName", "fromType"}))
            return *refusal;
        if (auto refusal = unnamed())
            return *refusal;
        phone = field(request, "phone");
        const QString expectedSource =
            field(request, "inviteUid").isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
        if (field(request, "fromSource") != expectedSource)
            return refuse(MissingField, QStringLiteral("参数错误fromSource"));
        if (hasUser(phone))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
        if (!isVerified(phone, Register))
            return refuse(NotVerified, QStringLiteral("请先验证手机号"));
        createAccount(phone, field(request, "password"), field(request, "realName"));
        spendVerification(phone, Register);
        reportUser(phone, field(request, "password"));
    }
    Company company;
    company.qzId = QString::number(9000 + ++serial_);
    while (hasCompany(company.qzId))
        company.qzId = QString::number(9000 + ++serial_);
    company.name = field(request, "companyName");
    company.shortName = company.name;
    const User& founder = user(phone);
    company.adminUserId = founder.userId;
    company.adminName = founder.name;
    company.adminEmail = founder.email;
    company.adminMobile = founder.mobile;
    addCompany(company);
    addMembership(phone, company.qzId);
    reportCompany(phone, company);
    return ok({{"data", QJsonObject{{"qz_id", company.qzId}}}});
}

AccountPlatformModel::Reply AccountPlatformModel::joinCompany(const RecordedRequest& request)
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
        if (auto refusal = missing(request, {"realName", "password", "phone", "companyId", "fromType"}))
            return *refusal;
        phone = field(request, "phone");
        if (hasUser(phone))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已注册"));
        if (!isVerified(phone, Register))
            return refuse(NotVerified, QStringLiteral("请先验证手机号"));
    }
    const QString qzId = field(request, "companyId");
    if (!hasCompany(qzId))
        return refuse(UnknownCompany, QStringLiteral("企业不存在"));
    if (companies_[qzId].invitationOnly)
        return refuse(InvitationOnly, QStringLiteral("该企业仅限邀请加入"));
    if (loggedIn && (isMember(phone, qzId) || pendingApplications(phone).contains(qzId)))
        return refuse(AlreadyApplied, QStringLiteral("您已加入或申请过该企业"));
    if (!loggedIn) {
        createAccount(phone, field(request, "password"), field(request, "realName"));
        spendVerification(phone, Register);
        reportUser(phone, field(request, "password"));
    }
    addApplication(phone, qzId);
    report({{"change", "application"}, {"phone", phone}, {"qzId", qzId}, {"state", "pending"}});
    return ok();
}

AccountPlatformModel::Reply AccountPlatformModel::forgetPassword(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"password", "phone", "fromType"}))
        return *refusal;
    const QString phone = field(request, "phone");
    if (!hasUser(phone))
        return refuse(PhoneUnknown, QStringLiteral("该手机号未注册"));
    if (!isVerified(phone, ResetPassword))
        return refuse(NotVerified, QStringLiteral("请先验证手机号"));
    user(phone).password = field(request, "password");
    user(phone).passwordMatches = nullptr;
    // Whoever had the old password may have signed in with it: every
    // session of the account ends, and it is signed in anew with the new one.
    endSessions(phone);
    spendVerification(phone, ResetPassword);
    report({{"change", "password"}, {"phone", phone}, {"password", field(request, "password")}});
    return ok();
}

// --- Company membership -------------------------------------------------------------

AccountPlatformModel::Reply AccountPlatformModel::searchCompanies(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"page", "count", "fromType"}))
        return *refusal;
    const QString keyword = field(request, "keyword");
    const int count = std::max(1, field(request, "count").toInt());
    // Pages count from 1; 0 is read as the first page too.
    const int first = std::max(0, field(request, "page").toInt() - 1) * count;
    QJsonArray found;
    int index = 0;
    for (const QString& qzId : companyOrder_) {
        const Company& company = companies_[qzId];
        if (!keyword.isEmpty() && !company.name.contains(keyword))
            continue;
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

AccountPlatformModel::Reply AccountPlatformModel::companyListReply(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"fromType", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    return ok({{"data", companyList(phone)}});
}

AccountPlatformModel::Reply AccountPlatformModel::revokeJoin(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"qzId", "member_id", "access_token"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    Account& account = accounts_[phone];
    if (!sameId(field(request, "member_id"), account.user.muid))
        return refuse(NotMember, QStringLiteral("成员信息不符"));
    const QString asked = field(request, "qzId");
    for (qsizetype i = 0; i < account.applications.size(); ++i) {
        if (sameId(account.applications.at(i), asked)) {
            const QString qzId = account.applications.takeAt(i);
            account.decided.insert(qzId, Application::Withdrawn);
            report({{"change", "application"}, {"phone", phone}, {"qzId", qzId}, {"state", "withdrawn"}});
            return ok();
        }
    }
    return refuse(NoApplication, QStringLiteral("没有待审核的申请"));
}

// --- Device protection, account information and phone binding -------------------------

AccountPlatformModel::Reply AccountPlatformModel::openOrCloseProtection(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "type", "from_type", "device_id", "device_name",
                                         "device_model"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    Account& account = accounts_[phone];
    const Device device{field(request, "device_id"), field(request, "device_name"),
                        field(request, "device_model")};
    account.lastDevice = device;
    const QString type = field(request, "type");
    if (type == QLatin1String("1")) {
        if (account.user.mobile.isEmpty())
            return refuse(NoBoundMobile, QStringLiteral("您尚未绑定手机号"));
        account.user.protection = true;
        // The device that switches protection on is trusted.
        account.knownDevices.insert(device.id);
    } else if (type == QLatin1String("0")) {
        account.user.protection = false;
    } else {
        return refuse(MissingField, QStringLiteral("参数错误type"));
    }
    report({{"change", "protection"}, {"phone", phone}, {"on", account.user.protection}, {"deviceId", device.id}});
    return ok();
}

AccountPlatformModel::Reply AccountPlatformModel::accountInfo(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "from_type"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const User& u = accounts_[phone].user;
    return ok({{"data", QJsonObject{{"email", u.email},
                                    {"mid", u.muid},
                                    {"mobile", u.mobile},
                                    {"protection_state", u.protection ? 1 : 0}}}});
}

AccountPlatformModel::Reply AccountPlatformModel::requestProtectionCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "code_num", "from_type"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone, true))
        return *refusal;
    const QString mobile = accounts_[phone].user.mobile;
    if (mobile.isEmpty())
        return refuse(NoBoundMobile, QStringLiteral("您尚未绑定手机号"));
    return sendCode(mobile, NewDevice);
}

AccountPlatformModel::Reply AccountPlatformModel::verifyProtectionCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "code", "from_type", "device_id", "device_name",
                                         "device_model"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone, true))
        return *refusal;
    Account& account = accounts_[phone];
    if (auto refusal = checkCode(account.user.mobile, NewDevice, field(request, "code")))
        return *refusal;
    const Device device{field(request, "device_id"), field(request, "device_name"),
                        field(request, "device_model")};
    account.lastDevice = device;
    account.knownDevices.insert(device.id);
    tokens_[field(request, "access_token")].pending = false;
    spendVerification(account.user.mobile, NewDevice);
    report({{"change", "device"}, {"phone", phone}, {"deviceId", device.id}});
    return ok();
}

AccountPlatformModel::Reply AccountPlatformModel::requestBindCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "phone", "type", "fromType", "codeNum"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    if (field(request, "type") != QString::number(BindPhone))
        return refuse(MissingField, QStringLiteral("参数错误type"));
    const QString number = field(request, "phone");
    if (number.trimmed().isEmpty())
        return refuse(MissingField, QStringLiteral("请输入手机号"));
    for (const auto& [otherPhone, account] : accounts_) {
        if (otherPhone != phone && (otherPhone == number || account.user.mobile == number))
            return refuse(PhoneRegistered, QStringLiteral("该手机号已被其他账号绑定"));
    }
    return sendCode(number, BindPhone);
}

AccountPlatformModel::Reply AccountPlatformModel::verifyBindCode(const RecordedRequest& request)
{
    if (auto refusal = missing(request, {"access_token", "phone", "type", "fromType", "code"}))
        return *refusal;
    QString phone;
    if (auto refusal = tokenUser(request, &phone))
        return *refusal;
    const QString number = field(request, "phone");
    if (auto refusal = checkCode(number, BindPhone, field(request, "code")))
        return *refusal;
    accounts_[phone].user.mobile = number;
    spendVerification(number, BindPhone);
    report({{"change", "mobile"}, {"phone", phone}, {"mobile", number}});
    return ok();
}

// --- Lasting changes ---------------------------------------------------------------

void AccountPlatformModel::report(const QJsonObject& change) const
{
    if (changed_)
        changed_(change);
}

void AccountPlatformModel::reportUser(const QString& phone, const QString& password) const
{
    const auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return;
    const User& u = found->second.user;
    report({{"change", "user"}, {"phone", phone}, {"password", password}, {"name", u.name},
            {"userId", u.userId}, {"muid", u.muid}, {"mobile", u.mobile}});
}

void AccountPlatformModel::reportCompany(const QString& phone, const Company& company) const
{
    report({{"change", "company"}, {"qzId", company.qzId}, {"name", company.name},
            {"shortName", company.shortName}, {"adminUserId", company.adminUserId},
            {"adminName", company.adminName}, {"adminEmail", company.adminEmail},
            {"adminMobile", company.adminMobile}});
    report({{"change", "member"}, {"phone", phone}, {"qzId", company.qzId}});
}

bool AccountPlatformModel::applyChange(const QJsonObject& change)
{
    const auto text = [&change](const char* key) { return change.value(QLatin1String(key)).toString(); };
    const QString kind = text("change");
    const QString phone = text("phone");
    if (kind == QLatin1String("user")) {
        if (phone.isEmpty())
            return false;
        User user;
        user.phone = phone;
        user.password = text("password");
        user.name = text("name");
        user.userId = text("userId");
        user.muid = text("muid");
        user.mobile = text("mobile");
        addUser(user);
        return true;
    }
    if (kind == QLatin1String("company")) {
        if (text("qzId").isEmpty())
            return false;
        Company company;
        company.qzId = text("qzId");
        company.name = text("name");
        company.shortName = text("shortName");
        company.adminUserId = text("adminUserId");
        company.adminName = text("adminName");
        company.adminEmail = text("adminEmail");
        company.adminMobile = text("adminMobile");
        addCompany(company);
        return true;
    }
    // The rest change an account there is.
    const auto found = accounts_.find(phone);
    if (found == accounts_.end())
        return false;
    Account& account = found->second;
    const QString qzId = text("qzId");
    if (kind == QLatin1String("password")) {
        account.user.password = text("password");
        account.user.passwordMatches = nullptr;
        endSessions(phone);
    } else if (kind == QLatin1String("mobile")) {
        account.user.mobile = text("mobile");
    } else if (kind == QLatin1String("device")) {
        account.knownDevices.insert(text("deviceId"));
    } else if (kind == QLatin1String("protection")) {
        account.user.protection = change.value(QStringLiteral("on")).toBool();
        if (account.user.protection && !text("deviceId").isEmpty())
            account.knownDevices.insert(text("deviceId"));
    } else if (kind == QLatin1String("member")) {
        addMembership(phone, qzId);
    } else if (kind == QLatin1String("application")) {
        if (text("state") == QLatin1String("withdrawn")) {
            account.applications.removeAll(qzId);
            account.decided.insert(qzId, Application::Withdrawn);
        } else {
            addApplication(phone, qzId);
        }
    } else if (kind == QLatin1String("current")) {
        account.currentQzId = qzId;
    } else {
        return false;
    }
    return true;
}
