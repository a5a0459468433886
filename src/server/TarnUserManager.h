#pragma once

#include "server/ZQHttpTool.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class AccountInfoModel;
class CRMUser;
class QZListModel;
class ZQClientDeviceModel;
class ZQCRMUserModel;
class ZQTokenModel;

// The one session manager of the process. Who is logged in, in which
// company and with which token lives in the user-defaults store and, for
// the token and the typed password, in the keychain; the object itself holds
// only this device's record, the account-security record and a new-device
// login waiting for its SMS confirmation. Called on the main thread.
//
// The stored login data "data" never holds the token or a password: they
// are stripped before it is written, and loginUserToken() answers the token.
class TarnUserManager final : public QObject {
    Q_OBJECT
public:
    // Success receives the reply (or nothing); failure an error object or none.
    using Success = ZQHttpTool::Success;
    using Failure = ZQHttpTool::Failure;

    // The instance, set up on the first call (any thread, once).
    static TarnUserManager& shareUserManager();

    // The keychain service under which the access token of a typed phone
    // number (account: tokenKey()) and the typed password (account:
    // kInputPasswordAccount) are kept.
    static constexpr const char* kTokenKeychainService = "TarnUserManager";

    // The phone number typed on the login and registration screens
    // ("inputPhoneNumber"); null when none is stored.
    QString userInputPhone() const;
    void setUserInputPhone(const QString& phone);

    // "<typed phone number>,access_token": the key of the token of the
    // number typed last ("(null)" stands for a missing number, the same on
    // writing and reading).
    QString tokenKey() const;
    // The access token of the typed phone number; null when none is stored.
    // While a new-device login waits for its confirmation, its token.
    QString loginUserToken() const;
    // Whether a token is stored for the typed phone number (a login waiting
    // for its confirmation does not count).
    bool isLogin() const;

    // The typed password ("inputPassword"), kept in the keychain; null when none.
    QString userInputPassword() const;
    void setUserInputPassword(const QString& password);
    // The full name typed at registration ("inputName"); null when none.
    QString userInputName() const;
    void setUserInputName(const QString& name);

    // The stored login data "data" as a record (null when none); while a
    // new-device login waits for its confirmation, that login's data.
    std::shared_ptr<CRMUser> getLoginData() const;
    // The stored company list "qz_list" (null when none).
    std::shared_ptr<QZListModel> getQZList() const;
    // Membership status: 2 member of a company where the CRM is opened for
    // the user, 3 member of companies without it, 1 no membership but a
    // pending application, 0 nothing (or no stored list).
    unsigned getLoginStatusShow() const;
    // How an "inTarn" text reads: true when, after leading blanks, an
    // optional sign and leading zeros, it starts with 1-9, Y, y, T or t.
    static bool inTarnReadsTrue(const QString& inTarn);

    // The id of the company the phone number last switched to; null when none.
    QString lastCompanyId(const QString& phone) const;

    // Writes the login data under "data" (its token and password members
    // stripped, null members dropped) and the company list under "qz_list";
    // an invalid value removes the key. Not forced to disk.
    void storeLoginData(const QVariantMap& data);
    void storeCompanyList(const QVariant& companyList);

    // The logged-in user as a colleague record built from the stored login
    // data (every field empty without it); never null.
    std::shared_ptr<ZQCRMUserModel> getLoginUser() const;
    // Merges the record's profile fields into the stored login data: a field
    // that holds no value (a record of a saved name carries no title or
    // department) leaves its member alone; title and department are written
    // as stored (an empty one too), never as their placeholders.
    void setLoginUser(const std::shared_ptr<ZQCRMUserModel>& user);

    std::shared_ptr<ZQClientDeviceModel> clientDevice() const;
    void setClientDevice(std::shared_ptr<ZQClientDeviceModel> device);
    std::shared_ptr<AccountInfoModel> accountInfo() const;
    void setAccountInfo(std::shared_ptr<AccountInfoModel> info);

    // The full logout: removes the login data "data", the token and the
    // company list "qz_list", writes the store to disk, logs the messenger
    // out, then posts "loginOrLogout". The typed phone number, password and
    // name and the last company ids stay. A waiting new-device login is dropped.
    void logoutAccount();
    // The store-only logout: removes the token, "data" and "qz_list" and
    // posts "loginOrLogout"; calls neither callback.
    void logoutUser(const QVariant& value, Success succeed, Failure failure);

    // --- Logins and the company switch ---
    // Every login first drops a waiting new-device login. `context`, when
    // given, is the screen the callbacks belong to (see ZQHttpTool); what a
    // reply stores is stored even when the screen has gone.
    //
    // The device login ("/rest/oauth2/loginNewWithDeviceId"). Success
    // receives the whole reply. When the reply asks for the new-device
    // confirmation ("needVerifyCode"), the login is held in memory only
    // (nothing stored, isLogin() false) until commitPendingLogin(). A reply
    // without "data" is a failure and stores nothing.
    void loginDeviceIdWithUserName(const QString& userName, const QString& password, Success succeed,
                                   Failure failure, QObject* context = nullptr);
    // The password login without device fields ("/rest/oauth2/loginNewByType").
    void loginWithUserName(const QString& userName, const QString& password, Success succeed,
                           Failure failure, QObject* context = nullptr);
    // The company choice after a login: back to the company this number last
    // switched to, else to the first company with the CRM opened when it is
    // not the current one, else nothing (success with nothing).
    void loginSwitchWithName(const QString& name, Success succeed, Failure failure,
                             QObject* context = nullptr);
    // The company switch ("/rest/user/switchSpace"): stores the company, the
    // reply's token when it has one, empties the JSON reply cache and moves
    // the messenger. Posts nothing.
    void switchSpaceWithQzId(const QString& qzId, Success succeed, Failure failure,
                             QObject* context = nullptr);
    // The demo-account login ("/rest/tarnDemo/getAccessToken"); posts
    // "loginOrLogout" with the reply data. `succeed` may be empty.
    void getRestTarnDemoGetAccessTokenWithParam(const std::shared_ptr<ZQTokenModel>& param, Success succeed,
                                                Failure failure, QObject* context = nullptr);

    // The new-device login waiting for its SMS confirmation.
    bool hasPendingLogin() const;
    // Stores the waiting login as a confirmed one (token, "data",
    // "qz_list", the messenger's account); called once the confirmation
    // succeeded. Does nothing when no login waits.
    void commitPendingLogin();
    // Drops the waiting login (the confirmation screen's back and cancel).
    void discardPendingLogin();

    // User-defaults keys.
    static constexpr const char* kLoginDataKey = "data";
    static constexpr const char* kCompanyListKey = "qz_list";
    static constexpr const char* kInputPhoneKey = "inputPhoneNumber";
    static constexpr const char* kInputNameKey = "inputName";
    static constexpr const char* kSimulateExperienceKey = "simulateExpeience";
    // The keychain account of the typed password (service kTokenKeychainService).
    static constexpr const char* kInputPasswordAccount = "inputPassword";
    // Failures the session manager detects itself.
    static constexpr const char* kErrorDomain = "TarnUserManager";
    enum ErrorCode { kLoginReplyWithoutData = 1 };

    // --- Verification codes, registration, password reset, company
    // membership, device protection, account information, phone binding
    // (defined in TarnUserManagerAccount.cpp) ---

    // Every account operation posts plain form fields to the account platform
    // and returns at once. Success receives the whole reply object; failure
    // receives no error object after an unreachable network or a refusal of
    // the platform (whose text it has shown), the HTTP client's error after a
    // transport failure; the session-ending codes reach neither. `context`,
    // when given, is the screen the callbacks belong to: once it is gone they
    // are skipped, while what the reply stores is still stored.

    // The SMS code for a purpose (1 registration, 3 password reset, 6 demo
    // account) to `phoneNumber` ("/rest/RQUser/requestVerifyCode"); the
    // resend is the same request.
    void getUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType, Success succeed,
                                   Failure failure, QObject* context = nullptr);
    void reSendUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType, Success succeed,
                                      Failure failure, QObject* context = nullptr);
    // Checks the code the user typed ("/rest/RQUser/verifyCode").
    void sendVerifyUnicodeWithPhoneNumber(const QString& phoneNumber, const QString& unicode,
                                          uint sendType, Success succeed, Failure failure,
                                          QObject* context = nullptr);
    // Registers the typed phone number with a new company
    // ("/rest/RQUser/regCompanyByType"); while logged in, the user adds a
    // company and only the token and the company name are sent. An empty
    // `inviteUid` means no invitation code.
    void registerWithUserName(const QString& userName, const QString& password,
                              const QString& createCompanyName, const QString& inviteUid,
                              Success succeed, Failure failure, QObject* context = nullptr);
    // Registers the typed phone number with an application to join the
    // company `joinCompany` ("/rest/RQUser/joinCompany").
    void registerWithUserName(const QString& userName, const QString& password,
                              const QString& joinCompany, Success succeed, Failure failure,
                              QObject* context = nullptr);
    // Sets a new password for a verified number ("/rest/RQUser/forgetPasswordMobile").
    void forgetPassword(const QString& password, const QString& phone, Success succeed,
                        Failure failure, QObject* context = nullptr);

    // Searches the registered companies; a null `keyword` sends none.
    void getRegisteredCompanyWithKeywrod(const QString& keyword, qint64 page, qint64 count,
                                         Success succeed, Failure failure,
                                         QObject* context = nullptr);
    // The logged-in user applies to join a company.
    void joinCompany(const QString& company, Success succeed, Failure failure,
                     QObject* context = nullptr);
    // Refreshes the stored company list ("qz_list", and inside "data") from
    // "/rest/qz/getQzListByType". Without a token nothing is sent and failure
    // runs with no error object; so it does when the reply holds no list.
    void getCompanyListSucceed(Success succeed, Failure failure, QObject* context = nullptr);
    // Withdraws an application; both ids travel as the integers their texts start with.
    void revokeJoinCompany(const QString& qzId, const QString& userId, Success succeed,
                           Failure failure, QObject* context = nullptr);
    // The waiting screen's cancel: refreshes the list, then withdraws the
    // first pending application; when there is none but a company, tells
    // "申请加入企业已通过，暂无法取消申请" and, once tapped, switches to that
    // company (success receives the switch's reply); when there is neither,
    // posts "loginOrLogout" with the list reply and fails with the refusal
    // error (kRefusedApplicationCode).
    void revokeJoinCompanyWithUserId(const QString& userId, Success succeed, Failure failure,
                                     QObject* context = nullptr);
    static constexpr qint64 kRefusedApplicationCode = 1111;
    static constexpr const char* kRefusedApplicationText =
        "申请加入企业已被拒，请重新加入企业,或创建属于自己的企业！";

    // Switches device protection on or off. On success the held account
    // information takes the new state; then, when `succeed` is given, the
    // progress overlay is hidden and the company choice of the typed number
    // runs, whose outcome the callbacks receive.
    void openOrCloseProtection(bool open, Success succeed, Failure failure,
                               QObject* context = nullptr);
    // The account information ("data": email, mid, mobile, protection_state).
    void getAccountInfoSucceed(Success succeed, Failure failure, QObject* context = nullptr);
    // The SMS code that confirms a new device ("/rest/User/reqProtectionMsg")
    // and its check; a successful check commits the login waiting for it
    // before succeed runs.
    void requestProtectMessageSucceed(Success succeed, Failure failure, QObject* context = nullptr);
    void verifyProtectMessage(const QString& code, Success succeed, Failure failure,
                              QObject* context = nullptr);
    // The SMS code that binds `phone` to the logged-in account, and the binding.
    void requestVerifyCodeForPhone(const QString& phone, Success succeed, Failure failure,
                                   QObject* context = nullptr);
    void verifyBandingCode(const QString& code, const QString& phone, Success succeed,
                           Failure failure, QObject* context = nullptr);

    // --- end of the account operations ---

private:
    TarnUserManager();
    ~TarnUserManager() override;

    // A login reply's "data" as a confirmed login: the token, "data",
    // "qz_list" and the messenger's account.
    struct Login {
        QString userName;
        QString password;
        QVariantMap data;
    };
    enum class StoreOrder { TokenFirst, TokenLast };
    void storeLogin(const Login& login, StoreOrder order);
    void storeToken(const QString& token);
    // The reply's "data", or none (after failing the request) when it has none.
    static std::optional<QVariantMap> loginDataOf(const QVariant& reply, const Failure& failure);
    // Sends one of the two password logins; `adopt` stores the login data.
    void postLogin(const QString& path, QVariantMap fields, const QString& userName, const QString& password,
                   std::function<void(const QVariantMap& reply, const QVariantMap& data)> adopt,
                   Success succeed, Failure failure, QObject* context);

    std::shared_ptr<ZQClientDeviceModel> clientDevice_;
    std::shared_ptr<AccountInfoModel> accountInfo_;
    std::optional<Login> pendingLogin_;
};
