// The home of the demo data set: its dashboards, a record's source line as
// the company holds its object, and the dynamics and notices made from
// the objects they are about. The home's records are the records kept,
// told at each request (CrmModel::homeFeedRecords).
#include "DemoHome.h"
#include "DemoCalendar.h"
#include "DemoDataFiles.h"
#include "DemoJsonFields.h"
#include "DemoPeople.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

DemoHome::DemoHome(const DemoDataFiles& files, const DemoCalendar& calendar, const DemoPeople& people, CrmModel& crm,
                   CrmNoticeModel& notices)
    : files_(files), calendar_(calendar), people_(people), crm_(crm), notices_(notices)
{
}

QJsonObject DemoHome::withOrigin(QJsonObject record) const
{
    // A record's source line is its object as the company holds it: the
    // kind, its name and, for a deal or contact, its customer, never typed beside it.
    const QJsonObject origin = crm_.originOf(record.value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString());
    if (!origin.isEmpty())
        record.insert(QStringLiteral("From"), origin);
    return record;
}

// --- The dynamics and notices, each made from the object it is about. -----------------
//
// home.json names only a row's kind and whom it is for; its text, its
// object's id and its time are read from the object when the data set is
// installed, so a row never promises what its object does not hold. Of the
// fitting objects the newest is taken (a row may name its own by "of");
// a kind without one makes no row.

namespace {

using DemoJsonFields::text;

// A data-set time: "yyyy-MM-dd HH:mm[:ss]", or a day alone (its morning).
QDateTime timeOf(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (when.isValid())
        return when;
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? QDateTime(day, QTime(9, 0)) : QDateTime();
}

QString personId(const QJsonValue& person) { return text(person.toObject(), "ID"); }

// A record's own time, as the service shows it.
QDateTime recordWhen(const QJsonObject& record)
{
    const QJsonObject time = record.value(QStringLiteral("Time")).toObject();
    const QString detail = text(time, "DetailTime");
    return timeOf(detail.isEmpty() ? text(time, "Date") : detail);
}

// The person and time of a record's comment.
QString commenterOf(const QJsonObject& comment) { return personId(comment.value(QStringLiteral("OwnerID"))); }

QDateTime commentWhen(const QJsonObject& comment) { return timeOf(text(comment, "Time")); }

// The day of a data-set row that no object dates: `daysAgo` days before the
// data set's `today`, at its "time".
QDateTime undatedWhen(const QJsonObject& entry, const QDate& today)
{
    const QTime time = QTime::fromString(text(entry, "time"), QStringLiteral("HH:mm"));
    return QDateTime(today.addDays(-entry.value(QStringLiteral("daysAgo")).toInt()), time.isValid() ? time : QTime(9, 0));
}

// The stage an open deal has moved into, by its code.
QString openStageName(const QString& code)
{
    static const QHash<QString, QString> names{{QStringLiteral("2"), QStringLiteral("销售跟进")},
                                               {QStringLiteral("3"), QStringLiteral("方案/报价")},
                                               {QStringLiteral("4"), QStringLiteral("商务谈判")}};
    return names.value(code);
}

// A deal won or lost on its closing day, at the hour it was last changed that day.
QDateTime closedWhen(const CrmModel::Deal& deal)
{
    QDateTime when = timeOf(deal.endDate.left(10));
    const QDateTime changed = timeOf(deal.modifiedTime);
    if (changed.isValid() && when.isValid() && changed.date() == when.date())
        when = changed;
    return when;
}

bool isOpenStage(const QString& code) { return code.size() == 1 && code >= QLatin1String("0") && code <= QLatin1String("4"); }

// Keeps `candidate` when it is newer than what `best` holds.
template <typename T>
void keepNewest(std::optional<std::pair<QDateTime, T>>& best, const QDateTime& when, T candidate)
{
    if (when.isValid() && (!best || when > best->first))
        best.emplace(when, std::move(candidate));
}

} // namespace

QList<QJsonObject> DemoHome::storedRecords() const
{
    QStringList ids;
    for (const QJsonValue& record : files_.records().value(QStringLiteral("records")).toArray())
        ids.append(text(record.toObject(), "ID"));
    ids.removeDuplicates();
    QList<QJsonObject> records;
    for (const QString& id : std::as_const(ids))
        if (crm_.hasActivityRecord(id))
            records.append(crm_.activityRecord(id));
    return records;
}

QJsonArray DemoHome::builtNotices() const
{
    struct Notice {
        QString box, objType, objId, content, noticeType = QStringLiteral("1");
        int ico = 1;
        QJsonObject extra{}; // what a kind's screen opens with besides its object
    };
    // The first thing a person did in the company: a customer, contact or
    // deal of theirs, a payment, a record, a briefing, a check-in, a message.
    const auto firstActOf = [this](const QString& who) {
        QDateTime first;
        const auto take = [&first](const QDateTime& when) {
            if (when.isValid() && (!first.isValid() || when < first))
                first = when;
        };
        for (const CrmModel::Customer& c : crm_.customers())
            if (c.ownerId == who)
                take(timeOf(c.created));
        for (const CrmModel::Contact& c : crm_.contacts())
            if (c.ownerId == who)
                take(timeOf(c.created));
        for (const CrmModel::Deal& d : crm_.deals())
            if (d.ownerId == who)
                for (const QDateTime& when : {timeOf(d.discoverDate), timeOf(d.modifiedTime), closedWhen(d)})
                    take(when);
        for (const CrmModel::Payment& p : crm_.payments())
            if (p.ownerId == who)
                take(timeOf(p.paymentTime));
        for (const QJsonObject& r : storedRecords())
            if (personId(r.value(QStringLiteral("OwnerID"))) == who)
                take(recordWhen(r));
        for (const CrmModel::Briefing& b : crm_.briefings())
            if (personId(b.record.value(QStringLiteral("OwnerID"))) == who)
                take(timeOf(text(b.record, "CreateTime")));
        for (const QJsonObject& trace : crm_.traces(who))
            take(timeOf(text(trace.value(QStringLiteral("Time")).toObject(), "Date")));
        for (const QJsonValue& value : files_.messages().value(QStringLiteral("messages")).toArray())
            if (text(value.toObject(), "uid") == who)
                take(QDateTime::fromSecsSinceEpoch(
                    calendar_.messageTime(value.toObject().value(QStringLiteral("ago")).toInteger())));
        return first;
    };
    QList<std::pair<QDateTime, QJsonObject>> made;
    for (const QJsonValue& value : files_.home().value(QStringLiteral("notices")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString kind = text(entry, "kind");
        const QString to = text(entry, "to");
        // An "of" names the object; without one the newest that fits is taken.
        const auto named = [&entry](const QString& id) { return !entry.contains(QStringLiteral("of")) || text(entry, "of") == id; };
        std::optional<std::pair<QDateTime, Notice>> found;
        if (kind == QLatin1String("briefingComment") || kind == QLatin1String("briefingLike")) {
            const bool comment = kind == QLatin1String("briefingComment");
            for (const CrmModel::Briefing& b : crm_.briefings()) {
                if (personId(b.record.value(QStringLiteral("OwnerID"))) != to || !named(text(b.record, "ID")))
                    continue;
                const QString id = text(b.record, "ID");
                const QString word = CrmModel::briefingWord(b.kind);
                if (!comment) {
                    for (const QJsonValue& like : b.record.value(QStringLiteral("Like")).toArray())
                        if (personId(like) != to) {
                            keepNewest(found, timeOf(text(b.record, "CreateTime")),
                                       Notice{"1", "210", id, people_.colleagueName(personId(like)) + QStringLiteral("赞了你的") + word, "1", 9});
                            break;
                        }
                    continue;
                }
                // A comment shows its hour; its day is the briefing's.
                const QDate day = timeOf(text(b.record, "CreateTime")).date();
                for (const QJsonValue& c : b.record.value(QStringLiteral("Comment")).toArray()) {
                    const QJsonObject shown = c.toObject();
                    const QString from = personId(shown.value(QStringLiteral("OwnerID")));
                    if (from != to)
                        keepNewest(found, calendar_.laidDownTime(QDateTime(day, QTime::fromString(text(shown, "Time"), QStringLiteral("HH:mm")))),
                                   Notice{"1", "210", id,
                                          QStringLiteral("%1评论了你的%2：“%3”").arg(people_.colleagueName(from), word, text(shown, "Content")),
                                          "1", 9});
                }
            }
        } else if (kind == QLatin1String("recordLike") || kind == QLatin1String("recordComment")) {
            for (const QJsonObject& r : storedRecords()) {
                if (personId(r.value(QStringLiteral("OwnerID"))) != to || !named(text(r, "ID")))
                    continue;
                const QString id = text(r, "ID");
                if (kind == QLatin1String("recordLike")) {
                    const QString content = text(r, "Content");
                    for (const QJsonValue& like : r.value(QStringLiteral("Like")).toArray())
                        if (personId(like) != to) {
                            // A like keeps no time of its own: the record's.
                            keepNewest(found, recordWhen(r),
                                       Notice{"2", "37", id,
                                              people_.colleagueName(personId(like)) + QStringLiteral("赞了你的记录") +
                                                  (content.isEmpty() ? QString() : QStringLiteral("“%1”").arg(CrmModel::noticeExcerpt(content))),
                                              "1", 2});
                            break;
                        }
                    continue;
                }
                for (const QJsonValue& c : r.value(QStringLiteral("Comment")).toArray()) {
                    const QJsonObject comment = c.toObject();
                    const QString from = commenterOf(comment);
                    if (from != to)
                        keepNewest(found, commentWhen(comment),
                                   Notice{"2", "37", id,
                                          QStringLiteral("%1评论了你的记录：“%2”").arg(people_.colleagueName(from), text(comment, "Content")),
                                          "1", 2});
                }
            }
        } else if (kind == QLatin1String("participant")) {
            const QString object = text(entry, "object");
            const auto added = [&](const QString& owner, const QJsonArray& users, const QDateTime& when, const char* word,
                                   const char* type, int ico, const QString& id, const QString& name) {
                if (owner != to && users.contains(QJsonValue(to)) && named(id))
                    keepNewest(found, when,
                               Notice{"3", QLatin1String(type), id,
                                      QStringLiteral("%1把你加为%2“%3”的参与人").arg(people_.colleagueName(owner), QString::fromUtf8(word), name),
                                      "1", ico});
            };
            if (object == QLatin1String("deal")) {
                for (const CrmModel::Deal& d : crm_.deals())
                    added(d.ownerId, QJsonArray::fromStringList(d.relUserIds), timeOf(d.modifiedTime), "商机", "4", 4, d.id, d.name);
            } else {
                // Customers and contacts as customers.json gives them, with their participants.
                QHash<QString, QString> createdOn;
                for (const QJsonValue& c : files_.customers().value(QStringLiteral("customers")).toArray())
                    createdOn.insert(text(c.toObject(), "id"), text(c.toObject(), "created"));
                const bool customers = object == QLatin1String("customer");
                for (const QJsonValue& value : files_.customers().value(customers ? QStringLiteral("customers") : QStringLiteral("contacts")).toArray()) {
                    const QJsonObject c = value.toObject();
                    QString created = text(c, "created");
                    if (created.isEmpty())
                        created = createdOn.value(text(c, "accountId"));
                    added(text(c, "ownerId"), c.value(QStringLiteral("relUserIds")).toArray(), timeOf(created),
                          customers ? "客户" : "联系人", customers ? "1" : "2", customers ? 3 : 5, text(c, "id"), text(c, "name"));
                }
            }
        } else if (kind == QLatin1String("dealStage")) {
            for (const CrmModel::Deal& d : crm_.deals())
                if (d.ownerId == to && isOpenStage(d.stage) && named(d.id) && !openStageName(d.stage).isEmpty())
                    keepNewest(found, timeOf(d.modifiedTime),
                               Notice{"3", "4", d.id, QStringLiteral("商机“%1”进入了%2阶段").arg(d.name, openStageName(d.stage)), "5", 4});
        } else if (kind == QLatin1String("joined")) {
            const QString who = text(entry, "person");
            const QString company = text(files_.company().value(QStringLiteral("companies")).toArray().at(0).toObject(), "name");
            // One joins before one's first act: on the row's day, or the day
            // before that act when the row's day would follow it.
            QDateTime when = calendar_.laidDownTime(undatedWhen(entry, calendar_.today()));
            if (const QDateTime first = firstActOf(who); first.isValid() && first.date() <= when.date())
                when = QDateTime(first.date().addDays(-1), when.time());
            if (!people_.colleagueName(who).isEmpty())
                found.emplace(when, Notice{"4", "99", who, people_.colleagueName(who) + QStringLiteral("加入了") + company, "1", 8});
        } else if (kind == QLatin1String("text")) {
            found.emplace(calendar_.laidDownTime(undatedWhen(entry, calendar_.today())), Notice{text(entry, "box"), text(entry, "objType"), text(entry, "objId"),
                                                    text(entry, "text"), "1", entry.value(QStringLiteral("ico")).toInt(1)});
        }
        if (!found)
            continue;
        const Notice& n = found->second;
        QJsonObject notice{{"ID", entry.value(QStringLiteral("id")).toInt()}, {"Box", n.box}, {"ObjType", n.objType},
                           {"ObjID", n.objId}, {"NoticeType", n.noticeType}, {"Ico", n.ico}, {"Content", n.content},
                           {"IsRead", entry.value(QStringLiteral("read")).toInt()},
                           {"Time", found->first.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}};
        if (!to.isEmpty())
            notice.insert(QStringLiteral("To"), to);
        for (auto it = n.extra.begin(); it != n.extra.end(); ++it)
            notice.insert(it.key(), it.value());
        made.append({found->first, notice});
    }
    // The service lists the last added first: they are added oldest first.
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QJsonArray notices;
    for (const auto& [when, notice] : std::as_const(made))
        notices.append(notice);
    return notices;
}

QList<QJsonObject> DemoHome::dueNotices(const QString& member, const QDateTime& now) const
{
    // What falls due for the member: an open deal's expected close (is it
    // won?) in the last weeks, and an instalment of today on a deal of
    // theirs. A day's notice shows at the day's start until its morning has
    // come, at 09:00 from then on, so it is never dated ahead of now. Each
    // keeps one ID for the thing due and its day, so a notice read stays read.
    // The notices are the served company's: a deal made in another company
    // is not among them.
    constexpr int kDaysKept = 30;
    const QDate today = now.date();
    const auto morningOf = [&now](const QDate& day) -> std::optional<QDateTime> {
        if (day > now.date())
            return std::nullopt;
        const QDateTime morning(day, QTime(9, 0));
        return morning <= now ? morning : QDateTime(day, QTime(0, 0));
    };
    const auto idOf = [](const QString& key) { return 1000000 + int(qHash(key, 0) % 1000000000u); };
    const auto personOf = [this](const QString& id) { return QJsonObject{{"ID", id}, {"Name", people_.colleagueName(id)}}; };
    const auto notice = [](int id, const char* type, const QString& objId, const QString& content, const char* noticeType,
                           int ico, const QDateTime& when) {
        return QJsonObject{{"ID", id}, {"Box", "3"}, {"ObjType", type}, {"ObjID", objId}, {"NoticeType", noticeType},
                           {"Ico", ico}, {"Content", content}, {"IsRead", 0},
                           {"Time", when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}};
    };
    QList<QJsonObject> due;
    const QList<CrmModel::Deal> deals = crm_.deals();
    for (const CrmModel::Deal& d : deals) {
        if (d.ownerId != member || !isOpenStage(d.stage) || !d.company.isEmpty())
            continue;
        const QDate expected = QDate::fromString(d.expectedCloseDate.left(10), Qt::ISODate);
        if (!expected.isValid() || expected.daysTo(today) > kDaysKept)
            continue;
        if (const std::optional<QDateTime> when = morningOf(expected))
            due.append(notice(idOf(QStringLiteral("close:%1:%2").arg(d.id, expected.toString(Qt::ISODate))), "4", d.id,
                              QStringLiteral("商机“%1”到了预计成交日期，请确认是否赢单").arg(d.name), "12", 4, *when));
    }
    for (const CrmModel::Payment& p : crm_.paymentsOfDay(today)) {
        const QDate day = today;
        const std::optional<QDateTime> when = morningOf(day);
        if (!when)
            continue;
        for (const CrmModel::Deal& d : deals) {
            if (d.id != p.dealId || d.ownerId != member || !d.company.isEmpty())
                continue;
            QJsonArray participants;
            for (const QString& user : d.relUserIds)
                participants.append(personOf(user));
            QJsonObject made = notice(idOf(QStringLiteral("payment:%1:%2").arg(d.id, day.toString(Qt::ISODate))), "35", d.id,
                                      QStringLiteral("商机“%1”有一笔回款计划今天到期").arg(d.name), "1", 6, *when);
            made.insert(QStringLiteral("EndDate"), d.endDate.left(10));
            made.insert(QStringLiteral("OwnerID"), personOf(d.ownerId));
            made.insert(QStringLiteral("RelUsers"), participants);
            due.append(made);
        }
    }
    return due;
}

// --- The company's history, loaded once as its acts. ---
//
// Each customer, deal and contact was made by its owner on the day it was
// made; a deal's last change (a stage reached, won, lost, stalled, voided)
// was its owner's when it was last changed; each payment was its owner's on
// its day; each record was written by its author on its object, and each of
// its comments by its commenter; each check-in at a customer by its person.
// The service tells every dynamic from these acts and those its users add.

void DemoHome::loadActs(ServiceHost& backend)
{
    // A day alone reads as its morning (timeOf()); on the laid-down day
    // before that morning has come, it is placed as every time of the data
    // set is (calendar_.laidDownTime()): an act is never dated ahead of the moment the
    // company was laid down, nor outside working hours.
    const auto act = [this](const QDateTime& when, const QString& by, const char* kind, int objectKind, const QString& id,
                                       const QString& name, const QString& stage = {}, const QString& record = {}) {
        const QDateTime shown = calendar_.laidDownTime(when);
        crm_.recordAct(CrmModel::Act{.when = shown, .by = by, .kind = QLatin1String(kind), .objectKind = objectKind,
                                     .objectId = id, .objectName = name, .stage = stage, .recordId = record});
    };
    QHash<QString, int> kinds; // an object's ID -> its kind
    for (const CrmModel::Customer& c : crm_.customers()) {
        kinds.insert(c.id, CrmModel::Customers);
        act(timeOf(c.created), c.ownerId, CrmModel::kCreated, CrmModel::Customers, c.id, c.name);
    }
    for (const CrmModel::Contact& c : crm_.contacts()) {
        kinds.insert(c.id, CrmModel::Contacts);
        act(timeOf(c.created), c.ownerId, CrmModel::kCreated, CrmModel::Contacts, c.id, c.name);
    }
    QHash<QString, QString> statuses; // deals.json's "stalled" and "voided"
    for (const QJsonValue& value : files_.deals().value(QStringLiteral("deals")).toArray())
        statuses.insert(text(value.toObject(), "id"), text(value.toObject(), "status"));
    QHash<QString, QString> dealNames;
    for (const CrmModel::Deal& d : crm_.deals()) {
        kinds.insert(d.id, CrmModel::Deals);
        dealNames.insert(d.id, d.name);
        act(timeOf(d.discoverDate), d.ownerId, CrmModel::kCreated, CrmModel::Deals, d.id, d.name);
        const QString status = statuses.value(d.id);
        if (status == QLatin1String("stalled") || status == QLatin1String("voided"))
            act(timeOf(d.modifiedTime), d.ownerId, status == QLatin1String("stalled") ? CrmModel::kStalled : CrmModel::kVoided,
                CrmModel::Deals, d.id, d.name);
        else if (d.stage == QLatin1String("5") || d.stage == QLatin1String("6"))
            act(closedWhen(d), d.ownerId, d.stage == QLatin1String("5") ? CrmModel::kWon : CrmModel::kLost, CrmModel::Deals,
                d.id, d.name);
        else if (!openStageName(d.stage).isEmpty())
            act(timeOf(d.modifiedTime), d.ownerId, CrmModel::kStage, CrmModel::Deals, d.id, d.name, d.stage);
    }
    // The payments received by the laid-down moment, each registered on its
    // own day (at its morning, as a day alone reads). One whose morning the
    // moment has not reached is still a plan, due that day, with nothing
    // registered yet: moving its act to a day before would date the act
    // apart from the payment it records.
    for (const CrmModel::Payment& p : crm_.payments())
        if (const QDateTime when = timeOf(p.paymentTime); when.isValid() && when <= calendar_.laidDownMoment())
            act(when, p.ownerId, CrmModel::kPaid, CrmModel::Deals, p.dealId, dealNames.value(p.dealId));
    // The records, each once: the data set's and those on the detail screens.
    QList<QJsonObject> records = storedRecords();
    QSet<QString> seen;
    for (const QJsonObject& r : std::as_const(records))
        seen.insert(text(r, "ID"));
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        for (const QJsonValue& value : crm_.objectRecords(it.value(), it.key()))
            if (!seen.contains(text(value.toObject(), "ID"))) {
                seen.insert(text(value.toObject(), "ID"));
                records.append(value.toObject());
            }
    for (const QJsonObject& r : std::as_const(records)) {
        const QJsonObject from = r.value(QStringLiteral("From")).toObject();
        const QString on = text(from, "ObjID");
        if (!kinds.contains(on))
            continue;
        act(recordWhen(r), personId(r.value(QStringLiteral("OwnerID"))), CrmModel::kWrote, kinds.value(on), on,
            text(from, "Name"), {}, text(r, "ID"));
        for (const QJsonValue& comment : r.value(QStringLiteral("Comment")).toArray())
            act(commentWhen(comment.toObject()), commenterOf(comment.toObject()), CrmModel::kCommented, kinds.value(on), on,
                text(from, "Name"), {}, text(r, "ID"));
    }
    // The check-ins at customers: the accounts' own lists are kept by their numbers.
    QHash<QString, QString> customerNames;
    for (const CrmModel::Customer& c : crm_.customers())
        customerNames.insert(c.id, c.name);
    const QString self = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    const QJsonObject second = files_.company().value(QStringLiteral("unboundAccount")).toObject();
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
        const QString id = text(value.toObject(), "id");
        const QString listedBy = id == self ? files_.accountPhone() : id == text(second, "muid") ? text(second, "phone") : id;
        for (const QJsonObject& trace : crm_.traces(listedBy)) {
            const QString customer = text(trace, "AccountID");
            if (customerNames.contains(customer))
                act(timeOf(text(trace.value(QStringLiteral("Time")).toObject(), "Date")), id, CrmModel::kCheckedIn,
                    CrmModel::Customers, customer, customerNames.value(customer));
        }
    }
    // A customer, deal or contact saved under a new name (or the journal's
    // save replayed at a start) shows so wherever a record names it.
    QObject::connect(&backend, &ServiceHost::requestAnswered, &backend, [this](const RecordedRequest& request, const ServiceReply&) {
        for (const char* path : {CrmModel::kCustomerSavePath, CrmModel::kDealSavePath, CrmModel::kContactSavePath})
            if (request.path == QLatin1String(path)) {
                showObjectsAsTheyAre(
                    CrmModel::paramOf(request).value(QStringLiteral("data")).toObject().value(QStringLiteral("ID")).toVariant().toString());
                return;
            }
    });
}

void DemoHome::showObjectsAsTheyAre(const QString& saved)
{
    // Held as constants: a loop over the list a call returns would copy every entry of it.
    const QList<CrmModel::Customer> customers = crm_.customers();
    const QList<CrmModel::Deal> deals = crm_.deals();
    const QList<CrmModel::Contact> contacts = crm_.contacts();
    // Most saves rename nothing: what the saved object shows is looked up
    // for it alone, as the names below give it (an ID's contact over its
    // deal over its customer, the last of each list).
    const auto lastOf = [](const auto& objects, const QString& id) {
        const auto found = std::find_if(objects.crbegin(), objects.crend(), [&id](const auto& o) { return o.id == id; });
        return found == objects.crend() ? nullptr : &*found;
    };
    const auto nameOf = [&](const QString& id) {
        if (const auto* contact = lastOf(contacts, id))
            return contact->name;
        if (const auto* deal = lastOf(deals, id))
            return deal->name;
        const auto* customer = lastOf(customers, id);
        return customer ? customer->name : QString();
    };
    const auto customerOfSaved = [&] {
        if (const auto* contact = lastOf(contacts, saved))
            return contact->accountId;
        const auto* deal = lastOf(deals, saved);
        return deal ? deal->accountId : QString();
    };
    // One made just now (no ID asked) is on no record yet; the records of
    // one saved under the names they show already stay as they are.
    const QString shown = nameOf(saved) + QChar(u'\x1f') + nameOf(customerOfSaved());
    const bool renamed = !saved.isEmpty() && namesShown_.value(saved) != shown;
    if (timelinesShown_ && !renamed)
        return;
    QHash<QString, QString> names; // by ID: customers, deals and contacts
    QHash<QString, QString> customerOf; // a deal's or contact's customer
    for (const CrmModel::Customer& c : customers)
        names.insert(c.id, c.name);
    for (const CrmModel::Deal& d : deals) {
        names.insert(d.id, d.name);
        customerOf.insert(d.id, d.accountId);
    }
    for (const CrmModel::Contact& c : contacts) {
        names.insert(c.id, c.name);
        customerOf.insert(c.id, c.accountId);
    }
    static const QSet<QString> objectTypes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("43")};
    const auto current = [&](QJsonObject entry) {
        if (entry.value(QStringLiteral("Detail")).isArray()) {
            QJsonArray parts;
            for (const QJsonValue& value : entry.value(QStringLiteral("Detail")).toArray()) {
                QJsonObject part = value.toObject();
                const auto name = names.constFind(text(part, "ID"));
                if (objectTypes.contains(text(part, "ObjType")) && name != names.cend())
                    part.insert(QStringLiteral("Name"), *name);
                parts.append(part);
            }
            entry.insert(QStringLiteral("Detail"), parts);
        }
        // A record's source line: its object and, for a deal or a contact, the customer.
        QJsonObject from = entry.value(QStringLiteral("From")).toObject();
        const QString id = text(from, "ObjID");
        if (names.contains(id)) {
            from.insert(QStringLiteral("Name"), names.value(id));
            if (from.contains(QStringLiteral("Account")) && names.contains(customerOf.value(id)))
                from.insert(QStringLiteral("Account"), names.value(customerOf.value(id)));
            entry.insert(QStringLiteral("From"), from);
        }
        return entry;
    };
    timelinesShown_ = true;
    crm_.rewriteTimelines(current);
    if (!renamed)
        return;
    namesShown_.insert(saved, shown);
    QStringList onIt = crm_.recordIdsOf(saved);
    for (auto below = customerOf.cbegin(); below != customerOf.cend(); ++below)
        if (below.value() == saved)
            onIt += crm_.recordIdsOf(below.key());
    for (const QString& id : std::as_const(onIt))
        crm_.setActivityRecord(current(crm_.activityRecord(id)));
}

// The home dashboards: the account's own and those of the scopes a manager
// may pick (a colleague's ID, a department's), the same for both feeds.
void DemoHome::fillHome()
{
    // The scope "" is the demo account's own view; the second account's own
    // view is the one of its person, as that salesperson sees it (no manager).
    const QJsonObject second = files_.company().value(QStringLiteral("unboundAccount")).toObject();
    for (const QJsonValue& value : files_.home().value(QStringLiteral("summaries")).toArray()) {
        const QJsonObject entry = value.toObject();
        const bool secondsOwn = !text(second, "muid").isEmpty() && text(entry, "scope") == text(second, "muid");
        // The data set gives each period's target; what was paid and the
        // completion rate come from the payments at each request, as the
        // deals behind the paid figure do.
        QList<CrmModel::Period> periods;
        for (const QJsonValue& target : entry.value(QStringLiteral("targets")).toArray())
            periods.append({target.toString(), QString(), QString(), QString()});
        QStringList notices;
        for (const QJsonValue& count : entry.value(QStringLiteral("notices")).toArray())
            notices.append(count.toString());
        // The feed's records and the notice counts are filled in at each
        // request, from the stored records and the notices.
        const QJsonObject summary = CrmModel::homeSummaryJson(periods, notices, entry.value(QStringLiteral("isMaster")));
        for (const QString& type : {QStringLiteral("1"), QStringLiteral("2")}) {
            QJsonObject shown = summary;
            // The 动态 are told from the acts for the asker (CrmModel::homeActRows).
            shown.insert(QStringLiteral("records"), QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("demo")}});
            crm_.setHomeSummary(type, shown, text(entry, "scope"));
            if (secondsOwn) {
                shown.insert(QStringLiteral("isMaster"), second.value(QStringLiteral("isMaster")).toBool() ? 1 : 0);
                crm_.setHomeSummary(type, shown, QString(), text(second, "phone"));
            }
        }
    }
    crm_.setNotices(notices_);
}
