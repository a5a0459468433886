/*
 * Connects the CRM paths to their handlers and puts one gate in front of the handlers registered
 * through it. A request passes the token check, then any scripted refusal, then the answer for
 * users outside the company, then the reach check, and only then gets to its handler. The
 * handler's reply is finally rewritten so that record file addresses carry the asker's token. The
 * reach checks combine the org chart, the object's company and the switch for rights from the
 * chart, so reads and writes of an object are decided in one place.
 */
#include "CrmModel.h"
#include "DemoBreaks.h"

#include "AccountPlatformModel.h"
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

// Members are initialised in the order they are declared, so `org_` must stay declared before
// `actNotices_`, which is given a reference to it here.
CrmModel::CrmModel(AccountPlatformModel& platform) : platform_(platform), org_(platform), actNotices_(platform, org_) {}

void CrmModel::install(ServiceHost& backend)
{
    // `objType` is captured by value because each handler runs long after the loop has ended.
    for (int objType : {Customers, Deals, Contacts})
        route(backend, countPath(objType),
              [this, objType](const RecordedRequest&, const QString& phone) { return listCountsReply(objType, phone); });
    // The address book's browser asks "0" for the top of the tree, the
    // scope picker for the user's own department.
    route(backend, QString::fromLatin1(kUsersAndSubDeptsPath), [this](const RecordedRequest& request, const QString& phone) {
        return ok(org_.deptLevelData(request, phone, false, true));
    });
    route(backend, QString::fromLatin1(kSubUsersAndDeptsPath), [this](const RecordedRequest& request, const QString& phone) {
        return ok(org_.deptLevelData(request, phone, false));
    });
    route(backend, QString::fromLatin1(kColleaguesPath), [this](const RecordedRequest& request, const QString& phone) {
        return ok(org_.colleagueListData(request, phone));
    });
    route(backend, QString::fromLatin1(kSiblingDeptsPath), [this](const RecordedRequest& request, const QString& phone) {
        return ok(org_.deptLevelData(request, phone, true));
    });
    installCustomers(backend);
    installRecordSave(backend);
    installCustomerForm(backend);
    route(backend, QString::fromLatin1(kRegionPath),
          [this](const RecordedRequest&, const QString&) { return ok(regions_.listData()); });
    installRecordDetail(backend);
    installContacts(backend);
    installContactSave(backend);
    installTeam(backend);
    installDeals(backend);
    installBriefings(backend);
    installHome(backend);
    installDetailHeads(backend);
    installFieldwork(backend);
    installPayments(backend);
}

// The handler is moved into the stored closure together with its path, which later serves as the
// key for scripted failures and for the reach check. The closure also holds `this`, so the model
// must stay where it is while the backend serves requests.
void CrmModel::route(ServiceHost& backend, const QString& path, PathHandler handler)
{
    backend.onPost(path, [this, path, handler = std::move(handler)](const RecordedRequest& request) {
        // The token comes first, so a request with a bad token does not use up a scripted failure
        // meant for a signed-in one.
        const QString phone = userOf(request);
        if (phone.isEmpty())
            return ServiceHost::crmEnvelope(InvalidToken, QStringLiteral("登录已失效，请重新登录"));
        // find() avoids adding an entry for each path requested. The emptiness test is needed
        // because a used-up list stays in the hash.
        auto scripted = failures_.find(path);
        if (scripted != failures_.end() && !scripted->isEmpty()) {
            // Each request takes one refusal, oldest first: after two failNext() calls on a path,
            // the next two requests get them in that order and the third goes on.
            const auto [code, text] = scripted->takeFirst();
            return ServiceHost::crmEnvelope(code, text);
        }
        // Without an own-company answer for the path, the request carries on through the reach
        // check to the normal handler.
        if (outsideCompany(phone))
            if (std::optional<Reply> own = ownCompanyReply(path, request, phone))
                return *own;
        // Checked before the handler runs, so a refused write has changed nothing.
        if (namesForeignObject(path, request, phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        return withSessionFiles(handler(request, phone), request);
    });
}

CrmModel::Reply CrmModel::withSessionFiles(Reply reply, const RecordedRequest& request)
{
    // The files kept with records are handed out to the asker's session
    // only: each address in the reply names it.
    QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
    // "data" is expected as base64 text. When it is missing, empty or not a string, toString()
    // gives "" and the reply goes out untouched.
    const QString data = envelope.value(QStringLiteral("data")).toString();
    if (data.isEmpty())
        return reply;
    const QByteArray packed = QByteArray::fromBase64(data.toLatin1());
    // A null result is taken to mean that the data was not compressed, so the decoded bytes are
    // the text itself.
    const QByteArray inflated = ServiceCompression::inflate(packed);
    const QByteArray text = inflated.isNull() ? packed : inflated;
    // Most replies can skip the repacking: without a record file prefix there is no address to
    // change.
    if (!text.contains(kRecordFilePrefix))
        return reply;
    const QByteArray named = AccountPlatformModel::withSessionAddresses(
        text, {QString::fromLatin1(kRecordFilePrefix)},
        request.queryValue(QStringLiteral("access_token")));
    using ServiceCompression::Compression;
    // The original packing is worked out again so that the client gets the same form back: not
    // inflated means none, a start of 1f 8b means gzip, and whatever else inflated means zlib.
    const Compression compression = inflated.isNull()               ? Compression::None
                                    : packed.startsWith("\x1f\x8b") ? Compression::Gzip
                                                                    : Compression::Zlib;
    envelope.insert(QStringLiteral("data"),
                    QString::fromLatin1(ServiceCompression::compress(named, compression).toBase64()));
    return reply.withBody(ServiceHost::compactJson(envelope));
}

// With rights from the chart, an unknown ID gives false here, so the handler gets to answer it.
// Without them only the companies are compared, through foreignTo().
bool CrmModel::outOfReach(int kind, const QString& id, const QString& phone) const
{
    // Reads and writes of one object follow the same rule: with rights from
    // the chart its owner, its team and those above them; else its company.
    // One not known is answered as such by its path.
    return rightsFromChart_ ? known(kind, id) && !relatedTo(kind, id, phone) : foreignTo(kind, id, phone);
}

bool CrmModel::known(int kind, const QString& id) const
{
    // A generic lambda, since customers, deals and contacts are different types that share only an
    // `id` member. Each call is a linear search.
    const auto named = [&id](const auto& objects) {
        return std::any_of(objects.cbegin(), objects.cend(), [&id](const auto& object) { return object.id == id; });
    };
    // A customer may be kept as a full record, as a list entry or as both; either one makes it
    // known. Contacts work the same way, while deals have only their list.
    if (kind == Customers)
        return customerRecords_.contains(id) || named(customers_);
    if (kind == Deals)
        return named(deals_);
    if (kind == Contacts)
        return contactRecords_.contains(id) || named(contacts_);
    return false;
}

bool CrmModel::namesForeignObject(const QString& path, const RecordedRequest& request,
                                  const QString& phone) const
{
    const QJsonObject param = paramOf(request);
    // Read through QVariant so that an ID sent as a number is compared as text, like the stored
    // ones.
    const QString id = param.value(QStringLiteral("ID")).toVariant().toString();
    const QString company = companyOf(phone);
    // What one object's screens read and change: its head, form, team,
    // contacts, deals, portrait and timeline pages, a deal's moves and
    // payments. Their paths, each with its kind and operation, are made
    // once: every request is looked up among them.
    static const QHash<QString, std::pair<int, QString>> objectPaths = [] {
        // Three kinds times sixteen operations make 48 insertions, done once at the first call. An
        // operation added for an object's screen must be named here too, or its path skips this
        // check.
        QHash<QString, std::pair<int, QString>> paths;
        for (int kind : {Customers, Deals, Contacts})
            for (const char* operation :
                 {"summary", "get", "getRelUsers", "deleteRelUser", "modifyOwner", "modifyRelUsers", "getContacts",
                  "getOpportunities", "attachContact", "deleteContact", "modifyStage", "suspend", "resume", "disable",
                  "profile", "sign"})
                paths.insert(teamPath(kind, QLatin1String(operation)), {kind, QLatin1String(operation)});
        return paths;
    }();
    // A request without an ID names no object, so it is not refused here.
    if (const auto object = objectPaths.constFind(path); object != objectPaths.cend() && !id.isEmpty()) {
        const auto& [kind, operation] = *object;
        // The ReadPastChart break lets only "get" past the reach check; with it on, the other
        // operations are still refused.
        return outOfReach(kind, id, phone) && !(demoBreak(DemoBreak::ReadPastChart) && operation == QLatin1String("get"));
    }
    // These two paths also serve pages that belong to no single object. Without both an object
    // type and an ID there is nothing to check.
    if (path == QLatin1String(kRecordPagePath) || path == QLatin1String(kDynamicPagePath)) {
        const QString objType = param.value(QStringLiteral("objType")).toVariant().toString();
        if (objType.isEmpty() || id.isEmpty())
            return false;
        // "4" is a deal and "2" a contact; any other type, "1" included, is checked as a customer.
        return outOfReach(objType == QLatin1String("4")   ? Deals
                          : objType == QLatin1String("2") ? Contacts
                                                          : Customers,
                          id, phone);
    }
    // The deal is named by "opportunityID" here, not by "ID", so the table above cannot cover
    // these paths.
    if (path == QLatin1String(kPaymentListPath) || path == QLatin1String(kPaymentStagePath)) {
        const QString dealId = param.value(QStringLiteral("opportunityID")).toVariant().toString();
        return !dealId.isEmpty() && outOfReach(Deals, dealId, phone);
    }
    // A payment belongs to the company of its deal, and it must also be visible to the user. An ID
    // that matches no payment is left for the handler to answer.
    if (path == QLatin1String(kPaymentGetPath)) {
        for (const Payment& payment : payments_)
            if (payment.id == id)
                return paymentCompany(payment) != company || !paymentVisibleTo(payment, phone);
        return false;
    }
    // For an unknown ID the company is "" and no holder is found, so the request is refused only
    // when the user's own company is not "".
    if (path == QLatin1String(kTraceDeletePath))
        return fieldwork_.companyOfTrace(id) != company || !traceHolderReachedBy(id, phone);
    // Without `user` no other person is named, so nothing is refused.
    if (path == QLatin1String(kTracePath)) {
        const QString user = param.value(QStringLiteral("user")).toVariant().toString();
        return !user.isEmpty() && !personReachedBy(user, phone);
    }
    // A record, its likes and comments, and its deletion.
    for (const char* recordPath :
         {kRecordGetPath, kRecordLikePath, kRecordCommentPath, kRecordDeletePath})
        if (path == QLatin1String(recordPath) && !id.isEmpty())
            if (const std::optional<QJsonObject> record = findRecord(id))
                return records_.companyOfRecord(id) != company ||
                       (rightsFromChart_ && !recordVisibleTo(*record, phone));
    return false;
}

bool CrmModel::personReachedBy(const QString& person, const QString& phone) const
{
    // Without rights from the chart, the company check is the only limit on whose data is read.
    if (!rightsFromChart_)
        return true;
    // A person is named by a member ID or, for a signed-in account, a phone.
    const QString member = platform_.hasUser(person) ? memberOf(person) : person;
    // Both sides are member IDs by now; comparing a phone with the subordinates' IDs would never
    // match. The user is tested separately from the subordinates.
    return member == memberOf(phone) || subordinatesOf(phone).contains(member);
}

bool CrmModel::traceHolderReachedBy(const QString& traceId, const QString& phone) const
{
    const std::optional<QString> holder = fieldwork_.holderOf(traceId);
    // No holder counts as reached, which leaves an unknown check-in to the company test in
    // namesForeignObject() and to the handler.
    return !holder || personReachedBy(*holder, phone);
}

// Builds replies in the same shape as the normal ones, with the user as the only colleague. For
// other paths it gives nothing, and route() goes on.
std::optional<CrmModel::Reply> CrmModel::ownCompanyReply(const QString& path,
                                                         const RecordedRequest& request,
                                                         const QString& phone) const
{
    if (path == QLatin1String(kHomeSummaryPath)) {
        QStringList notices;
        for (int count : unreadNotices(phone))
            notices.append(QString::number(count));
        // No target is set for a company just made: what its user was paid counts against none.
        const Period none{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0笔"), QStringLiteral("0%")};
        // Passing the same empty period three times still numbers them "1" to "3", which gives
        // withPaidFigures() a period to fill for month, quarter and year. `isMaster` is sent as a
        // number here, unlike in the list counts, where it is text.
        QJsonObject summary = homeSummaryJson({none, none, none}, notices, isMaster(phone) ? 1 : 0);
        // What was paid there, on the deals made there.
        summary.insert(
            QStringLiteral("opportunitySummary"),
            withPaidFigures(summary.value(QStringLiteral("opportunitySummary")).toArray(),
                            QString(), phone));
        // Its feed: what was written and done there.
        const QJsonObject param = paramOf(request);
        // A `type` without a feed gives no page at all, which is turned into an empty list here.
        const QJsonArray first =
            homeFeedFirstPage(param.value(QStringLiteral("type")).toString(), phone,
                              param.value(QStringLiteral("sub")).toObject())
                .value_or(QJsonArray());
        // Replaces the empty records from homeSummaryJson(). "count" is the number of rows on this
        // page, not of the whole feed.
        summary.insert(QStringLiteral("records"),
                       QJsonObject{{QStringLiteral("count"), QString::number(first.size())},
                                   {QStringLiteral("timestamp"), QStringLiteral("own")},
                                   {QStringLiteral("list"), first}});
        return ok(summary);
    }
    // hasUser() is asked before user(), and every field below falls back to "" when the account is
    // unknown. The mobile number falls back to the sign-in phone when none is set.
    const AccountPlatformModel::User* user = platform_.hasUser(phone) ? &platform_.user(phone) : nullptr;
    // Without a department there: those of the company served are not its.
    const QJsonObject self{{QStringLiteral("ID"), user ? user->muid : QString()},
                           {QStringLiteral("Name"), user ? user->name : QString()},
                           {QStringLiteral("Avatar"), user ? user->avatar : QString()},
                           {QStringLiteral("Mobile"), user ? (user->mobile.isEmpty() ? user->phone : user->mobile) : QString()},
                           {QStringLiteral("Dept"), QString()},
                           {QStringLiteral("IsMaster"), isMaster(phone) ? 1 : 0}};
    // Carries the same list version as the chart, although the list holds only the user.
    if (path == QLatin1String(kColleaguesPath))
        return ok(QJsonObject{{QStringLiteral("list"), QJsonArray{self}}, {QStringLiteral("version"), org_.colleagueListVersion()}});
    if (path == QLatin1String(kUsersAndSubDeptsPath) || path == QLatin1String(kSubUsersAndDeptsPath))
        return ok(QJsonObject{{QStringLiteral("depts"), QJsonArray()}, {QStringLiteral("users"), QJsonArray{self}}});
    // Sibling departments come without people, so even the user is left out here.
    if (path == QLatin1String(kSiblingDeptsPath))
        return ok(QJsonObject{{QStringLiteral("depts"), QJsonArray()}, {QStringLiteral("users"), QJsonArray()}});
    return std::nullopt;
}

QString CrmModel::userOf(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    // A pending token is treated like an unknown one. The empty phone returned here is what makes
    // route() answer InvalidToken.
    if (token.isEmpty() || !platform_.isTokenActive(token) || platform_.isTokenPending(token))
        return QString();
    return platform_.phoneOfToken(token);
}


void CrmModel::failNext(const QString& path, int code, const QString& description)
{
    // Appends to the path's queue, creating it if needed, so repeated calls add up instead of
    // replacing one another.
    failures_[path].append({code, description});
}

QString CrmModel::countPath(int objType)
{
    switch (objType) {
    case Customers:
        return QString::fromLatin1(kCustomerCountPath);
    case Deals:
        return QString::fromLatin1(kDealCountPath);
    case Contacts:
        return QString::fromLatin1(kContactCountPath);
    default:
        // An unknown kind gives a null path; install() passes only the three kinds above.
        return QString();
    }
}

CrmModel::Reply CrmModel::listCountsReply(int objType, const QString& phone) const
{
    const ListCounts counts = countedListCounts(objType, phone);
    const bool master = isMaster(phone);
    QJsonObject data;
    // Tests for null, not for empty: a count never set is left out, while a count of "" would
    // still be sent.
    const auto put = [&data](const char* key, const QString& value) {
        if (!value.isNull())
            data.insert(QLatin1String(key), value);
    };
    put("all", counts.all);
    put("own", counts.own);
    put("rel", counts.rel);
    put("sub", counts.sub);
    // Counting by department is a manager's right.
    if (master)
        put("dept", counts.dept);
    // Sent to everyone, as "1" or "0" in text, so a client can tell a non-manager from a manager
    // whose "dept" count was left null.
    data.insert(QStringLiteral("isMaster"), master ? QStringLiteral("1") : QStringLiteral("0"));
    return ok(data);
}

// Code 0 with an empty description marks success; refusals build their envelope directly with
// their own code and text.
CrmModel::Reply CrmModel::ok(const QJsonValue& data) { return ServiceHost::crmEnvelope(0, QString(), data); }
