// The profile part of the demo data set: every colleague's profile, made
// from company.json's people (name, number, title, department, picture, the
// company, the superior of the org chart) with what profile.json adds of
// each (signature, gender, desk phone, web card); the honour
// titles of both kinds, worked out from the rankings, each in its holder's
// department; every colleague's check-ins; the invitation and the notices.
#include "DemoDataSet.h"
#include "DemoJsonFields.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <functional>

namespace {

using DemoJsonFields::text;

// The period an honour of `timeType` ("1" week, "2" month, "3" quarter,
// "4" year) awarded on `awarded` (the day after its period) is for, as the
// title names it: the period that ended the day before ("2026年第50周" for a week's title awarded on
// the Monday after it); "" for a date or kind not known.
QString honourTerm(const QString& timeType, const QDate& awarded)
{
    const QDate day = awarded.addDays(-1);
    if (!day.isValid())
        return {};
    if (timeType == QLatin1String("1")) {
        int year = 0;
        const int week = day.weekNumber(&year);
        return QStringLiteral("%1年第%2周").arg(year).arg(week);
    }
    if (timeType == QLatin1String("2"))
        return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month());
    if (timeType == QLatin1String("3"))
        return QStringLiteral("%1年第%2季度").arg(day.year()).arg((day.month() + 2) / 3);
    if (timeType == QLatin1String("4"))
        return QStringLiteral("%1年").arg(day.year());
    return {};
}

} // namespace

void DemoDataSet::fillProfile(ServiceHost& backend)
{
    const auto departmentOf = [this](const QString& id) { return text(people_.colleague(id), "dept"); };
    QHash<QString, QJsonObject> extra;
    for (const QJsonValue& value : files_.profileData().value(QStringLiteral("users")).toArray())
        extra.insert(text(value.toObject(), "ID"), value.toObject());
    // The honour titles of each person and kind are the top and the bottom
    // places of the rankings of the periods that have ended, worked out from
    // the payments at each request; the newest praise is the one the
    // profile shows. Each is named by its period and shown in its holder's
    // department.
    profile_.setHonourRule([this, departmentOf](const QString& id, const QString& type) {
        const bool praising = type == QLatin1String("1");
        QJsonArray titles;
        for (const CrmAnalysesModel::Honour& honour : analyses_.honours())
            if (honour.person == id && (honour.honor.toInt() <= 3) == praising)
                titles.append(CrmProfileModel::honor(honour.timeType, honour.honor,
                                                     honourTerm(honour.timeType, honour.last.addDays(1)), departmentOf(id)));
        return titles;
    });
    // Every colleague has a profile: company.json's person, with what
    // profile.json adds of them.
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
        const QString id = text(value.toObject(), "id");
        QJsonObject user = people_.profileOf(backend, id);
        QJsonObject more = extra.value(id);
        const QString card = more.take(QStringLiteral("wmpUrl")).toString();
        for (auto it = more.constBegin(); it != more.constEnd(); ++it)
            user.insert(it.key(), it.value());
        profile_.setUser(user);
        if (!card.isEmpty())
            profile_.setWebCard(id, card);
    }
    // How the asker stands to a colleague follows from the org chart: below
    // the asker (a page to open), else no right to it.
    profile_.setRelationRule([this](const QString& phone, const QString& id) { return crm_.relationTo(phone, id); });
    // An account is in the company when the org chart holds its person and
    // the company is the one it is in now; one registered here in a company
    // of its own, or switched to another of its companies, sees that
    // company alone.
    const auto inCompany = [this](const QString& phone) {
        if (!platform_.hasUser(phone) || people_.colleague(platform_.user(phone).muid).isEmpty())
            return false;
        const QString current = platform_.currentCompany(phone);
        return current.isEmpty() || current == files_.companyId();
    };
    crm_.setCompanyRule(inCompany);
    profile_.setCompanyRule(inCompany);
    invite_.setCompanyRule(inCompany);
    notices_.setCompanyRule(inCompany);
    fillColleagueTraces();
    // Each account's check-ins are one list: its own "我的轨迹" (kept under
    // its phone, where a sign-in adds to it) is the one its colleague page
    // shows, there not deletable, also after a sign-in. A deletion already
    // takes a check-in from every list.
    QList<std::pair<QString, QString>> own; // ID, phone
    for (const char* account : {"account", "unboundAccount"}) {
        const QJsonObject entry = files_.company().value(QLatin1String(account)).toObject();
        if (!text(entry, "muid").isEmpty())
            own.append({text(entry, "muid"), text(entry, "phone")});
    }
    const auto showOwnTraces = [this, own] {
        for (const auto& [id, phone] : own) {
            QList<QJsonObject> traces = crm_.traces(phone);
            for (QJsonObject& trace : traces)
                trace.insert(QStringLiteral("CanDel"), 0);
            crm_.setTraces(id, traces);
        }
    };
    showOwnTraces();
    QObject::connect(&backend, &ServiceHost::requestAnswered, &backend, [showOwnTraces](const RecordedRequest& request, const ServiceReply&) {
        if (request.path == QLatin1String(CrmModel::kSignPath))
            showOwnTraces();
    });
    routeOwner_ = QStringLiteral("profile");
    profile_.install(backend);
    // A person who renames themselves or sets a new picture shows so
    // wherever the service names them from then on.
    QObject::connect(&backend, &ServiceHost::requestAnswered, &backend,
                     [this, &backend](const RecordedRequest& request, const ServiceReply&) {
                         if (request.path == QLatin1String(CrmProfileModel::kSavePath)
                             || request.path == QLatin1String(CrmProfileModel::kAvatarPath))
                             people_.showPeopleAsTheyAre(backend);
                     });
    // The invitation: the registration link; both card images are drawn by the model.
    const QString link = files_.profileData().value(QStringLiteral("invitation")).toObject().value(QStringLiteral("registerURL")).toString();
    if (!link.isEmpty())
        invite_.setRegisterURL(link);
    // Colleagues' numbers that already joined, as the address book may hold them.
    QStringList joined;
    for (const QJsonValue& number : files_.profileData().value(QStringLiteral("invitation")).toObject().value(QStringLiteral("joined")).toArray())
        joined.append(number.toString());
    invite_.setJoined(joined);
    invite_.setDepartmentOf(departmentOf);
    routeOwner_ = QStringLiteral("invite");
    invite_.install(backend);
    // The notices are made from the objects they are about, now that all of
    // them are filled (the colleagues' check-ins too); they replace any typed
    // list the profile data carries.
    const QJsonArray notices = home_.builtNotices();
    // The notices of the four boxes, read and unread, of every kind a notice
    // opens. One for the whole company is each of its people's: an account
    // registered here in a company of its own gets none of them.
    for (const QJsonValue& value : notices) {
        if (value.toObject().contains(QStringLiteral("To"))) {
            notices_.addNotice(value.toObject());
            continue;
        }
        for (const QJsonValue& person : files_.company().value(QStringLiteral("colleagues")).toArray()) {
            QJsonObject notice = value.toObject();
            notice.insert(QStringLiteral("To"), text(person.toObject(), "id"));
            notices_.addNotice(notice);
        }
    }
    // From here on every like, comment and team addition makes its notice
    // for the one it concerns, as it is taken (and again, the same, when
    // the journal is replayed).
    crm_.setNoticeSink([this](const CrmModel::MadeNotice& made) {
        notices_.addNotice(QJsonObject{{QStringLiteral("ID"), notices_.nextId()},
                                       {QStringLiteral("Box"), made.box},
                                       {QStringLiteral("ObjType"), made.objType},
                                       {QStringLiteral("ObjID"), made.objId},
                                       {QStringLiteral("NoticeType"), QStringLiteral("1")},
                                       {QStringLiteral("Ico"), made.ico},
                                       {QStringLiteral("Content"), made.content},
                                       {QStringLiteral("IsRead"), 0},
                                       {QStringLiteral("Time"), made.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                                       {QStringLiteral("To"), made.to}});
    });
    notices_.setDerived([this](const QString& member, const QDateTime& now) { return home_.dueNotices(member, now); });
    routeOwner_ = QStringLiteral("notices");
    notices_.install(backend);
    routeOwner_ = QStringLiteral("demo");
}

void DemoDataSet::fillColleagueTraces()
{
    // A colleague's check-ins ("周一鸣的轨迹"), unless fieldwork.json lists
    // them: one a day over the last days and one every few working days of
    // the year before, at the customers on their lists
    // (owned or taken part in), else at those of their department's people,
    // else at the company's customers. The accounts see their own the same
    // way under "我的轨迹" (the demo account's are fieldwork.json's).
    const QJsonObject listed = files_.fieldwork().value(QStringLiteral("colleagueTraces")).toObject();
    const QJsonArray customers = files_.customers().value(QStringLiteral("customers")).toArray();
    const auto customersOf = [&customers](const QStringList& people) {
        QList<QJsonObject> found;
        for (const QJsonValue& value : customers) {
            const QJsonObject c = value.toObject();
            bool theirs = people.contains(text(c, "ownerId"));
            for (const QJsonValue& other : c.value(QStringLiteral("relUserIds")).toArray())
                theirs = theirs || people.contains(other.toString());
            if (theirs)
                found.append(c);
        }
        return found;
    };
    constexpr int kDays = 6;
    constexpr int kYear = 355;
    const QJsonArray colleagues = files_.company().value(QStringLiteral("colleagues")).toArray();
    const QString self = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    for (qsizetype n = 0; n < colleagues.size(); ++n) {
        const QJsonObject person = colleagues.at(n).toObject();
        const QString id = text(person, "id");
        if (listed.contains(id) || id == self)
            continue;
        QList<QJsonObject> places = customersOf({id});
        if (places.isEmpty()) {
            QStringList department;
            for (const QJsonValue& other : colleagues)
                if (text(other.toObject(), "deptId") == text(person, "deptId"))
                    department.append(text(other.toObject(), "id"));
            places = customersOf(department);
        }
        if (places.isEmpty())
            for (const QJsonValue& value : customers)
                places.append(value.toObject());
        if (places.isEmpty())
            continue;
        QList<QJsonObject> traces; // newest first, as the service lists them
        // One a day over the last days, then a visit every few working days
        // over the year before, each at a customer the company had by then.
        for (int day = 0; day < kYear;
             day += day < kDays - 1 ? 1 : 3 + (DemoCalendar::colleagueVisitClock(n, day).minute() % 6)) {
            if (day >= kDays && calendar_.today().addDays(-day).dayOfWeek() > 5)
                continue;
            // A morning visit, each person at a time of their own, on a
            // working day: one the data set would date on a weekend is the
            // Friday's before.
            const QDateTime when = calendar_.visitTime(day, DemoCalendar::colleagueVisitClock(n, day));
            const QDate on = when.date();
            // Before their own customers came, at the company's of that day.
            const auto madeBy = [&on](QList<QJsonObject> found) {
                found.removeIf([&on](const QJsonObject& c) {
                    return QDate::fromString(text(c, "created"), Qt::ISODate) > on;
                });
                return found;
            };
            QList<QJsonObject> known = madeBy(places);
            if (known.isEmpty()) {
                for (const QJsonValue& value : customers)
                    known.append(value.toObject());
                known = madeBy(known);
            }
            if (known.isEmpty())
                continue;
            const QJsonObject place = known.at((n + day) % known.size());
            traces.append(QJsonObject{{"ID", QStringLiteral("t%1-%2").arg(id).arg(day)},
                                      {"AddrName", text(place, "name")},
                                      {"Address", text(place, "address")},
                                      {"AccountID", text(place, "id")},
                                      {"CanDel", 0},
                                      {"Time", checkInTime(when)}});
        }
        // A visit moved off a weekend goes among the Friday's.
        sortNewestFirst(traces);
        crm_.setTraces(id, traces);
        // The second account's own list is its person's.
        const QJsonObject second = files_.company().value(QStringLiteral("unboundAccount")).toObject();
        if (text(second, "muid") == id) {
            for (QJsonObject& trace : traces)
                trace.insert(QStringLiteral("CanDel"), 1);
            crm_.setTraces(text(second, "phone"), traces);
        }
    }
}
