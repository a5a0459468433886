// The CRM model's contacts, owner and participants of one customer,
// deal or contact: listing them, removing a participant or a deal's
// contact, changing the owner, setting the participants, attaching contacts
// to a deal, the customer portrait and the summaries of the detail screens.
// Changes need the kind's rights when a privilege list is set for it.
#include "CrmModel.h"

#include "AccountPlatformModel.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

// Used for the summary's first page and for page requests that name no row count. The two must
// agree, or page 2 would not start where the summary stopped.
constexpr int kTimelinePage = 25;

// Indexed by the kind's number, so the order must follow the numbering of Customers, Deals and
// Contacts.
const char* const kPrefixes[] = {"/rest/tarnAccount/", "/rest/tarnOpportunity/", "/rest/tarnContact/"};

// Takes ids sent as text or as numbers: [12, "a7"] gives "12" and "a7". A value that is no array
// gives an empty list.
QStringList idsOf(const QJsonValue& value)
{
    QStringList ids;
    for (const QJsonValue& id : value.toArray())
        ids.append(id.isString() ? id.toString() : QString::number(id.toInteger()));
    return ids;
}

// A deal's amount text ("1,234.50") as a number.
double amountValue(QString text)
{
    text.remove(QLatin1Char(','));
    return text.trimmed().toDouble();
}

// A portrait's figure: yuan, grouped, without the cents.
QString portraitYuan(double amount)
{
    // Halves round away from zero, so 1234.5 becomes ￥1,235. The English locale is fixed to keep
    // the grouping the same on every machine.
    return QStringLiteral("￥") + QLocale(QLocale::English).toString(qint64(std::llround(amount)));
}

ServiceHost::Reply refused() { return ServiceHost::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("您没有权限")); }

} // namespace

QString CrmModel::teamPath(int kind, const QString& operation)
{
    // Checked before the array is indexed; a kind outside the range gives an empty path.
    if (kind < 0 || kind > 2)
        return QString();
    return QString::fromLatin1(kPrefixes[kind]) + operation;
}

// Tries the colleagues, then the registered users, and last answers with the bare id. The result
// thus has an ID in that last case too, but a Name only when someone was found, and keepTeam reads
// the missing name as empty.
QJsonObject CrmModel::personJson(const QString& id) const
{
    for (const Colleague& colleague : colleagues_)
        if (colleague.id == id)
            return colleagueJson(colleague);
    // Someone who registered here is in no company's chart of the data set:
    // the account platform has his name and picture.
    for (const QString& phone : platform_.phones())
        if (const AccountPlatformModel::User& user = platform_.user(phone);
            !id.isEmpty() && user.muid == id) {
            // The guard above keeps an empty id from matching a user whose own id is empty.
            QJsonObject person{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), user.name}};
            if (!user.avatar.isEmpty())
                person.insert(QStringLiteral("Avatar"), user.avatar);
            return person;
        }
    return QJsonObject{{QStringLiteral("ID"), id}};
}

void CrmModel::installTeam(ServiceHost& backend)
{
    // The handlers copy the kind and the operation, as the loop variables are gone by the time a
    // request comes.
    for (int kind : {Customers, Deals, Contacts}) {
        route(backend, teamPath(kind, QStringLiteral("getRelUsers")),
              [this, kind](const RecordedRequest& request, const QString&) { return teamReply(kind, request); });
        for (const QString& operation :
             {QStringLiteral("deleteRelUser"), QStringLiteral("modifyOwner"), QStringLiteral("modifyRelUsers")})
            route(backend, teamPath(kind, operation), [this, kind, operation](const RecordedRequest& request, const QString&) {
                return teamChange(kind, operation, request);
            });
    }
    for (int kind : {Customers, Deals})
        route(backend, teamPath(kind, QStringLiteral("getContacts")),
              [this, kind](const RecordedRequest& request, const QString&) { return objectContactsReply(kind, request); });
    // Attaching and removing share one handler, and the flag tells them apart; the two timeline
    // paths below do the same.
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
    route(backend, QString::fromLatin1(kPortraitPath),
          [this](const RecordedRequest& request, const QString& phone) {
              const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
              // An empty portrait is how countedPortrait says that it does not know the customer.
              QJsonObject portrait = countedPortrait(id);
              if (portrait.isEmpty())
                  return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("客户不存在"));
              // Replaces any list countedPortrait has put in, because that method does not know
              // who is asking.
              if (rightsFromChart_)
                  portrait.insert(QStringLiteral("privileges"), privilegesFor(Customers, id, phone));
              // Its figures are the customer's; it lists the deals the user may open.
              QJsonArray deals;
              // The deals are filtered only after the sums were made, so the totals stay the same
              // for every viewer while the list differs.
              for (const QJsonValue& deal : portrait.value(QStringLiteral("opportunities")).toArray())
                  if (!outOfReach(Deals, deal.toObject().value(QStringLiteral("ID")).toString(), phone))
                      deals.append(deal);
              portrait.insert(QStringLiteral("opportunities"), deals);
              return ok(portrait);
          });
}

CrmModel::Reply CrmModel::teamReply(int kind, const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    const QString key = teamKey(kind, id);
    QJsonObject data;
    // An object without a team entry gets neither OwnerID nor RelUsers, rather than empty ones.
    if (teams_.contains(key)) {
        const Team team = teams_.value(key);
        if (!team.ownerId.isEmpty())
            data.insert(QStringLiteral("OwnerID"), personJson(team.ownerId));
        QJsonArray rel;
        for (const QString& user : team.relUserIds)
            rel.append(personJson(user));
        data.insert(QStringLiteral("RelUsers"), rel);
    }
    // Rights from the chart go before a list set for the kind; with neither, the member is left
    // out. The key has a capital here, unlike in the summary and the portrait.
    if (rightsFromChart_ || privileges_.contains(kind))
        data.insert(QStringLiteral("Privileges"), rightsFromChart_ ? privilegesFor(kind, id, userOf(request)) : privileges_.value(kind));
    return ok(data);
}

CrmModel::Reply CrmModel::summaryReply(int kind, const RecordedRequest& request) const
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    // Starts with the id and, for customers and contacts, the name; fillHeadOf works on it at the
    // end, so obj must be in data before that call.
    QJsonObject obj{{QStringLiteral("ID"), id}};
    if (kind == Customers) {
        for (const Customer& customer : customers_)
            if (customer.id == id)
                obj.insert(QStringLiteral("Name"), customer.name);
    } else if (kind == Contacts) {
        for (const Contact& contact : contacts_)
            if (contact.id == id)
                obj.insert(QStringLiteral("Name"), contact.name);
    }
    QJsonArray contacts;
    // The contacts keep the order of the object's id list. An id with no contact behind it, or one
    // the user may not open, drops out.
    for (const QString& contactId : objectContacts(kind, id))
        for (const Contact& c : contacts_)
            if (c.id == contactId && !outOfReach(Contacts, c.id, userOf(request)))
                contacts.append(contactJson(c));
    const bool dynamics = paramOf(request).value(QStringLiteral("type")).toString() == QStringLiteral("2");
    // Asks for page 1 through the method timelinePageReply also uses, so both cut the same list.
    QJsonArray first = objectTimelinePage(dynamics, kind, id, 1, kTimelinePage);
    // Filtering follows the cut into pages, so a page can hold fewer than 25 rows, and count tells
    // the rows sent, not the length of the timeline.
    if (!dynamics)
        first = recordsShownTo(first, userOf(request));
    QJsonObject data{{QStringLiteral("obj"), obj},
                     {QStringLiteral("contatcs"), contacts},
                     {QStringLiteral("records"), QJsonObject{{QStringLiteral("list"), first},
                                                             {QStringLiteral("count"), QString::number(first.size())},
                                                             {QStringLiteral("timestamp"), QStringLiteral("ts0")}}}};
    if (rightsFromChart_ || privileges_.contains(kind))
        data.insert(QStringLiteral("privileges"), rightsFromChart_ ? privilegesFor(kind, id, userOf(request)) : privileges_.value(kind));
    fillHeadOf(kind, id, data);
    return ok(data);
}

QJsonArray CrmModel::objectTimelinePage(bool dynamics, int kind, const QString& id, int page, int rows) const
{
    // Pages count from 1. A page or row number of 0, which is also what unreadable text turns
    // into, gives an empty list.
    if (page <= 0 || rows <= 0)
        return {};
    // Widened before the multiplication, so a large page number does not overflow int.
    const qsizetype skip = qsizetype(page - 1) * rows;
    if (dynamics)
        return objectActRows(kind, id, skip, rows);
    // Records the user saved (and the data set's) come first, then those a test set for the object.
    const QStringList kept = recordIdsOf(id, skip + rows);
    const QJsonArray set = objectRecords_.value(teamKey(kind, id));
    QJsonArray out;
    // The index runs over both lists as if they were one. On page 2 with 25 rows and 30 kept
    // records, it starts at 25, takes kept rows 25 to 29 and then rows 0 to 19 of the set ones.
    for (qsizetype i = skip; i < kept.size() + set.size() && out.size() < rows; ++i)
        out.append(i < kept.size() ? QJsonValue(activityRecords_.value(kept.at(i))) : set.at(i - kept.size()));
    return out;
}

CrmModel::Reply CrmModel::timelinePageReply(bool dynamics, const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    const QString objType = param.value(QStringLiteral("objType")).toString();
    // Without an object type the request is for no single object: type "1" goes to the home feed
    // and type "2" to the personal page. The rest falls through to the timeline of one object, a
    // customer unless the code says otherwise.
    if (objType.isEmpty() && param.value(QStringLiteral("type")).toString() == QLatin1String("1"))
        return homeFeedPageReply(dynamics, request);
    if (objType.isEmpty() && param.value(QStringLiteral("type")).toString() == QLatin1String("2")) return personalPageReply(dynamics, request);
    const int kind = objType == QStringLiteral("4") ? Deals : objType == QStringLiteral("2") ? Contacts : Customers;
    // Read as text, so a missing or non-text value becomes 0 and the standard page size takes over
    // below.
    const int rows = param.value(QStringLiteral("rowsPerPage")).toString().toInt();
    const QString id = param.value(QStringLiteral("ID")).toString();
    // The same timeline the summary's first page came from, so no row is skipped or repeated.
    QJsonArray page = objectTimelinePage(dynamics, kind, id, param.value(QStringLiteral("page")).toString().toInt(),
                                         rows > 0 ? rows : kTimelinePage);
    if (!dynamics)
        page = recordsShownTo(page, userOf(request));
    // The timestamp goes back as it came; it plays no part in choosing the rows.
    return ok(QJsonObject{{QStringLiteral("list"), page},
                          {QStringLiteral("count"), QString::number(page.size())},
                          {QStringLiteral("timestamp"), param.value(QStringLiteral("timestamp")).toString()}});
}

CrmModel::Reply CrmModel::teamChange(int kind, const QString& operation, const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QString id = param.value(QStringLiteral("ID")).toString();
    const QString phone = userOf(request);
    // Taken before the change writes over the participants, as noticeAddedToTeam is handed the
    // former list at the end.
    const QStringList before = objectTeam(kind, id).relUserIds;
    Team& team = teams_[teamKey(kind, id)];
    const bool ownerChanged = operation == QLatin1String("modifyOwner");
    // Changing the owner asks for right 7, the two participant changes for right 6, and each is
    // checked before the team's people are touched.
    if (ownerChanged) {
        if (!granted(kind, 7, id, phone))
            return refused();
        const QString owner = param.value(QStringLiteral("user")).toString();
        // The new owner leaves the participants, so nobody is listed in both roles.
        team.relUserIds.removeAll(owner);
        team.ownerId = owner;
    } else if (operation == QLatin1String("deleteRelUser")) {
        if (!granted(kind, 6, id, phone))
            return refused();
        // Removing someone who is not in the team changes nothing and still answers with success.
        team.relUserIds.removeAll(param.value(QStringLiteral("user")).toString());
    } else {
        if (!granted(kind, 6, id, phone))
            return refused();
        // The list is replaced, not extended, so a request without users empties it.
        team.relUserIds = idsOf(param.value(QStringLiteral("users")));
    }
    // The object's form opens with the team as it is now: a save from it
    // does not bring back whom the change took out.
    const Team changed = team;
    // The values come from a copy because team refers into teams_, which keepTeam writes to. The
    // owner is passed only when this request changed it, so otherwise the stored forms keep
    // theirs.
    keepTeam(kind, id, ownerChanged ? std::optional<QString>(changed.ownerId) : std::nullopt, changed.relUserIds);
    // Runs after keepTeam, when the new team is already stored.
    noticeAddedToTeam(kind, id, before, phone, request.time());
    return ServiceHost::crmEnvelope(0, QString());
}

QJsonArray CrmModel::peopleJson(const QStringList& ids) const
{
    QJsonArray people;
    for (const QString& id : ids)
        people.append(personJson(id));
    return people;
}

// Writes a team to each place that holds it: teams_, the saved form, and the entry in the list of
// customers, contacts or deals. An owner or participants passed as nullopt stay as they are.
void CrmModel::keepTeam(int kind, const QString& id, const std::optional<QString>& owner,
                        const std::optional<QStringList>& participants)
{
    const QString key = teamKey(kind, id);
    // Without a team of its own an object's people are those it was set with.
    Team team = teams_.value(key);
    // Starts from the people in the object's own entry, so that changing one half does not lose
    // the other: a deal given a new owner keeps its participants. Customers and contacts have only
    // an owner to start from.
    if (!teams_.contains(key)) {
        for (const Deal& d : std::as_const(deals_))
            if (kind == Deals && d.id == id)
                team = {d.ownerId, d.relUserIds};
        for (const Customer& c : std::as_const(customers_))
            if (kind == Customers && c.id == id)
                team.ownerId = c.ownerId;
        for (const Contact& c : std::as_const(contacts_))
            if (kind == Contacts && c.id == id)
                team.ownerId = c.ownerId;
    }
    if (owner)
        team.ownerId = *owner;
    if (participants)
        team.relUserIds = *participants;
    teams_.insert(key, team);

    const QJsonObject ownerPerson = personJson(team.ownerId);
    // Edits a saved form in place and creates none where the object has none. Only the members
    // that were passed are replaced.
    const auto keepIn = [&](QHash<QString, QJsonObject>& records) {
        const auto record = records.find(id);
        if (record == records.end())
            return;
        if (owner)
            record->insert(QStringLiteral("OwnerID"), ownerPerson);
        if (participants)
            record->insert(QStringLiteral("RelUsers"), peopleJson(team.relUserIds));
    };
    if (kind == Customers) {
        keepIn(customerRecords_);
        for (Customer& c : customers_)
            if (c.id == id && owner) {
                // A name the colleagues do not know is kept while the owner stays.
                const QString name = ownerPerson.value(QStringLiteral("Name")).toString();
                // If the owner stays but his name is unknown, the old name remains; if the owner
                // changes to someone unknown, the name is cleared, so it never stands beside
                // another person's id. The test needs the former id, so ownerId is set after it.
                if (!name.isEmpty() || c.ownerId != team.ownerId)
                    c.ownerName = name;
                c.ownerId = team.ownerId;
            }
    } else if (kind == Contacts) {
        keepIn(contactRecords_);
        for (Contact& c : contacts_)
            if (c.id == id && owner)
                c.ownerId = team.ownerId;
    } else {
        // A deal carries its participants in its own entry, so both halves are written there and
        // no saved form is edited.
        for (Deal& d : deals_)
            if (d.id == id) {
                if (owner)
                    d.ownerId = team.ownerId;
                if (participants)
                    d.relUserIds = team.relUserIds;
            }
    }
}

CrmModel::Reply CrmModel::objectContactsReply(int kind, const RecordedRequest& request) const
{
    // Ids with no contact behind them drop out, and the rest keep the order in which they were
    // attached or set.
    const QStringList ids =
        objectContacts(kind, paramOf(request).value(QStringLiteral("ID")).toString());
    const QString phone = userOf(request);
    QJsonArray list;
    // Only the contacts the user may open.
    for (const QString& id : ids)
        for (const Contact& c : contacts_)
            if (c.id == id && !outOfReach(Contacts, c.id, phone))
                list.append(contactJson(c));
    return ok(QJsonObject{{QStringLiteral("list"), list}});
}

CrmModel::Reply CrmModel::dealContactChange(bool attach, const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    // Attaching asks for right 9 and removing for right 10. The check comes before the lookup
    // below, which creates an empty list for a deal that has none.
    if (!granted(Deals, attach ? 9 : 10, param.value(QStringLiteral("ID")).toString(), userOf(request)))
        return refused();
    QStringList& ids = objectContacts_[teamKey(Deals, param.value(QStringLiteral("ID")).toString())];
    if (attach) {
        // Ids already attached, or repeated within the request, are passed over, so sending the
        // same request twice leaves the same list.
        for (const QString& id : idsOf(param.value(QStringLiteral("contactIDs"))))
            if (!ids.contains(id))
                ids.append(id);
    } else {
        ids.removeAll(param.value(QStringLiteral("contactID")).toString());
    }
    return ServiceHost::crmEnvelope(0, QString());
}

// Gathers the customer's deals, sums and visits in one pass over each list, then derives the life
// cycle text from them. An unknown customer gives an empty object, which the portrait route turns
// into an error.
QJsonObject CrmModel::countedPortrait(const QString& customerId) const
{
    bool known = customerRecords_.contains(customerId);
    for (const Customer& c : customers_)
        known = known || c.id == customerId;
    if (!known)
        return {};
    // The customer as its detail screen's head shows it: the form opened
    // from the portrait edits this record.
    QJsonObject head{{QStringLiteral("obj"), QJsonObject{{QStringLiteral("ID"), customerId}}}};
    fillHeadOf(Customers, customerId, head);
    QJsonObject obj = head.value(QStringLiteral("obj")).toObject();
    // The name fillHeadOf supplied stays; the list's name only fills a gap.
    for (const Customer& c : customers_)
        if (c.id == customerId && !obj.contains(QStringLiteral("Name")))
            obj.insert(QStringLiteral("Name"), c.name);

    // Its deals: what was won, is still expected, was lost, and paid on them.
    QJsonArray deals;
    // Collects the ids whose records count as visits: the customer, its counted deals and its
    // contacts. A voided deal is skipped before it is added, so records written on it do not count
    // through it.
    QSet<QString> objects{customerId};
    double won = 0, expected = 0, lost = 0, paid = 0;
    int wins = 0;
    const Deal* lastWon = nullptr;
    for (const Deal& d : deals_) {
        // A voided deal is no longer the customer's business: it leaves the portrait.
        if (d.accountId != customerId || !countsInFigures(d.id))
            continue;
        deals.append(dealRow(d));
        objects.insert(d.id);
        // Stage "5" counts as won with its actual amount and "6" as lost with its planned one;
        // every other stage adds its planned amount to what is expected.
        if (d.stage == QLatin1String("5")) {
            won += amountValue(d.amount);
            ++wins;
            // Days are compared as text, which follows the calendar only for year-first dates of
            // one form. On a tie the deal earlier in the list stays.
            const auto day = [](const Deal& deal) { return deal.endDate.isEmpty() ? deal.discoverDate : deal.endDate; };
            if (!lastWon || day(d) > day(*lastWon))
                lastWon = &d;
        } else if (d.stage == QLatin1String("6")) {
            lost += amountValue(d.amountPlan);
        } else {
            expected += amountValue(d.amountPlan);
        }
        // Payments count whatever the deal's stage, so money paid on an open or lost deal is
        // included.
        for (const Payment& p : payments_)
            if (p.dealId == d.id)
                paid += amountValue(p.amount);
    }
    for (const Contact& c : contacts_)
        if (c.accountId == customerId)
            objects.insert(c.id);

    // Its visits: the records written on it, its deals or its contacts, each once.
    QSet<QString> seen;
    QDate latest;
    // The same record may stand in both lists below, and its id makes it count once. A record
    // without a valid day still counts as a visit but does not move the latest date.
    const auto visit = [&](const QJsonObject& record) {
        const QString id = record.value(QStringLiteral("ID")).toString();
        if (seen.contains(id))
            return;
        seen.insert(id);
        const QDate day = recordDay(record);
        if (day.isValid() && (!latest.isValid() || day > latest))
            latest = day;
    };
    for (const QJsonObject& record : activityRecords_)
        if (objects.contains(record.value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString()))
            visit(record);
    // The key holds the object's id after its first colon, so this takes the part behind it to
    // compare with the collected ids.
    for (auto it = objectRecords_.constBegin(); it != objectRecords_.constEnd(); ++it)
        if (objects.contains(it.key().section(QLatin1Char(':'), 1)))
            for (const QJsonValue& record : it.value())
                visit(record.toObject());

    // Its life cycle, with what the kind rests on.
    QJsonArray cycle;
    const QString kind = lifeCycles().value(customerId);
    QString created;
    for (const Customer& c : customers_)
        if (c.id == customerId)
            created = c.created;
    QString reason;
    // The reasons rest on the figures above, so this must follow the counting: "1" names the
    // creation day, "2" and "3" the number of won deals, "5" and "6" the last visit or, without
    // one, the creation day.
    if (kind == QLatin1String("1"))
        reason = QStringLiteral("%1 新建").arg(created);
    else if (kind == QLatin1String("2") || kind == QLatin1String("3"))
        reason = QStringLiteral("成交%1次").arg(wins);
    else if (kind == QLatin1String("4"))
        reason = QStringLiteral("尚未成交");
    else if (kind == QLatin1String("5") || kind == QLatin1String("6"))
        reason = latest.isValid() ? QStringLiteral("最近跟进 %1").arg(latest.toString(Qt::ISODate))
                                  : QStringLiteral("%1 新建后未跟进").arg(created);
    // A customer without a life cycle gets an empty list, not an entry with empty text.
    if (!kind.isEmpty())
        cycle.append(QJsonObject{{QStringLiteral("cycle"), kind}, {QStringLiteral("desc"), reason}});

    // Sums are rounded only here, as a whole: two won deals of 100.40 show as ￥201, where rounding
    // each first would give ￥200.
    QJsonObject portrait{{QStringLiteral("obj"), obj},
                         {QStringLiteral("opportunities"), deals},
                         {QStringLiteral("totalAmount"), portraitYuan(won)},
                         {QStringLiteral("totalAmountPlan"), portraitYuan(expected)},
                         {QStringLiteral("lostAmount"), portraitYuan(lost)},
                         {QStringLiteral("paymentAmount"), portraitYuan(paid)},
                         {QStringLiteral("cycle"), cycle},
                         {QStringLiteral("visitTimes"), QString::number(seen.size())},
                         {QStringLiteral("latestVisitDate"), latest.isValid() ? latest.toString(Qt::ISODate) : QStringLiteral("无")},
                         {QStringLiteral("latestAmount"), lastWon ? portraitYuan(amountValue(lastWon->amount)) : portraitYuan(0)}};
    // The list set for the kind, the same for every user; the portrait route overwrites it when
    // rights come from the chart.
    if (privileges_.contains(Customers))
        portrait.insert(QStringLiteral("privileges"), privileges_.value(Customers));
    return portrait;
}
