// What the customer and deal detail screens' heads read from the demo CRM
// service, and the deal's stage and status changes.
#include "CrmModel.h"
#include "DemoBreaks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

namespace {

ServiceHost::Reply headRefused() { return ServiceHost::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("您没有权限")); }

// An entry may be the text "1" or the number 1. A list too short to hold the entry refuses it, so
// an empty list grants nothing.
bool listGrants(const QJsonArray& list, int entry)
{
    if (entry >= list.size())
        return false;
    const QJsonValue value = list.at(entry);
    return value.isString() ? value.toString().trimmed() == QLatin1String("1") : value.toInt() == 1;
}

// "￥1,234.50" gives 1234.5. A text that is no number gives 0 and so adds nothing to a sum.
double amountOf(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(',')).remove(QStringLiteral("￥"));
    return digits.trimmed().toDouble();
}

// The fraction is cut, not rounded: 1234567.89 shows as "￥1,234,567". The fixed English locale
// keeps the comma grouping the same on every machine.
QString yuan(double amount) { return QStringLiteral("￥") + QLocale(QLocale::English).toString(qint64(amount)); }

} // namespace

// The object's own list wins over its kind's; with neither set the result is an empty array.
QJsonArray CrmModel::objectPrivileges(int kind, const QString& id) const
{
    return objectPrivileges_.value(teamKey(kind, id), privileges_.value(kind));
}

// The team comes from the stored object where there is one; an unknown ID or another kind goes to
// teamOr() with an empty team to fall back on.
CrmModel::Team CrmModel::objectTeam(int kind, const QString& id) const
{
    if (kind == Customers)
        for (const Customer& c : customers_)
            if (c.id == id)
                return customerTeam(c);
    if (kind == Deals)
        for (const Deal& d : deals_)
            if (d.id == id)
                return dealTeam(d);
    if (kind == Contacts)
        for (const Contact& c : contacts_)
            if (c.id == id)
                return contactTeam(c);
    return teamOr(kind, id, {});
}

// With rights set by hand this is just the stored list. With rights from the chart the list is
// built anew on each call: "1" throughout for a related user, "0" throughout for others, then
// narrowed by the deal's status. A stalled deal of 14 entries keeps 0, 11 and 12, so it can be
// resumed or voided but its stage cannot move; a voided one keeps only 0, so dealStatusChange()
// refuses every further change.
QJsonArray CrmModel::privilegesFor(int kind, const QString& id, const QString& phone) const
{
    if (!rightsFromChart_)
        return objectPrivileges(kind, id);
    // As long as the kind's list, or the client's: 14 entries for deals, 10 else.
    const qsizetype size = privileges_.contains(kind) ? privileges_.value(kind).size() : kind == Deals ? 14 : 10;
    const bool related = relatedTo(kind, id, phone);
    const QString status = kind == Deals ? dealStatus(id) : QString();
    QJsonArray list;
    for (qsizetype entry = 0; entry < size; ++entry) {
        // What a stall (entries 0, 11 and 12) and a void (entry 0) leave.
        const bool kept = status == QLatin1String("3")   ? entry == 0
                          : status == QLatin1String("2") ? entry == 0 || entry == 11 || entry == 12
                                                         : true;
        list.append(related && kept ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return list;
}

// A request without a phone is related to nothing; otherwise one scope that the object's team
// gives the user is enough.
bool CrmModel::relatedTo(int kind, const QString& id, const QString& phone) const
{
    return !phone.isEmpty() && !scopesFor(phone, objectTeam(kind, id)).isEmpty();
}

bool CrmModel::granted(int kind, int entry, const QString& id, const QString& phone) const
{
    if (rightsFromChart_)
        return listGrants(privilegesFor(kind, id, phone), entry);
    // Without the chart only the kind's list counts here: the ID, the phone and an object's own
    // list play no part, and a kind without a list grants everything.
    return !privileges_.contains(kind) || listGrants(privileges_.value(kind), entry);
}

// Gives 1 for the user's own record, 2 for a subordinate's and 3 for anyone else's. The empty test
// keeps a record without an owner from passing as the user's own when the phone has no member
// either.
int CrmModel::relationTo(const QString& phone, const QString& memberId) const
{
    if (!memberId.isEmpty() && memberId == memberOf(phone))
        return 1;
    return subordinatesOf(phone).contains(memberId) ? 2 : 3;
}

// Adds to what the caller already put in data. "obj" is taken out as a copy, so the changes to it
// count only once it is inserted again at the end.
void CrmModel::fillHeadOf(int kind, const QString& id, QJsonObject& data) const
{
    QJsonObject obj = data.value(QStringLiteral("obj")).toObject();
    if (kind == Customers) {
        bool known = customerRecords_.contains(id);
        const QJsonObject record = customerRecords_.value(id);
        for (auto it = record.begin(); it != record.end(); ++it)
            obj.insert(it.key(), it.value());
        // The listed customer fills the head only when no full record is kept for the ID;
        // otherwise the record's fields stand.
        for (const Customer& c : customers_) {
            if (c.id != id || customerRecords_.contains(id))
                continue;
            known = true;
            obj.insert(QStringLiteral("Address"), c.address);
            obj.insert(QStringLiteral("Lat"), c.lat);
            obj.insert(QStringLiteral("Lng"), c.lng);
            obj.insert(QStringLiteral("ThumbPath"), c.thumb);
            obj.insert(QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), c.ownerId}, {QStringLiteral("Name"), c.ownerName}});
        }
        bool any = false;
        int count = 0;
        double won = 0;
        double paid = 0;
        for (const Deal& d : deals_) {
            if (d.accountId != id)
                continue;
            // The first deal in stored order is the one the head names. This comes before the
            // figures test, so a deal left out of the count can still be named here.
            if (!any) {
                any = true;
                data.insert(QStringLiteral("opportunityID"), d.id);
                data.insert(QStringLiteral("opportunityStage"), d.stage.isEmpty() ? QStringLiteral("0") : d.stage);
                data.insert(QStringLiteral("status"), dealStatus(d.id));
            }
            if (!countsInFigures(d.id) && !demoBreak(DemoBreak::VoidedStillCounted))
                continue;
            ++count;
            // Only deals at stage "5" add to the won total, while payments are summed over every
            // counted deal whatever its stage.
            if (d.stage == QLatin1String("5"))
                won += amountOf(d.amount);
            paid += paidOn(d);
        }
        // A known customer without deals shows "0" and "￥0"; an ID with neither record nor deals
        // gets no figures at all.
        if (known || any) {
            data.insert(QStringLiteral("opportunityCount"), QString::number(count));
            data.insert(QStringLiteral("totalAmount"), yuan(won));
            data.insert(QStringLiteral("paymentAmount"), yuan(paid));
        }
    } else if (kind == Deals) {
        for (const Deal& d : deals_) {
            if (d.id != id)
                continue;
            // The same JSON as the form's read and save replies, so the head and the form show one
            // set of values.
            const QJsonObject record = dealRecordJson(d);
            for (auto it = record.begin(); it != record.end(); ++it)
                obj.insert(it.key(), it.value());
            obj.insert(QStringLiteral("Status"), dealStatus(id));
        }
        // Also covers a status kept for an ID that is not among the stored deals, which the loop
        // above never reaches.
        if (dealStatus_.contains(id))
            obj.insert(QStringLiteral("Status"), dealStatus(id));
        if (!rightsFromChart_ && objectPrivileges_.contains(teamKey(kind, id)))
            data.insert(QStringLiteral("privileges"), objectPrivileges(kind, id));
    } else if (kind == Contacts) {
        fillContactHead(id, obj, data);
    }
    data.insert(QStringLiteral("obj"), obj);
}

void CrmModel::installDetailHeads(ServiceHost& backend)
{
    // The lambda keeps only the pointer, which stays valid because it points to a string literal.
    for (const char* operation : {"modifyStage", "suspend", "resume", "disable"})
        route(backend, QStringLiteral("/rest/tarnOpportunity/") + QLatin1String(operation),
              [this, operation](const RecordedRequest& request, const QString&) {
                  return dealStatusChange(QString::fromLatin1(operation), request);
              });
}

// The right is checked before anything is changed or recorded. A stage move then ends in its own
// branch, and what follows deals only with suspend, resume and disable.
CrmModel::Reply CrmModel::dealStatusChange(const QString& operation, const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QString id = param.value(QStringLiteral("ID")).toString();
    const QString key = teamKey(Deals, id);
    const QString phone = userOf(request);
    // Without any list set for deals every change is allowed.
    const bool listed = objectPrivileges_.contains(key) || privileges_.contains(Deals);
    const QJsonArray list = objectPrivileges(Deals, id);
    // Entry 13 is the right to move the stage and 12 to void; 11 covers both stalling and
    // resuming, which is why a stall must leave it standing.
    const int entry = operation == QLatin1String("modifyStage") ? 13 : operation == QLatin1String("disable") ? 12 : 11;
    if (rightsFromChart_ ? !granted(Deals, entry, id, phone) : listed && !listGrants(list, entry))
        return headRefused();
    QString dealName;
    for (const Deal& d : deals_)
        if (d.id == id)
            dealName = d.name;
    const auto act = [&](const char* kind, const QString& stage = {}) {
        recordAct(Act{.when = request.time(),
                      .by = memberOf(phone),
                      .kind = QLatin1String(kind),
                      .objectKind = Deals,
                      .objectId = id,
                      .objectName = dealName,
                      .stage = stage,
                      .company = companyOf(phone)});
    };
    if (operation == QLatin1String("modifyStage")) {
        const QString stage = param.value(QStringLiteral("stage")).toString();
        for (Deal& d : deals_)
            if (d.id == id) {
                d.stage = stage;
                d.modifiedTime = request.time().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // Won or lost here, the deal closes on the request's day, as
                // the form's win dates it with the day it was sent.
                if (stage == QLatin1String("5") || stage == QLatin1String("6"))
                    d.endDate = request.time().toString(QStringLiteral("yyyy-MM-dd"));
            }
        act(stage == QLatin1String("5") ? kWon : stage == QLatin1String("6") ? kLost : kStage, stage);
        return ok(QJsonValue::Undefined);
    }
    // Resuming leaves no act behind; only a stall and a void are recorded here.
    if (operation == QLatin1String("suspend") || operation == QLatin1String("disable"))
        act(operation == QLatin1String("suspend") ? kStalled : kVoided);
    if (rightsFromChart_) {
        // The rights follow from the deal's state and the chart: only the state is kept.
        dealStatus_.insert(id, operation == QLatin1String("resume")    ? QStringLiteral("1")
                               : operation == QLatin1String("suspend") ? QStringLiteral("2")
                                                                       : QStringLiteral("3"));
        // Must follow the insert above: privilegesFor() reads the status just stored, so the reply
        // carries the full rights and not those of the stall.
        if (operation == QLatin1String("resume"))
            return ok(QJsonObject{{QStringLiteral("privileges"), privilegesFor(Deals, id, phone)}});
        return ok(QJsonValue::Undefined);
    }
    if (operation == QLatin1String("resume")) {
        dealStatus_.insert(id, QStringLiteral("1"));
        // The rights the deal had before its stall come back.
        if (stalledFrom_.contains(id))
            objectPrivileges_.insert(key, stalledFrom_.take(id));
        QJsonObject reply;
        if (listed)
            reply.insert(QStringLiteral("privileges"), objectPrivileges(Deals, id));
        return ok(reply);
    }
    // Narrows a copy, since the untouched list is still needed below. A stall spares entries 0, 11
    // and 12, a void only entry 0. Spared entries keep their value, so a "0" among them stays "0".
    QJsonArray left = list;
    for (int i = 1; i < left.size(); ++i)
        if (operation == QLatin1String("disable") || (i != 11 && i != 12))
            left[i] = QStringLiteral("0");
    if (operation == QLatin1String("suspend")) {
        dealStatus_.insert(id, QStringLiteral("2"));
        if (listed)
            stalledFrom_.insert(id, list);
    } else {
        // Nothing is put aside for a void. Where a list is set, entry 11 is now "0", so a later
        // resume is refused.
        dealStatus_.insert(id, QStringLiteral("3"));
    }
    // Stored for this deal alone; the kind's list stays as it is. Without any list nothing may be
    // stored: an empty one would count as set and refuse every later change.
    if (listed)
        objectPrivileges_.insert(key, left);
    return ok(QJsonValue::Undefined);
}

// Record fields go into obj, the deal count into data beside it; the caller inserts obj into data
// afterwards.
void CrmModel::fillContactHead(const QString& id, QJsonObject& obj, QJsonObject& data) const
{
    // The full record (set, or saved through the form) gives the numbers,
    // relation and customer.
    const QJsonObject record = contactRecords_.value(id);
    for (auto it = record.begin(); it != record.end(); ++it)
        obj.insert(it.key(), it.value());
    int count = 0;
    for (const Deal& d : deals_)
        if (d.contactIds.contains(id) && countsInFigures(d.id))
            ++count;
    // Unlike the customer's head, a count of zero is not written, so whatever data held under the
    // key stays.
    if (count > 0)
        data.insert(QStringLiteral("opportunityCount"), QString::number(count));
}
