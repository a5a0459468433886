// Whose customers, deals and contacts a user's lists hold: the user's own,
// those the user takes part in and a manager's subordinates', worked out from
// the owners and teams at each request, and the counts of those lists.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

CrmModel::Team CrmModel::teamOr(int kind, const QString& id, const Team& fallback) const
{
    const auto found = teams_.constFind(teamKey(kind, id));
    if (found == teams_.constEnd())
        return fallback;
    Team team = *found;
    if (team.ownerId.isEmpty())
        team.ownerId = fallback.ownerId;
    // A team changes hands, never companies.
    team.company = fallback.company;
    return team;
}

QStringList CrmModel::scopesFor(const QString& phone, const Team& team) const
{
    const QString me = memberOf(phone);
    QStringList scopes;
    if (me.isEmpty() || team.company != companyOf(phone))
        return scopes;
    if (team.ownerId == me)
        scopes.append(QStringLiteral("1"));
    else if (team.relUserIds.contains(me))
        scopes.append(QStringLiteral("4"));
    if (subordinatesOf(phone).contains(team.ownerId))
        scopes.append(QStringLiteral("2"));
    return scopes;
}

bool CrmModel::listedFor(const QString& phone, const Team& team, const QString& scope, const QJsonObject& sub) const
{
    const QStringList scopes = scopesFor(phone, team);
    // A person or department (`sub`) asks for their objects the user may see,
    // whatever scope comes with it: the work map sends its "own" scope with
    // the department chosen.
    const bool anyScope = scope.isEmpty() || scope == QLatin1String("7") || !sub.isEmpty();
    if (anyScope ? scopes.isEmpty() : !scopes.contains(scope))
        return false;
    // A company of its own has no departments: the user's lists are all of it.
    if (sub.isEmpty() || outsideCompany(phone))
        return true;
    // The client's record sends `type`; older callers wrote `Type`.
    const QString type = sub.value(QStringLiteral("type")).toString(sub.value(QStringLiteral("Type")).toString());
    QString id = sub.value(QStringLiteral("ID")).toString();
    if (id == QLatin1String("0"))
        id = departmentOf(phone);
    const QString ownerDepartment = colleagueDepartment(team.ownerId);
    if (type == QLatin1String("1"))
        return team.ownerId == id;
    if (type == QLatin1String("2"))
        return ownerDepartment == id;
    if (type == QLatin1String("3"))
        return departmentsUnder(id).contains(ownerDepartment);
    return team.ownerId == id || ownerDepartment == id;
}

QString CrmModel::ownerListScope(const QString& scope, const QJsonArray& conds) const
{
    // A colleague's page sends the subordinates' scope with the owner.
    if (scope != QLatin1String("2"))
        return scope;
    for (const QJsonValue& cond : conds)
        if (cond.toObject().value(QStringLiteral("Name")).toString() == QLatin1String("OwnerID"))
            return QStringLiteral("7");
    return scope;
}

bool CrmModel::paymentVisibleTo(const Payment& payment, const QString& phone) const
{
    if (!rightsFromChart_)
        return true;
    if (paymentCompany(payment) != companyOf(phone))
        return false;
    return payment.ownerId == memberOf(phone) || subordinatesOf(phone).contains(payment.ownerId)
           || relatedTo(Deals, payment.dealId, phone);
}

bool CrmModel::onList(const QString& phone, const Team& team, const QStringList& /*setScopes*/,
                      const QString& /*setDeptId*/, const QString& scope, const QJsonObject& sub) const
{
    return listedFor(phone, team, scope, sub);
}

QJsonArray CrmModel::recordsShownTo(const QJsonArray& records, const QString& phone) const
{
    const QString me = memberOf(phone);
    QJsonArray shown;
    for (const QJsonValue& value : records) {
        QJsonObject record = value.toObject();
        const QString author = record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
        record.insert(QStringLiteral("CanDel"), !me.isEmpty() && author == me ? QStringLiteral("1") : QStringLiteral("0"));
        shown.append(record);
    }
    return shown;
}

bool CrmModel::recordVisibleTo(const QJsonObject& record, const QString& phone) const
{
    const QString author = record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
    if (records_.companyOfRecord(record.value(QStringLiteral("ID")).toVariant().toString()) !=
        companyOf(phone))
        return false;
    if (author == memberOf(phone) || subordinatesOf(phone).contains(author))
        return true;
    const QString object = record.value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString();
    for (const Customer& customer : customers_)
        if (customer.id == object)
            return !scopesFor(phone, customerTeam(customer)).isEmpty();
    for (const Deal& deal : deals_)
        if (deal.id == object)
            return !scopesFor(phone, dealTeam(deal)).isEmpty();
    for (const Contact& contact : contacts_)
        if (contact.id == object)
            return !scopesFor(phone, contactTeam(contact)).isEmpty();
    return false;
}

namespace {

// How many of `objects` each scope of the user's lists holds.
template <typename Object, typename TeamOf>
CrmModel::ListCounts countsOf(const CrmModel& crm, const QString& phone, const QList<Object>& objects, TeamOf teamOf)
{
    int all = 0, own = 0, rel = 0, sub = 0, dept = 0;
    const QStringList departments = crm.departmentsUnder(crm.departmentOf(phone));
    for (const Object& object : objects) {
        const CrmModel::Team team = teamOf(object);
        const QStringList scopes = crm.scopesFor(phone, team);
        all += !scopes.isEmpty();
        own += scopes.contains(QStringLiteral("1"));
        rel += scopes.contains(QStringLiteral("4"));
        sub += scopes.contains(QStringLiteral("2"));
        dept += !scopes.isEmpty() && departments.contains(crm.colleagueDepartment(team.ownerId));
    }
    const auto text = [](int n) { return QString::number(n); };
    return {.all = text(all), .own = text(own), .rel = text(rel), .sub = text(sub), .dept = text(dept)};
}

} // namespace

CrmModel::ListCounts CrmModel::countedListCounts(int objType, const QString& phone) const
{
    switch (objType) {
    case Customers:
        return countsOf(*this, phone, customers_, [this](const Customer& c) { return customerTeam(c); });
    case Deals:
        return countsOf(*this, phone, deals_, [this](const Deal& d) { return dealTeam(d); });
    case Contacts:
        return countsOf(*this, phone, contacts_, [this](const Contact& c) { return contactTeam(c); });
    default:
        return {};
    }
}
