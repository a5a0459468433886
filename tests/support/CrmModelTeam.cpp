// The fake CRM service's contacts, owner and participants of one customer,
// deal or contact: listing them, removing a participant or a deal's
// contact, changing the owner, setting the participants, attaching contacts
// to a deal, the customer portrait and the summaries of the detail screens.
// Changes need the kind's rights when a privilege list is set for it.
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Page size of the summary's first page, and the fallback of timelinePageReply when the request
// names no usable row count.
constexpr int kTimelinePage = 25;

// Page `page` (from 1) of `rows` items of `items`.
QJsonArray timelinePage(const QJsonArray& items, int page, int rows)
{
    // The test for page > 0 sits in the loop condition, so page 0 or a negative one gives an empty
    // array before an index is used. With 30 items and 25 rows, page 2 starts at index 25 and
    // holds 5 items.
    QJsonArray out;
    for (qsizetype i = qsizetype(page - 1) * rows; page > 0 && i < items.size() && out.size() < rows; ++i)
        out.append(items.at(i));
    return out;
}


// Indexed by the kind, so the order must follow the values of Customers, Deals and Contacts.
const char* const kPrefixes[] = {"/rest/tarnAccount/", "/rest/tarnOpportunity/", "/rest/tarnContact/"};

// Accepts IDs sent as strings or as numbers: ["7", 8] becomes "7", "8". A value that is not an
// array gives an empty list.
QStringList idsOf(const QJsonValue& value)
{
    QStringList ids;
    for (const QJsonValue& id : value.toArray())
        ids.append(id.isString() ? id.toString() : QString::number(id.toInteger()));
    return ids;
}

FakeBackend::Reply refused() { return FakeBackend::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("您没有权限")); }

} // namespace

// The range check guards the index into kPrefixes; an unknown kind gives a null string instead of
// a path.
QString CrmModel::teamPath(int kind, const QString& operation)
{
    if (kind < 0 || kind > 2)
        return QString();
    return QString::fromLatin1(kPrefixes[kind]) + operation;
}

// Without a privilege list for the kind everything is allowed. Once a list is set, an entry beyond
// its end is refused. With ["1", 0], entry 0 is granted, while entries 1 and 2 are not.
bool CrmModel::granted(int kind, int entry) const
{
    if (!privileges_.contains(kind))
        return true;
    const QJsonArray list = privileges_.value(kind);
    if (entry >= list.size())
        return false;
    // Rights may be written as text or as numbers, so "1", " 1 " and 1 all grant.
    const QJsonValue value = list.at(entry);
    return value.isString() ? value.toString().trimmed() == QLatin1String("1") : value.toInt() == 1;
}

// An ID that matches no colleague still gives an object, holding just that ID, so a team may name
// people a test did not set up.
QJsonObject CrmModel::personJson(const QString& id) const
{
    for (const Colleague& colleague : colleagues_)
        if (colleague.id == id)
            return colleagueJson(colleague);
    return QJsonObject{{QStringLiteral("ID"), id}};
}

// Registers the same operations for several kinds under their own path prefixes. The handlers
// capture kind and operation by value because the loop variables are gone when a request arrives.
void CrmModel::installTeam(FakeBackend& backend)
{
    for (int kind : {Customers, Deals, Contacts}) {
        route(backend, teamPath(kind, QStringLiteral("getRelUsers")),
              [this, kind](const RecordedRequest& request, const QString&) { return teamReply(kind, request); });
        for (const QString operation :
             {QStringLiteral("deleteRelUser"), QStringLiteral("modifyOwner"), QStringLiteral("modifyRelUsers")})
            route(backend, teamPath(kind, operation), [this, kind, operation](const RecordedRequest& request, const QString&) {
                return teamChange(kind, operation, request);
            });
    }
    // Contacts have no getContacts route here; the linked contacts are kept for customers and
    // deals.
    for (int kind : {Customers, Deals})
        route(backend, teamPath(kind, QStringLiteral("getContacts")),
              [this, kind](const RecordedRequest& request, const QString&) { return objectContactsReply(kind, request); });
    route(backend, QString::fromLatin1(kAttachContactPath),
          [this](const RecordedRequest& request, const QString&) { return dealContactChange(true, request); });
    route(backend, QString::fromLatin1(kDealDeleteContactPath),
          [this](const RecordedRequest& request, const QString&) { return dealContactChange(false, request); });
    route(backend, QString::fromLatin1(kRecordPagePath),
          [this](const RecordedRequest& request, const QString&) { return timelinePageReply(false, request); });
    route(backend, QString::fromLatin1(kDynamicPagePath),
          [this](const RecordedRequest& request, const QString&) { return timelinePageReply(true, request); });
    for (int kind : {Customers, Deals, Contacts})
        route(backend, teamPath(kind, QStringLiteral("summary")),
              [this, kind](const RecordedRequest& request, const QString&) { return summaryReply(kind, request); });
    // An unknown customer gets an error, so a test has to set the portrait before asking for it.
    route(backend, QString::fromLatin1(kPortraitPath), [this](const RecordedRequest& request, const QString&) {
        const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
        if (!portraits_.contains(id))
            return FakeBackend::crmEnvelope(ScriptedError, QStringLiteral("客户不存在"));
        return ok(portraits_.value(id));
    });
}

// An object without a stored team gets neither OwnerID nor RelUsers, whereas a stored team without
// participants gets an empty RelUsers array. Privileges are sent only if a list is set for the
// kind.
CrmModel::Reply CrmModel::teamReply(int kind, const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    const QString key = teamKey(kind, id);
    QJsonObject data;
    if (teams_.contains(key)) {
        const Team team = teams_.value(key);
        if (!team.ownerId.isEmpty())
            data.insert(QStringLiteral("OwnerID"), personJson(team.ownerId));
        QJsonArray rel;
        for (const QString& user : team.relUserIds)
            rel.append(personJson(user));
        data.insert(QStringLiteral("RelUsers"), rel);
    }
    if (privileges_.contains(kind))
        data.insert(QStringLiteral("Privileges"), privileges_.value(kind));
    return ok(data);
}

// Puts together the detail screen's first answer: the object's fields, its linked contacts and the
// first page of its timeline.
CrmModel::Reply CrmModel::summaryReply(int kind, const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    QJsonObject obj{{QStringLiteral("ID"), id}};
    // Customers and contacts take their name from the stored lists. Deals have no branch here and
    // pass on to mergeSummaryFields with just the ID.
    if (kind == Customers) {
        for (const Customer& customer : customers_)
            if (customer.id == id)
                obj.insert(QStringLiteral("Name"), customer.name);
    } else if (kind == Contacts) {
        for (const Contact& contact : contacts_)
            if (contact.id == id)
                obj.insert(QStringLiteral("Name"), contact.name);
    }
    // Has to run before data is built below, since obj is copied into it and later additions to
    // obj would not reach the answer.
    mergeSummaryFields(kind, id, obj);
    QJsonArray contacts;
    // The outer loop runs over the linked IDs, so contacts appear in the order they were linked.
    // An ID without a stored contact is skipped.
    for (const QString& contactId : objectContacts_.value(teamKey(kind, id)))
        for (const Contact& c : contacts_)
            if (c.id == contactId)
                contacts.append(contactJson(c));
    // Type "2" asks for the dynamics; any other value, or none, gives the records.
    const bool dynamics = paramOf(request).value(QStringLiteral("type")).toString() == QStringLiteral("2");
    // Records the user saved (and the data set's) come first, then those a test set for the object.
    QJsonArray timeline = dynamics ? QJsonArray() : recordsOf(id);
    for (const QJsonValue& entry : (dynamics ? objectDynamics_ : objectRecords_).value(teamKey(kind, id)))
        timeline.append(entry);
    // The page is cut before recordsShownTo is applied, in the same order as in timelinePageReply,
    // so page borders are counted on the full timeline in both.
    QJsonArray first = timelinePage(timeline, 1, kTimelinePage);
    if (!dynamics)
        first = recordsShownTo(first, userOf(request));
    // The count is the number of rows sent in this answer, not the length of the timeline.
    QJsonObject data{{QStringLiteral("obj"), obj},
                     {QStringLiteral("contatcs"), contacts},
                     {QStringLiteral("records"), QJsonObject{{QStringLiteral("list"), first},
                                                             {QStringLiteral("count"), QString::number(first.size())},
                                                             {QStringLiteral("timestamp"), QStringLiteral("ts0")}}}};
    if (privileges_.contains(kind))
        data.insert(QStringLiteral("privileges"), privileges_.value(kind));
    fillHeadOf(kind, id, data);
    return ok(data);
}

// Serves pages for three places: requests without "objType" go to the home feed (type "1") or the
// personal page (type "2"), and the rest is read as the timeline of one object.
CrmModel::Reply CrmModel::timelinePageReply(bool dynamics, const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    const QString objType = param.value(QStringLiteral("objType")).toString();
    if (objType.isEmpty() && param.value(QStringLiteral("type")).toString() == QLatin1String("1"))
        return homeFeedPageReply(dynamics, request);
    if (objType.isEmpty() && param.value(QStringLiteral("type")).toString() == QLatin1String("2")) return personalPageReply(dynamics, request);
    // "4" stands for deals and "2" for contacts; everything else, including a missing objType with
    // another type, is treated as a customer.
    const int kind = objType == QStringLiteral("4") ? Deals : objType == QStringLiteral("2") ? Contacts : Customers;
    const int rows = param.value(QStringLiteral("rowsPerPage")).toString().toInt();
    const QString id = param.value(QStringLiteral("ID")).toString();
    // The same timeline the summary's first page came from, so no row is skipped or repeated.
    QJsonArray timeline = dynamics ? QJsonArray() : recordsOf(id);
    for (const QJsonValue& entry : (dynamics ? objectDynamics_ : objectRecords_).value(teamKey(kind, id)))
        timeline.append(entry);
    // A missing row count falls back to 25, but a missing page number becomes 0 and gives an empty
    // list. To continue after the summary's 25 rows a client asks for page 2 with 25 rows, which
    // starts at index 25.
    QJsonArray page =
        timelinePage(timeline, param.value(QStringLiteral("page")).toString().toInt(), rows > 0 ? rows : kTimelinePage);
    if (!dynamics)
        page = recordsShownTo(page, userOf(request));
    // The client's timestamp is echoed unchanged, so the "ts0" of the summary stays the same
    // through the following pages.
    return ok(QJsonObject{{QStringLiteral("list"), page},
                          {QStringLiteral("count"), QString::number(page.size())},
                          {QStringLiteral("timestamp"), param.value(QStringLiteral("timestamp")).toString()}});
}

// Handles the three changing operations; the last branch takes whatever is not modifyOwner or
// deleteRelUser, so a new operation needs its own branch before it.
CrmModel::Reply CrmModel::teamChange(int kind, const QString& operation, const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QString key = teamKey(kind, param.value(QStringLiteral("ID")).toString());
    // operator[] creates an empty team for an object seen for the first time, so changes work
    // without setup. The reference lets the branches below edit the stored team directly.
    Team& team = teams_[key];
    if (operation == QLatin1String("modifyOwner")) {
        if (!granted(kind, 7))
            return refused();
        const QString owner = param.value(QStringLiteral("user")).toString();
        // The new owner leaves the participants so as not to be listed twice. With owner u1 and
        // participants [u2, u3], choosing u2 gives owner u2 and [u3]; u1 does not become a
        // participant.
        team.relUserIds.removeAll(owner);
        team.ownerId = owner;
    } else if (operation == QLatin1String("deleteRelUser")) {
        if (!granted(kind, 6))
            return refused();
        // Removing someone who is not a participant changes nothing and still succeeds.
        team.relUserIds.removeAll(param.value(QStringLiteral("user")).toString());
    } else {
        if (!granted(kind, 6))
            return refused();
        // Replaces the whole list rather than adding to it, so a missing or empty "users" clears
        // the participants.
        team.relUserIds = idsOf(param.value(QStringLiteral("users")));
    }
    return FakeBackend::crmEnvelope(0, QString());
}

// Lists the contacts in linked order and leaves out IDs with no stored contact. An object without
// links gets an empty list, not an error.
CrmModel::Reply CrmModel::objectContactsReply(int kind, const RecordedRequest& request) const
{
    const QStringList ids = objectContacts_.value(teamKey(kind, paramOf(request).value(QStringLiteral("ID")).toString()));
    QJsonArray list;
    for (const QString& id : ids)
        for (const Contact& c : contacts_)
            if (c.id == id)
                list.append(contactJson(c));
    return ok(QJsonObject{{QStringLiteral("list"), list}});
}

// Attaching needs entry 9 of the deal rights and detaching entry 10. The check comes before the
// list is touched, so a refusal leaves the links as they were.
CrmModel::Reply CrmModel::dealContactChange(bool attach, const RecordedRequest& request)
{
    if (!granted(Deals, attach ? 9 : 10))
        return refused();
    const QJsonObject param = paramOf(request);
    QStringList& ids = objectContacts_[teamKey(Deals, param.value(QStringLiteral("ID")).toString())];
    if (attach) {
        // Skips contacts already linked: attaching [c1, c2] to a deal with [c1] gives [c1, c2].
        for (const QString& id : idsOf(param.value(QStringLiteral("contactIDs"))))
            if (!ids.contains(id))
                ids.append(id);
    } else {
        // Only the link goes; the contact itself stays in contacts_ and with other objects.
        ids.removeAll(param.value(QStringLiteral("contactID")).toString());
    }
    return FakeBackend::crmEnvelope(0, QString());
}
