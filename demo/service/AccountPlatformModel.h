#pragma once

#include "ServiceHost.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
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
// ...members}; a refusal carries one of the Code values below and a Chinese
// description. Every path checks the fields the client must send (a missing
// one is refused with MissingField naming it), the client id and secret of
// the logins against AppConfig, and the access token of the logged-in paths
// (an unknown token is refused with InvalidToken, the session-ending code).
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
    static void setUnknownKeyReporter(std::function<void(const QString&)> reporter);
    // The codes of refused requests.
    enum Code : int {
        InvalidToken = 10001,     // unknown or withdrawn access token (ends the client's session)
        WrongPassword = 20001,    // unknown user name or wrong password
        PhoneRegistered = 20002,  // registration or binding of a number that has an account
        PhoneUnknown = 20003,     // password reset of a number without an account
        WrongCode = 20004,        // SMS code that does not match the last one sent
        NotVerified = 20005,      // registration or reset without a checked SMS code
        UnknownCompany = 20006,
        NotMember = 20007,        // company switch to a company the user is not in
        InvitationOnly = 20008,   // application to a company that admits by invitation only
        AlreadyApplied = 20009,   // application to a company already joined or applied to
        NoApplication = 20010,    // withdrawal without a pending application
        NoBoundMobile = 20011,    // protection switched on without a bound mobile number
        PendingDevice = 20012,    // a new device's token used before its SMS confirmation
        TooManyCodes = 20013,     // a code asked for sooner, or more often, than CodeLimits allow
        BadClient = 40001,        // wrong client id or secret
        MissingField = 40002,     // a required form field is absent
        ScriptedError = 50000,    // the default code of failNext()
    };

    // The code purposes of SMS codes (form field "type").
    enum Purpose : int {
        Register = 1,
        BindPhone = 2,
        ResetPassword = 3,
        NewDevice = 4, // the new-device confirmation ("/rest/User/reqProtectionMsg")
        Demo = 6,
    };

    enum class Application { None, Pending, Accepted, Refused, Withdrawn };

    struct User {
        QString phone{};   // the login name (the mobile number typed)
        QString password{};
        QString name{};    // "uname"
        QString userId{};  // "user_id"; generated when empty
        QString muid{};    // member id ("muid", "mid"); generated when empty
        QString email{};
        QString mobile{};  // the bound mobile number; the phone when left empty
        QString title{};
        QString dept{};
        QString signature{};
        QString avatar{};  // "avatar_middle"
        int gender = 1;    // "mGender"
        bool isMaster = false;
        bool protection = false; // device protection: a login from an unknown device needs an SMS code
        // When set, checks a login's password instead of `password` (a
        // service that keeps only a salted hash of it across restarts).
        std::function<bool(const QString&)> passwordMatches = nullptr;
        QString deptId{};        // the messenger's department of the user ("dept_id"); none when empty
    };

    struct Company {
        QString qzId{};
        QString name{};
        QString shortName{};
        QString type = QStringLiteral("1");
        bool crmOpened = true;       // the members' "inTarn" unless set per member
        bool invitationOnly = false; // "enableJoin" false; applications refused
        QString adminUserId{};
        QString adminName{};
        QString adminEmail{};
        QString adminMobile{};
    };

    // One SMS code the platform "sent".
    struct Sms {
        QString phone;
        int purpose = 0;
        QString code;
        int wrongTries = 0; // a code stands CodeLimits::triesPerCode wrong checks, then none
        qint64 sentAt = 0;  // the model's clock (seconds)
        bool spent = false; // its registration, reset, binding or device check is done
    };
    static constexpr int kMaxCodeTries = 5;

    // What a number may ask and try, so that four digits cannot be guessed:
    // codes are counted per number over every purpose, and so are wrong
    // checks, across the number's codes.
    struct CodeLimits {
        int minSecondsBetween = 60;       // a code a minute
        int perHour = 5;                  // five codes an hour
        int triesPerCode = kMaxCodeTries; // wrong checks one code stands, then it is spent
        int wrongTriesPerHour = 10;       // wrong checks of a number in an hour, whatever its codes
        int validSeconds = 10 * 60;       // how long a code, and a number checked with it, stay good
    };
    // The limits with asking unlimited (no wait, no count an hour), for a
    // test that asks for many codes; the checks keep their limits.
    static CodeLimits frequentCodes()
    {
        CodeLimits limits;
        limits.minSecondsBetween = 0;
        limits.perHour = 0;
        return limits;
    }

    // The device fields of a login or protection request.
    struct Device {
        QString id;
        QString name;
        QString model;
    };

    AccountPlatformModel();

    // Routes every path of the model on `backend` (replacing earlier routes
    // of those paths).
    void install(ServiceHost& backend);

    // --- Users and companies -------------------------------------------
    // Adds or replaces the user of `user.phone`.
    User& addUser(const User& user);
    User& addUser(const QString& phone, const QString& password, const QString& name);
    bool hasUser(const QString& phone) const;
    // The mobile number the user of `phone` has bound ("" for none, or no such user).
    QString boundMobile(const QString& phone) const;
    // The user of that phone; adds a test failure and returns a dummy when unknown.
    User& user(const QString& phone);
    Company& addCompany(const Company& company);
    Company& addCompany(const QString& qzId, const QString& name);
    bool hasCompany(const QString& qzId) const;
    Company& company(const QString& qzId);
    // Every company, in the order added; the company search finds those whose
    // name holds the keyword.
    QStringList companyIds() const;

    // --- Memberships and applications -----------------------------------
    // Makes the user a member (at the end of the company list).
    void addMembership(const QString& phone, const QString& qzId);
    // Overrides the company's CRM flag as this member's "inTarn" with any JSON
    // value ("1", "true", 1, " 01", "0", ...); QJsonValue::Undefined leaves
    // "inTarn" out of that company's entry.
    void setInTarn(const QString& phone, const QString& qzId, const QJsonValue& value);
    void removeMembership(const QString& phone, const QString& qzId);
    bool isMember(const QString& phone, const QString& qzId) const;
    QStringList memberships(const QString& phone) const;
    // Pending applications, in application order.
    void addApplication(const QString& phone, const QString& qzId);
    // The company decides: accepted makes the user a member, refused drops the application.
    void acceptApplication(const QString& phone, const QString& qzId);
    void refuseApplication(const QString& phone, const QString& qzId);
    Application application(const QString& phone, const QString& qzId) const;
    QStringList pendingApplications(const QString& phone) const;
    // The company the user is in now (chosen at login or by a switch); "" for none.
    QString currentCompany(const QString& phone) const;

    // --- Device protection -------------------------------------------------
    // Protection on: a device login from a device not known for the user
    // answers "needVerifyCode" 1 with a token that serves only the new-device
    // SMS code and its check, until that check succeeds.
    void setNewDeviceCheck(const QString& phone, bool on);
    void addKnownDevice(const QString& phone, const QString& deviceId);
    bool isKnownDevice(const QString& phone, const QString& deviceId) const;
    // The device of the user's last device login or protection request.
    std::optional<Device> lastDevice(const QString& phone) const;

    // --- SMS codes ---------------------------------------------------------
    // The last code sent to `phone` (for `purpose`, or any purpose with 0); "" for none.
    QString lastSmsCode(const QString& phone, int purpose = 0) const;
    QList<Sms> smsLog() const;
    // Every code sent from now on is `code` (a drive script types it); an
    // empty text goes back to random codes.
    void setFixedSmsCode(const QString& code) { fixedSmsCode_ = code; }
    // Marks a number as checked for a purpose, as a successful code check
    // does; it stays checked for CodeLimits::validSeconds or until the
    // registration or reset it was checked for spends it.
    void markVerified(const QString& phone, int purpose);
    bool isVerified(const QString& phone, int purpose) const;
    // The limits on asking for and checking codes (CodeLimits' defaults at first).
    void setCodeLimits(const CodeLimits& limits) { codeLimits_ = limits; }
    const CodeLimits& codeLimits() const { return codeLimits_; }
    // The clock of the code limits, in seconds since the epoch (the system's
    // by default): a test moves it instead of waiting.
    void setClock(std::function<qint64()> secondsNow) { clock_ = std::move(secondsNow); }
    qint64 now() const;

    // --- Tokens ---------------------------------------------------------------
    // The token of the user's last login ("" for none) and whether it is usable.
    QString tokenOf(const QString& phone) const;
    QStringList phones() const { QStringList all; for (const auto& entry : accounts_) all.append(entry.first); return all; }
    bool isTokenActive(const QString& token) const;
    // Whether the token waits for its new-device confirmation.
    bool isTokenPending(const QString& token) const;
    // The phone of a token's user; "" for an unknown token.
    QString phoneOfToken(const QString& token) const;
    // Issues an active token for the user without a login request (a test
    // that starts logged in stores it itself).
    QString issueToken(const QString& phone);
    // Withdraws a token (the server ended the session).
    void revokeToken(const QString& token);
    // Withdraws every token of the user's (a password reset ends the sessions it was reset
    // against).
    void endSessions(const QString& phone);
    // Takes over an active token issued earlier (by a service that keeps its
    // sessions across restarts); it becomes the user's last token.
    void adoptToken(const QString& token, const QString& phone);
    // A file or page the services keep for those who may see it is served
    // to the address that names the session it was handed to: `address`
    // with the token as its "access_token" query value (the client opens an
    // address as it is given). An empty token leaves the address as it is.
    static QString withSession(const QString& address, const QString& token);
    // A reply's JSON text with every address in it whose path starts with
    // one of `prefixes` (of any host) naming the session of `token`.
    static QByteArray withSessionAddresses(const QByteArray& json, const QStringList& prefixes,
                                           const QString& token);
    // The phone of the active session a request's "access_token" query names; "" for none.
    QString phoneOfSession(const RecordedRequest& request) const;
    // When on, a company switch issues a new token, returns it as the reply's
    // "access_token" and withdraws the old one. Off by default: the reply has
    // no token and the old one stays.
    void setSwitchIssuesToken(bool on);

    // --- Lasting changes -------------------------------------------------------
    // Each change a request makes to what outlasts a session is reported to
    // `listener`, once made, as one JSON object {"change": kind, ...}: "user"
    // (a registration), "password", "mobile" (a bound number), "device" (a
    // device that became known), "protection", "company" (created),
    // "member", "application" (applied or withdrawn), "current" (the company
    // switched to). Codes, their checks and sessions are not. A "user" or
    // "password" change carries the password as given: the listener keeps
    // what it needs of it (a service that keeps its state keeps a hash).
    void setChangeListener(std::function<void(const QJsonObject&)> listener) { changed_ = std::move(listener); }
    // Makes a reported change again (a service replaying its state); false
    // when it is not a change this model reports.
    bool applyChange(const QJsonObject& change);

    // --- Demo accounts --------------------------------------------------------
    // The user the demo login ("/rest/tarnDemo/getAccessToken") logs in for a
    // "userType" ("1" manager, "2" salesperson).
    void setDemoUser(const QString& userType, const QString& phone);

    // --- Scripted failures ----------------------------------------------------
    // The next request to `path` is refused with this code and text instead of
    // being answered by the model (which then changes nothing).
    // The handler installed for `path` (null for none). The messenger's own
    // number binding uses the paths of the account binding, and one model
    // serves both: the messenger's model hands the account's requests on.
    ServiceHost::Handler handlerOf(const QString& path) const { return handlers_.value(path); }
    void failNext(const QString& path, int code = ScriptedError,
                  const QString& description = QStringLiteral("操作失败"));

    // The login data ("data" of a login reply) the model gives for a user in
    // a company ("" for none), with a token and the new-device flag.
    QJsonObject loginData(const QString& phone, const QString& qzId, const QString& token,
                          bool needVerifyCode) const;
    // The company list {"inList", "applyList"} of a user.
    QJsonObject companyList(const QString& phone) const;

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

    struct Member {
        QString qzId;
        std::optional<QJsonValue> inTarn; // none: the company's flag
    };
    struct Account {
        User user;
        QList<Member> members;
        QStringList applications; // pending, in order
        QHash<QString, Application> decided;
        QSet<QString> knownDevices;
        std::optional<Device> lastDevice;
        QString currentQzId;
        QString lastToken;
    };
    struct Token {
        QString phone;
        bool pending = false;
        bool active = true;
    };

    // Routes `path` to `handler`, answering scripted failures first; `crm`
    // paths answer in the CRM envelope.
    void route(ServiceHost& backend, const char* path, PathHandler handler, bool crm = false);
    Reply loginWithDevice(const RecordedRequest& request);
    Reply loginByType(const RecordedRequest& request);
    Reply switchSpace(const RecordedRequest& request);
    Reply demoLogin(const RecordedRequest& request);
    Reply requestCode(const RecordedRequest& request);
    Reply verifyCode(const RecordedRequest& request);
    Reply registerCompany(const RecordedRequest& request);
    Reply joinCompany(const RecordedRequest& request);
    Reply forgetPassword(const RecordedRequest& request);
    Reply searchCompanies(const RecordedRequest& request);
    Reply companyListReply(const RecordedRequest& request);
    Reply revokeJoin(const RecordedRequest& request);
    Reply openOrCloseProtection(const RecordedRequest& request);
    Reply accountInfo(const RecordedRequest& request);
    Reply requestProtectionCode(const RecordedRequest& request);
    Reply verifyProtectionCode(const RecordedRequest& request);
    Reply requestBindCode(const RecordedRequest& request);
    Reply verifyBindCode(const RecordedRequest& request);

    // Checks shared by the paths; each gives the refusal, or nothing when the request passes.
    static std::optional<Reply> missing(const RecordedRequest& request, const QStringList& names);
    std::optional<Reply> badClient(const RecordedRequest& request) const;
    // The phone of the token in "access_token" (or `tokenField`); a refusal
    // when it is unknown, withdrawn or (unless `allowPending`) pending.
    std::optional<Reply> tokenUser(const RecordedRequest& request, QString* phone,
                                   bool allowPending = false,
                                   const QString& tokenField = QStringLiteral("access_token")) const;
    // Login by name and password: the refusal, or the account.
    std::optional<Reply> checkPassword(const RecordedRequest& request, QString* phone) const;
    Reply loginReply(const QString& phone, const std::optional<QString>& askedQzId, bool pending);
    // Sends a code unless the number has asked too soon or too often.
    Reply sendCode(const QString& phone, int purpose);
    std::optional<Reply> checkCode(const QString& phone, int purpose, const QString& code);
    // Ends a number's check for `purpose` with what it was checked for:
    // the check and every code sent for it are spent.
    void spendVerification(const QString& phone, int purpose);
    void report(const QJsonObject& change) const;
    // Reports the account `phone` as registered, with its password.
    void reportUser(const QString& phone, const QString& password) const;
    void reportCompany(const QString& phone, const Company& company) const;
    QString newToken(const QString& phone, bool pending);
    QString companyFor(const Account& account, const std::optional<QString>& asked) const;
    // Makes the company the user's current one, reporting the change when it is one.
    void enterCompany(const QString& phone, const QString& qzId);
    Account& createAccount(const QString& phone, const QString& password, const QString& name);
    QJsonValue inTarnOf(const Member& member) const;

    static Reply ok(const QJsonObject& members = {});
    static Reply refuse(int code, const QString& description);
    static QString field(const RecordedRequest& request, const QString& name);

    std::map<QString, Account> accounts_;   // by phone
    std::map<QString, Company> companies_;  // by qz_id
    QStringList companyOrder_;
    QHash<QString, Token> tokens_;
    QList<Sms> sms_;
    QHash<QString, qint64> verified_;       // "phone|purpose" -> when it was checked
    QHash<QString, QList<qint64>> wrongTries_; // phone -> the times of its wrong checks
    CodeLimits codeLimits_;
    std::function<qint64()> clock_;
    std::function<void(const QJsonObject&)> changed_;
    QHash<QString, QString> demoUsers_;     // userType -> phone
    QHash<QString, QList<QPair<int, QString>>> failures_; // path -> scripted refusals
    bool switchIssuesToken_ = false;
    QString fixedSmsCode_;
    QHash<QString, ServiceHost::Handler> handlers_;
    int serial_ = 0;
    Account dummy_;
    Company dummyCompany_;
};
