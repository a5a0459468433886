#pragma once

#include "AccountEnvelope.h"
#include "AccountSmsCodes.h"
#include "AccountStore.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class AccountSessions;
class RecordedRequest;

// The account platform's paths, one handler each: logins and the company
// switch, the demo login, codes, registration and password reset, the
// company search, joining, the company list and withdrawal, device
// protection, account information and phone binding. Each checks the fields
// the client must send and the session it names, changes the accounts, the
// sessions and the codes, and reports each lasting change. Main thread, with
// the platform's model.
class AccountHandlers final : AccountEnvelope {
public:
    using Reply = AccountEnvelope::Reply;

    AccountHandlers(AccountStore& accounts, AccountSessions& sessions, AccountSmsCodes& codes)
        : accounts_(accounts), sessions_(sessions), codes_(codes)
    {
    }

    // Where each lasting change is reported (see AccountPlatformModel::setChangeListener).
    void setChangeListener(std::function<void(const QJsonObject&)> listener)
    {
        changed_ = std::move(listener);
    }
    // The user the demo login logs in for a "userType".
    void setDemoUser(const QString& userType, const QString& phone)
    {
        demoUsers_.insert(userType, phone);
    }
    // Whether a company switch issues a new token.
    void setSwitchIssuesToken(bool on) { switchIssuesToken_ = on; }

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

private:
    using enum AccountSmsCodes::Purpose;

    // The phone of the token in "access_token" (or `tokenField`); a refusal
    // when it is unknown, withdrawn or (unless `allowPending`) pending.
    std::optional<Reply>
    tokenUser(const RecordedRequest& request, QString* phone, bool allowPending = false,
              const QString& tokenField = QStringLiteral("access_token")) const;
    // Login by name and password: the refusal, or the account.
    std::optional<Reply> checkPassword(const RecordedRequest& request, QString* phone) const;
    Reply loginReply(const QString& phone, const std::optional<QString>& askedQzId, bool pending);
    // Makes the company the user's current one, reporting the change when it is one.
    void enterCompany(const QString& phone, const QString& qzId);
    AccountStore::Account& createAccount(const QString& phone, const QString& password,
                                         const QString& name);
    void report(const QJsonObject& change) const;
    // Reports the account `phone` as registered, with its password.
    void reportUser(const QString& phone, const QString& password) const;
    void reportCompany(const QString& phone, const AccountStore::Company& company) const;

    AccountStore& accounts_;
    AccountSessions& sessions_;
    AccountSmsCodes& codes_;
    std::function<void(const QJsonObject&)> changed_;
    QHash<QString, QString> demoUsers_; // userType -> phone
    bool switchIssuesToken_ = false;
};
