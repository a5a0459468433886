#pragma once

#include "server/TarnDBManager.h"
#include "server/TarnUserManager.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class CRMUser;
class QZListModel;
class ZQCRMUserModel;
class ZQTokenModel;

// A record store that also answers most of the session manager's
// operations: it forwards to TarnUserManager where the two behave the same
// and differs where noted. It carries a company-contact table definition
// that nothing creates. Main thread.
class ZQCompanyContactManager final : public TarnDBManager {
public:
    using Success = TarnUserManager::Success;
    using Failure = TarnUserManager::Failure;

    // Its own shared instance (made on the first call, once), apart from
    // the plain store's.
    static ZQCompanyContactManager& shardDataFactory();

    // The company-contact table definition.
    static QString tableName();
    static QString sqlForCreateTable();
    static QStringList fields();
    static QString ID();
    static QString timestamp();
    static QString todo();
    static QString done();

    // The logged-in user; its department is the stored company name "qzname".
    std::shared_ptr<ZQCRMUserModel> loginUser() const;
    // As the session manager's, but the department goes to "qzname" and
    // "dept" keeps what it held.
    void setLoginUser(const std::shared_ptr<ZQCRMUserModel>& user);

    std::shared_ptr<CRMUser> getLoginData() const;
    std::shared_ptr<QZListModel> getQZList() const;
    unsigned getLoginStatusShow() const;
    bool isLogin() const;
    QString loginUserToken() const;
    QString userInputPhone() const;
    void setUserInputPhone(const QString& phone);
    QString userInputPassword() const;
    void setUserInputPassword(const QString& password);
    QString userInputName() const;
    void setUserInputName(const QString& name);

    void getUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType, Success succeed, Failure failure);
    void reSendUnicodeWithPhoneNumber(const QString& phoneNumber, uint sendType, Success succeed, Failure failure);
    void sendVerifyUnicodeWithPhoneNumber(const QString& phoneNumber, const QString& unicode, uint sendType,
                                          Success succeed, Failure failure);
    void registerWithUserName(const QString& userName, const QString& password, const QString& createCompanyName,
                              const QString& inviteUid, Success succeed, Failure failure);
    void registerWithUserName(const QString& userName, const QString& password, const QString& joinCompany,
                              Success succeed, Failure failure);
    void forgetPassword(const QString& password, const QString& phone, Success succeed, Failure failure);
    void getRegisteredCompanyWithKeywrod(const QString& keyword, qint64 page, qint64 count, Success succeed,
                                         Failure failure);
    void joinCompany(const QString& company, Success succeed, Failure failure);
    void getCompanyListSucceed(Success succeed, Failure failure);
    void revokeJoinCompany(const QString& qzId, const QString& userId, Success succeed, Failure failure);
    // As the session manager's, but a user admitted meanwhile is switched
    // into the company at once, without the alert.
    void revokeJoinCompanyWithUserId(const QString& userId, Success succeed, Failure failure);

    // The password login; once stored, runs loginSwitch(), posts
    // "loginOrLogout" with the reply and then calls `succeed` (when given).
    void loginWithUserName(const QString& userName, const QString& password, Success succeed, Failure failure);
    // Switches into the company last used with the typed phone number, else
    // into the first company with the CRM opened when it is not the current
    // one; reports nothing.
    void loginSwitch();
    void switchSpaceWithQzId(const QString& qzId, Success succeed, Failure failure);
    void logoutUser(const QVariant& value, Success succeed, Failure failure);
    void logoutAccount();
    void getRestTarnDemoGetAccessTokenWithParam(const std::shared_ptr<ZQTokenModel>& param, Success succeed,
                                                Failure failure);

    // Does nothing and calls neither callback.
    void fetchMyCompanyContacts(const QVariant& param, Success succeed, Failure failure);

private:
    ZQCompanyContactManager() = default;
};
