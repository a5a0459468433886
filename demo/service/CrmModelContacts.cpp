// The CRM model's contacts: the whole list by scope, condition and
// department (no paging), one contact, the call and text logs, the card-scan
// quota, and the card-recognition service that reads a posted card.
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>

// Builds the row that contactListReply sends for each match and that contactGetReply falls back on
// when no full record is kept. The customer goes out as an object holding only its `Name`, taken
// from accountName, so a reader of this JSON gets no customer ID from it.
QJsonObject CrmModel::contactJson(const Contact& c)
{
    QJsonObject json{{QStringLiteral("ID"), c.id},
                     {QStringLiteral("Name"), c.name},
                     {QStringLiteral("Dept"), c.dept},
                     {QStringLiteral("Title"), c.title},
                     {QStringLiteral("Phone"), c.phone},
                     {QStringLiteral("Mobile"), c.mobile},
                     {QStringLiteral("ImgPath"), c.imgPath},
                     {QStringLiteral("AccountID"), QJsonObject{{QStringLiteral("Name"), c.accountName}}}};
    // A contact with a picture shows it small too (the form, the calls).
    if (!c.imgPath.isEmpty())
        json.insert(QStringLiteral("ThumbPath"), c.imgPath);
    return json;
}

namespace {

// The conditions are joined by "and": the first that fails drops the contact, and an empty array
// lets everyone through. Names are compared by substring without regard to case, so "ALI" finds
// "alice", while an owner must match exactly. A condition with another `Name` is passed over and
// filters nothing.
bool contactMatches(const CrmModel::Contact& c, const QJsonArray& conds)
{
    for (const QJsonValue& value : conds) {
        const QJsonObject cond = value.toObject();
        const QString name = cond.value(QStringLiteral("Name")).toString();
        const QString wanted = cond.value(QStringLiteral("Value1")).toString();
        if (name == QLatin1String("Name") && !c.name.contains(wanted, Qt::CaseInsensitive))
            return false;
        if (name == QLatin1String("OwnerID") && c.ownerId != wanted)
            return false;
    }
    return true;
}

// Fills what the sample contacts have in common, the owner "u2" included; sampleContacts sets
// department, title, customer or another owner afterwards where a contact needs them.
CrmModel::Contact contact(const QString& id, const QString& name, const QString& mobile, const QString& phone,
                          const QStringList& scopes)
{
    CrmModel::Contact c;
    c.id = id;
    c.name = name;
    c.mobile = mobile;
    c.phone = phone;
    c.scopes = scopes;
    c.ownerId = QStringLiteral("u2");
    return c;
}

} // namespace

// The five contacts differ on purpose in shape: missing numbers, a missing name, and scopes "1",
// "4", "2" or none at all. Code that lists or shows contacts has to cope with each of these.
QList<CrmModel::Contact> CrmModel::sampleContacts()
{
    QList<Contact> list;
    // Two mobile numbers share the one string, parted by a semicolon, and contactJson passes them
    // on unsplit.
    Contact zhang = contact(QStringLiteral("c1"), QStringLiteral("张三"),
                            QStringLiteral("13800000001;13900000002"), QStringLiteral("010-12345678"),
                            {QStringLiteral("1")});
    zhang.dept = QStringLiteral("采购部");
    zhang.title = QStringLiteral("经理");
    zhang.accountName = QStringLiteral("星河科技");
    list.append(zhang);
    Contact alice = contact(QStringLiteral("c2"), QStringLiteral("alice"), QStringLiteral("13800000003"), QString(),
                            {QStringLiteral("4")});
    alice.accountName = QStringLiteral("海岸贸易");
    list.append(alice);
    list.append(contact(QStringLiteral("c3"), QStringLiteral("Bob"), QString(), QStringLiteral("(010) 1234-5678"),
                        {QStringLiteral("2")}));
    // Without scopes but with a department and the owner "u3", this one differs from the others in
    // what onList is given to decide by.
    Contact three = contact(QStringLiteral("c4"), QStringLiteral("3M公司"), QString(), QString(), {});
    three.deptId = QStringLiteral("d2");
    three.ownerId = QStringLiteral("u3");
    list.append(three);
    // With an empty name, this contact is dropped by a `Name` condition that has any text in
    // `Value1`.
    list.append(contact(QStringLiteral("c5"), QString(), QStringLiteral("13800000005"), QString(), {}));
    return list;
}

// Each field is an array of entries with an `item` and a `position`. The item is a plain string
// for name, title and email, but an object for telephone and organization, so a reader must treat
// the two forms differently.
QJsonObject CrmModel::sampleCardAnswer()
{
    const auto texts = [](const QStringList& items) {
        QJsonArray array;
        for (const QString& item : items)
            array.append(QJsonObject{{QStringLiteral("item"), item}, {QStringLiteral("position"), QStringLiteral("0")}});
        return array;
    };
    // Wraps each value under the given key: "number" with "+8613800001111" becomes {"item":
    // {"number": "+8613800001111"}, "position": "0"}.
    const auto structured = [](const QString& key, const QStringList& values) {
        QJsonArray array;
        for (const QString& value : values)
            array.append(QJsonObject{{QStringLiteral("item"), QJsonObject{{key, value}}},
                                     {QStringLiteral("position"), QStringLiteral("0")}});
        return array;
    };
    return QJsonObject{
        {QStringLiteral("formatted_name"), texts({QStringLiteral("李四")})},
        {QStringLiteral("title"), texts({QStringLiteral("销售总监")})},
        {QStringLiteral("telephone"), structured(QStringLiteral("number"), {QStringLiteral("+8613800001111"),
                                                                            QStringLiteral("(010)12345678转9")})},
        {QStringLiteral("email"), texts({QStringLiteral("lisi@example.com")})},
        {QStringLiteral("organization"), structured(QStringLiteral("name"), {QStringLiteral("远方科技")})},
    };
}

// Most handlers hold `this` and read the model when a request arrives, so later changes to
// contacts_ or canScan_ show in the next answer. The model therefore has to outlive the backend's
// use of these routes.
void CrmModel::installContacts(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kContactListPath),
          [this](const RecordedRequest& request, const QString& phone) { return contactListReply(request, phone); });
    route(backend, QString::fromLatin1(kContactGetPath),
          [this](const RecordedRequest& request, const QString&) { return contactGetReply(request); });
    // Both logs answer code 0 with an empty message, whatever was posted; nothing of the request
    // is kept.
    for (const char* path : {kContactCallPath, kContactTextPath})
        route(backend, QString::fromLatin1(path),
              [](const RecordedRequest&, const QString&) { return ServiceHost::crmEnvelope(0, QString()); });
    route(backend, QString::fromLatin1(kCanScanPath), [this](const RecordedRequest&, const QString&) {
        return ok(QJsonObject{{QStringLiteral("canScan"), canScan_}});
    });
    // The recognition service answers bare JSON and knows no CRM token.
    backend.onPost(QString::fromLatin1(kCardScanPath),
                   [](const RecordedRequest&) { return ServiceHost::jsonReply(sampleCardAnswer()); });
}

// Gives the IDs linked to the object under its teamKey, which is where contactSaveReply files a
// contact added to a deal. For a customer the contacts naming it as their account follow, so those
// can be found without a link of their own.
QStringList CrmModel::objectContacts(int kind, const QString& id) const
{
    QStringList ids = objectContacts_.value(teamKey(kind, id));
    if (kind != Customers)
        return ids;
    // A contact may be both linked and on the customer's account; the contains check keeps it from
    // appearing twice, in its linked place.
    for (const Contact& c : contacts_)
        if (c.accountId == id && !ids.contains(c.id))
            ids.append(c.id);
    return ids;
}

// A contact must pass onList for the asking user and then every condition. The rows keep the order
// of contacts_, and all of them go out in one answer.
CrmModel::Reply CrmModel::contactListReply(const RecordedRequest& request, const QString& phone) const
{
    const QJsonObject param = paramOf(request);
    const QJsonArray conds = param.value(QStringLiteral("conds")).toArray();
    const QString scope = ownerListScope(param.value(QStringLiteral("scope")).toString(), conds);
    const QJsonObject sub = param.value(QStringLiteral("sub")).toObject();
    QJsonArray rows;
    for (const Contact& c : contacts_) {
        if (!onList(phone, contactTeam(c), c.scopes, c.deptId, scope, sub))
            continue;
        if (!contactMatches(c, conds))
            continue;
        rows.append(contactJson(c));
    }
    return ok(QJsonObject{{QStringLiteral("list"), rows}, {QStringLiteral("version"), QStringLiteral("1")}});
}

CrmModel::Reply CrmModel::contactGetReply(const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    // The kept record comes first because saves store the fields the form sent there, while a
    // Contact entry carries only a few of them. A contact that was never saved or set as a record
    // is answered from its list entry instead.
    if (const auto full = contactRecords_.constFind(id); full != contactRecords_.constEnd())
        return ok(*full);
    for (const Contact& c : contacts_)
        if (c.id == id)
            return ok(contactJson(c));
    return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("联系人不存在"));
}
