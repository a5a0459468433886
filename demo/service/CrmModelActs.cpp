// The company's dated acts and the dynamics made from them when they are
// asked: each act is kept once, as it was done, and every list of dynamics
// (an object's, a person's own, the home's) and the briefing's count of them
// are read from the same acts, with the names of their people and objects as
// they are now.
#include "CrmModel.h"

#include "AccountPlatformModel.h"
#include "DemoBreaks.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The code is an index into kNames, so the order of the names must follow the codes: "2" gives
// 销售跟进. A code that is no number, or outside 0 to 6, gives an empty string, which actShows takes
// as a reason to leave the act out.
QString actStageName(const QString& code)
{
    static const char* const kNames[] = {"未开始", "初期沟通", "销售跟进", "方案/报价", "商务谈判", "赢单", "输单"};
    bool number = false;
    const int at = code.toInt(&number);
    return number && at >= 0 && at < int(std::size(kNames)) ? QString::fromUtf8(kNames[at]) : QString();
}

bool isKind(const QString& kind, const char* name) { return kind == QLatin1String(name); }

} // namespace

// Timed by the request and not by the clock, so taking the same request again gives the same act.
// The name passed in is only a fallback for actRow, used when the object can no longer be found.
void CrmModel::recordSaveAct(const RecordedRequest& request, const QString& phone, const char* kind, int objectKind,
                             const QString& id, const QString& name)
{
    recordAct(Act{.when = request.time(),
                  .by = memberOf(phone),
                  .kind = QLatin1String(kind),
                  .objectKind = objectKind,
                  .objectId = id,
                  .objectName = name,
                  .company = companyOf(phone)});
}

// Files the act under the object the record was written on, read from its From part, and keeps the
// record's own ID beside it. An ObjType other than 1, 2 or 4 gives the kind -1, which
// personActRows hides from askers who do not reach the person.
void CrmModel::recordActOnRecord(const RecordedRequest& request, const QString& phone, const char* kind,
                                 const QJsonObject& record)
{
    const QJsonObject from = record.value(QStringLiteral("From")).toObject();
    const QString objType = from.value(QStringLiteral("ObjType")).toVariant().toString();
    recordAct(Act{.when = request.time(),
                  .by = memberOf(phone),
                  .kind = QLatin1String(kind),
                  .objectKind = objType == QLatin1String("4")   ? Deals
                                : objType == QLatin1String("2") ? Contacts
                                : objType == QLatin1String("1") ? Customers
                                                                : -1,
                  .objectId = from.value(QStringLiteral("ObjID")).toVariant().toString(),
                  .objectName = from.value(QStringLiteral("Name")).toString(),
                  .recordId = record.value(QStringLiteral("ID")).toVariant().toString(),
                  .company = companyOf(phone)});
}

// Decides whether an act yields a row without building one. The paging in actRowsNewestFirst and
// the count in actsOfPeriod both rest on it, so it has to agree with the branches of actRow: a new
// kind must be added in both places. An act on a record drops out once that record is not found.
bool CrmModel::actShows(const Act& act) const
{
    const QString& kind = act.kind;
    if (isKind(kind, kWrote) || isKind(kind, kCommented) || isKind(kind, kLiked))
        return findRecord(act.recordId).has_value();
    if (isKind(kind, kStage))
        return !actStageName(act.stage).isEmpty();
    return isKind(kind, kCreated) || isKind(kind, kEdited) || isKind(kind, kWon) || isKind(kind, kLost) ||
           isKind(kind, kVoided) || isKind(kind, kStalled) || isKind(kind, kPaid) || isKind(kind, kCheckedIn);
}

std::optional<QJsonObject> CrmModel::actRow(const Act& act) const
{
    if (!actShows(act))
        return std::nullopt;
    // The object as it is called now; one no longer kept by the name it had.
    QString name = act.objectName;
    QJsonObject place; // a customer's address and coordinates, for a check-in
    if (act.objectKind == Customers) {
        // The kept record's name replaces the one stored in the act, and the customer list below,
        // if it has the object, overrides both. A record without a Name leaves the earlier value.
        if (const auto record = customerRecords_.constFind(act.objectId); record != customerRecords_.constEnd())
            name = record->value(QStringLiteral("Name")).toString(name);
        for (const Customer& c : customers_)
            if (c.id == act.objectId) {
                name = c.name;
                place = QJsonObject{{QStringLiteral("Address"), c.address}, {QStringLiteral("Lat"), c.lat}, {QStringLiteral("Lng"), c.lng}};
            }
    } else if (act.objectKind == Deals) {
        for (const Deal& d : deals_)
            if (d.id == act.objectId)
                name = d.name;
    } else if (act.objectKind == Contacts) {
        if (const auto record = contactRecords_.constFind(act.objectId); record != contactRecords_.constEnd())
            name = record->value(QStringLiteral("Name")).toString(name);
        for (const Contact& c : contacts_)
            if (c.id == act.objectId)
                name = c.name;
    }
    const QString kind = act.kind;
    // This switch takes away the rows of won deals only; actShows still accepts them, so counts
    // and skipped places do not change.
    if (demoBreak(DemoBreak::WonDealUndone) && isKind(kind, kWon))
        return std::nullopt;
    const bool onRecord = isKind(kind, kWrote) || isKind(kind, kCommented) || isKind(kind, kLiked);
    QJsonObject person = personJson(act.by);
    // Only these three fields go out, whatever else personJson returns.
    person = QJsonObject{{QStringLiteral("ID"), act.by},
                         {QStringLiteral("ObjType"), QStringLiteral("99")},
                         {QStringLiteral("Name"), person.value(QStringLiteral("Name")).toString()}};
    // Works on a copy, so the words of one part never stay behind in person.
    const auto says = [&person](const QString& words) {
        QJsonObject part = person;
        part.insert(QStringLiteral("Content"), words);
        return part;
    };
    const QString objType = act.objectKind == Deals ? QStringLiteral("4") : act.objectKind == Contacts ? QStringLiteral("2")
                                                                                                       : QStringLiteral("1");
    const QString noun = act.objectKind == Deals ? QStringLiteral("生意") : act.objectKind == Contacts ? QStringLiteral("联系人")
                                                                                                      : QStringLiteral("客户");
    QJsonObject object{{QStringLiteral("ID"), act.objectId}, {QStringLiteral("ObjType"), objType}, {QStringLiteral("Name"), name}};
    QString ico = objType;
    // The parts read in order as one sentence, each as its Name followed by its Content. A stage
    // act with code "2" gives the person with " 把生意 ", then the deal with " 推进到了销售跟进阶段".
    QJsonArray detail;
    if (isKind(kind, kCreated) || isKind(kind, kEdited)) {
        detail = {says(QStringLiteral(" %1了%2 ").arg(isKind(kind, kCreated) ? QStringLiteral("新建") : QStringLiteral("编辑"), noun)), object};
    } else if (isKind(kind, kWon) || isKind(kind, kLost) || isKind(kind, kVoided) || isKind(kind, kStalled)) {
        const QString verb = isKind(kind, kWon) ? QStringLiteral("赢单") : isKind(kind, kLost) ? QStringLiteral("输单")
                           : isKind(kind, kVoided) ? QStringLiteral("作废") : QStringLiteral("停滞");
        detail = {says(QStringLiteral(" %1了生意 ").arg(verb)), object};
    } else if (isKind(kind, kStage)) {
        object.insert(QStringLiteral("Content"), QStringLiteral(" 推进到了%1阶段").arg(actStageName(act.stage)));
        detail = {says(QStringLiteral(" 把生意 ")), object};
    } else if (isKind(kind, kPaid)) {
        object.insert(QStringLiteral("Content"), QStringLiteral(" 登记了一笔回款"));
        detail = {says(QStringLiteral(" 为生意 ")), object};
    } else if (onRecord) {
        // The row points at the record and not at the object it was written on, so the object
        // built above goes unused here.
        ico = QStringLiteral("37");
        const QString verb = isKind(kind, kWrote) ? QStringLiteral("写了") : isKind(kind, kCommented) ? QStringLiteral("评论了")
                                                                                              : QStringLiteral("赞了");
        detail = {says(QLatin1Char(' ') + verb + QLatin1Char(' ')),
                  QJsonObject{{QStringLiteral("ID"), act.recordId}, {QStringLiteral("ObjType"), QStringLiteral("37")},
                              {QStringLiteral("Name"), QStringLiteral("一条记录")}}};
    } else if (isKind(kind, kCheckedIn)) {
        // A check-in keeps the customer's ID but replaces the type. Address and coordinates are
        // added only if the customer was found in the list; otherwise place is empty and the loop
        // does nothing.
        ico = QStringLiteral("43");
        object.insert(QStringLiteral("ObjType"), QStringLiteral("43"));
        for (auto it = place.begin(); it != place.end(); ++it)
            object.insert(it.key(), it.value());
        object.insert(QStringLiteral("Content"), QStringLiteral(" 签到"));
        detail = {says(QStringLiteral(" 在 ")), object};
    } else {
        return std::nullopt;
    }
    return QJsonObject{{QStringLiteral("Ico"), ico}, {QStringLiteral("Time"), recordTime(act.when)}, {QStringLiteral("Detail"), detail}};
}

// Each list holds places in acts_ and must run from oldest to newest, as only its end is looked
// at. An act found in two lists would come out twice. A negative take means no limit, and zero
// returns no rows.
QJsonArray CrmModel::actRowsNewestFirst(const QList<const QList<qsizetype>*>& lists,
                                        const std::function<bool(const Act&)>& keep, qsizetype skip,
                                        qsizetype take) const
{
    // The lists merged from their newest ends: each step takes the newest
    // act left (of two at one time, the one recorded later).
    QList<qsizetype> left;
    for (const QList<qsizetype>* list : lists)
        left.append(list->size());
    QJsonArray rows;
    while (take < 0 || rows.size() < take) {
        qsizetype from = -1;
        for (qsizetype i = 0; i < lists.size(); ++i) {
            if (left.at(i) == 0)
                continue;
            if (from < 0) {
                from = i;
                continue;
            }
            const qsizetype a = lists.at(i)->at(left.at(i) - 1);
            const qsizetype b = lists.at(from)->at(left.at(from) - 1);
            // At equal times the greater place wins, which is the act recorded later.
            if (acts_.at(a).when != acts_.at(b).when ? acts_.at(a).when > acts_.at(b).when : a > b)
                from = i;
        }
        if (from < 0)
            break;
        // The act is used up before keep is asked, so a refused one cannot be met again and the
        // loop always moves on.
        const Act& act = acts_.at(lists.at(from)->at(--left[from]));
        if (!keep(act))
            continue;
        // Only acts that would show use up the skip, so pages join without gaps. With skip 2 and
        // acts shown, hidden, shown, shown, the fourth becomes the first row.
        if (skip > 0) {
            skip -= actShows(act);
            continue;
        }
        if (const std::optional<QJsonObject> shown = actRow(act))
            rows.append(*shown);
    }
    return rows;
}

// An object without acts has no list, which gives an empty array. Nothing is filtered, so the rows
// are the same whoever asks.
QJsonArray CrmModel::objectActRows(int kind, const QString& id, qsizetype skip, qsizetype take) const
{
    const CrmActLog::Places* found = acts_.ofObject(kind, id);
    if (!found)
        return {};
    return actRowsNewestFirst({found}, [](const Act&) { return true; }, skip, take);
}

// An empty asker lifts the limit on reach, but the company must match in either case.
QJsonArray CrmModel::personActRows(const QString& memberId, const QString& company,
                                   const QString& asker, qsizetype skip, qsizetype take) const
{
    const CrmActLog::Places* found = acts_.ofPerson(memberId);
    if (!found)
        return {};
    // Someone the asker does not reach shows only what was done on objects the asker may open.
    const bool whole = asker.isEmpty() || personReachedBy(memberId, asker);
    return actRowsNewestFirst(
        {found},
        [&](const Act& act) {
            // The kind is tested first so that -1, an act with no known object, is refused before
            // outOfReach is asked about it.
            return act.company == company &&
                   (whole ||
                    (act.objectKind >= 0 && !outOfReach(act.objectKind, act.objectId, asker)));
        },
        skip, take);
}

bool CrmModel::actShownTo(const Act& act, const QString& phone, const QJsonObject& sub) const
{
    // By the user or someone below the user (within `sub`, by that person's
    // department): a colleague's act on an object the user shares stays on
    // that object's 动态, not on the user's home.
    if (demoBreak(DemoBreak::SubordinateOffHome) && act.by != memberOf(phone))
        return false;
    // The act is put as a team of its own, with the doer as owner and no participants, so the
    // listing rule for objects also decides here.
    return listedFor(phone, Team{act.by, {}, act.company}, QString(), sub);
}

QJsonArray CrmModel::homeActRows(const QString& phone, const QJsonObject& sub, qsizetype skip,
                                 qsizetype take) const
{
    // Whether the home shows a member's acts depends on the member and the
    // company alone: asked once for each.
    QHash<QString, bool> shown;
    const auto keep = [&](const Act& act) {
        // The separator keeps the pairs apart: "ab" with "c" and "a" with "bc" would otherwise
        // share a key.
        const QString key = act.by + QChar(u'\x1f') + act.company;
        auto known = shown.constFind(key);
        if (known == shown.constEnd())
            known = shown.insert(key, actShownTo(act, phone, sub));
        return *known;
    };
    return actRowsNewestFirst(acts_.ofEveryone(), keep, skip, take);
}

// Both first and last belong to the period. A member without acts counts 0.
int CrmModel::actsOfPeriod(const QString& memberId, const QDate& first, const QDate& last,
                           const QString& company) const
{
    const CrmActLog::Places* found = acts_.ofPerson(memberId);
    if (!found)
        return 0;
    // The member's acts are in the order of time: those of the period lie
    // together (a margin of two days takes in acts timed in another zone).
    const QList<qsizetype>& places = *found;
    // For 2 to 8 June the window runs from the start of 31 May up to, but not including, the start
    // of 10 June.
    const QDateTime before = first.addDays(-2).startOfDay();
    const QDateTime after = last.addDays(2).startOfDay();
    // A binary search for the first act not before the window; it and the early stop below hold
    // only while the places are in order of time.
    const auto from = std::partition_point(places.cbegin(), places.cend(),
                                           [&](qsizetype at) { return acts_.at(at).when < before; });
    int count = 0;
    for (auto at = from; at != places.cend() && acts_.at(*at).when < after; ++at) {
        const Act& act = acts_.at(*at);
        // The exact test, by the date in the act's own zone, cuts the margin off again. Acts that
        // would give no row are not counted, so the number follows what actShows accepts.
        count += act.company == company && act.when.date() >= first && act.when.date() <= last && actShows(act);
    }
    return count;
}
