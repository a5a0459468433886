#pragma once

#include "AccountEnvelope.h"
#include "AccountHandlers.h"
#include "AccountSessions.h"
#include "AccountSmsCodes.h"
#include "AccountStore.h"
#include "ServiceHost.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A scripted account platform for the ServiceHost: users, companies,
// memberships, applications to join, SMS codes, tokens and known devices,
// answering the account and session paths the client posts (logins,
// verification codes, registration, password reset, company search, join,
// list and withdrawal, company switch, device protection, account
// information, phone binding) and the demo login of the CRM service.
//
//   ServiceHost backend;
//   backend.pointConfigAtSelf();
//   AccountPlatformModel platform;
//   platform.addCompany({.qzId = "42", .name = "星河科技"});
//   platform.addUser({.phone = "13800000001", .password = "secret", .name = "张三"});
//   platform.addMembership("13800000001", "42");
//   platform.install(backend);
//
// Replies are account-platform envelopes {"error_code", "error_description",
// ...members}; a refusal carries one of the Code values (AccountEnvelope) and
// a Chinese description. Every path checks the fields the client must send
// (a missing one is refused with MissingField naming it), the client id and
// secret of the logins against AppConfig, and the access token of the
// logged-in paths (an unknown token is refused with InvalidToken, the
// session-ending code).
//
// The model routes the paths and answers scripted failures; its parts hold
// the rest, one thing each: the users and companies (AccountStore), the
// sessions (AccountSessions), the SMS codes (AccountSmsCodes) and the paths'
// handlers, which report the lasting changes (AccountHandlers).
//
// State is changed by the test through the methods below and by the
// requests themselves. The model runs on the main thread with the backend;
// it must outlive the requests the backend serves (install captures it).
// A test can still replace one path's reply after install() with
// backend.on(...): the latest route wins.
class AccountPlatformModel final {
public:
    // Where a lookup of an unknown user or company is reported (a warning by
    // default; the tests make it a test failure, so such a test fails instead
    // of crashing).
    static void setUnknownKeyReporter(std::function<void(const QString&)> reporter)
    {
        AccountStore::setUnknownKeyReporter(std::move(reporter));
    }
    // The codes of refused requests.
    using Code = AccountEnvelope::Code;
    using enum AccountEnvelope::Code;
    // The code purposes of SMS codes (form field "type").
    using Purpose = AccountSmsCodes::Purpose;
    using enum AccountSmsCodes::Purpose;

    using Application = AccountStore::Application;
    using User = AccountStore::User;
    using Company = AccountStore::Company;
    // One SMS code the platform "sent".
    using Sms = AccountSmsCodes::Sms;
    static constexpr int kMaxCodeTries = AccountSmsCodes::kMaxCodeTries;
    using CodeLimits = AccountSmsCodes::CodeLimits;
    static CodeLimits frequentCodes() { return AccountSmsCodes::frequentCodes(); }
    // The device fields of a login or protection request.
    using Device = AccountStore::Device;

    AccountPlatformModel() = default;
    // The parts keep references to each other.
    AccountPlatformModel(const AccountPlatformModel&) = delete;
    AccountPlatformModel& operator=(const AccountPlatformModel&) = delete;

    // Routes every path of the model on `backend` (replacing earlier routes
    // of those paths).
    void install(ServiceHost& backend);

    // --- Users and companies -------------------------------------------
    // Adds or replaces the user of `user.phone`.
    User& addUser(const User& user) { return accounts_.addUser(user); }
    User& addUser(const QString& phone, const QString& password, const QString& name)
    {
        return accounts_.addUser(phone, password, name);
    }
    bool hasUser(const QString& phone) const { return accounts_.hasUser(phone); }
    // The mobile number the user of `phone` has bound ("" for none, or no such user).
    QString boundMobile(const QString& phone) const { return accounts_.boundMobile(phone); }
    // The user of that phone; adds a test failure and returns a dummy when unknown.
    User& user(const QString& phone) { return accounts_.user(phone); }
    Company& addCompany(const Company& company) { return accounts_.addCompany(company); }
    Company& addCompany(const QString& qzId, const QString& name)
    {
        return accounts_.addCompany(qzId, name);
    }
    bool hasCompany(const QString& qzId) const { return accounts_.hasCompany(qzId); }
    Company& company(const QString& qzId) { return accounts_.company(qzId); }
    // Every company, in the order added; the company search finds those whose
    // name holds the keyword.
    QStringList companyIds() const { return accounts_.companyIds(); }

    // --- Memberships and applications -----------------------------------
    // Makes the user a member (at the end of the company list).
    void addMembership(const QString& phone, const QString& qzId)
    {
        accounts_.addMembership(phone, qzId);
    }
    // Overrides the company's CRM flag as this member's "inTarn" with any JSON
    // value ("1", "true", 1, " 01", "0", ...); QJsonValue::Undefined leaves
    // "inTarn" out of that company's entry.
    void setInTarn(const QString& phone, const QString& qzId, const QJsonValue& value)
    {
        accounts_.setInTarn(phone, qzId, value);
    }
    void removeMembership(const QString& phone, const QString& qzId)
    {
        accounts_.removeMembership(phone, qzId);
    }
    bool isMember(const QString& phone, const QString& qzId) const
    {
        return accounts_.isMember(phone, qzId);
    }
    QStringList memberships(const QString& phone) const { return accounts_.memberships(phone); }
    // Pending applications, in application order.
    void addApplication(const QString& phone, const QString& qzId)
    {
        accounts_.addApplication(phone, qzId);
    }
    // The company decides: accepted makes the user a member, refused drops the application.
    void acceptApplication(const QString& phone, const QString& qzId)
    {
        accounts_.acceptApplication(phone, qzId);
    }
    void refuseApplication(const QString& phone, const QString& qzId)
    {
        accounts_.refuseApplication(phone, qzId);
    }
    Application application(const QString& phone, const QString& qzId) const
    {
        return accounts_.application(phone, qzId);
    }
    QStringList pendingApplications(const QString& phone) const
    {
        return accounts_.pendingApplications(phone);
    }
    // The company the user is in now (chosen at login or by a switch); "" for none.
    QString currentCompany(const QString& phone) const { return accounts_.currentCompany(phone); }

    // --- Device protection -------------------------------------------------
    // Protection on: a device login from a device not known for the user
    // answers "needVerifyCode" 1 with a token that serves only the new-device
    // SMS code and its check, until that check succeeds.
    void setNewDeviceCheck(const QString& phone, bool on) { accounts_.user(phone).protection = on; }
    void addKnownDevice(const QString& phone, const QString& deviceId)
    {
        accounts_.addKnownDevice(phone, deviceId);
    }
    bool isKnownDevice(const QString& phone, const QString& deviceId) const
    {
        return accounts_.isKnownDevice(phone, deviceId);
    }
    // The device of the user's last device login or protection request.
    std::optional<Device> lastDevice(const QString& phone) const
    {
        return accounts_.lastDevice(phone);
    }

    // --- SMS codes ---------------------------------------------------------
    // The last code sent to `phone` (for `purpose`, or any purpose with 0); "" for none.
    QString lastSmsCode(const QString& phone, int purpose = 0) const
    {
        return codes_.lastSmsCode(phone, purpose);
    }
    QList<Sms> smsLog() const { return codes_.smsLog(); }
    // Every code sent from now on is `code` (a drive script types it); an
    // empty text goes back to random codes.
    void setFixedSmsCode(const QString& code) { codes_.setFixedSmsCode(code); }
    // Marks a number as checked for a purpose, as a successful code check
    // does; it stays checked for CodeLimits::validSeconds or until the
    // registration or reset it was checked for spends it.
    void markVerified(const QString& phone, int purpose) { codes_.markVerified(phone, purpose); }
    bool isVerified(const QString& phone, int purpose) const
    {
        return codes_.isVerified(phone, purpose);
    }
    // The limits on asking for and checking codes (CodeLimits' defaults at first).
    void setCodeLimits(const CodeLimits& limits) { codes_.setCodeLimits(limits); }
    const CodeLimits& codeLimits() const { return codes_.codeLimits(); }
    // The clock of the code limits, in seconds since the epoch (the system's
    // by default): a test moves it instead of waiting.
    void setClock(std::function<qint64()> secondsNow) { codes_.setClock(std::move(secondsNow)); }
    qint64 now() const { return codes_.now(); }

    // --- Tokens ---------------------------------------------------------------
    // The token of the user's last login ("" for none) and whether it is usable.
    QString tokenOf(const QString& phone) const { return sessions_.tokenOf(phone); }
    QStringList phones() const { return accounts_.phones(); }
    bool isTokenActive(const QString& token) const { return sessions_.isTokenActive(token); }
    // Whether the token waits for its new-device confirmation.
    bool isTokenPending(const QString& token) const { return sessions_.isTokenPending(token); }
    // The phone of a token's user; "" for an unknown token.
    QString phoneOfToken(const QString& token) const { return sessions_.phoneOfToken(token); }
    // Issues an active token for the user without a login request (a test
    // that starts logged in stores it itself).
    QString issueToken(const QString& phone) { return sessions_.issueToken(phone); }
    // Withdraws a token (the server ended the session).
    void revokeToken(const QString& token) { sessions_.revokeToken(token); }
    // Withdraws every token of the user's (a password reset ends the sessions it was reset
    // against).
    void endSessions(const QString& phone) { sessions_.endSessions(phone); }
    // Takes over an active token issued earlier (by a service that keeps its
    // sessions across restarts); it becomes the user's last token.
    void adoptToken(const QString& token, const QString& phone)
    {
        sessions_.adoptToken(token, phone);
    }
    // A file or page the services keep for those who may see it is served
    // to the address that names the session it was handed to: `address`
    // with the token as its "access_token" query value (the client opens an
    // address as it is given). An empty token leaves the address as it is.
    static QString withSession(const QString& address, const QString& token)
    {
        return AccountSessions::withSession(address, token);
    }
    // A reply's JSON text with every address in it whose path starts with
    // one of `prefixes` (of any host) naming the session of `token`.
    static QByteArray withSessionAddresses(const QByteArray& json, const QStringList& prefixes,
                                           const QString& token)
    {
        return AccountSessions::withSessionAddresses(json, prefixes, token);
    }
    // The phone of the active session a request's "access_token" query names; "" for none.
    QString phoneOfSession(const RecordedRequest& request) const
    {
        return sessions_.phoneOfSession(request);
    }
    // When on, a company switch issues a new token, returns it as the reply's
    // "access_token" and withdraws the old one. Off by default: the reply has
    // no token and the old one stays.
    void setSwitchIssuesToken(bool on) { handlers_.setSwitchIssuesToken(on); }

    // --- Lasting changes -------------------------------------------------------
    // Each change a request makes to what outlasts a session is reported to
    // `listener`, once made, as one JSON object {"change": kind, ...}: "user"
    // (a registration), "password", "mobile" (a bound number), "device" (a
    // device that became known), "protection", "company" (created),
    // "member", "application" (applied or withdrawn), "current" (the company
    // switched to). Codes, their checks and sessions are not. A "user" or
    // "password" change carries the password as given: the listener keeps
    // what it needs of it (a service that keeps its state keeps a hash).
    void setChangeListener(std::function<void(const QJsonObject&)> listener)
    {
        handlers_.setChangeListener(std::move(listener));
    }
    // Makes a reported change again (a service replaying its state); false
    // when it is not a change this model reports.
    bool applyChange(const QJsonObject& change);

    // --- Demo accounts --------------------------------------------------------
    // The user the demo login ("/rest/tarnDemo/getAccessToken") logs in for a
    // "userType" ("1" manager, "2" salesperson).
    void setDemoUser(const QString& userType, const QString& phone)
    {
        handlers_.setDemoUser(userType, phone);
    }

    // --- Scripted failures ----------------------------------------------------
    // The next request to `path` is refused with this code and text instead of
    // being answered by the model (which then changes nothing).
    // The handler installed for `path` (null for none). The messenger's own
    // number binding uses the paths of the account binding, and one model
    // serves both: the messenger's model hands the account's requests on.
    ServiceHost::Handler handlerOf(const QString& path) const { return routes_.value(path); }
    void failNext(const QString& path, int code = ScriptedError,
                  const QString& description = QStringLiteral("操作失败"));

    // The login data ("data" of a login reply) the model gives for a user in
    // a company ("" for none), with a token and the new-device flag.
    QJsonObject loginData(const QString& phone, const QString& qzId, const QString& token,
                          bool needVerifyCode) const
    {
        return accounts_.loginData(phone, qzId, token, needVerifyCode);
    }
    // The company list {"inList", "applyList"} of a user.
    QJsonObject companyList(const QString& phone) const { return accounts_.companyList(phone); }

    // The paths the model answers.
    static constexpr const char* kLoginWithDevicePath = "/rest/oauth2/loginNewWithDeviceId";
    static constexpr const char* kLoginPath = "/rest/oauth2/loginNewByType";
    static constexpr const char* kSwitchSpacePath = "/rest/user/switchSpace";
    static constexpr const char* kDemoLoginPath = "/rest/tarnDemo/getAccessToken";
    static constexpr const char* kRequestCodePath = "/rest/RQUser/requestVerifyCode";
    static constexpr const char* kVerifyCodePath = "/rest/RQUser/verifyCode";
    static constexpr const char* kRegisterCompanyPath = "/rest/RQUser/regCompanyByType";
    static constexpr const char* kJoinCompanyPath = "/rest/RQUser/joinCompany";
    static constexpr const char* kForgetPasswordPath = "/rest/RQUser/forgetPasswordMobile";
    static constexpr const char* kCompanySearchPath = "/rest/RQUser/requestCompanyListByType";
    static constexpr const char* kCompanyListPath = "/rest/qz/getQzListByType";
    static constexpr const char* kRevokeJoinPath = "/rest/qz/revokeJoin";
    static constexpr const char* kProtectionPath = "/rest/user/openOrCloseProtection";
    static constexpr const char* kAccountInfoPath = "/rest/user/getAccountInfo";
    static constexpr const char* kProtectionCodePath = "/rest/User/reqProtectionMsg";
    static constexpr const char* kVerifyProtectionPath = "/rest/user/verifyProtectionMsg";
    static constexpr const char* kBindCodePath = "/rest/user/requestVerifyCode";
    static constexpr const char* kBindVerifyPath = "/rest/user/verifyCode";

private:
    using Reply = ServiceHost::Reply;
    using PathHandler = std::function<Reply(const RecordedRequest&)>;

    // Routes `path` to `handler`, answering scripted failures first; `crm`
    // paths answer in the CRM envelope.
    void route(ServiceHost& backend, const char* path, PathHandler handler, bool crm = false);

    AccountStore accounts_;
    AccountSessions sessions_{accounts_};
    AccountSmsCodes codes_;
    AccountHandlers handlers_{accounts_, sessions_, codes_};
    QHash<QString, QList<QPair<int, QString>>> failures_; // path -> scripted refusals
    QHash<QString, ServiceHost::Handler> routes_;
};
