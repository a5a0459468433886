// The CRM model's single customers: reading one by ID and saving one
// (multipart: "param" {"data": the customer}, the picture as part "file").
#include "CrmModel.h"
#include "DemoBreaks.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

void CrmModel::setCustomerRecord(const QJsonObject& record)
{
    customerRecords_.insert(record.value(QStringLiteral("ID")).toString(), record);
}

void CrmModel::installCustomerForm(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kCustomerGetPath),
          [this](const RecordedRequest& request, const QString&) { return customerGetReply(request); });
    route(backend, QString::fromLatin1(kCustomerSavePath), [this, &backend](const RecordedRequest& request, const QString& phone) {
        // With rights from the chart an edit needs the customer's entry 1 for the asker.
        const QString id = paramOf(request).value(QStringLiteral("data")).toObject().value(QStringLiteral("ID")).toString();
        if (rightsFromChart_ && !id.isEmpty() && !granted(Customers, 1, id, phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        return customerSaveReply(backend, request);
    });
}

CrmModel::Reply CrmModel::customerGetReply(const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    const auto found = customerRecords_.constFind(id);
    if (found == customerRecords_.constEnd())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("客户不存在"));
    return ok(*found);
}

QString CrmModel::keptPicture(ServiceHost& backend, const RecordedRequest& request,
                              const QString& object)
{
    const std::optional<MultipartPart> part = request.part(QStringLiteral("file"));
    if (!part || part->bytes.isEmpty())
        return {};
    const QString base =
        QStringLiteral("/crmfile/%1-%2.jpg")
            .arg(object,
                 QString::fromLatin1(QCryptographicHash::hash(part->bytes, QCryptographicHash::Sha1)
                                         .toHex()
                                         .left(16)));
    const ServiceReply picture = ServiceHost::textReply(part->bytes, "image/jpeg");
    for (const char* size : {"", ".thumb.jpg", ".middle.jpg", ".big.jpg"})
        backend.on("GET", base + QLatin1String(size), picture);
    return backend.httpRoot() + base;
}

QJsonObject CrmModel::withFieldsSent(const QJsonObject& stored, const QJsonObject& sent)
{
    // Made afresh, not changed in place: an object keeps the text of every
    // value replaced in it for as long as it lives, and every copy made of
    // it copies that too, so a record changed at each of its saves would
    // grow with every save and make each later one slower.
    QJsonObject record;
    for (auto field = stored.begin(); field != stored.end(); ++field)
        if (!sent.contains(field.key()))
            record.insert(field.key(), field.value());
    for (auto field = sent.begin(); field != sent.end(); ++field)
        record.insert(field.key(), field.value());
    return record;
}

CrmModel::Reply CrmModel::customerSaveReply(ServiceHost& backend, const RecordedRequest& request)
{
    QJsonObject data = paramOf(request).value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("Name")).toString().isEmpty())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("客户名称不能为空"));
    const bool created = data.value(QStringLiteral("ID")).toString().isEmpty();
    // A customer of another company than the saver's is not the saver's to change.
    if (!created &&
        foreignTo(Customers, data.value(QStringLiteral("ID")).toString(), userOf(request)))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    if (created)
        data.insert(QStringLiteral("ID"), QStringLiteral("new%1").arg(++savedCustomers_));
    // The stored record reads back like one the server made: the owner and
    // the participants as people. A save changes the fields the form sent;
    // those it does not send stay as they were.
    QJsonObject stored = withFieldsSent(demoBreak(DemoBreak::SaveDropsUnsent)
                                            ? QJsonObject()
                                            : customerRecords_.value(data.value(QStringLiteral("ID")).toString()),
                                        data);
    // A picture sent with the save is the customer's from now on: its head
    // and its list rows show it.
    const QString picture =
        keptPicture(backend, request,
                    QStringLiteral("customer-") + data.value(QStringLiteral("ID")).toString());
    if (!picture.isEmpty()) {
        stored.insert(QStringLiteral("ImgPath"), picture);
        stored.insert(QStringLiteral("ThumbPath"), picture + QStringLiteral(".thumb.jpg"));
    }
    const QString ownerId = data.value(QStringLiteral("OwnerID")).toString();
    QStringList participants;
    for (const QJsonValue& id : data.value(QStringLiteral("RelUsers")).toArray())
        participants.append(id.toString());
    if (data.contains(QStringLiteral("OwnerID")) || !stored.value(QStringLiteral("OwnerID")).isObject())
        stored.insert(QStringLiteral("OwnerID"), personJson(ownerId));
    if (data.contains(QStringLiteral("RelUsers")) || !stored.value(QStringLiteral("RelUsers")).isArray())
        stored.insert(QStringLiteral("RelUsers"), peopleJson(participants));
    customerRecords_.insert(data.value(QStringLiteral("ID")).toString(), stored);
    const auto text = [&data](const char* key) { return data.value(QLatin1String(key)).toVariant().toString(); };
    if (!created) {
        // An edit reaches every list that shows the customer: its own entry
        // and the customer named on its deals.
        for (Customer& customer : customers_)
            if (customer.id == text("ID")) {
                customer.name = text("Name");
                if (data.contains(QStringLiteral("Address")))
                    customer.address = text("Address");
                if (data.contains(QStringLiteral("Lat")))
                    customer.lat = text("Lat");
                if (data.contains(QStringLiteral("Lng")))
                    customer.lng = text("Lng");
                if (!picture.isEmpty())
                    customer.thumb = stored.value(QStringLiteral("ThumbPath")).toString();
            }
        for (Deal& deal : deals_)
            if (deal.accountId == text("ID"))
                deal.accountName = text("Name");
    }
    if (created) {
        Customer customer;
        customer.id = text("ID");
        customer.name = text("Name");
        customer.address = text("Address");
        customer.lat = text("Lat");
        customer.lng = text("Lng");
        customer.thumb = stored.value(QStringLiteral("ThumbPath")).toString();
        customer.created = request.time().date().toString(Qt::ISODate);
        customer.ownerId = ownerId;
        customer.scopes = QStringList{QStringLiteral("1")};
        customer.company = companyOf(userOf(request));
        customers_.prepend(customer);
    }
    // Its team is the one saved: its 参与人 screen and the lists follow it.
    keepTeam(Customers, text("ID"), data.contains(QStringLiteral("OwnerID")) ? std::optional<QString>(ownerId) : std::nullopt,
             data.contains(QStringLiteral("RelUsers")) ? std::optional<QStringList>(participants) : std::nullopt);
    recordSaveAct(request, userOf(request), created ? kCreated : kEdited, Customers, text("ID"), text("Name"));
    return ok(customerRecords_.value(text("ID")));
}
