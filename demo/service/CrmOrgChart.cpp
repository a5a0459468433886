// The org chart: who is who in the company served, and the colleague and
// department lists the pickers and the address book read.
#include "CrmOrgChart.h"

#include "AccountPlatformModel.h"

#include <QJsonDocument>

// Works out who a phone's user is by going from the phone to a member ID through the account
// platform, then to a department, then to the departments and people below it. Departments and
// colleagues are flat lists scanned at each call, so newly set lists count from the next call on.
// The company rule cuts in along that path: a user outside the served company gets no department,
// no manager standing and no subordinates. The JSON builders share colleagueJson, so a colleague
// has the same shape in pickers and in records.
QString CrmOrgChart::memberOf(const QString& phone) const
{
    return platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
}

// Gives the first match in list order, and an empty ID for someone not in the chart, which
// departmentsUnder turns into no departments at all.
QString CrmOrgChart::colleagueDepartment(const QString& memberId) const
{
    for (const CrmColleague& colleague : colleagues_)
        if (colleague.id == memberId)
            return colleague.deptId;
    return {};
}

QString CrmOrgChart::companyOf(const QString& phone) const
{
    if (!outsideCompany(phone))
        return {};
    // An account in no company at all still finds nothing of the served one.
    const QString current = platform_.currentCompany(phone);
    // The "-" keeps such an account apart from the served company, whose own users get the empty
    // string.
    return current.isEmpty() ? QStringLiteral("-") : current;
}

QString CrmOrgChart::departmentOf(const QString& phone) const
{
    if (outsideCompany(phone))
        return {};
    const QString set = userDepts_.value(phone);
    // A department set for the user wins over the one the chart gives the same member.
    return set.isEmpty() ? colleagueDepartment(memberOf(phone)) : set;
}

QStringList CrmOrgChart::departmentsUnder(const QString& deptId) const
{
    // Top departments carry an empty parentId, so starting from an empty ID would gather the whole
    // tree.
    if (deptId.isEmpty())
        return {};
    // The list is both result and queue: with B and C under A and D under C, it grows from [A] to
    // [A, B, C] to [A, B, C, D]. Places are used instead of iterators because appending may move
    // the elements.
    QStringList under{deptId};
    // Breadth first; a department already taken is not taken again, so a
    // tree that loops ends.
    for (qsizetype next = 0; next < under.size(); ++next)
        for (const CrmDepartment& department : departments_)
            if (department.parentId == under.at(next) && !under.contains(department.id))
                under.append(department.id);
    return under;
}

// Colleagues of the manager's own department count too, not just those of the departments below,
// and they come in chart order. A manager without a department gets nobody.
QStringList CrmOrgChart::subordinatesOf(const QString& phone) const
{
    if (!isMaster(phone) || outsideCompany(phone))
        return {};
    const QString me = memberOf(phone);
    const QStringList departments = departmentsUnder(departmentOf(phone));
    QStringList people;
    for (const CrmColleague& colleague : colleagues_)
        if (colleague.id != me && departments.contains(colleague.deptId))
            people.append(colleague.id);
    return people;
}

bool CrmOrgChart::isMaster(const QString& phone) const
{
    // A head of a department of the company served heads nothing in another.
    return platform_.hasUser(phone) && platform_.user(phone).isMaster && !outsideCompany(phone);
}

int CrmOrgChart::relationTo(const QString& phone, const QString& memberId) const
{
    // An unknown phone has an empty member ID, so without the first test an empty memberId would
    // pass as the user.
    if (!memberId.isEmpty() && memberId == memberOf(phone))
        return 1;
    return subordinatesOf(phone).contains(memberId) ? 2 : 3;
}

QJsonObject CrmOrgChart::userPerson(const QString& phone) const
{
    if (!platform_.hasUser(phone))
        return {};
    const AccountPlatformModel::User& user = platform_.user(phone);
    // A colleague of the chart shows as the chart shows her (picture, title),
    // under the name and picture she last gave herself.
    QJsonObject person{{QStringLiteral("ID"), user.muid}};
    for (const CrmColleague& colleague : colleagues_)
        if (colleague.id == user.muid)
            person = colleagueJson(colleague);
    person.insert(QStringLiteral("Name"), user.name);
    // Without a picture of the user's own, the one from the chart stays.
    if (!user.avatar.isEmpty())
        person.insert(QStringLiteral("Avatar"), user.avatar);
    return person;
}

// IsMaster goes out as a number, and Title is the one key left out when empty.
QJsonObject CrmOrgChart::colleagueJson(const CrmColleague& colleague) const
{
    QJsonObject person{{QStringLiteral("ID"), colleague.id},         {QStringLiteral("Name"), colleague.name},
                       {QStringLiteral("Avatar"), colleague.avatar}, {QStringLiteral("Mobile"), colleague.mobile},
                       {QStringLiteral("Dept"), colleague.dept},     {QStringLiteral("IsMaster"), colleague.isMaster}};
    if (!colleague.title.isEmpty())
        person.insert(QStringLiteral("Title"), colleague.title);
    return person;
}

// The chart is asked before the accounts, so for a colleague who also has an account the chart's
// name is used here, unlike in userPerson. An empty ID matches no account, even one without a
// member ID.
QJsonObject CrmOrgChart::personJson(const QString& id) const
{
    for (const CrmColleague& colleague : colleagues_)
        if (colleague.id == id)
            return colleagueJson(colleague);
    // Someone who registered here is in no company's chart of the data set:
    // the account platform has his name and picture.
    for (const QString& phone : platform_.phones())
        if (const AccountPlatformModel::User& user = platform_.user(phone);
            !id.isEmpty() && user.muid == id) {
            QJsonObject person{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), user.name}};
            if (!user.avatar.isEmpty())
                person.insert(QStringLiteral("Avatar"), user.avatar);
            return person;
        }
    // An unknown ID still gives an object, so peopleJson keeps one entry for each ID, in the order
    // given.
    return QJsonObject{{QStringLiteral("ID"), id}};
}

QJsonArray CrmOrgChart::peopleJson(const QStringList& ids) const
{
    QJsonArray people;
    for (const QString& id : ids)
        people.append(personJson(id));
    return people;
}

QJsonObject CrmOrgChart::colleagueListData(const RecordedRequest& request, const QString& phone) const
{
    // A missing or unreadable param parses to an empty object; the search is then empty and the
    // whole list is given.
    const QJsonObject param =
        QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    const QString search = param.value(QStringLiteral("search")).toString();
    QJsonArray list;
    for (const CrmColleague& colleague : colleagues_)
        if (search.isEmpty() || colleague.name.contains(search))
            list.append(colleagueJson(colleague));
    QJsonObject data{{QStringLiteral("list"), list}, {QStringLiteral("version"), colleagueVersion_}};
    // Only a department set for the user is sent; the one the chart would give is not looked up
    // here.
    if (userDepts_.contains(phone))
        data.insert(QStringLiteral("deptID"), userDepts_.value(phone));
    return data;
}

QJsonObject CrmOrgChart::deptLevelData(const RecordedRequest& request, const QString& phone, bool siblings,
                                       bool zeroIsTop) const
{
    const QJsonObject param =
        QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    QString deptId = param.value(QStringLiteral("deptID")).toString();
    // This must come before "0" is replaced by the user's department below. It returns at once, so
    // neither siblings nor onlyDepts changes the answer.
    if (deptId == QLatin1String("0") && zeroIsTop) {
        QJsonArray top;
        for (const CrmDepartment& department : departments_)
            if (department.parentId.isEmpty())
                top.append(QJsonObject{{QStringLiteral("ID"), department.id}, {QStringLiteral("Name"), department.name}});
        return QJsonObject{{QStringLiteral("depts"), top}, {QStringLiteral("users"), QJsonArray()}};
    }
    if (deptId == QLatin1String("0"))
        deptId = userDepts_.value(phone);
    const bool onlyDepts = param.value(QStringLiteral("onlyDepts")).toString() == QLatin1String("1");
    // For siblings the level is that of the asked department's parent: asked for B under A, it
    // lists every department under A, B included. If the department isn't found, the parent stays
    // empty and the top departments are listed.
    QString parentId = deptId;
    if (siblings) {
        parentId.clear();
        for (const CrmDepartment& department : departments_)
            if (department.id == deptId)
                parentId = department.parentId;
    }
    // Without siblings, an empty deptId has to be refused explicitly, since it would equal the
    // parentId of the top departments.
    QJsonArray depts;
    for (const CrmDepartment& department : departments_)
        if (department.parentId == parentId && (siblings || !deptId.isEmpty()))
            depts.append(QJsonObject{{QStringLiteral("ID"), department.id}, {QStringLiteral("Name"), department.name}});
    QJsonArray users;
    if (!onlyDepts && !siblings)
        for (const CrmColleague& colleague : colleagues_)
            if (!deptId.isEmpty() && colleague.deptId == deptId)
                users.append(colleagueJson(colleague));
    return QJsonObject{{QStringLiteral("depts"), depts}, {QStringLiteral("users"), users}};
}
