// The CRM model keeps the activity records the user writes: a save
// becomes a record of the object it was written at, newest first among the
// records that object's summary answers.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// The one key serves twice: it is read from the request as the id of the object written on, and it
// is written as the id of the new record.
const QString kSavedRecordId = QStringLiteral("ID");

// A member that is absent, or is no JSON string, comes back as empty text, so a number sent as a
// bare number is not converted.
QString savedRecordText(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

void CrmModel::installRecordSave(ServiceHost& backend)
{
    // The handler runs after this call has returned and itself adds routes for uploaded files. It
    // therefore keeps a pointer to the host, which must outlive the route.
    ServiceHost* server = &backend;
    route(backend, QString::fromLatin1(kRecordSavePath), [this, server](const RecordedRequest& request, const QString& phone) {
        return recordSaveReply(*server, request, phone);
    });
}

CrmModel::Reply CrmModel::recordSaveReply(ServiceHost& backend, const RecordedRequest& request, const QString& phone)
{
    // The reply checks rights first, then builds the record, registers its files, and only then
    // keeps it and notes the act. A refusal returns before the record counter moves, so it leaves
    // nothing behind.
    const QJsonObject param = paramOf(request);
    const QJsonObject data = param.value(QStringLiteral("data")).toObject();
    const QString objectId = param.value(kSavedRecordId).toString();
    const QString type = savedRecordText(data, "Type");
    // Its origin names the object it was written on, as every record's does.
    QJsonObject origin = originOf(objectId);
    // A record is written on an object the writer may see.
    if (rightsFromChart_ && !origin.isEmpty()) {
        // Reads back the codes originOf writes: "4" for a deal, "2" for a contact, and anything
        // else counts as a customer.
        const QString kind = origin.value(QStringLiteral("ObjType")).toString();
        if (!relatedTo(kind == QLatin1String("4") ? Deals : kind == QLatin1String("2") ? Contacts : Customers, objectId, phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    }
    // An id that originOf finds nowhere gets an origin from the request itself, with the kind the
    // request names and neither Label nor Account.
    if (origin.isEmpty())
        origin = QJsonObject{{QStringLiteral("Name"), customerRecords_.value(objectId).value(QStringLiteral("Name")).toString()},
                             {QStringLiteral("ObjID"), objectId},
                             {QStringLiteral("ObjType"), param.value(QStringLiteral("objType")).toString()}};
    // The counter moves on here and keeps its value for the rest of the call, so the file
    // addresses below carry the same number as the record's id. The time is the request's, not the
    // clock's, and an empty Type is stored as "1".
    QJsonObject record{
        {kSavedRecordId, QStringLiteral("nr%1").arg(++savedRecords_)},
        {QStringLiteral("Content"), savedRecordText(data, "Content")},
        {QStringLiteral("Type"), type.isEmpty() ? QStringLiteral("1") : type},
        {QStringLiteral("Length"), savedRecordText(data, "Length")},
        {QStringLiteral("OwnerID"), userPerson(phone)},
        {QStringLiteral("Time"), recordTime(request.time())},
        // Its writer may delete it.
        {QStringLiteral("CanDel"), QStringLiteral("1")},
        {QStringLiteral("From"), origin},
        {QStringLiteral("Address"), savedRecordText(data, "Address")},
        {QStringLiteral("AddrName"), savedRecordText(data, "AddrName")},
        {QStringLiteral("Lat"), savedRecordText(data, "Lat")},
        {QStringLiteral("Lng"), savedRecordText(data, "Lng")},
        {QStringLiteral("Like"), QJsonArray()},
        {QStringLiteral("Comment"), QJsonArray()},
        {QStringLiteral("checkIn"), savedRecordText(data, "IsVisit") == QLatin1String("1") ? QStringLiteral("1")
                                                                                          : QStringLiteral("0")},
    };
    // The pictures or the voice clip come as file parts; each is served
    // from now on at an address ending in its file's extension.
    QJsonArray pictures;
    // Stays empty unless the record is of type "4", and its emptiness later decides whether the
    // record gets a Sound member.
    QJsonObject sound;
    // Parts without a file name are ordinary form fields and carry no file to serve.
    for (const MultipartPart& part : request.multipartParts()) {
        if (!part.hasFileName)
            continue;
        // Without a dot in the name, section() returns the whole name, which is why the address
        // below tests for the dot and takes "jpg" instead.
        const QString extension = part.fileName.section(QLatin1Char('.'), -1).toLower();
        // The address joins the record's number and the count of files taken so far. For record 7
        // with one picture already listed, "a.PNG" gives record7_1.png.
        const QString address =
            QStringLiteral("/crmfile/record%1_%2.%3")
                .arg(savedRecords_)
                .arg(pictures.size() + (sound.isEmpty() ? 0 : 1))
                .arg(part.fileName.contains(QLatin1Char('.')) ? extension : QStringLiteral("jpg"));
        // Served to a session that may see its record (the addresses the
        // replies hand out name the session they were handed to).
        const QString recordId = record.value(kSavedRecordId).toString();
        // The bytes are copied into the handler because the upload request is gone when the file
        // is fetched. Only the record's id is kept, so each fetch looks the record up anew and
        // judges it as it stands then.
        backend.on(
            "GET", address, [this, recordId, bytes = part.bytes](const RecordedRequest& file) {
                const QString viewer = platform_.phoneOfSession(file);
                const std::optional<QJsonObject> holder = findRecord(recordId);
                // The order matters: holder is dereferenced only after it was found to hold a
                // record. The company must match in every case, while the chart's visibility
                // counts only when rights come from the chart.
                if (viewer.isEmpty() || !holder ||
                    records_.companyOfRecord(recordId) != companyOf(viewer) ||
                    (rightsFromChart_ && !recordVisibleTo(*holder, viewer)))
                    return ServiceHost::textReply("您没有权限", "text/plain; charset=utf-8", 403);
                return ServiceHost::textReply(bytes, "application/octet-stream");
            });
        // The type from the request, not the file's extension, decides whether a file is the sound
        // or a picture. Pictures are served in one size, so both paths are the same address.
        if (type == QLatin1String("4"))
            sound = QJsonObject{{QStringLiteral("Length"), savedRecordText(data, "Length")},
                                {QStringLiteral("URL"), backend.httpRoot() + address}};
        else
            pictures.append(QJsonObject{{QStringLiteral("ImgPath"), backend.httpRoot() + address},
                                        {QStringLiteral("ThumbPath"), backend.httpRoot() + address}});
    }
    // File is always present, as an empty list when there are no pictures, while Sound appears
    // only when a clip came.
    record.insert(QStringLiteral("File"), pictures);
    if (!sound.isEmpty())
        record.insert(QStringLiteral("Sound"), sound);
    // Kept only now that the files are in it, under the writer's company, which the file handler
    // above compares with the viewer's.
    records_.keepSaved(record, companyOf(phone));
    recordActOnRecord(request, phone, kWrote, record);
    return ServiceHost::crmEnvelope(0, QString());
}

// Looks through the customers, the saved customer forms, the deals and the contacts in that order,
// and the first match wins. An empty object means the id is known nowhere, and recordSaveReply
// relies on that.
QJsonObject CrmModel::originOf(const QString& objectId) const
{
    // The customer list's name goes before the one in the saved form, and an id found in neither
    // gives empty text.
    const auto customerName = [this](const QString& id) {
        const QString saved = customerRecords_.value(id).value(QStringLiteral("Name")).toString();
        for (const Customer& customer : customers_)
            if (customer.id == id)
                return customer.name;
        return saved;
    };
    const auto origin = [](const char* label, const QString& name, const QString& id, const char* type) {
        return QJsonObject{{QStringLiteral("Label"), QString::fromUtf8(label)}, {QStringLiteral("Name"), name},
                           {QStringLiteral("ObjID"), id}, {QStringLiteral("ObjType"), QLatin1String(type)}};
    };
    for (const Customer& customer : customers_)
        if (customer.id == objectId)
            return origin("客户", customer.name, objectId, "1");
    // The list had no such customer, so customerName falls back here on the name in the saved
    // form.
    if (customerRecords_.contains(objectId))
        return origin("客户", customerName(objectId), objectId, "1");
    // A deal's or contact's origin names its customer beside it.
    const auto withCustomer = [&](QJsonObject from, const QString& accountId, const QString& accountName) {
        // The customer's present name is preferred, so a rename shows at once. The name stored
        // with the deal or contact serves only when the customer cannot be found.
        const QString account = customerName(accountId);
        from.insert(QStringLiteral("Account"), account.isEmpty() ? accountName : account);
        return from;
    };
    for (const Deal& deal : deals_)
        if (deal.id == objectId)
            return withCustomer(origin("生意", deal.name, objectId, "4"), deal.accountId, deal.accountName);
    for (const Contact& contact : contacts_)
        if (contact.id == objectId)
            return withCustomer(origin("联系人", contact.name, objectId, "2"), contact.accountId, contact.accountName);
    return {};
}

// The time members the service gives every record: the day (its badge),
// the time of day, the weekday and both together.
QJsonObject CrmModel::recordTime(const QDateTime& when)
{
    // Starts with Monday because Qt numbers the days from 1 for Monday to 7 for Sunday.
    static const QStringList weekdays{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                      QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                      QStringLiteral("星期日")};
    // The time must be valid: a Monday gives day 1 and so index 0, but an invalid date gives day 0
    // and an index outside the list.
    return QJsonObject{{QStringLiteral("Date"), when.date().toString(QStringLiteral("yyyy-MM-dd"))},
                       {QStringLiteral("Time"), when.time().toString(QStringLiteral("hh:mm"))},
                       {QStringLiteral("DetailTime"), when.toString(QStringLiteral("yyyy-MM-dd hh:mm"))},
                       {QStringLiteral("Week"), weekdays.at(when.date().dayOfWeek() - 1)}};
}
