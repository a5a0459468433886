// Who the demo company's people are now: each colleague of company.json under
// the name and picture they set last, in the org chart, and everything the
// service keeps of them brought to them as they are.
#include "DemoPeople.h"
#include "DemoBreaks.h"
#include "DemoDataFiles.h"
#include "DemoJsonFields.h"

#include "DiscussionModel.h"

#include <QJsonArray>

using DemoJsonFields::list;
using DemoJsonFields::text;

DemoPeople::DemoPeople(const DemoDataFiles& files, CrmModel& crm, CrmProfileModel& profile, ImModel& im)
    : files_(files), crm_(crm), profile_(profile), im_(im)
{
}

QJsonObject DemoPeople::colleague(const QString& id) const
{
    for (const QJsonValue& value : list(files_.company(), "colleagues"))
        if (text(value.toObject(), "id") == id)
            return value.toObject();
    return {};
}

QString DemoPeople::colleagueName(const QString& id) const
{
    const QJsonObject person = colleague(id);
    if (person.isEmpty())
        return {};
    // The name the person gave themselves last (a rename), else company.json's.
    const QString own = profile_.user(id).value(QStringLiteral("Name")).toString();
    return own.isEmpty() || demoBreak(DemoBreak::RenameMissesRows) ? text(person, "name") : own;
}

QString DemoPeople::colleaguePicture(const ServiceHost& backend, const QString& id) const
{
    const QJsonObject person = colleague(id);
    if (person.isEmpty())
        return {};
    // The picture the person set last (their profile's), else their tile.
    const QString own = profile_.user(id).value(QStringLiteral("Avatar")).toString();
    return own.isEmpty() ? DiscussionModel::tileAddress(backend, text(person, "tile")) : own;
}

QString DemoPeople::superiorOf(const QString& id) const
{
    // The manager of the person's department (the department above, for its
    // own manager), and so up the org chart; nobody above the top.
    const QJsonObject person = colleague(id);
    const QJsonArray departments = files_.company().value(QStringLiteral("departments")).toArray();
    const auto parentOf = [&departments](const QString& dept) {
        for (const QJsonValue& value : departments)
            if (text(value.toObject(), "id") == dept)
                return text(value.toObject(), "parentId");
        return QString();
    };
    QString dept = text(person, "deptId");
    if (person.value(QStringLiteral("isMaster")).toInt() == 1)
        dept = parentOf(dept);
    for (int depth = 0; !dept.isEmpty() && depth < departments.size(); ++depth, dept = parentOf(dept))
        for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
            const QJsonObject other = value.toObject();
            if (text(other, "deptId") == dept && other.value(QStringLiteral("isMaster")).toInt() == 1
                && text(other, "id") != id)
                return text(other, "id");
        }
    return {};
}

QJsonObject DemoPeople::profileOf(const ServiceHost& backend, const QString& id) const
{
    const QJsonObject person = colleague(id);
    const QString company = files_.company().value(QStringLiteral("companies")).toArray().at(0).toObject().value(QStringLiteral("name")).toString();
    return QJsonObject{{"ID", id},
                       {"Name", colleagueName(id)},
                       {"Mobile", text(person, "mobile")},
                       {"Title", text(person, "title")},
                       {"Dept", text(person, "dept")},
                       {"Company", company},
                       {"Superior", colleagueName(superiorOf(id))},
                       {"Avatar", colleaguePicture(backend, id)}};
}

QString DemoPeople::messengerDepartmentId(const QString& deptId) const
{
    // The messenger numbers its departments (its tables keep them as
    // integers): a department of company.json is its place in the chart, from 1.
    const QJsonArray departments = list(files_.company(), "departments");
    for (qsizetype i = 0; i < departments.size(); ++i)
        if (text(departments.at(i).toObject(), "id") == deptId)
            return QString::number(i + 1);
    return {};
}

QString DemoPeople::messengerDepartmentOf(const QString& member) const
{
    // One org chart: a person's messenger department is their department of company.json.
    for (const QJsonValue& value : list(files_.company(), "colleagues"))
        if (text(value.toObject(), "id") == member)
            return messengerDepartmentId(text(value.toObject(), "deptId"));
    return {};
}

QJsonObject DemoPeople::withPersonPictures(QJsonObject record, const ServiceHost& backend) const
{
    // Every person of a record carries their picture as the service sends
    // it: the tile of company.json, the same address wherever they appear
    // (author, likers, commenters and those answered).
    const auto pictured = [&](QJsonObject person) {
        const QString picture = colleaguePicture(backend, person.value(QStringLiteral("ID")).toString());
        if (!picture.isEmpty() && !person.contains(QStringLiteral("Avatar")))
            person.insert(QStringLiteral("Avatar"), picture);
        return person;
    };
    const QJsonObject owner = record.value(QStringLiteral("OwnerID")).toObject();
    if (!owner.isEmpty())
        record.insert(QStringLiteral("OwnerID"), pictured(owner));
    if (record.contains(QStringLiteral("Like"))) {
        QJsonArray likes;
        for (const QJsonValue& like : record.value(QStringLiteral("Like")).toArray())
            likes.append(pictured(like.toObject()));
        record.insert(QStringLiteral("Like"), likes);
    }
    if (record.contains(QStringLiteral("Comment"))) {
        QJsonArray comments;
        for (const QJsonValue& value : record.value(QStringLiteral("Comment")).toArray()) {
            QJsonObject comment = value.toObject();
            for (const QString& key : {QStringLiteral("OwnerID"), QStringLiteral("ToUser")})
                if (comment.value(key).isObject())
                    comment.insert(key, pictured(comment.value(key).toObject()));
            comments.append(comment);
        }
        record.insert(QStringLiteral("Comment"), comments);
    }
    return record;
}

QJsonObject DemoPeople::withPeopleAsTheyAre(QJsonObject record, const ServiceHost& backend) const
{
    // A person {"ID", "Name", "Avatar"} who is a colleague, by their name
    // and picture now (a picture only where the record shows one); a
    // dynamic's people the same way.
    const auto current = [&](QJsonObject person) {
        const QString id = text(person, "ID");
        const QString name = colleagueName(id);
        if (name.isEmpty())
            return person;
        person.insert(QStringLiteral("Name"), name);
        if (person.contains(QStringLiteral("Avatar")))
            person.insert(QStringLiteral("Avatar"), colleaguePicture(backend, id));
        return person;
    };
    const auto currentList = [&](const QJsonValue& people) {
        QJsonArray out;
        for (const QJsonValue& person : people.toArray())
            out.append(person.isObject() ? QJsonValue(current(person.toObject())) : person);
        return out;
    };
    for (const QString& key : {QStringLiteral("OwnerID"), QStringLiteral("ToUser")})
        if (record.value(key).isObject())
            record.insert(key, current(record.value(key).toObject()));
    for (const QString& key : {QStringLiteral("Like"), QStringLiteral("ScopeUser"), QStringLiteral("RelUsers")})
        if (record.value(key).isArray())
            record.insert(key, currentList(record.value(key)));
    // A dynamic tells of its people by parts of its "Detail" (type "99").
    if (record.value(QStringLiteral("Detail")).isArray()) {
        QJsonArray parts;
        for (const QJsonValue& value : record.value(QStringLiteral("Detail")).toArray()) {
            QJsonObject part = value.toObject();
            const QString name = colleagueName(text(part, "ID"));
            if (text(part, "ObjType") == QLatin1String("99") && !name.isEmpty())
                part.insert(QStringLiteral("Name"), name);
            parts.append(part);
        }
        record.insert(QStringLiteral("Detail"), parts);
    }
    if (record.value(QStringLiteral("Comment")).isArray()) {
        QJsonArray comments;
        for (const QJsonValue& comment : record.value(QStringLiteral("Comment")).toArray())
            comments.append(withPeopleAsTheyAre(comment.toObject(), backend));
        record.insert(QStringLiteral("Comment"), comments);
    }
    return record;
}

QStringList DemoPeople::keptRecordIds() const
{
    QStringList records;
    for (const QJsonValue& value : files_.records().value(QStringLiteral("records")).toArray())
        records.append(text(value.toObject(), "ID"));
    // The records written here are numbered from 1 ("nr1"); one deleted leaves a gap.
    constexpr int kGapsBeforeTheEnd = 64;
    for (int n = 1, missing = 0; missing < kGapsBeforeTheEnd; ++n) {
        const QString id = QStringLiteral("nr%1").arg(n);
        missing = crm_.hasActivityRecord(id) ? 0 : missing + 1;
        if (missing == 0)
            records.append(id);
    }
    return records;
}

void DemoPeople::showPeopleAsTheyAre(const ServiceHost& backend)
{
    // The records, briefings, pickers and profiles keep the people they name
    // as they were written: each is brought to the colleague as now.
    // (The messenger's replies ask for each person as they answer.)
    for (const QString& id : keptRecordIds())
        if (crm_.hasActivityRecord(id))
            crm_.setActivityRecord(withPeopleAsTheyAre(crm_.activityRecord(id), backend));
    // The owners and participants the customer and contact forms show.
    for (const CrmModel::Customer& customer : crm_.customers())
        if (const QJsonObject record = crm_.customerRecord(customer.id); !record.isEmpty())
            crm_.setCustomerRecord(withPeopleAsTheyAre(record, backend));
    for (const CrmModel::Contact& contact : crm_.contacts())
        if (const QJsonObject record = crm_.contactRecord(contact.id); !record.isEmpty())
            crm_.setContactRecord(withPeopleAsTheyAre(record, backend));
    // The detail screens' timelines and dynamics, and each user's own dynamics.
    crm_.rewriteTimelines([this, &backend](const QJsonObject& entry) { return withPeopleAsTheyAre(entry, backend); });
    QList<CrmModel::Briefing> briefings = crm_.briefings();
    for (CrmModel::Briefing& briefing : briefings)
        briefing.record = withPeopleAsTheyAre(briefing.record, backend);
    crm_.setBriefings(briefings);
    QList<CrmModel::Colleague> colleagues = crm_.colleagues();
    for (CrmModel::Colleague& person : colleagues) {
        person.name = colleagueName(person.id);
        person.avatar = colleaguePicture(backend, person.id);
        im_.addPerson(person.id, person.name);
    }
    crm_.setColleagues(colleagues);
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
        const QString id = text(value.toObject(), "id");
        profile_.setUser(QJsonObject{{"ID", id}, {"Superior", colleagueName(superiorOf(id))}});
    }
}

void DemoPeople::fillColleagues(const ServiceHost& backend)
{
    // The messenger's colleague list: company.json's people with the
    // pinyin and e-mail of choosers.json (matched by id).
    QMap<QString, QJsonObject> extra;
    for (const QJsonValue& value : list(files_.choosers(), "colleagues"))
        extra.insert(text(value.toObject(), "id"), value.toObject());
    for (const QJsonValue& value : list(files_.company(), "colleagues")) {
        const QJsonObject c = value.toObject();
        const QString id = text(c, "id");
        const QJsonObject more = extra.value(id);
        // The account's companies are one group's: each lists the same people,
        // so a switch to another company finds its contacts too.
        const QJsonObject person{{"member_id", id}, {"name", colleagueName(id)},
                                 {"pinyin", text(more, "pinyin")}, {"short_pinyin", text(more, "shortPinyin")},
                                 {"email", text(more, "email")}, {"mobile", text(c, "mobile")},
                                 {"duty", text(c, "title")}, {"dept_id", messengerDepartmentOf(id)},
                                 {"avatar", colleaguePicture(backend, id)}, {"status", 1}};
        for (const QJsonValue& qzId : list(files_.company(), "memberships"))
            im_.addColleague(qzId.toString(), person);
    }
}

void DemoPeople::fillGroups()
{
    // The messenger's departments are company.json's org chart (parentId
    // "0" at the top); a department lists its people and those of every
    // department below it. Teams and follow groups are choosers.json's.
    const QJsonArray departments = list(files_.company(), "departments");
    const auto under = [&departments](const QString& top) {
        QStringList ids{top};
        for (qsizetype i = 0; i < ids.size(); ++i)
            for (const QJsonValue& value : departments)
                if (text(value.toObject(), "parentId") == ids.at(i))
                    ids.append(text(value.toObject(), "id"));
        return ids;
    };
    const auto peopleOf = [this](const QStringList& chart) {
        QStringList members;
        for (const QJsonValue& person : list(files_.company(), "colleagues"))
            if (chart.contains(text(person.toObject(), "deptId")))
                members.append(text(person.toObject(), "id"));
        return members;
    };
    // The client opens a department with sub-departments only into its
    // sub-departments, so the people of such a department itself (a sales
    // centre's manager, the general manager) sit in a first sub-department
    // of its name, numbered after the chart's, where the tree reaches them.
    qsizetype seats = departments.size();
    for (const QJsonValue& value : departments) {
        const QJsonObject d = value.toObject();
        const QStringList own = peopleOf({text(d, "id")});
        if (under(text(d, "id")).size() > 1 && !own.isEmpty())
            im_.addDepartment({.id = QString::number(++seats), .name = text(d, "name"), .memberIds = own,
                               .parentId = messengerDepartmentId(text(d, "id"))});
    }
    for (const QJsonValue& value : departments) {
        const QJsonObject d = value.toObject();
        const QString parent = messengerDepartmentId(text(d, "parentId"));
        im_.addDepartment({.id = messengerDepartmentId(text(d, "id")), .name = text(d, "name"),
                           .memberIds = peopleOf(under(text(d, "id"))),
                           .parentId = parent.isEmpty() ? QStringLiteral("0") : parent});
    }
    const auto group = [](const QJsonObject& g) {
        QStringList members;
        for (const QJsonValue& id : list(g, "members"))
            members.append(id.toString());
        return ImModel::Group{.id = text(g, "id"), .name = text(g, "name"), .memberIds = members,
                              .parentId = text(g, "parentId")};
    };
    for (const QJsonValue& value : list(files_.choosers(), "teams"))
        im_.addTeam(group(value.toObject()));
    // The follow groups are the account's own: every other account starts with none.
    const QString owner = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    for (const QJsonValue& value : list(files_.choosers(), "followGroups"))
        im_.addFollowGroup(group(value.toObject()), owner);
}
