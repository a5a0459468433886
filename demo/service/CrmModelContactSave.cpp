// The CRM model's contact saves: by itself or added to a deal, kept
// as the server would read it back, and refused where the user may not save.
#include "CrmModel.h"
#include "DemoBreaks.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

void CrmModel::setContactRecord(const QJsonObject& record)
{
    contactRecords_.insert(record.value(QStringLiteral("ID")).toString(), record);
}

void CrmModel::installContactSave(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kContactSavePath),
          [this, &backend](const RecordedRequest& request, const QString& phone) {
              return contactSaveReply(backend, request, phone, false);
          });
    route(backend, QString::fromLatin1(kDealAddContactPath),
          [this, &backend](const RecordedRequest& request, const QString& phone) {
              return contactSaveReply(backend, request, phone, true);
          });
}

CrmModel::Reply CrmModel::contactSaveReply(ServiceHost& backend, const RecordedRequest& request,
                                           const QString& phone, bool toDeal)
{
    const QJsonObject param = paramOf(request);
    QJsonObject data = param.value(QStringLiteral("data")).toObject();
    const QString name = data.value(QStringLiteral("Name")).toString();
    const QString accountId = data.value(QStringLiteral("AccountID")).toString();
    QString id = data.value(QStringLiteral("ID")).toString();
    if (name.trimmed().isEmpty())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("姓名不能为空"));
    if (accountId.isEmpty())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("所属客户不能为空"));
    if (toDeal && param.value(QStringLiteral("ID")).toString().isEmpty())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("生意不存在"));
    // Only within the saver's company: the contact, its customer and its deal.
    if ((!id.isEmpty() && foreignTo(Contacts, id, phone)) ||
        foreignTo(Customers, accountId, phone) ||
        (toDeal && foreignTo(Deals, param.value(QStringLiteral("ID")).toString(), phone)))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    if (rightsFromChart_) {
        // A contact is changed, added to a customer or added to a deal only
        // by those who may see it.
        const bool known = std::any_of(contacts_.cbegin(), contacts_.cend(), [&id](const Contact& c) { return c.id == id; });
        const bool customerKnown =
            std::any_of(customers_.cbegin(), customers_.cend(), [&accountId](const Customer& c) { return c.id == accountId; });
        const QString dealId = param.value(QStringLiteral("ID")).toString();
        if ((known && !granted(Contacts, 1, id, phone)) || (!known && customerKnown && !relatedTo(Customers, accountId, phone))
            || (toDeal && !relatedTo(Deals, dealId, phone)))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    }
    const bool created = id.isEmpty();
    if (created) {
        id = QStringLiteral("nc%1").arg(++savedContacts_);
        data.insert(QStringLiteral("ID"), id);
    }
    // Read back as the server gives it: owner, customer and participants as objects.
    QString accountName;
    for (const Customer& customer : customers_)
        if (customer.id == accountId)
            accountName = customer.name;
    if (const auto record = customerRecords_.constFind(accountId); record != customerRecords_.constEnd())
        accountName = record->value(QStringLiteral("Name")).toString();
    // A save changes the fields the form sent; those it does not send (the
    // picture, say) stay as they were.
    QJsonObject stored =
        withFieldsSent(demoBreak(DemoBreak::SaveDropsUnsent) ? QJsonObject() : contactRecords_.value(id), data);
    // A picture sent with the save is the contact's from now on: its head
    // and every list of contacts show it.
    const QString picture = keptPicture(backend, request, QStringLiteral("contact-") + id);
    if (!picture.isEmpty()) {
        stored.insert(QStringLiteral("ImgPath"), picture);
        stored.insert(QStringLiteral("ThumbPath"), picture + QStringLiteral(".thumb.jpg"));
    }
    stored.insert(QStringLiteral("AccountID"),
                  QJsonObject{{QStringLiteral("ID"), accountId}, {QStringLiteral("Name"), accountName}});
    // The owner keeps the name the form shows on its 负责人 row.
    const QString ownerId = data.value(QStringLiteral("OwnerID")).toString();
    if (data.contains(QStringLiteral("OwnerID")) || !stored.value(QStringLiteral("OwnerID")).isObject())
        stored.insert(QStringLiteral("OwnerID"), personJson(ownerId));
    QStringList participants;
    for (const QJsonValue& person : data.value(QStringLiteral("RelUsers")).toArray())
        participants.append(person.toString());
    if (data.contains(QStringLiteral("RelUsers")) || !stored.value(QStringLiteral("RelUsers")).isArray())
        stored.insert(QStringLiteral("RelUsers"), peopleJson(participants));
    contactRecords_.insert(id, stored);

    // The list shows the saved contact under its name.
    Contact* listed = nullptr;
    for (Contact& c : contacts_)
        if (c.id == id)
            listed = &c;
    if (!listed) {
        contacts_.append(Contact{});
        listed = &contacts_.last();
        listed->id = id;
        listed->scopes = {QStringLiteral("1")};
        listed->company = companyOf(phone);
        listed->created = request.time().date().toString(Qt::ISODate);
    }
    listed->accountId = accountId;
    listed->name = name;
    listed->accountName = accountName;
    const auto take = [&data](const char* key, QString& field) {
        if (data.contains(QLatin1String(key)))
            field = data.value(QLatin1String(key)).toString();
    };
    take("Dept", listed->dept);
    take("Title", listed->title);
    take("Phone", listed->phone);
    take("Mobile", listed->mobile);
    take("OwnerID", listed->ownerId);
    if (!picture.isEmpty())
        listed->imgPath = picture;
    keepTeam(Contacts, id, data.contains(QStringLiteral("OwnerID")) ? std::optional<QString>(ownerId) : std::nullopt,
             data.contains(QStringLiteral("RelUsers")) ? std::optional<QStringList>(participants) : std::nullopt);
    // Saved from a deal's 联系人 screen, the contact is one of that deal's as
    // well as of its customer's.
    if (toDeal) {
        QStringList& ofDeal = objectContacts_[teamKey(Deals, param.value(QStringLiteral("ID")).toString())];
        if (!ofDeal.contains(id))
            ofDeal.append(id);
    }
    recordSaveAct(request, phone, created ? kCreated : kEdited, Contacts, id, name);
    return ok(contactRecords_.value(id));
}
