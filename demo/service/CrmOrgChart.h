#pragma once

#include "RecordedRequest.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class AccountPlatformModel;

// A department of the company's tree; parentId "" at the top.
struct CrmDepartment {
    QString id;
    QString name;
    QString parentId;
};
// A colleague as the pickers list them.
struct CrmColleague {
    QString id{};
    QString name{};
    QString deptId{};
    QString avatar{};
    QString mobile{};
    QString dept{}; // the department's name as shown
    int isMaster = 0;
    QString title{}; // the position ("Title"); none is left out
};

// The org chart of the company the CRM serves and who stands where in it:
// its departments and colleagues, each signed-in user's member ID,
// department, manager flag and current company, the people below a manager,
// and people as records name them. The CRM model asks it wherever a reply
// depends on who asks; the colleague and department lists are its data.
class CrmOrgChart final {
public:
    explicit CrmOrgChart(AccountPlatformModel& platform) : platform_(platform) {}

    // The department tree and its colleagues. "0" in a request stands for
    // the department of the signed-in user (setUserDepartment), except on
    // the users-and-subdepartments path, where it is the top of the tree.
    void setDepartments(const QList<CrmDepartment>& departments) { departments_ = departments; }
    void setColleagues(const QList<CrmColleague>& colleagues) { colleagues_ = colleagues; }
    void setUserDepartment(const QString& phone, const QString& deptId) { userDepts_.insert(phone, deptId); }
    const QList<CrmDepartment>& departments() const { return departments_; }
    const QList<CrmColleague>& colleagues() const { return colleagues_; }
    // The department set for the user ("" none set).
    QString userDepartment(const QString& phone) const { return userDepts_.value(phone); }
    // The version the colleague list answers with.
    void setColleagueListVersion(const QString& version) { colleagueVersion_ = version; }
    QString colleagueListVersion() const { return colleagueVersion_; }

    // Whether the user is answered as the only person of a company of its
    // own (setCompanyRule): registered in a company of its own, or switched
    // to another company of the account's.
    bool outsideCompany(const QString& phone) const { return inCompany_ && !inCompany_(phone); }
    // The company the user is in now, as the objects record it: "" for the
    // company this model serves (always, without a company rule), else the
    // company the account is in now. Every object, record, check-in and act
    // keeps the company of the user who made it, and a user is answered from,
    // and may write into, those of the company the user is in alone.
    QString companyOf(const QString& phone) const;
    // When set, a user the rule leaves out of the company (an account
    // registered on the service in a company of its own) is answered as the
    // only person of that company: the home summary without target or
    // feeds, the colleague lists and department trees with nobody but the
    // user. What the lists and figures hold already follows the user.
    void setCompanyRule(std::function<bool(const QString& phone)> inCompany) { inCompany_ = std::move(inCompany); }

    bool isMaster(const QString& phone) const;
    // The member ID of the user of `phone` ("" unknown) and the user's department.
    QString memberOf(const QString& phone) const;
    QString departmentOf(const QString& phone) const;
    // The department of a colleague ("" for nobody known).
    QString colleagueDepartment(const QString& memberId) const;
    // `deptId` and every department below it.
    QStringList departmentsUnder(const QString& deptId) const;
    // The people a manager's lists show as subordinates'; none for anyone else.
    QStringList subordinatesOf(const QString& phone) const;
    // How a user stands to a colleague, as the profile's "relation": 1 the
    // user, 2 someone below the user in the org chart (subordinatesOf), 3
    // anyone else, whose page the client shows without rights.
    int relationTo(const QString& phone, const QString& memberId) const;

    // The signed-in user of `phone` as every record the service keeps for
    // them names them (an author, a liker, a commenter): ID, name and, when
    // they have one, their picture; {} for nobody.
    QJsonObject userPerson(const QString& phone) const;
    QJsonObject colleagueJson(const CrmColleague& colleague) const;
    // A member as records name it: the colleague, else the account
    // registered with that ID, else {"ID"}.
    QJsonObject personJson(const QString& id) const;
    // The people of those IDs as records name them.
    QJsonArray peopleJson(const QStringList& ids) const;

    // The data of the colleague list: every colleague, or those whose name
    // holds the request's `search`.
    QJsonObject colleagueListData(const RecordedRequest& request, const QString& phone) const;
    // The data of a level of the tree: the departments under (or, for
    // siblings, beside) the asked department and, unless only departments
    // are asked, its colleagues. With zeroIsTop, "0" asks for the top
    // departments of the tree instead.
    QJsonObject deptLevelData(const RecordedRequest& request, const QString& phone, bool siblings,
                              bool zeroIsTop = false) const;

private:
    AccountPlatformModel& platform_;
    QList<CrmDepartment> departments_;
    QList<CrmColleague> colleagues_;
    QHash<QString, QString> userDepts_; // phone -> department id
    QString colleagueVersion_ = QStringLiteral("1");
    std::function<bool(const QString&)> inCompany_;
};
