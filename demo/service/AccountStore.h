#pragma once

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

// The account platform's users and companies: each user's account (its
// memberships, applications, known devices, current company and last
// token) and the companies in the order added, with the login data and
// company lists made of them. Main thread, with the platform's model.
class AccountStore final {
public:
    // Where a lookup of an unknown user or company is reported (a warning by
    // default).
    static void setUnknownKeyReporter(std::function<void(const QString&)> reporter);

    enum class Application { None, Pending, Accepted, Refused, Withdrawn };

    struct User {
        QString phone{}; // the login name (the mobile number typed)
        QString password{};
        QString name{};   // "uname"
        QString userId{}; // "user_id"; generated when empty
        QString muid{};   // member id ("muid", "mid"); generated when empty
        QString email{};
        QString mobile{}; // the bound mobile number; the phone when left empty
        QString title{};
        QString dept{};
        QString signature{};
        QString avatar{}; // "avatar_middle"
        int gender = 1;   // "mGender"
        bool isMaster = false;
        bool protection =
            false; // device protection: a login from an unknown device needs an SMS code
        // When set, checks a login's password instead of `password` (a
        // service that keeps only a salted hash of it across restarts).
        std::function<bool(const QString&)> passwordMatches = nullptr;
        QString deptId{}; // the messenger's department of the user ("dept_id"); none when empty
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

    // The device fields of a login or protection request.
    struct Device {
        QString id;
        QString name;
        QString model;
    };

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

    // --- Users and companies.
    User& addUser(const User& user);
    User& addUser(const QString& phone, const QString& password, const QString& name);
    bool hasUser(const QString& phone) const;
    QString boundMobile(const QString& phone) const;
    // The user of that phone; reported (and a dummy) when unknown.
    User& user(const QString& phone);
    Company& addCompany(const Company& company);
    Company& addCompany(const QString& qzId, const QString& name);
    bool hasCompany(const QString& qzId) const;
    Company& company(const QString& qzId);
    QStringList companyIds() const { return companyOrder_; }
    // Every phone that has an account, in order.
    QStringList phones() const;

    // The account of `phone`, made empty when there is none.
    Account& account(const QString& phone) { return accounts_[phone]; }
    // The account of `phone` (null for none).
    const Account* findAccount(const QString& phone) const;
    Account* findAccount(const QString& phone);
    // Each phone with its account, by phone.
    const std::map<QString, Account>& accounts() const { return accounts_; }

    // --- Memberships, applications, devices, the current company.
    void addMembership(const QString& phone, const QString& qzId);
    void setInTarn(const QString& phone, const QString& qzId, const QJsonValue& value);
    void removeMembership(const QString& phone, const QString& qzId);
    bool isMember(const QString& phone, const QString& qzId) const;
    QStringList memberships(const QString& phone) const;
    void addApplication(const QString& phone, const QString& qzId);
    void acceptApplication(const QString& phone, const QString& qzId);
    void refuseApplication(const QString& phone, const QString& qzId);
    Application application(const QString& phone, const QString& qzId) const;
    QStringList pendingApplications(const QString& phone) const;
    QString currentCompany(const QString& phone) const;
    void addKnownDevice(const QString& phone, const QString& deviceId)
    {
        accounts_[phone].knownDevices.insert(deviceId);
    }
    bool isKnownDevice(const QString& phone, const QString& deviceId) const;
    std::optional<Device> lastDevice(const QString& phone) const;

    // The company a login enters: the one asked for, else the current one,
    // else the first (each only if the user is a member).
    QString companyFor(const Account& account, const std::optional<QString>& asked) const;
    // The company list {"inList", "applyList"} of a user.
    QJsonObject companyList(const QString& phone) const;
    // The login data ("data" of a login reply) for a user in a company ("" for none).
    QJsonObject loginData(const QString& phone, const QString& qzId, const QString& token,
                          bool needVerifyCode) const;

    // A number no user, company or token has had (ids and tokens are made of it).
    int nextSerial() { return ++serial_; }

private:
    QJsonValue inTarnOf(const Member& member) const;

    std::map<QString, Account> accounts_;  // by phone
    std::map<QString, Company> companies_; // by qz_id
    QStringList companyOrder_;
    int serial_ = 0;
    Account dummy_;
    Company dummyCompany_;
};
