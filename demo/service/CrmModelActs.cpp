// The company's dated acts and the dynamics made from them when they are
// asked: each act is kept once, as it was done, and every list of dynamics
// (an object's, a person's own, the home's) and the briefing's count of them
// are read from the same acts, with the names of their people and objects as
// they are now.
#include "CrmModel.h"

#include "AccountPlatformModel.h"
#include "DemoBreaks.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <numeric>

namespace {

QString actStageName(const QString& code)
{
    static const char* const kNames[] = {"未开始", "初期沟通", "销售跟进", "方案/报价", "商务谈判", "赢单", "输单"};
    bool number = false;
    const int at = code.toInt(&number);
    return number && at >= 0 && at < int(std::size(kNames)) ? QString::fromUtf8(kNames[at]) : QString();
}

bool isKind(const QString& kind, const char* name) { return kind == QLatin1String(name); }

} // namespace

void CrmModel::recordAct(const Act& act)
{
    if (act.when.isValid() && !act.by.isEmpty() && !act.kind.isEmpty())
        acts_.append(act);
}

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

std::optional<QJsonObject> CrmModel::actRow(const Act& act) const
{
    // The object as it is called now; one no longer kept by the name it had.
    QString name = act.objectName;
    QJsonObject place; // a customer's address and coordinates, for a check-in
    if (act.objectKind == Customers) {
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
    if (demoBreak(DemoBreak::WonDealUndone) && isKind(kind, kWon))
        return std::nullopt;
    const bool onRecord = isKind(kind, kWrote) || isKind(kind, kCommented) || isKind(kind, kLiked);
    if (onRecord && !findRecord(act.recordId))
        return std::nullopt;
    QJsonObject person = personJson(act.by);
    person = QJsonObject{{QStringLiteral("ID"), act.by},
                         {QStringLiteral("ObjType"), QStringLiteral("99")},
                         {QStringLiteral("Name"), person.value(QStringLiteral("Name")).toString()}};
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
    QJsonArray detail;
    if (isKind(kind, kCreated) || isKind(kind, kEdited)) {
        detail = {says(QStringLiteral(" %1了%2 ").arg(isKind(kind, kCreated) ? QStringLiteral("新建") : QStringLiteral("编辑"), noun)), object};
    } else if (isKind(kind, kWon) || isKind(kind, kLost) || isKind(kind, kVoided) || isKind(kind, kStalled)) {
        const QString verb = isKind(kind, kWon) ? QStringLiteral("赢单") : isKind(kind, kLost) ? QStringLiteral("输单")
                           : isKind(kind, kVoided) ? QStringLiteral("作废") : QStringLiteral("停滞");
        detail = {says(QStringLiteral(" %1了生意 ").arg(verb)), object};
    } else if (isKind(kind, kStage)) {
        if (actStageName(act.stage).isEmpty())
            return std::nullopt;
        object.insert(QStringLiteral("Content"), QStringLiteral(" 推进到了%1阶段").arg(actStageName(act.stage)));
        detail = {says(QStringLiteral(" 把生意 ")), object};
    } else if (isKind(kind, kPaid)) {
        object.insert(QStringLiteral("Content"), QStringLiteral(" 登记了一笔回款"));
        detail = {says(QStringLiteral(" 为生意 ")), object};
    } else if (onRecord) {
        ico = QStringLiteral("37");
        const QString verb = isKind(kind, kWrote) ? QStringLiteral("写了") : isKind(kind, kCommented) ? QStringLiteral("评论了")
                                                                                              : QStringLiteral("赞了");
        detail = {says(QLatin1Char(' ') + verb + QLatin1Char(' ')),
                  QJsonObject{{QStringLiteral("ID"), act.recordId}, {QStringLiteral("ObjType"), QStringLiteral("37")},
                              {QStringLiteral("Name"), QStringLiteral("一条记录")}}};
    } else if (isKind(kind, kCheckedIn)) {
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

namespace {

// The rows of the acts that `keep` takes, newest first (of two at one time,
// the one recorded later first).
template <typename Keep, typename Row>
QJsonArray newestFirst(const QList<CrmModel::Act>& acts, Keep keep, Row row)
{
    QList<qsizetype> order(acts.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&acts](qsizetype a, qsizetype b) {
        return acts.at(a).when != acts.at(b).when ? acts.at(a).when > acts.at(b).when : a > b;
    });
    QJsonArray rows;
    for (qsizetype at : std::as_const(order))
        if (keep(acts.at(at)))
            if (const std::optional<QJsonObject> shown = row(acts.at(at)))
                rows.append(*shown);
    return rows;
}

} // namespace

QJsonArray CrmModel::objectActRows(int kind, const QString& id) const
{
    return newestFirst(
        acts_, [&](const Act& act) { return act.objectKind == kind && act.objectId == id; },
        [this](const Act& act) { return actRow(act); });
}

QJsonArray CrmModel::personActRows(const QString& memberId, const QString& company,
                                   const QString& asker) const
{
    // Someone the asker does not reach shows only what was done on objects the asker may open.
    const bool whole = asker.isEmpty() || personReachedBy(memberId, asker);
    return newestFirst(
        acts_,
        [&](const Act& act) {
            return act.by == memberId && act.company == company &&
                   (whole ||
                    (act.objectKind >= 0 && !outOfReach(act.objectKind, act.objectId, asker)));
        },
        [this](const Act& act) { return actRow(act); });
}

bool CrmModel::actShownTo(const Act& act, const QString& phone, const QJsonObject& sub) const
{
    // By the user or someone below the user (within `sub`, by that person's
    // department): a colleague's act on an object the user shares stays on
    // that object's 动态, not on the user's home.
    if (demoBreak(DemoBreak::SubordinateOffHome) && act.by != memberOf(phone))
        return false;
    return listedFor(phone, Team{act.by, {}, act.company}, QString(), sub);
}

QJsonArray CrmModel::homeActRows(const QString& phone, const QJsonObject& sub) const
{
    return newestFirst(
        acts_, [&](const Act& act) { return actShownTo(act, phone, sub); }, [this](const Act& act) { return actRow(act); });
}

int CrmModel::actsOfPeriod(const QString& memberId, const QDate& first, const QDate& last,
                           const QString& company) const
{
    int count = 0;
    for (const Act& act : acts_)
        count += act.by == memberId && act.company == company && act.when.date() >= first &&
                 act.when.date() <= last && actRow(act).has_value();
    return count;
}
