#include "DemoDataSet.h"
#include "DemoBreaks.h"

#include "WeChatModel.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

QString text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QJsonArray list(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toArray();
}

qint64 now()
{
    return ServiceHost::now().toSecsSinceEpoch();
}

// How the messenger service's refusals show: a tip with their description.
constexpr int kRefusalShownAsTip = 2;

// The working day of the company's people: what the data set has them do
// lies within it.
constexpr int kWorkStarts = 8 * 3600;
constexpr int kWorkEnds = 21 * 3600;

int secondOfDay(const QTime& clock)
{
    return clock.msecsSinceStartOfDay() / 1000;
}

// Whether the laid-down moment leaves its day an hour of work before it: a
// company laid down before 09:00 did that day's work on the days before.
bool dayHasRoom(const QDateTime& laidDown)
{
    return secondOfDay(laidDown.time()) >= kWorkStarts + 3600;
}

// `when`, placed as the company's history has it, so that nothing of the
// data set shows ahead of `laidDown`: a time of the laid-down day the
// moment has not reached goes into the working hours the moment has
// reached, in its place among them (the day's hours squeezed into those),
// or, when the moment leaves no room, to its clock time of the day before.
QDateTime notAheadOf(const QDateTime& when, const QDateTime& laidDown)
{
    if (when.date() != laidDown.date() || when <= laidDown)
        return when;
    if (!dayHasRoom(laidDown))
        return when.addDays(-1);
    const int reached = std::min(secondOfDay(laidDown.time()), kWorkEnds) - kWorkStarts - 60;
    const int clock = std::clamp(secondOfDay(when.time()), kWorkStarts, kWorkEnds) - kWorkStarts;
    const qint64 at = kWorkStarts + qint64(clock) * reached / (kWorkEnds - kWorkStarts);
    return QDateTime(when.date(), QTime::fromMSecsSinceStartOfDay(int(at) * 1000));
}

// `value` with every text that starts with a full date ("2026-12-13",
// "2026-12-13 10:00", "2026-11-02T09:30:00") moved by `days`; whatever
// follows the date is kept. A time the move puts after `laidDown` on its
// day is placed before it as DemoDataSet::laidDownTime() places it (its
// clock text rewritten); a bare date of the laid-down day that leaves no
// room for its work (dayHasRoom()) goes to the day before with it.
QJsonValue withDatesMoved(const QJsonValue& value, qint64 days, const QDateTime& laidDown)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = withDatesMoved(it.value(), days, laidDown);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = withDatesMoved(*it, days, laidDown);
        return array;
    }
    static const QRegularExpression fullDate(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?=$|[ T](\\d{2}:\\d{2}(:\\d{2})?)?)"));
    const QString text = value.toString();
    const QRegularExpressionMatch match = fullDate.match(text);
    const QDate day = match.hasMatch() ? QDate::fromString(match.captured(1), Qt::ISODate) : QDate();
    if (!value.isString() || !day.isValid())
        return value;
    const QDate moved = day.addDays(days);
    const bool seconds = !match.captured(3).isEmpty();
    const QTime clock = QTime::fromString(match.captured(2), seconds ? QStringLiteral("HH:mm:ss")
                                                                     : QStringLiteral("HH:mm"));
    if (!clock.isValid()) {
        const bool bareDate = text.size() == match.capturedLength(1);
        return (bareDate && moved == laidDown.date() && !dayHasRoom(laidDown) ? moved.addDays(-1)
                                                                              : moved)
                   .toString(Qt::ISODate) +
               text.mid(match.capturedLength(1));
    }
    const QDateTime placed = notAheadOf(QDateTime(moved, clock), laidDown);
    return placed.date().toString(Qt::ISODate) +
           text.mid(match.capturedLength(1), match.capturedStart(2) - match.capturedLength(1)) +
           placed.time().toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")) +
           text.mid(match.capturedEnd(2));
}

} // namespace

DemoDataSet::DemoDataSet()
{
    welcomeTimer_.setSingleShot(true);
}

QString DemoDataSet::load(const QString& folder)
{
    struct File {
        const char* name;
        QJsonObject* into;
        QStringList lists; // members that must be lists
    };
    const QList<File> files{
        {"company.json", &company_, {QStringLiteral("companies"), QStringLiteral("departments"), QStringLiteral("colleagues")}},
        {"customers.json", &customers_, {QStringLiteral("customers"), QStringLiteral("contacts")}},
        {"records.json", &records_, {QStringLiteral("records")}},
        {"deals.json", &deals_, {QStringLiteral("deals")}},
        {"messages.json", &messages_, {QStringLiteral("messages"), QStringLiteral("discussions"), QStringLiteral("talks")}},
        {"briefings.json", &briefings_, {QStringLiteral("briefings")}},
        {"home.json", &home_, {QStringLiteral("summaries")}},
        {"choosers.json", &choosers_, {QStringLiteral("colleagues"), QStringLiteral("teams"), QStringLiteral("followGroups")}},
        {"detail.json", &detail_, {QStringLiteral("records")}},
        {"heads.json", &heads_, {}},
        {"fieldwork.json", &fieldwork_, {}},
        {"profile.json", &profileData_, {QStringLiteral("users")}},
        {"payments.json", &payments_, {QStringLiteral("payments")}},
        {"briefingSums.json", &briefingSums_, {QStringLiteral("sums")}},
    };
    for (const File& file : files) {
        const QString path = QDir(folder).filePath(QLatin1String(file.name));
        QFile data(path);
        if (!data.open(QIODevice::ReadOnly))
            return QStringLiteral("演示数据文件 %1 无法读取: %2").arg(path, data.errorString());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(data.readAll(), &error);
        if (!document.isObject())
            return QStringLiteral("演示数据文件 %1 不是 JSON 对象: %2（位置 %3）")
                .arg(path, error.errorString()).arg(error.offset);
        *file.into = document.object();
        for (const QString& member : file.lists)
            if (!file.into->value(member).isArray())
                return QStringLiteral("演示数据文件 %1 缺少列表 \"%2\"").arg(path, member);
    }
    if (const QString typed = typedFields(folder); !typed.isEmpty())
        return typed;
    if (const QString typed = typedRightsIn(folder); !typed.isEmpty())
        return typed;
    placePeopleInTheChart();
    const QJsonObject account = company_.value(QStringLiteral("account")).toObject();
    if (text(account, "phone").isEmpty() || text(account, "password").isEmpty())
        return QStringLiteral("演示数据文件 %1 缺少演示账号（account 的 phone 和 password）")
            .arg(QDir(folder).filePath(QStringLiteral("company.json")));
    return loadPages(folder);
}

QString DemoDataSet::typedFields(const QString& folder) const
{
    // What the service works out from its objects is not written beside
    // them: a deal's paid total is the sum of its payments.
    for (const QJsonValue& value : list(customers_, "deals"))
        if (value.toObject().contains(QStringLiteral("paymentAmount")))
            return QStringLiteral("演示数据文件 %1 的生意 %2 写有 paymentAmount：已回款由回款记录算出，不可写入")
                .arg(QDir(folder).filePath(QStringLiteral("customers.json")), text(value.toObject(), "id"));
    // The dynamics are the company's acts, told when they are asked.
    if (home_.contains(QStringLiteral("dynamics")))
        return QStringLiteral("演示数据文件 %1 写有 dynamics：动态由公司的动作算出，不可写入")
            .arg(QDir(folder).filePath(QStringLiteral("home.json")));
    // The home's records are those kept, each account's newest first.
    for (const char* member : {"feedRecords", "feedPages"})
        if (home_.contains(QLatin1String(member)))
            return QStringLiteral("演示数据文件 %1 写有 %2：首页记录由保存的记录算出，不可写入")
                .arg(QDir(folder).filePath(QStringLiteral("home.json")), QLatin1String(member));
    // The honours are the rankings' of the periods that have ended.
    if (profileData_.contains(QStringLiteral("honors")))
        return QStringLiteral("演示数据文件 %1 写有 honors：称号由各期排名算出，不可写入")
            .arg(QDir(folder).filePath(QStringLiteral("profile.json")));
    // A comment names its writer and time as the client reads them.
    const auto commentsRead = [](const QJsonArray& records) {
        for (const QJsonValue& record : records)
            for (const QJsonValue& comment : list(record.toObject(), "Comment"))
                if (!comment.toObject().value(QStringLiteral("OwnerID")).isObject()
                    || text(comment.toObject(), "Time").isEmpty())
                    return text(comment.toObject(), "ID").isEmpty() ? QStringLiteral("(无 ID)") : text(comment.toObject(), "ID");
        return QString();
    };
    if (const QString comment = commentsRead(list(records_, "records")); !comment.isNull())
        return QStringLiteral("演示数据文件 %1 的评论 %2 须以 OwnerID 写评论人、以 Time 写时间")
            .arg(QDir(folder).filePath(QStringLiteral("records.json")), comment);
    return {};
}

void DemoDataSet::placePeopleInTheChart()
{
    // One org chart: a colleague's department is the one of their "deptId",
    // by its name in the chart, and an account's department and title are
    // those of its person; none is typed beside them.
    QHash<QString, QString> departmentNames;
    for (const QJsonValue& value : list(company_, "departments"))
        departmentNames.insert(text(value.toObject(), "id"), text(value.toObject(), "name"));
    QJsonArray colleagues;
    for (const QJsonValue& value : list(company_, "colleagues")) {
        QJsonObject person = value.toObject();
        person.insert(QStringLiteral("dept"), departmentNames.value(text(person, "deptId")));
        colleagues.append(person);
    }
    company_.insert(QStringLiteral("colleagues"), colleagues);
    for (const QString& key : {QStringLiteral("account"), QStringLiteral("unboundAccount")}) {
        QJsonObject account = company_.value(key).toObject();
        const QJsonObject person = colleague(text(account, "muid"));
        if (account.isEmpty() || person.isEmpty())
            continue;
        account.insert(QStringLiteral("dept"), person.value(QStringLiteral("dept")));
        account.insert(QStringLiteral("title"), person.value(QStringLiteral("title")));
        company_.insert(key, account);
    }
}

QJsonObject DemoDataSet::withRecordTime(QJsonObject record)
{
    const QJsonObject time = record.value(QStringLiteral("Time")).toObject();
    QString written = time.value(QStringLiteral("DetailTime")).toString();
    if (written.isEmpty())
        written = time.value(QStringLiteral("Date")).toString();
    const QDateTime when = QDateTime::fromString(written.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (when.isValid())
        record.insert(QStringLiteral("Time"), CrmModel::recordTime(when));
    return record;
}

QString DemoDataSet::spokenName(QString name)
{
    for (const QString& suffix : {QStringLiteral("股份有限公司"), QStringLiteral("有限公司")})
        if (name.endsWith(suffix) && name.size() > suffix.size()) {
            name.chop(suffix.size());
            break;
        }
    return name;
}

QDate DemoDataSet::periodStart(const QString& kind, int ago, const QDate& day)
{
    if (kind == QLatin1String("week"))
        return day.addDays(-(day.dayOfWeek() - 1) - 7 * ago);
    if (kind == QLatin1String("month"))
        return QDate(day.year(), day.month(), 1).addMonths(-ago);
    if (kind == QLatin1String("year"))
        return QDate(day.year() - ago, 1, 1);
    return day.addDays(-ago);
}

void DemoDataSet::settleDataSetToday()
{
    // The data set's today is the day the company was laid down, whatever
    // the hour: its times of that day keep their clock times (a visit of the
    // afternoon stays in the afternoon) rather than move with the start;
    // those the moment has not reached yet go to the day before
    // (laidDownTime()).
    dataSetToday_ = laidDownMoment().date();
}

QDateTime DemoDataSet::laidDownTime(const QDateTime& when) const
{
    return notAheadOf(when, laidDownMoment());
}

qint64 DemoDataSet::messageTime(qint64 ago) const
{
    // Counted back from the last working moment the laid-down moment has
    // reached, in working hours only: the evening before for a company laid
    // down before its day's work, that day's close for one laid down late.
    const QDateTime laid = laidDownMoment();
    QDateTime at = laid;
    if (secondOfDay(laid.time()) < kWorkStarts)
        at = QDateTime(laid.date().addDays(-1), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    else if (secondOfDay(laid.time()) > kWorkEnds)
        at = QDateTime(laid.date(), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    for (qint64 left = ago;;) {
        const qint64 worked = secondOfDay(at.time()) - kWorkStarts;
        if (left <= worked)
            return at.toSecsSinceEpoch() - left;
        left -= worked;
        at = QDateTime(at.date().addDays(-1), QTime::fromMSecsSinceStartOfDay(kWorkEnds * 1000));
    }
}

void DemoDataSet::moveDatesToDataSetToday()
{
    const QDate written = QDate::fromString(text(company_, "writtenOn"), Qt::ISODate);
    const qint64 wanted = written.isValid() ? written.daysTo(dataSetToday_) : 0;
    const qint64 days = wanted - datesMovedBy_;
    // Moved by no day, the times of today that lie ahead are still moved
    // back (a time already moved is no longer ahead).
    for (QJsonObject* file : {&customers_, &records_, &deals_, &messages_, &briefings_, &home_, &choosers_, &detail_, &heads_,
                              &fieldwork_, &profileData_, &payments_, &briefingSums_})
        *file = withDatesMoved(*file, days, laidDownMoment()).toObject();
    datesMovedBy_ = wanted;
}

QString DemoDataSet::accountPhone() const
{
    return text(company_.value(QStringLiteral("account")).toObject(), "phone");
}

QString DemoDataSet::unboundPhone() const
{
    return text(company_.value(QStringLiteral("unboundAccount")).toObject(), "phone");
}

QString DemoDataSet::unboundPassword() const
{
    return text(company_.value(QStringLiteral("unboundAccount")).toObject(), "password");
}

QString DemoDataSet::accountPassword() const
{
    return text(company_.value(QStringLiteral("account")).toObject(), "password");
}

QString DemoDataSet::messengerDepartmentId(const QString& deptId) const
{
    // The messenger numbers its departments (its tables keep them as
    // integers): a department of company.json is its place in the chart, from 1.
    const QJsonArray departments = list(company_, "departments");
    for (qsizetype i = 0; i < departments.size(); ++i)
        if (text(departments.at(i).toObject(), "id") == deptId)
            return QString::number(i + 1);
    return {};
}

QString DemoDataSet::messengerDepartmentOf(const QString& member) const
{
    // One org chart: a person's messenger department is their department of company.json.
    for (const QJsonValue& value : list(company_, "colleagues"))
        if (text(value.toObject(), "id") == member)
            return messengerDepartmentId(text(value.toObject(), "deptId"));
    return {};
}

QJsonObject DemoDataSet::colleague(const QString& id) const
{
    for (const QJsonValue& value : list(company_, "colleagues"))
        if (text(value.toObject(), "id") == id)
            return value.toObject();
    return {};
}

QString DemoDataSet::colleaguePicture(const ServiceHost& backend, const QString& id) const
{
    const QJsonObject person = colleague(id);
    if (person.isEmpty())
        return {};
    // The picture the person set last (their profile's), else their tile.
    const QString own = profile_.user(id).value(QStringLiteral("Avatar")).toString();
    return own.isEmpty() ? DiscussionModel::tileAddress(backend, text(person, "tile")) : own;
}

QString DemoDataSet::colleagueName(const QString& id) const
{
    const QJsonObject person = colleague(id);
    if (person.isEmpty())
        return {};
    // The name the person gave themselves last (a rename), else company.json's.
    const QString own = profile_.user(id).value(QStringLiteral("Name")).toString();
    return own.isEmpty() || demoBreak(DemoBreak::RenameMissesRows) ? text(person, "name") : own;
}

QString DemoDataSet::companyId() const
{
    return text(list(company_, "companies").at(0).toObject(), "qzId");
}

void DemoDataSet::install(ServiceHost& backend)
{
    // One handler answers each path: a route given twice while the models
    // are installed, by two models or by one, is noted (routesServedTwice()),
    // so a test finds it. The messenger's code steps alone replace the
    // account platform's routes on purpose: they hand the account's own
    // requests on to the platform's handlers.
    routesServedTwice_.clear();
    QHash<QString, QString> owners;
    const QMetaObject::Connection watch = QObject::connect(
        &backend, &ServiceHost::routeGiven, &backend, [this, &owners](const QByteArray& method, const QString& path) {
            const QString route = QString::fromLatin1(method) + QLatin1Char(' ') + path;
            const QString earlier = owners.value(route);
            if (!earlier.isEmpty() && !im_.handsOn(path) && !routesServedTwice_.contains(route))
                routesServedTwice_.append(QStringLiteral("%1 (%2, %3)").arg(route, earlier, routeOwner_));
            owners.insert(route, routeOwner_);
        });
    // The fixtures' stand-ins and canned answers for paths another model
    // serves are left out: the analyses' department picker (the company's
    // departments and colleagues answer it), the CRM model's stand-ins for
    // the profile and notice models.
    analyses_.setServesDepartments(false);
    crm_.setStandIns(false);
    routeOwner_ = QStringLiteral("demo");
    settleDataSetToday();
    moveDatesToDataSetToday();
    fillAccounts(backend);
    fillSettings(backend);
    fillFieldwork();
    fillCrm(backend);
    fillBriefings(backend);
    fillBriefingSums();
    fillHome();
    fillDetail(backend);
    fillHeads();
    fillPayments();
    // A deal's team is the owner and participants its form shows, those its
    // payments brought included.
    for (const CrmModel::Deal& deal : crm_.deals())
        crm_.setTeam(CrmModel::Deals, deal.id, {deal.ownerId, deal.relUserIds});
    fillContactHeads();
    // The messenger shares the account platform's code paths, answering
    // each request by its fields (ImModel::installWith): one owner.
    // A number bound on the messenger's side is the account's, as one bound
    // on the account's side: one truth for both.
    routeOwner_ = QStringLiteral("platform+im");
    im_.setBindsThroughPlatform(true);
    im_.installWith(platform_, backend);
    routeOwner_ = QStringLiteral("crm");
    crm_.install(backend);
    fillProfile(backend);
    loadActs(backend); // after the colleagues' check-ins (fillProfile)
    fillPages(backend);
    routeOwner_ = QStringLiteral("analyses");
    analyses_.install(backend);
    routeOwner_ = QStringLiteral("demo");
    fillMessenger(backend);
    fillCalls(backend);
    fillColleagues(backend);
    fillGroups();
    // Every avatar of the data set is a tile drawn here, in its own colour:
    // the colleagues' and the contacts' (a contact's tile is named by its id).
    QStringList tiles;
    for (const QJsonValue& colleague : list(company_, "colleagues"))
        tiles.append(text(colleague.toObject(), "tile"));
    for (const QJsonValue& contact : list(customers_, "contacts"))
        tiles.append(text(contact.toObject(), "id"));
    // Every size the client asks for: the address itself and its thumb,
    // middle and big pictures.
    tiles.removeDuplicates();
    for (const QString& tile : std::as_const(tiles)) {
        const ServiceReply picture = WeChatModel::picture(DiscussionModel::tileColour(tile), 64);
        for (const char* size : {"", ".thumb.jpg", ".middle.jpg", ".big.jpg"})
            backend.on("GET", QStringLiteral("/tiles/") + tile + QLatin1String(size), picture);
    }
    // The voice clip the records of the data set name.
    backend.on("GET", QStringLiteral("/crmfile/demo-voice.mp3"), ServiceHost::textReply(ImModel::clipBytes(), "audio/mpeg"));
    QObject::disconnect(watch);
    // The colleague's message, once, a few seconds after the first socket login.
    QObject::connect(&welcomeTimer_, &QTimer::timeout, &backend, [this, &backend] { welcome(backend, now(), true); });
    QObject::connect(&backend, &ServiceHost::socketMessageReceived, &backend, [this, &backend](const QString& message) {
        socketFrame(backend, message);
    });
}

void DemoDataSet::fillAccounts(const ServiceHost& backend)
{
    const QJsonObject account = company_.value(QStringLiteral("account")).toObject();
    for (const QJsonValue& value : list(company_, "companies")) {
        const QJsonObject company = value.toObject();
        platform_.addCompany({.qzId = text(company, "qzId"), .name = text(company, "name"),
                              .shortName = text(company, "shortName"),
                              .crmOpened = company.value(QStringLiteral("crmOpened")).toBool(true),
                              .adminUserId = text(account, "userId"),
                              .adminName = text(account, "name"), .adminEmail = text(account, "email"),
                              .adminMobile = text(account, "phone")});
    }
    const QString phone = text(account, "phone");
    platform_.addUser({.phone = phone, .password = text(account, "password"), .name = text(account, "name"),
                       .userId = text(account, "userId"), .muid = text(account, "muid"), .email = text(account, "email"),
                       .mobile = phone, .title = text(account, "title"), .dept = text(account, "dept"),
                       .signature = QString(), .avatar = colleaguePicture(backend, text(account, "muid")),
                       .isMaster = account.value(QStringLiteral("isMaster")).toBool(),
                       .deptId = messengerDepartmentOf(text(account, "muid"))});
    for (const QJsonValue& qzId : list(company_, "memberships"))
        platform_.addMembership(phone, qzId.toString());
    for (const QJsonValue& qzId : list(company_, "applications"))
        platform_.addApplication(phone, qzId.toString());
    // A salesperson whose mobile number is not yet bound: the number-binding
    // screens are reached with it. It signs in with its login number.
    const QJsonObject unbound = company_.value(QStringLiteral("unboundAccount")).toObject();
    if (!text(unbound, "phone").isEmpty()) {
        AccountPlatformModel::User& user = platform_.addUser(
            {.phone = text(unbound, "phone"), .password = text(unbound, "password"), .name = text(unbound, "name"),
             .userId = text(unbound, "userId"), .muid = text(unbound, "muid"), .email = text(unbound, "email"),
             .mobile = QString(), .title = text(unbound, "title"), .dept = text(unbound, "dept"),
             .signature = QString(), .avatar = colleaguePicture(backend, text(unbound, "muid")),
             .deptId = messengerDepartmentOf(text(unbound, "muid"))});
        user.mobile.clear();
        platform_.addMembership(text(unbound, "phone"), companyId());
    }
    platform_.setDemoUser(QStringLiteral("1"), phone);
    platform_.setDemoUser(QStringLiteral("2"), phone);
}

void DemoDataSet::fillCrm(const ServiceHost& backend)
{
    const QString phone = accountPhone();
    QList<CrmModel::Department> departments;
    for (const QJsonValue& value : list(company_, "departments")) {
        const QJsonObject d = value.toObject();
        departments.append({text(d, "id"), text(d, "name"), text(d, "parentId")});
    }
    crm_.setDepartments(departments);
    QList<CrmModel::Colleague> colleagues;
    for (const QJsonValue& value : list(company_, "colleagues")) {
        const QJsonObject c = value.toObject();
        colleagues.append({.id = text(c, "id"), .name = colleagueName(text(c, "id")), .deptId = text(c, "deptId"),
                           .avatar = colleaguePicture(backend, text(c, "id")), .mobile = text(c, "mobile"),
                           .dept = text(c, "dept"), .isMaster = c.value(QStringLiteral("isMaster")).toInt(),
                           .title = text(c, "title")});
        im_.addPerson(text(c, "id"), text(c, "name"));
    }
    crm_.setColleagues(colleagues);
    crm_.setUserDepartment(phone, text(company_, "userDepartment"));

    // Whose lists hold each customer, contact and deal follows its owner and
    // participants for whoever asks, and a customer's life cycle its dates,
    // both counted at each request (CrmModel::setScopesFromOwners,
    // setLifeCyclesFromDates); an object's department is its owner's.
    crm_.setScopesFromOwners(true);
    crm_.setLifeCyclesFromDates(true);
    const auto idsOf = [](const QJsonArray& ids) {
        QStringList out;
        for (const QJsonValue& id : ids)
            out.append(id.toString());
        return out;
    };
    // The people of a customer's or contact's form, each with the picture
    // they have everywhere else.
    const auto person = [this, &backend](const QString& id) {
        return QJsonObject{{"ID", id}, {"Name", colleagueName(id)}, {"Avatar", colleaguePicture(backend, id)}};
    };
    const auto people = [&person](const QStringList& ids) {
        QJsonArray out;
        for (const QString& id : ids)
            out.append(person(id));
        return out;
    };
    // The region list the customer form chooses from; a customer's region
    // codes are looked up in it by the names the data set gives.
    crm_.setRegions(QStringLiteral("2"), CrmModel::wideRegions());
    QList<CrmModel::Customer> customers;
    QList<CrmModel::Place> places;
    QHash<QString, QString> createdOn;
    for (const QJsonValue& value : list(customers_, "customers")) {
        const QJsonObject c = value.toObject();
        const QString owner = text(c, "ownerId");
        const QStringList participants = idsOf(list(c, "relUserIds"));
        customers.append({.id = text(c, "id"), .name = text(c, "name"), .address = text(c, "address"),
                          .lat = text(c, "lat"), .lng = text(c, "lng"), .thumb = QString(), .created = text(c, "created"),
                          .ownerId = owner, .ownerName = colleagueName(owner), .scopes = {},
                          .deptId = crm_.colleagueDepartment(owner), .cycleType = {}});
        createdOn.insert(text(c, "id"), text(c, "created"));
        places.append({text(c, "name"), text(c, "address"), text(c, "lat"), text(c, "lng")});
        QJsonObject record{{"ID", text(c, "id")}, {"Name", text(c, "name")}, {"Address", text(c, "address")},
                           {"Lat", text(c, "lat")}, {"Lng", text(c, "lng")}, {"Phone", text(c, "phone")},
                           {"Region", c.value(QStringLiteral("region"))}, {"CreatedTime", text(c, "created")},
                           {"OwnerID", person(owner)}, {"RelUsers", people(participants)}};
        // The form shows the region by its codes ("State", "City", "District").
        const QJsonObject codes = crm_.regionCodes(list(c, "region"));
        for (auto code = codes.begin(); code != codes.end(); ++code)
            record.insert(code.key(), code.value());
        crm_.setCustomerRecord(record);
        crm_.setTeam(CrmModel::Customers, text(c, "id"), {owner, participants});
    }
    crm_.setCustomers(customers);
    crm_.setPlaces(places);
    // Each customer's portrait is made from its deals, records, contacts and
    // payments at each request.
    crm_.setPortraitsCounted(true);
    crm_.setSavedCustomersListed(true);

    // A customer's contacts are those whose customer it is (CrmModel::objectContacts).
    QList<CrmModel::Contact> contacts;
    for (const QJsonValue& value : list(customers_, "contacts")) {
        const QJsonObject c = value.toObject();
        const QString owner = text(c, "ownerId");
        const QStringList participants = idsOf(list(c, "relUserIds"));
        // A contact without a date of its own came with its customer.
        QString created = text(c, "created");
        if (created.isEmpty())
            created = createdOn.value(text(c, "accountId"));
        contacts.append({.id = text(c, "id"), .name = text(c, "name"), .dept = text(c, "dept"), .title = text(c, "title"),
                         .phone = text(c, "phone"), .mobile = text(c, "mobile"),
                         .imgPath = DiscussionModel::tileAddress(backend, text(c, "id")),
                         .accountName = text(c, "accountName"), .ownerId = owner, .scopes = {},
                         .deptId = crm_.colleagueDepartment(owner), .accountId = text(c, "accountId"), .created = created});
        QJsonObject record = CrmModel::contactJson(contacts.last());
        record.insert(QStringLiteral("AccountID"), QJsonObject{{"ID", text(c, "accountId")}, {"Name", text(c, "accountName")}});
        // The owner and participants the contact form edits with.
        record.insert(QStringLiteral("OwnerID"), person(owner));
        record.insert(QStringLiteral("RelUsers"), people(participants));
        crm_.setContactRecord(record);
        crm_.setTeam(CrmModel::Contacts, text(c, "id"), {owner, participants});
    }
    crm_.setContacts(contacts);
    QList<CrmModel::Deal> deals;
    for (const QJsonValue& value : list(customers_, "deals")) {
        const QJsonObject d = value.toObject();
        deals.append({.id = text(d, "id"), .name = text(d, "name"), .stage = text(d, "stage"),
                      .accountId = text(d, "customerId"), .accountName = text(d, "customerName"),
                      .discoverDate = text(d, "discoverDate"), .amountPlan = text(d, "amountPlan"),
                      .amount = text(d, "amount"),
                      .ownerId = text(d, "ownerId"), .scopes = {}, .deptId = crm_.colleagueDepartment(text(d, "ownerId")),
                      .contactIds = idsOf(list(d, "contactIds"))});
    }
    fillDealDetails(deals);
    crm_.setDeals(deals);
    // The analyses count the company's customers, deals, payments and people
    // for whoever asks, as the lists they open list them.
    analyses_.countFrom(&crm_);
    // A deal's "联系人" tab: the contacts deals.json names for it.
    for (const CrmModel::Deal& deal : std::as_const(deals))
        crm_.setObjectContacts(CrmModel::Deals, deal.id, deal.contactIds);
    for (const QJsonValue& value : list(records_, "records"))
        crm_.setActivityRecord(withOrigin(withPersonPictures(withRecordTime(value.toObject()), backend)));
}

void DemoDataSet::fillDealDetails(QList<CrmModel::Deal>& deals) const
{
    QHash<QString, QJsonObject> details;
    for (const QJsonValue& value : list(deals_, "deals"))
        details.insert(text(value.toObject(), "id"), value.toObject());
    for (CrmModel::Deal& deal : deals) {
        const QJsonObject d = details.value(deal.id);
        for (const QJsonValue& user : list(d, "relUserIds"))
            deal.relUserIds.append(user.toString());
        deal.source = text(d, "source");
        deal.isImportant = text(d, "isImportant");
        deal.expectedCloseDate = text(d, "expectedCloseDate");
        deal.endDate = text(d, "endDate");
        deal.modifiedTime = text(d, "modifiedTime");
    }
}

void DemoDataSet::fillBriefings(const ServiceHost& backend)
{
    QHash<QString, QJsonObject> people;
    for (const QJsonValue& value : list(company_, "colleagues")) {
        const QJsonObject c = value.toObject();
        people.insert(text(c, "id"), QJsonObject{{"ID", text(c, "id")}, {"Name", text(c, "name")},
                                                 {"Avatar", DiscussionModel::tileAddress(backend, text(c, "tile"))}});
    }
    const auto persons = [&](const QJsonArray& ids) {
        QJsonArray out;
        for (const QJsonValue& id : ids)
            out.append(people.value(id.toString()));
        return out;
    };
    const QString accountId = text(company_.value(QStringLiteral("account")).toObject(), "muid");
    // A customer named in a briefing's text by its id ("{cu01}") is written
    // as its name is known in talk: without "(股份)有限公司".
    QHash<QString, QString> customerNames;
    for (const QJsonValue& value : list(customers_, "customers"))
        customerNames.insert(text(value.toObject(), "id"), spokenName(text(value.toObject(), "name")));
    static const QRegularExpression named(QStringLiteral("\\{(\\w+)\\}"));
    const auto withNames = [&](const QJsonObject& object, const char* key) {
        QString out = text(object, key);
        for (qsizetype at = 0;;) {
            const QRegularExpressionMatch match = named.match(out, at);
            if (!match.hasMatch())
                return out;
            const QString name = customerNames.value(match.captured(1), QStringLiteral("客户"));
            out.replace(match.capturedStart(), match.capturedLength(), name);
            at = match.capturedStart() + name.size();
        }
    };
    QList<CrmModel::Briefing> briefings;
    for (const QJsonValue& value : list(briefings_, "briefings")) {
        const QJsonObject b = value.toObject();
        const QString kind = text(b, "kind");
        const QDate first = periodStart(kind, b.value(QStringLiteral("ago")).toInt(), dataSetToday_);
        const QString period = first.toString(QStringLiteral("yyyy-MM-dd"));
        // Written on its period's first day, at the data set's time. A day's
        // report is written that evening: one whose evening the laid-down
        // moment has not reached is not written yet.
        const QDateTime due(first, QTime::fromString(text(b, "time"), QStringLiteral("HH:mm")));
        if (kind == QLatin1String("day") && due > laidDownMoment())
            continue;
        const QDateTime written = laidDownTime(due);
        // Its counters are counted for its owner and period at each request,
        // as the editor's figures are (CrmModel::setBriefingFiguresCounted).
        QJsonObject record;
        QJsonArray comments;
        for (const QJsonValue& c : list(b, "comments")) {
            const QJsonObject comment = c.toObject();
            // Its comments come after it, none ahead of the moment.
            const QTime said = QTime::fromString(text(comment, "time"), QStringLiteral("HH:mm"));
            if (QDateTime(written.date(), said) > laidDownMoment())
                continue;
            QJsonObject shown{{"ID", text(comment, "id")}, {"Content", withNames(comment, "text")},
                              {"Time", QTime::fromString(text(comment, "time"), QStringLiteral("HH:mm")).toString(QStringLiteral("HH:mm"))},
                              {"OwnerID", people.value(text(comment, "from"))}};
            if (!text(comment, "to").isEmpty())
                shown.insert(QStringLiteral("ToUser"), people.value(text(comment, "to")));
            comments.append(shown);
        }
        record.insert(QStringLiteral("ID"), text(b, "id"));
        record.insert(QStringLiteral("OwnerID"), people.value(text(b, "owner")));
        record.insert(QStringLiteral("CreateTime"), written.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        record.insert(QStringLiteral("WorkPlan"), withNames(b, "plan"));
        record.insert(QStringLiteral("Intro"), withNames(b, "summary"));
        record.insert(QStringLiteral("CanDel"), text(b, "canDel"));
        // The kind and the period label the editor opens an edited briefing with.
        record.insert(QStringLiteral("SumType"), kind);
        QString label = period;
        if (kind == QLatin1String("week"))
            label = first.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('-') +
                    first.addDays(6).toString(QStringLiteral("yyyy.MM.dd"));
        else if (kind == QLatin1String("month"))
            label = QStringLiteral("%1.%2").arg(first.year()).arg(first.month());
        else if (kind == QLatin1String("year"))
            label = QStringLiteral("%1年").arg(first.year());
        record.insert(QStringLiteral("Date"), label);
        const bool liked = list(b, "likes").contains(QJsonValue(accountId));
        record.insert(QStringLiteral("IsFavour"), liked ? QStringLiteral("1") : QStringLiteral("0"));
        record.insert(QStringLiteral("ScopeUser"), persons(list(b, "readers")));
        record.insert(QStringLiteral("Like"), persons(list(b, "likes")));
        record.insert(QStringLiteral("Comment"), comments);
        record.insert(QStringLiteral("HashDelayKey"), QJsonObject{{"AccountInc", QStringLiteral("acc-") + text(b, "id")}});
        briefings.append({record, kind, period, QString()});
    }
    crm_.setBriefings(briefings);
    crm_.setBriefingFiguresCounted(true);
}

void DemoDataSet::fillColleagues(const ServiceHost& backend)
{
    // The messenger's colleague list: company.json's people with the
    // pinyin and e-mail of choosers.json (matched by id).
    QMap<QString, QJsonObject> extra;
    for (const QJsonValue& value : list(choosers_, "colleagues"))
        extra.insert(text(value.toObject(), "id"), value.toObject());
    for (const QJsonValue& value : list(company_, "colleagues")) {
        const QJsonObject c = value.toObject();
        const QString id = text(c, "id");
        const QJsonObject more = extra.value(id);
        // The account's companies are one group's: each lists the same people,
        // so a switch to another company finds its contacts too.
        const QJsonObject person{{"member_id", id}, {"name", colleagueName(id)},
                                 {"pinyin", text(more, "pinyin")}, {"short_pinyin", text(more, "shortPinyin")},
                                 {"email", text(more, "email")}, {"mobile", text(c, "mobile")},
                                 {"duty", text(c, "title")}, {"dept_id", messengerDepartmentOf(id)},
                                 {"avatar", colleaguePicture(backend, id)}, {"status", 1}};
        for (const QJsonValue& qzId : list(company_, "memberships"))
            im_.addColleague(qzId.toString(), person);
    }
}

void DemoDataSet::fillGroups()
{
    // The messenger's departments are company.json's org chart (parentId
    // "0" at the top); a department lists its people and those of every
    // department below it. Teams and follow groups are choosers.json's.
    const QJsonArray departments = list(company_, "departments");
    const auto under = [&departments](const QString& top) {
        QStringList ids{top};
        for (qsizetype i = 0; i < ids.size(); ++i)
            for (const QJsonValue& value : departments)
                if (text(value.toObject(), "parentId") == ids.at(i))
                    ids.append(text(value.toObject(), "id"));
        return ids;
    };
    const auto peopleOf = [this](const QStringList& chart) {
        QStringList members;
        for (const QJsonValue& person : list(company_, "colleagues"))
            if (chart.contains(text(person.toObject(), "deptId")))
                members.append(text(person.toObject(), "id"));
        return members;
    };
    // The client opens a department with sub-departments only into its
    // sub-departments, so the people of such a department itself (a sales
    // centre's manager, the general manager) sit in a first sub-department
    // of its name, numbered after the chart's, where the tree reaches them.
    qsizetype seats = departments.size();
    for (const QJsonValue& value : departments) {
        const QJsonObject d = value.toObject();
        const QStringList own = peopleOf({text(d, "id")});
        if (under(text(d, "id")).size() > 1 && !own.isEmpty())
            im_.addDepartment({.id = QString::number(++seats), .name = text(d, "name"), .memberIds = own,
                               .parentId = messengerDepartmentId(text(d, "id"))});
    }
    for (const QJsonValue& value : departments) {
        const QJsonObject d = value.toObject();
        const QString parent = messengerDepartmentId(text(d, "parentId"));
        im_.addDepartment({.id = messengerDepartmentId(text(d, "id")), .name = text(d, "name"),
                           .memberIds = peopleOf(under(text(d, "id"))),
                           .parentId = parent.isEmpty() ? QStringLiteral("0") : parent});
    }
    const auto group = [](const QJsonObject& g) {
        QStringList members;
        for (const QJsonValue& id : list(g, "members"))
            members.append(id.toString());
        return ImModel::Group{.id = text(g, "id"), .name = text(g, "name"), .memberIds = members,
                              .parentId = text(g, "parentId")};
    };
    for (const QJsonValue& value : list(choosers_, "teams"))
        im_.addTeam(group(value.toObject()));
    // The follow groups are the account's own: every other account starts with none.
    const QString owner = text(company_.value(QStringLiteral("account")).toObject(), "muid");
    for (const QJsonValue& value : list(choosers_, "followGroups"))
        im_.addFollowGroup(group(value.toObject()), owner);
}

void DemoDataSet::fillMessenger(ServiceHost& backend)
{
    const QJsonObject account = company_.value(QStringLiteral("account")).toObject();
    const QString qzId = companyId();
    // Who asks decides what is answered: every messenger request names its
    // account by a session the platform handed out and has not ended (any
    // other is refused as an ended session), and acts as that account.
    im_.setTokenRequired(true);
    im_.memberOfToken = [this](const QString& token) {
        const QString phone = platform_.phoneOfToken(token);
        return phone.isEmpty() || !platform_.isTokenActive(token) || !platform_.hasUser(phone)
                   ? QString()
                   : platform_.user(phone).muid;
    };
    // A discussion is its members' alone; refusals say how the client shows them.
    im_.setMembersOnly(true);
    im_.setRefusalTipLevel(kRefusalShownAsTip);
    // The recent conversations are derived from the messages and
    // discussions when they are asked for.
    im_.setConversationsDerived(true);
    im_.setPushSends(true);
    // A sent message reaches the people of its chat only: the sender and
    // the peer, or a discussion's members; a group the demo has no members
    // of reaches its sender alone.
    im_.addresseesOf = [this](const QString& kind, const QString& dialog, const QString& sender) {
        QStringList members{sender};
        if (kind == QLatin1String("0"))
            members.append(dialog);
        else if (const std::optional<ImModel::Discussion> d = im_.discussion(dialog); kind == QLatin1String("2") && d)
            members.append(d->members);
        return members;
    };
    // Each message with the members who have not read it ("unreadBy").
    QList<QPair<qint64, QJsonArray>> unread;
    for (const QJsonValue& value : list(messages_, "messages")) {
        QJsonObject message = value.toObject();
        if (message.contains(QStringLiteral("picture"))) {
            const QJsonArray size = list(message, "picture");
            message.insert(QStringLiteral("msg"), im_.addPicture(backend, size.at(0).toInt(400), size.at(1).toInt(300)));
        } else if (message.value(QStringLiteral("clip")).toBool()) {
            message.insert(QStringLiteral("msg"), im_.addClip(backend));
        }
        message.insert(
            QStringLiteral("sendtime"),
            QString::number(messageTime(message.value(QStringLiteral("ago")).toInteger())));
        message.insert(QStringLiteral("qz_id"), qzId);
        const QJsonArray unreadBy = list(message, "unreadBy");
        for (const char* key : {"picture", "clip", "ago", "unreadBy"})
            message.remove(QLatin1String(key));
        unread.append({im_.addMessage(message), unreadBy});
    }
    // The discussions are one store: the chats, their settings, the
    // contacts' discussion lists and the conversation rows all read it.
    for (const QJsonValue& value : list(messages_, "discussions")) {
        const QJsonObject d = value.toObject();
        QStringList memberIds;
        for (const QJsonValue& id : list(d, "members"))
            memberIds.append(id.toString());
        im_.addDiscussion({.id = text(d, "id"), .name = text(d, "name"), .creator = text(d, "creator"), .members = memberIds});
    }
    im_.installDiscussionLists(backend);
    for (const auto& [id, members] : std::as_const(unread)) {
        QStringList ids;
        for (const QJsonValue& member : members)
            ids.append(member.toString());
        im_.markUnread(id, ids);
    }
    // The call records are the demo account's and name their people by
    // member id (or, for a number outside the company, by name and number);
    // a colleague in a call sees it from their side.
    im_.setTalkOwner(text(account, "muid"));
    for (const QJsonValue& value : list(messages_, "talks"))
        im_.addTalkRecord(value.toObject());
    // Every person the messenger's replies name (a message's sender, a
    // conversation's person, a call's people) is the colleague as now.
    // A colleague dialled by number (企业通讯录 dials numbers) is that colleague.
    im_.memberOfNumber = [this](const QString& mobile) {
        for (const QJsonValue& value : list(company_, "colleagues"))
            if (text(value.toObject(), "mobile") == mobile)
                return text(value.toObject(), "id");
        return platform_.hasUser(mobile) ? platform_.user(mobile).muid : QString();
    };
    im_.personOf = [this, &backend](const QString& memberId) {
        const QString name = colleagueName(memberId);
        if (name.isEmpty())
            return QJsonObject();
        return QJsonObject{{"name", name}, {"avatar", colleaguePicture(backend, memberId)},
                           {"dept", text(colleague(memberId), "dept")}};
    };
}

void DemoDataSet::socketFrame(ServiceHost& backend, const QString& message)
{
    // The socket's login is answered as the service does: success 1 for an
    // active session, 0 otherwise; a client logged in gets pushes.
    const QJsonObject frame = QJsonDocument::fromJson(message.toUtf8()).object();
    if (frame.value(QStringLiteral("type")).toString() != QLatin1String("login"))
        return;
    const QString token = frame.value(QStringLiteral("access_token")).toString();
    const bool active = platform_.isTokenActive(token) && !platform_.isTokenPending(token);
    const QJsonObject answer{{"type", "login"}, {"success", active ? 1 : 0}};
    backend.pushFrame(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)), ServiceHost::SocketTarget::Sender);
    // The welcome is addressed to the demo account: another account's sign-in does not bring it.
    const QString addressee = text(company_.value(QStringLiteral("account")).toObject(), "muid");
    const QString phone = platform_.phoneOfToken(token);
    const bool addressed = !phone.isEmpty() && platform_.user(phone).muid == addressee;
    // Pushes meant for one member go to the sockets logged in as that member.
    backend.nameSender(active && !phone.isEmpty() ? platform_.user(phone).muid : QString());
    if (active && addressed && !welcomed_ && !welcomeTimer_.isActive())
        welcomeTimer_.start(welcomeDelayMs_);
}

void DemoDataSet::welcome(ServiceHost& backend, qint64 time, bool push)
{
    if (welcomed_)
        return;
    welcomed_ = true;
    const QJsonObject welcome = messages_.value(QStringLiteral("welcome")).toObject();
    if (welcome.isEmpty())
        return;
    const QString from = text(welcome, "from");
    const QString message = text(welcome, "text");
    const QString self = text(company_.value(QStringLiteral("account")).toObject(), "muid");
    im_.receiveMessage({{"uid", from}, {"fid", self}, {"ftype", "0"}, {"mtype", "0"}, {"msg", message},
                        {"sendtime", QString::number(time)}, {"qz_id", companyId()}});
    if (!push)
        return;
    journal({{"kind", "welcome"}, {"time", time}});
    const QJsonObject frame{{"type", "msg"}, {"qzid", companyId()}, {"u", from}, {"mt", "0"},
                            {"c", message}, {"tl", text(welcome, "name")}, {"st", QString::number(time)}};
    backend.pushFrameTo(self, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

// The home dashboards: the account's own and those of the scopes a manager
// may pick (a colleague's ID, a department's), the same for both feeds.
void DemoDataSet::fillHome()
{
    crm_.setPaidFiguresFromPayments(true);
    // The scope "" is the demo account's own view; the second account's own
    // view is the one of its person, as that salesperson sees it (no manager).
    const QJsonObject second = company_.value(QStringLiteral("unboundAccount")).toObject();
    for (const QJsonValue& value : list(home_, "summaries")) {
        const QJsonObject entry = value.toObject();
        const bool secondsOwn = !text(second, "muid").isEmpty() && text(entry, "scope") == text(second, "muid");
        // The data set gives each period's target; what was paid and the
        // completion rate come from the payments at each request, as the
        // deals behind the paid figure do.
        QList<CrmModel::Period> periods;
        for (const QJsonValue& target : list(entry, "targets"))
            periods.append({target.toString(), QString(), QString(), QString()});
        QStringList notices;
        for (const QJsonValue& count : list(entry, "notices"))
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
    crm_.setNoticeCounter([this](const QString& phone) { return notices_.unreadCounts(phone); });
}
