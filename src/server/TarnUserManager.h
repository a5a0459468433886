#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AccountInfoModel;
class ZQClientDeviceModel;

// The one session manager of the process. Who is logged in, in which
// company and with which token lives in the user-defaults store and, for
// the token, in the keychain; the object itself holds only this device's
// record and the account-security record. Called on the main thread.
class TarnUserManager final : public QObject {
    Q_OBJECT
public:
    // The instance, set up on the first call (any thread, once).
    static TarnUserManager& shareUserManager();

    static constexpr const char* kLoginOrLogoutNotification = "loginOrLogout";
    // The keychain service under which the access token of a typed phone
    // number is kept (account: tokenKey()).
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
    QString loginUserToken() const;

    std::shared_ptr<ZQClientDeviceModel> clientDevice() const;
    void setClientDevice(std::shared_ptr<ZQClientDeviceModel> device);
    std::shared_ptr<AccountInfoModel> accountInfo() const;
    void setAccountInfo(std::shared_ptr<AccountInfoModel> info);

    // The full logout: removes the login data "data", the token and the
    // company list "qz_list", writes the store to disk, logs the messenger
    // out, then posts "loginOrLogout". The typed phone number, password and
    // name stay.
    void logoutAccount();

private:
    TarnUserManager();
    ~TarnUserManager() override;

    std::shared_ptr<ZQClientDeviceModel> clientDevice_;
    std::shared_ptr<AccountInfoModel> accountInfo_;
};
