/*
 * Scripts the profile side of a back end: records, relations, title lists and avatar uploads,
 * answered from account platform data overlaid with what was set on the model. Requests arrive
 * through handlers that install() registers, and the CRM ones pass one shared gate that turns the
 * token into a phone, applies a planned failure and adds the reply delay. The phone then decides
 * what the requester may read, through hiddenFrom() and shownUser(). Saves and uploads both go
 * through setUser(), so the next read shows them. Rules, delays and failures are looked up at
 * request time and may change after install().
 */
#include "CrmModelProfile.h"

#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace {

// A missing field and an empty one both come back as an empty string, so the caller tests
// isEmpty() alone.
QString formField(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// Success is code 0 with an empty message; refusals pass their own code and text to crmEnvelope().
ServiceHost::Reply crmOk(const QJsonValue& data) { return ServiceHost::crmEnvelope(0, QString(), data); }

} // namespace

CrmProfileModel::CrmProfileModel(AccountPlatformModel& platform) : platform_(platform) {}

void CrmProfileModel::answerByDefault(ServiceHost& backend)
{
    // The handler captures nothing and checks no token: it echoes the asked ID, so it works
    // without any model instance.
    backend.onPost(QString::fromLatin1(kSummaryPath), [](const RecordedRequest& request) {
        const QString id = CrmModel::paramOf(request).value(QStringLiteral("ID")).toString();
        return crmOk(QJsonObject{{QStringLiteral("obj"), QJsonObject{{QStringLiteral("ID"), id}}},
                                 {QStringLiteral("relation"), 1}});
    });
}

QJsonObject CrmProfileModel::honorGroup(const QString& year, const QJsonArray& titles)
{
    return {{QStringLiteral("year"), year}, {QStringLiteral("list"), titles}};
}

// The year is cut from the front of the term: "2024-05" gives "2024", and a term shorter than four
// characters is taken whole. honorReply() groups by this field, so a term has to start with its
// year.
QJsonObject CrmProfileModel::honor(const QString& timeType, const QString& honor, const QString& term,
                                   const QString& dept)
{
    return {{QStringLiteral("TimeType"), timeType}, {QStringLiteral("Honor"), honor},
            {QStringLiteral("HonorTerm"), term},     {QStringLiteral("Year"), term.left(4)},
            {QStringLiteral("Dept"), dept}};
}

// Merges by top-level key: fields absent from the record keep their stored value, while a nested
// object is replaced whole. With {Name, Dept} stored, setting {ID, Dept} changes the department
// and leaves the name.
void CrmProfileModel::setUser(const QJsonObject& record)
{
    const QString id = record.value(QStringLiteral("ID")).toString();
    QJsonObject stored = users_.value(id);
    for (auto it = record.begin(); it != record.end(); ++it)
        stored.insert(it.key(), it.value());
    users_.insert(id, stored);
}

// Asks hasUser() first, so a phone the platform does not know gives an empty ID instead of a
// lookup.
QString CrmProfileModel::muidOf(const QString& phone) const
{
    return platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
}

// Builds the record in two layers: the platform account's fields first, then the fields stored
// through setUser(). An empty object means that neither source knows the ID, and callers test for
// exactly that.
QJsonObject CrmProfileModel::user(const QString& id) const
{
    QJsonObject record;
    // The platform is asked by phone, so the muid is found by walking the phones; an empty result
    // means the ID belongs to no platform account.
    const QString own = [&] {
        for (const QString& phone : platform_.phones())
            if (platform_.user(phone).muid == id)
                return phone;
        return QString();
    }();
    if (!own.isEmpty()) {
        const AccountPlatformModel::User& u = platform_.user(own);
        // Mobile falls back to the account's phone when no separate mobile is set.
        record = QJsonObject{{QStringLiteral("ID"), u.muid},
                             {QStringLiteral("Name"), u.name},
                             {QStringLiteral("Mobile"), u.mobile.isEmpty() ? u.phone : u.mobile},
                             {QStringLiteral("Gender"), u.gender},
                             {QStringLiteral("Signature"), u.signature},
                             {QStringLiteral("Avatar"), u.avatar},
                             {QStringLiteral("Title"), u.title},
                             {QStringLiteral("Dept"), u.dept}};
    } else if (!users_.contains(id)) {
        return {};
    }
    const QJsonObject stored = users_.value(id);
    // Stored fields go in last so that they win: an Avatar set by an upload replaces the
    // platform's avatar here. For an account with nothing stored the loop does nothing.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// `phone` is the reader, `id` the profile read. The record from user() is adjusted in a local
// copy, so nothing here changes what is stored.
QJsonObject CrmProfileModel::shownUser(const QString& id, const QString& phone) const
{
    QJsonObject record = user(id);
    // Titles are won in the company served: none shows in another.
    const bool elsewhere = inCompany_ && !inCompany_(phone);
    // Three cases for Honor: a reader outside the company sees none, with an honour rule it is
    // rebuilt from the rule, and without a rule the stored value stays as it is.
    if (!record.isEmpty() && elsewhere)
        record.remove(QStringLiteral("Honor"));
    else if (!record.isEmpty() && honourRule_) {
        // An empty list is fine here: at(0) then yields an undefined value, toObject() makes it an
        // empty object, and the stale Honor is removed below.
        const QJsonObject newest = honourRule_(id, QStringLiteral("1")).at(0).toObject();
        if (newest.isEmpty())
            record.remove(QStringLiteral("Honor"));
        else
            record.insert(QStringLiteral("Honor"), QJsonObject{{QStringLiteral("TimeType"), newest.value(QStringLiteral("TimeType"))},
                                                               {QStringLiteral("Honor"), newest.value(QStringLiteral("Honor"))},
                                                               {QStringLiteral("HonorTerm"), newest.value(QStringLiteral("HonorTerm"))}});
    }
    // Past this point the reader is looking at their own record from outside the served company;
    // every other case is already complete.
    if (record.isEmpty() || id != muidOf(phone) || !inCompany_ || inCompany_(phone))
        return record;
    const QString qzId = platform_.currentCompany(phone);
    record.insert(QStringLiteral("Company"), platform_.hasCompany(qzId) ? platform_.company(qzId).name : QString());
    // Department and title are blanked rather than removed, so the keys stay in the answer and
    // values stored for the served company do not show.
    record.insert(QStringLiteral("Dept"), QString());
    record.insert(QStringLiteral("Title"), QString());
    return record;
}

// An empty result stands for "not signed in" and makes the CRM gate answer InvalidToken. A token
// still pending counts as not signed in, even when it is active.
QString CrmProfileModel::phoneOfCrm(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    if (token.isEmpty() || !platform_.isTokenActive(token) || platform_.isTokenPending(token))
        return QString();
    return platform_.phoneOfToken(token);
}

// Uses up one planned failure per call: after failNext() twice, two calls return true and the
// third false. find() is used so that asking about a path adds no entry for it.
bool CrmProfileModel::takeFailure(const QString& path)
{
    auto found = failures_.find(path);
    if (found == failures_.end() || *found <= 0)
        return false;
    --*found;
    return true;
}

// The key joins ID and type, so "42" and "1" become "42|1"; honorReply() has to build it the same
// way. Setting the same pair again replaces the earlier groups.
void CrmProfileModel::setHonors(const QString& id, const QString& type, const QJsonArray& groups)
{
    honors_.insert(id + QLatin1Char('|') + type, groups);
}

void CrmProfileModel::install(ServiceHost& backend)
{
    // summaryReply() compares card addresses with this root, so it is taken before any route is
    // registered.
    root_ = backend.httpRoot();
    // Wraps a handler in the checks the CRM paths share. The handler gets a non-empty phone and
    // need not look at the token or the delay itself.
    const auto crmRoute = [this, &backend](const char* rawPath, auto handler) {
        const QString path = QString::fromLatin1(rawPath);
        backend.onPost(path, [this, path, handler](const RecordedRequest& request) {
            // Read for each request, so a delay set after install() still counts; a path without
            // one gives 0.
            const int delay = delays_.value(path);
            const QString phone = phoneOfCrm(request);
            if (phone.isEmpty())
                return ServiceHost::crmEnvelope(CrmModel::InvalidToken, QStringLiteral("登录已失效，请重新登录"))
                    .withDelay(delay);
            // Comes after the token check, so a request with a bad token does not use up the
            // planned failure.
            if (takeFailure(path))
                return ServiceHost::crmEnvelope(kRefused, QStringLiteral("操作失败")).withDelay(delay);
            return handler(request, phone).withDelay(delay);
        });
    };
    crmRoute(kSummaryPath, [this](const RecordedRequest& r, const QString& phone) { return summaryReply(r, phone); });
    crmRoute(kGetPath, [this](const RecordedRequest& r, const QString& phone) { return getReply(r, phone); });
    crmRoute(kSavePath, [this](const RecordedRequest& r, const QString& phone) { return saveReply(r, phone); });
    crmRoute(kHonorListPath, [this](const RecordedRequest& r, const QString& phone) { return honorReply(r, phone); });
    const QString avatarPath = QString::fromLatin1(kAvatarPath);
    // Registered outside crmRoute because the upload carries its token in the form and is answered
    // in the IM envelope. The backend is passed along since each accepted upload adds routes to
    // it.
    backend.onPost(avatarPath, [this, &backend, avatarPath](const RecordedRequest& request) {
        return avatarReply(backend, request).withDelay(delays_.value(avatarPath));
    });
}

// Without a company rule nothing is hidden.
bool CrmProfileModel::hiddenFrom(const QString& id, const QString& phone) const
{
    // From another company than the one served an account reads its own profile alone.
    return inCompany_ && !inCompany_(phone) && id != muidOf(phone);
}

// Unlike getReply(), an unknown ID is not refused: the answer carries an object holding just that
// ID, along with a relation.
CrmProfileModel::Reply CrmProfileModel::summaryReply(const RecordedRequest& request,
                                                     const QString& phone) const
{
    const QString id = CrmModel::paramOf(request).value(QStringLiteral("ID")).toString();
    if (hiddenFrom(id, phone))
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("您没有权限"));
    QJsonObject obj = shownUser(id, phone);
    if (obj.isEmpty())
        obj = QJsonObject{{QStringLiteral("ID"), id}};
    // The first match decides: own profile, then the rule, then the stored relation, then 2. Once
    // a rule is set, relations_ is not consulted.
    const int relation = id == muidOf(phone) ? 1 : relationRule_ ? relationRule_(phone, id) : relations_.value(id, 2);
    // The card check below includes the slash after the root: without it a root ending in port 80
    // would also match an address on port 8080. Cards hosted elsewhere are passed on unchanged,
    // without the session.
    QJsonObject summary{{QStringLiteral("obj"), obj}, {QStringLiteral("relation"), relation},
                        {QStringLiteral("noticeCount"), 0}};
    // A card of this service is served to the session it is handed to alone.
    if (webCards_.contains(id))
        summary.insert(
            QStringLiteral("wmpUrl"),
            webCards_.value(id).startsWith(root_ + QLatin1Char('/'))
                ? AccountPlatformModel::withSession(
                      webCards_.value(id), request.queryValue(QStringLiteral("access_token")))
                : webCards_.value(id));
    return crmOk(summary);
}

CrmProfileModel::Reply CrmProfileModel::getReply(const RecordedRequest& request, const QString& phone) const
{
    const QString id = CrmModel::paramOf(request).value(QStringLiteral("ID")).toString();
    if (hiddenFrom(id, phone))
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("您没有权限"));
    const QJsonObject record = shownUser(id, phone);
    if (record.isEmpty())
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("用户不存在"));
    return crmOk(record);
}

CrmProfileModel::Reply CrmProfileModel::saveReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject data = CrmModel::paramOf(request).value(QStringLiteral("data")).toObject();
    const QString id = muidOf(phone);
    if (data.isEmpty() || id.isEmpty())
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("没有要保存的内容"));
    // The ID is forced onto a copy of the data, so the write lands on the requester's own record
    // whatever "ID" the client sent.
    QJsonObject change = data;
    change.insert(QStringLiteral("ID"), id);
    setUser(change);
    // The account's name is one: what is written from now on (comments,
    // likes, the messenger's profile) carries the new one.
    if (const QString name = data.value(QStringLiteral("Name")).toString(); !name.isEmpty())
        platform_.user(phone).name = name;
    return crmOk(user(id));
}

CrmProfileModel::Reply CrmProfileModel::honorReply(const RecordedRequest& request, const QString& phone) const
{
    const QJsonObject param = CrmModel::paramOf(request);
    QString id = param.value(QStringLiteral("user")).toString();
    // Has to happen before hiddenFrom(): an empty ID would not match the requester's own and would
    // be refused from another company.
    if (id.isEmpty())
        id = muidOf(phone);
    const QString type = param.value(QStringLiteral("type")).toString();
    if (hiddenFrom(id, phone))
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("您没有权限"));
    // Titles are the company's: another company has none of them.
    if (inCompany_ && !inCompany_(phone))
        return crmOk(QJsonObject{{QStringLiteral("list"), QJsonArray()}});
    // Without a rule the groups go out just as setHonors() stored them, neither regrouped nor
    // sorted.
    if (!honourRule_)
        return crmOk(QJsonObject{{QStringLiteral("list"), honors_.value(id + QLatin1Char('|') + type)}});
    // Grouped by year, newest first, in the order the rule gives them.
    QStringList years;
    QHash<QString, QJsonArray> byYear;
    // Titles from 2024, 2023 and 2024 make two groups, the 2024 one holding two titles in the
    // rule's order.
    for (const QJsonValue& title : honourRule_(id, type)) {
        const QString year = title.toObject().value(QStringLiteral("Year")).toString();
        if (!years.contains(year))
            years.append(year);
        byYear[year].append(title);
    }
    // Compares text, which matches numeric order for four-digit years; titles without a year come
    // last.
    std::sort(years.begin(), years.end(), std::greater<>());
    QJsonArray groups;
    for (const QString& year : std::as_const(years))
        groups.append(honorGroup(year, byYear.value(year)));
    return crmOk(QJsonObject{{QStringLiteral("list"), groups}});
}

CrmProfileModel::Reply CrmProfileModel::avatarReply(ServiceHost& backend, const RecordedRequest& request)
{
    const QString token = formField(request, "access_token");
    QString phone;
    // imTokens_ is keyed by phone, so finding the owner of a token means searching the values.
    for (auto it = imTokens_.constBegin(); it != imTokens_.constEnd(); ++it)
        if (!token.isEmpty() && it.value() == token)
            phone = it.key();
    // The platform's token is accepted only for an account with no messenger token of its own;
    // once setMessengerToken() names one, the platform's token is refused here.
    if (phone.isEmpty() && !token.isEmpty() && platform_.isTokenActive(token) && !imTokens_.contains(platform_.phoneOfToken(token)))
        phone = platform_.phoneOfToken(token);
    if (phone.isEmpty())
        return ServiceHost::imReply(10001, QStringLiteral("登录已失效"));
    if (takeFailure(QString::fromLatin1(kAvatarPath)))
        return ServiceHost::imReply(1, QStringLiteral("上传失败"));
    // Plain form fields such as the token are parts too, so only those with a file name are
    // counted.
    const QList<MultipartPart> files = [&] {
        QList<MultipartPart> found;
        for (const MultipartPart& part : request.multipartParts())
            if (part.hasFileName)
                found.append(part);
        return found;
    }();
    // The count is tested first because first() needs a non-empty list.
    if (files.size() != 1 || files.first().name != QLatin1String("avatar") ||
        files.first().fileName != QLatin1String("attachment0.jpg") || files.first().contentType != "image/jpeg" ||
        files.first().bytes.isEmpty())
        return ServiceHost::imReply(1, QStringLiteral("头像格式不对"));
    // The counter gives each upload a new path, for instance "/avatars/m1-1.jpg" and then
    // "/avatars/m1-2.jpg", so an earlier picture keeps its own address.
    const QString path = QStringLiteral("/avatars/%1-%2.jpg").arg(muidOf(phone)).arg(++uploads_);
    // At every size the client asks a picture for (a chat's sender, a member's tile).
    for (const char* size : {"", ".thumb.jpg", ".middle.jpg", ".big.jpg"})
        backend.on("GET", path + QLatin1String(size), ServiceHost::textReply(files.first().bytes, "image/jpeg"));
    const QString address = backend.httpRoot() + path;
    // Only Avatar is merged in, and user() lets it override the platform's avatar from the next
    // read on.
    setUser(QJsonObject{{QStringLiteral("ID"), muidOf(phone)}, {QStringLiteral("Avatar"), address}});
    return ServiceHost::imReply(0, QStringLiteral("修改头像成功"), QJsonObject{{QStringLiteral("avatar"), address}});
}
