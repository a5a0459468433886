#pragma once

// The screen tests lay their customers, deals and contacts down as the list
// shows them: in the scopes of the user's lists ("1" owned, "4" taken part
// in, "2" a subordinate's), under a department, or owned by a fixed member
// ID ("u1", "u2") that belongs to no user the platform has. The service
// works each list out from the object's owner and participants and the org
// chart, so before the client signs in this hands those objects to the user
// who signs in, with the IDs the platform gave its users:
//   - scope "1": owned by the user;
//   - scope "4": owned by a colleague outside the user's department
//     (kOutsider), the user taking part;
//   - scope "2", a department, or (for a manager) no scope: owned by a
//     colleague placed below the user in the org chart (the fixed owner
//     itself, else kSubordinate), in the object's department when it names
//     one; the user heads a department (kTeam) when the chart gives her none;
//   - no scope, for anyone else: owned by the user.
// An object owned by a user of the platform is left as it is, and so is one
// whose ID the test names in `leftAlone` (a deal it lays down with no owner).
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "ServiceHost.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace SignedInOwners {

inline const QString kTeam = QStringLiteral("team-of-user");
inline const QString kOutsider = QStringLiteral("outsider");
inline const QString kOutsiderDept = QStringLiteral("dept-of-outsider");
inline const QString kSubordinate = QStringLiteral("subordinate");

namespace detail {

struct Placing {
    CrmModel& crm;
    AccountPlatformModel& platform;
    QString phone;
    QString me;
    QSet<QString> users; // the member IDs of the platform's users
    QList<CrmModel::Colleague> colleagues;
    QList<CrmModel::Department> departments;

    bool fixed(const QString& ownerId) const { return ownerId.isEmpty() || !users.contains(ownerId); }

    void placeColleague(const QString& id, const QString& deptId)
    {
        for (CrmModel::Colleague& colleague : colleagues)
            if (colleague.id == id) {
                if (colleague.deptId.isEmpty())
                    colleague.deptId = deptId;
                return;
            }
        colleagues.append({.id = id, .deptId = deptId});
    }

    QString myDepartment()
    {
        QString dept = crm.departmentOf(phone);
        if (dept.isEmpty()) {
            dept = kTeam;
            crm.setUserDepartment(phone, dept);
        }
        return dept;
    }

    // A colleague below the user, in `deptId` when one is named.
    QString subordinate(const QString& ownerId, const QString& deptId)
    {
        const QString id = ownerId.isEmpty() || ownerId == me ? kSubordinate : ownerId;
        const QString mine = myDepartment();
        if (deptId.isEmpty()) {
            placeColleague(id, mine);
            return id;
        }
        bool known = false;
        for (const CrmModel::Department& department : departments)
            known = known || department.id == deptId;
        if (!known && deptId != mine)
            departments.append({deptId, QString(), mine});
        const QString inDept = ownerId.isEmpty() || ownerId == me ? kSubordinate + QLatin1Char('-') + deptId : id;
        placeColleague(inDept, deptId);
        return inDept;
    }

    // Owner and participants of an object laid down with these scopes.
    CrmModel::Team teamFor(const QString& ownerId, const QStringList& scopes, const QString& deptId)
    {
        if (!fixed(ownerId))
            return {ownerId, {}};
        if (scopes.contains(QStringLiteral("1")))
            return {me, {}};
        if (scopes.contains(QStringLiteral("4"))) {
            placeColleague(kOutsider, kOutsiderDept);
            return {kOutsider, {me}};
        }
        // Nothing set: a manager's list of all holds it, but not her own.
        if (scopes.contains(QStringLiteral("2")) || !deptId.isEmpty() || crm.isManager(phone))
            return {subordinate(ownerId, deptId), {}};
        return {me, {}};
    }
};

} // namespace detail

// Places the model's customers, deals and contacts in the lists of the user
// of `phone`, as above; run again after the test lays down more.
inline void place(CrmModel& crm, AccountPlatformModel& platform, const QString& phone,
                  const QSet<QString>& leftAlone = {})
{
    if (!platform.hasUser(phone))
        return;
    detail::Placing placing{crm, platform, phone, platform.user(phone).muid, {}, crm.colleagues(), crm.departments()};
    for (const QString& user : platform.phones())
        placing.users.insert(platform.user(user).muid);

    QList<CrmModel::Customer> customers = crm.customers();
    for (CrmModel::Customer& customer : customers) {
        if (leftAlone.contains(customer.id))
            continue;
        const CrmModel::Team team = placing.teamFor(customer.ownerId, customer.scopes, customer.deptId);
        customer.ownerId = team.ownerId;
        if (!team.relUserIds.isEmpty())
            crm.setTeam(CrmModel::Customers, customer.id, {team.ownerId, team.relUserIds, customer.company});
    }
    crm.setCustomers(customers);

    QList<CrmModel::Deal> deals = crm.deals();
    for (CrmModel::Deal& deal : deals) {
        if (leftAlone.contains(deal.id))
            continue;
        const CrmModel::Team team = placing.teamFor(deal.ownerId, deal.scopes, deal.deptId);
        deal.ownerId = team.ownerId;
        for (const QString& taking : team.relUserIds)
            if (!deal.relUserIds.contains(taking))
                deal.relUserIds.append(taking);
    }
    crm.setDeals(deals);

    QList<CrmModel::Contact> contacts = crm.contacts();
    for (CrmModel::Contact& contact : contacts) {
        if (leftAlone.contains(contact.id))
            continue;
        const CrmModel::Team team = placing.teamFor(contact.ownerId, contact.scopes, contact.deptId);
        contact.ownerId = team.ownerId;
        if (!team.relUserIds.isEmpty())
            crm.setTeam(CrmModel::Contacts, contact.id, {team.ownerId, team.relUserIds, contact.company});
    }
    crm.setContacts(contacts);

    crm.setColleagues(placing.colleagues);
    crm.setDepartments(placing.departments);
}

// Places them for whoever asks the CRM service, before each of its requests
// is handled (through `then`, another around of the tests, when given): a
// drive signs in by its script. Installed after the model's routes; it takes
// the backend's `around`.
inline void install(ServiceHost& backend, CrmModel& crm, AccountPlatformModel& platform,
                    ServiceHost::Around then = {}, const QSet<QString>* leftAlone = nullptr)
{
    backend.setAround([&crm, &platform, then = std::move(then), leftAlone](const RecordedRequest& request,
                                                               const ServiceHost::Handler& handler) {
        if (request.path.startsWith(QLatin1String("/rest/tarn"))) {
            const QString token = request.queryValue(QStringLiteral("access_token"));
            if (!token.isEmpty())
                place(crm, platform, platform.phoneOfToken(token), leftAlone ? *leftAlone : QSet<QString>());
        }
        return then ? then(request, handler) : handler(request);
    });
}

} // namespace SignedInOwners
