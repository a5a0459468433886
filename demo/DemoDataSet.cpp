#include "DemoDataSet.h"
#include "DemoJsonFields.h"

#include "DiscussionModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

using DemoJsonFields::list;
using DemoJsonFields::text;

DemoDataSet::DemoDataSet() = default;

QString DemoDataSet::load(const QString& folder)
{
    if (const QString error = files_.load(folder); !error.isEmpty())
        return error;
    return pages_.load(folder);
}

void DemoDataSet::setSmsInterval(int seconds)
{
    AccountPlatformModel::CodeLimits limits = platform_.codeLimits();
    limits.minSecondsBetween = seconds;
    platform_.setCodeLimits(limits);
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
    routeOwner_ = QStringLiteral("demo");
    calendar_.settleDataSetToday();
    calendar_.moveDatesToDataSetToday(files_);
    fillAccounts(backend);
    fillSettings(backend);
    fillFieldwork();
    fillCrm(backend);
    fillBriefings(backend);
    fillBriefingSums();
    home_.fillHome();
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
    im_.installWith(platform_, backend);
    routeOwner_ = QStringLiteral("crm");
    crm_.install(backend);
    fillProfile(backend);
    home_.loadActs(backend); // after the colleagues' check-ins (fillProfile)
    pages_.fill(backend);
    routeOwner_ = QStringLiteral("analyses");
    analyses_.install(backend);
    routeOwner_ = QStringLiteral("demo");
    messenger_.fill(backend);
    calls_.fill(backend);
    people_.fillColleagues(backend);
    people_.fillGroups();
    // Every avatar of the data set is a tile drawn here, in its own colour:
    // the colleagues' and the contacts' (a contact's tile is named by its id).
    QStringList tiles;
    for (const QJsonValue& colleague : list(files_.company(), "colleagues"))
        tiles.append(text(colleague.toObject(), "tile"));
    for (const QJsonValue& contact : list(files_.customers(), "contacts"))
        tiles.append(text(contact.toObject(), "id"));
    // Every size the client asks for: the address itself and its thumb,
    // middle and big pictures.
    tiles.removeDuplicates();
    for (const QString& tile : std::as_const(tiles))
        DiscussionModel::serveTile(backend, tile);
    // The voice clip the records of the data set name.
    backend.on("GET", QStringLiteral("/crmfile/demo-voice.mp3"), ServiceHost::textReply(ImModel::clipBytes(), "audio/mpeg"));
    QObject::disconnect(watch);
    // The colleague's message, once, a few seconds after the first socket login.
    messenger_.listen(backend);
}

void DemoDataSet::fillAccounts(const ServiceHost& backend)
{
    const QJsonObject account = files_.company().value(QStringLiteral("account")).toObject();
    for (const QJsonValue& value : list(files_.company(), "companies")) {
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
                       .signature = QString(), .avatar = people_.colleaguePicture(backend, text(account, "muid")),
                       .isMaster = account.value(QStringLiteral("isMaster")).toBool(),
                       .deptId = people_.messengerDepartmentOf(text(account, "muid"))});
    for (const QJsonValue& qzId : list(files_.company(), "memberships"))
        platform_.addMembership(phone, qzId.toString());
    for (const QJsonValue& qzId : list(files_.company(), "applications"))
        platform_.addApplication(phone, qzId.toString());
    // A salesperson whose mobile number is not yet bound: the number-binding
    // screens are reached with it. It signs in with its login number.
    const QJsonObject unbound = files_.company().value(QStringLiteral("unboundAccount")).toObject();
    if (!text(unbound, "phone").isEmpty()) {
        AccountPlatformModel::User& user = platform_.addUser(
            {.phone = text(unbound, "phone"), .password = text(unbound, "password"), .name = text(unbound, "name"),
             .userId = text(unbound, "userId"), .muid = text(unbound, "muid"), .email = text(unbound, "email"),
             .mobile = QString(), .title = text(unbound, "title"), .dept = text(unbound, "dept"),
             .signature = QString(), .avatar = people_.colleaguePicture(backend, text(unbound, "muid")),
             .deptId = people_.messengerDepartmentOf(text(unbound, "muid"))});
        user.mobile.clear();
        platform_.addMembership(text(unbound, "phone"), files_.companyId());
    }
    platform_.setDemoUser(QStringLiteral("1"), phone);
    platform_.setDemoUser(QStringLiteral("2"), phone);
}

void DemoDataSet::fillCrm(const ServiceHost& backend)
{
    const QString phone = files_.accountPhone();
    QList<CrmModel::Department> departments;
    for (const QJsonValue& value : list(files_.company(), "departments")) {
        const QJsonObject d = value.toObject();
        departments.append({text(d, "id"), text(d, "name"), text(d, "parentId")});
    }
    crm_.setDepartments(departments);
    QList<CrmModel::Colleague> colleagues;
    for (const QJsonValue& value : list(files_.company(), "colleagues")) {
        const QJsonObject c = value.toObject();
        colleagues.append({.id = text(c, "id"), .name = people_.colleagueName(text(c, "id")), .deptId = text(c, "deptId"),
                           .avatar = people_.colleaguePicture(backend, text(c, "id")), .mobile = text(c, "mobile"),
                           .dept = text(c, "dept"), .isMaster = c.value(QStringLiteral("isMaster")).toInt(),
                           .title = text(c, "title")});
        im_.addPerson(text(c, "id"), text(c, "name"));
    }
    crm_.setColleagues(colleagues);
    crm_.setUserDepartment(phone, text(files_.company(), "userDepartment"));

    // Whose lists hold each customer, contact and deal follows its owner and
    // participants for whoever asks, counted at each request; an object's
    // department is its owner's.
    const auto idsOf = [](const QJsonArray& ids) {
        QStringList out;
        for (const QJsonValue& id : ids)
            out.append(id.toString());
        return out;
    };
    // The people of a customer's or contact's form, each with the picture
    // they have everywhere else.
    const auto person = [this, &backend](const QString& id) {
        return QJsonObject{{"ID", id}, {"Name", people_.colleagueName(id)}, {"Avatar", people_.colleaguePicture(backend, id)}};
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
    for (const QJsonValue& value : list(files_.customers(), "customers")) {
        const QJsonObject c = value.toObject();
        const QString owner = text(c, "ownerId");
        const QStringList participants = idsOf(list(c, "relUserIds"));
        customers.append({.id = text(c, "id"), .name = text(c, "name"), .address = text(c, "address"),
                          .lat = text(c, "lat"), .lng = text(c, "lng"), .thumb = QString(), .created = text(c, "created"),
                          .ownerId = owner, .ownerName = people_.colleagueName(owner), .scopes = {},
                          .deptId = crm_.colleagueDepartment(owner)});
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

    // A customer's contacts are those whose customer it is (CrmModel::objectContacts).
    QList<CrmModel::Contact> contacts;
    for (const QJsonValue& value : list(files_.customers(), "contacts")) {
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
    for (const QJsonValue& value : list(files_.customers(), "deals")) {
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
    for (const QJsonValue& value : list(files_.records(), "records"))
        crm_.setActivityRecord(home_.withOrigin(people_.withPersonPictures(withRecordTime(value.toObject()), backend)));
}

void DemoDataSet::fillDealDetails(QList<CrmModel::Deal>& deals) const
{
    QHash<QString, QJsonObject> details;
    for (const QJsonValue& value : list(files_.deals(), "deals"))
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
    for (const QJsonValue& value : list(files_.company(), "colleagues")) {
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
    const QString accountId = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    // A customer named in a briefing's text by its id ("{cu01}") is written
    // as its name is known in talk: without "(股份)有限公司".
    QHash<QString, QString> customerNames;
    for (const QJsonValue& value : list(files_.customers(), "customers"))
        customerNames.insert(text(value.toObject(), "id"), DemoDataFiles::spokenName(text(value.toObject(), "name")));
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
    for (const QJsonValue& value : list(files_.briefings(), "briefings")) {
        const QJsonObject b = value.toObject();
        const QString kind = text(b, "kind");
        const QDate first = DemoCalendar::periodStart(kind, b.value(QStringLiteral("ago")).toInt(), calendar_.today());
        const QString period = first.toString(QStringLiteral("yyyy-MM-dd"));
        // Written on its period's first day, at the data set's time. A day's
        // report is written that evening: one whose evening the laid-down
        // moment has not reached is not written yet.
        const QDateTime due(first, QTime::fromString(text(b, "time"), QStringLiteral("HH:mm")));
        if (kind == QLatin1String("day") && due > calendar_.laidDownMoment())
            continue;
        const QDateTime written = calendar_.laidDownTime(due);
        // Its counters are counted for its owner and period at each request,
        // as the editor's figures are (CrmModel::countedBriefingFigures).
        QJsonObject record;
        QJsonArray comments;
        for (const QJsonValue& c : list(b, "comments")) {
            const QJsonObject comment = c.toObject();
            // Its comments come after it, none ahead of the moment.
            const QTime said = QTime::fromString(text(comment, "time"), QStringLiteral("HH:mm"));
            if (QDateTime(written.date(), said) > calendar_.laidDownMoment())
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
}
