/*
 * Answers the requests that list notices and mark them all read, keeping notices and read marks in
 * memory. Both handlers sit behind one gate in install(), which checks the token, spends a planned
 * refusal and adds the delay. They work from noticesOf(), which joins kept and derived notices for
 * one member and lays that member's marks from readBy_ over copies, so reading does not alter a
 * kept notice. A listing has to take its page before markListed() runs and count the unread after
 * it. The last function belongs to CrmModel and pages a user's own records or dynamics.
 */
#include "CrmModelNotices.h"

#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <algorithm>

namespace {

ServiceHost::Reply crmOk(const QJsonValue& data)
{
    return ServiceHost::crmEnvelope(0, QString(), data);
}

// Takes a number sent either as JSON number or as text. Text that is no number gives 0, which
// listReply() raises to 1 for a page or row count.
int integerOf(const QJsonValue& value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

} // namespace

CrmNoticeModel::CrmNoticeModel(AccountPlatformModel& platform) : platform_(platform) {}

// The time is made from the ID: 30 gives day 1 + 30 % 28 = 3, so "2016-03-03 09:30", and the
// object ID "1030". Days start again at 1 with ID 28, so a higher ID does not imply a later time.
QJsonObject CrmNoticeModel::notice(int id, const QString& box, const QString& objType,
                                   const QString& content, int isRead, const QString& noticeType,
                                   int ico)
{
    return {{QStringLiteral("ID"), id},
            {QStringLiteral("Box"), box},
            {QStringLiteral("ObjType"), objType},
            {QStringLiteral("ObjID"), QString::number(1000 + id)},
            {QStringLiteral("Content"), content},
            {QStringLiteral("IsRead"), isRead},
            {QStringLiteral("NoticeType"), noticeType},
            {QStringLiteral("Ico"), ico},
            {QStringLiteral("Time"),
             QStringLiteral("2016-03-%1 09:30").arg(1 + id % 28, 2, 10, QLatin1Char('0'))}};
}

void CrmNoticeModel::addNotice(const QJsonObject& notice)
{
    notices_.append(notice);
}

// With no notices kept the answer is 1. Derived notices are not looked at, so their IDs do not
// move this number.
int CrmNoticeModel::nextId() const
{
    int last = 0;
    for (const QJsonObject& n : notices_)
        last = qMax(last, integerOf(n.value(QStringLiteral("ID"))));
    return last + 1;
}

void CrmNoticeModel::addNotices(const QString& box, int count, int firstId, const QString& objType)
{
    for (int i = 0; i < count; ++i)
        addNotice(notice(firstId + i, box, objType, QStringLiteral("通知%1").arg(firstId + i)));
}

// An empty answer means the request has no usable token: it is absent, not active or still
// pending.
QString CrmNoticeModel::phoneOfCrm(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    if (token.isEmpty() || !platform_.isTokenActive(token) || platform_.isTokenPending(token))
        return QString();
    return platform_.phoneOfToken(token);
}

void CrmNoticeModel::install(ServiceHost& backend)
{
    // Delays and refusals are looked up when a request comes, not here, so setReplyDelay() and
    // failNext() also work after install().
    const auto route = [this, &backend](const char* rawPath, auto handler) {
        const QString path = QString::fromLatin1(rawPath);
        backend.onPost(path, [this, path, handler](const RecordedRequest& request) {
            const int delay = delays_.value(path);
            // Comes before the planned refusals, so a request with a bad token does not use one
            // up.
            if (phoneOfCrm(request).isEmpty())
                return ServiceHost::crmEnvelope(CrmModel::InvalidToken,
                                                QStringLiteral("登录已失效，请重新登录"))
                    .withDelay(delay);
            // Each failNext() call pays for one refusal: after two calls the next two requests
            // with a valid token are refused and the third is handled.
            auto failure = failures_.find(path);
            if (failure != failures_.end() && *failure > 0) {
                --*failure;
                return ServiceHost::crmEnvelope(kRefused, QStringLiteral("操作失败"))
                    .withDelay(delay);
            }
            return handler(request).withDelay(delay);
        });
    };
    route(kListPath, [this](const RecordedRequest& r) { return listReply(r); });
    route(kReadAllPath, [this](const RecordedRequest& r) { return readAllReply(r); });
}

CrmNoticeModel::Reply CrmNoticeModel::listReply(const RecordedRequest& request)
{
    const QJsonObject param = CrmModel::paramOf(request);
    const QString box = param.value(QStringLiteral("box")).toString();
    const int page = qMax(1, integerOf(param.value(QStringLiteral("page"))));
    const int rows = qMax(1, integerOf(param.value(QStringLiteral("rowsPerPage"))));
    QString timestamp = param.value(QStringLiteral("timestamp")).toString();
    // An empty timestamp starts a new listing: the first gets "1458000001", the second
    // "1458000002". A timestamp that was sent goes back unchanged.
    if (timestamp.isEmpty())
        timestamp = QStringLiteral("14580000%1").arg(++listings_, 2, 10, QLatin1Char('0'));
    const QString phone = phoneOfCrm(request);
    // A notice the user was shown is read from then on: this page shows each
    // as it was (its unread mark), and the counts of this same reply, like
    // every later listing, of this box or after another box was opened,
    // already count it read, so the box's tile is right at once. (The
    // client marks a tapped notice read on its own row only.)
    QJsonArray list;
    const QString member = memberOf(phone);
    // A user outside the company still gets a normal reply, with an empty list, and no read marks
    // are made.
    if (!outsideCompany(phone)) {
        // The rows are copied before markListed() below; the other way round every row would
        // already show as read.
        for (const QJsonObject& shown : pageOf(member, box, page, rows, request.time()))
            list.append(shown);
        // Uses the same request time as the page above, so the same derived notices are due in
        // both. The callback is skipped when the listing made nothing newly read.
        if (!markListed(member, box, page, rows, request.time()).isEmpty() && onShown_)
            onShown_(member, box, page, rows, request.time());
    }
    QJsonArray unread = unread_;
    // A list given through setUnread() replaces the counting altogether.
    if (!hasUnread_)
        for (int count : unreadCounts(phone))
            unread.append(count);
    return crmOk(QJsonObject{{QStringLiteral("count"), list.size()},
                             {QStringLiteral("timestamp"), timestamp},
                             {QStringLiteral("box"), box},
                             {QStringLiteral("unread"), unread},
                             {QStringLiteral("list"), list}});
}

QList<QJsonObject> CrmNoticeModel::pageOf(const QString& member, const QString& box, int page,
                                          int rows, const QDateTime& now) const
{
    const QList<QJsonObject> mine = noticesOf(member, now);
    QList<QJsonObject> ofBox;
    for (auto it = mine.crbegin(); it != mine.crend(); ++it)
        if (it->value(QStringLiteral("Box")).toString() == box)
            ofBox.append(*it);
    // Page 2 of 20 rows starts at 20. A page past the end is empty, and widening before the
    // multiplication keeps a large page number from overflowing int.
    return ofBox.mid(qsizetype(page - 1) * rows, rows);
}

// Clamps page and rows itself because a kept listing can be applied without passing through
// listReply(). Only IDs without a mark so far are returned, so applying the same listing again
// answers none for notices already marked.
QStringList CrmNoticeModel::markListed(const QString& member, const QString& box, int page,
                                       int rows, const QDateTime& at)
{
    QStringList newlyRead;
    QSet<QString>& read = readBy_[member];
    for (const QJsonObject& shown : pageOf(member, box, qMax(1, page), qMax(1, rows), at)) {
        // Going through a variant gives the same key for an ID stored as the number 7 and as the
        // text "7"; the lookup in noticesOf() does likewise.
        const QString id = shown.value(QStringLiteral("ID")).toVariant().toString();
        if (!read.contains(id))
            newlyRead.append(id);
        read.insert(id);
    }
    return newlyRead;
}

// An unknown phone gives an empty ID, for which noticesOf() leaves only the notices addressed to
// everyone.
QString CrmNoticeModel::memberOf(const QString& phone) const
{
    return platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
}

QList<QJsonObject> CrmNoticeModel::noticesOf(const QString& member, const QDateTime& now) const
{
    const QSet<QString> read = readBy_.value(member);
    QList<QJsonObject> all = notices_;
    if (derived_ && !member.isEmpty()) {
        for (QJsonObject n : derived_(member, now)) {
            // Addresses the derived notice to the member who asked, so it passes the filter below.
            n.insert(QStringLiteral("To"), member);
            all.append(n);
        }
        // Kept notices are kept in the order they came; one due takes its
        // place by its time among them.
        std::stable_sort(all.begin(), all.end(), [](const QJsonObject& a, const QJsonObject& b) {
            // Comparing text is enough, as times written year first with padded fields sort in
            // time order. On equal times the stable sort leaves kept notices ahead of derived
            // ones.
            return a.value(QStringLiteral("Time")).toString() <
                   b.value(QStringLiteral("Time")).toString();
        });
    }
    QList<QJsonObject> mine;
    for (QJsonObject n : all) {
        // Taking "To" out, rather than reading it, keeps the address from reaching the reply.
        const QString to = n.take(QStringLiteral("To")).toVariant().toString();
        if (!to.isEmpty() && to != member)
            continue;
        // Only ever sets the mark: a notice kept with "IsRead" 1 is read for everyone, with or
        // without an entry in readBy_.
        if (read.contains(n.value(QStringLiteral("ID")).toVariant().toString()))
            n.insert(QStringLiteral("IsRead"), 1);
        mine.append(n);
    }
    return mine;
}

QList<int> CrmNoticeModel::unreadCounts(const QString& phone) const
{
    QList<int> counts{0, 0, 0, 0};
    if (outsideCompany(phone))
        return counts;
    for (const QJsonObject& n : noticesOf(memberOf(phone), ServiceHost::now())) {
        const int b = integerOf(n.value(QStringLiteral("Box")));
        // The range check guards the index: box 1 goes to place 0 and box 4 to place 3, while
        // other boxes are not counted.
        if (b >= 1 && b <= 4 && integerOf(n.value(QStringLiteral("IsRead"))) == 0)
            ++counts[b - 1];
    }
    return counts;
}

CrmNoticeModel::Reply CrmNoticeModel::readAllReply(const RecordedRequest& request)
{
    if (CrmModel::paramOf(request).value(QStringLiteral("timestamp")).toString().isEmpty())
        return ServiceHost::crmEnvelope(kRefused, QStringLiteral("缺少时间戳"));
    if (outsideCompany(phoneOfCrm(request)))
        return crmOk(QJsonObject{});
    QSet<QString>& read = readBy_[memberOf(phoneOfCrm(request))];
    // Covers all boxes, and derived notices due at the request's time. One that falls due later
    // has an ID without a mark, so it arrives unread.
    for (const QJsonObject& n : noticesOf(memberOf(phoneOfCrm(request)), request.time()))
        read.insert(n.value(QStringLiteral("ID")).toVariant().toString());
    // A fixed unread list does not follow the read marks, so it is set to zero here or later
    // listings would repeat the old counts.
    if (hasUnread_) {
        unread_ = QJsonArray{0, 0, 0, 0};
    }
    return crmOk(QJsonObject{});
}

// --- A user's own feed, on the CRM model's record and dynamics pages. ------------------

ServiceHost::Reply CrmModel::personalPageReply(bool dynamics, const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    QString user = param.value(QStringLiteral("user")).toString();
    if (user.isEmpty()) {
        const QString token = request.queryValue(QStringLiteral("access_token"));
        const QString phone = platform_.phoneOfToken(token);
        user = platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
    }
    const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
    const int rows = qMax(1, param.value(QStringLiteral("rowsPerPage")).toString().toInt());
    qsizetype first = qsizetype(page - 1) * rows; // where the page starts in `items`
    QList<QJsonObject> items;
    // The two feeds page differently: dynamics rows come already cut to the page, so `first` goes
    // back to 0 or the offset would apply twice. Records are all gathered and cut below.
    if (dynamics) {
        // Only the page's rows are made.
        for (const QJsonValue& value : personActRows(user, companyOf(userOf(request)), userOf(request), first, rows))
            items.append(value.toObject());
        first = 0;
    } else {
        // A colleague's records are those the asker may see.
        for (const QJsonObject& record : recordsOwnedBy(user))
            if (recordVisibleTo(record, userOf(request)))
                items.append(record);
    }
    QJsonArray list;
    for (qsizetype i = first; i < items.size() && i < first + rows; ++i)
        list.append(items.at(i));
    // Runs after the cut, so only the rows of this page are prepared for the asker.
    if (!dynamics)
        list = recordsShownTo(list, userOf(request));
    QString timestamp = param.value(QStringLiteral("timestamp")).toString();
    if (timestamp.isEmpty())
        timestamp = QStringLiteral("1458000000");
    // The count is that of the rows on this page, not of the whole feed.
    return ok(QJsonObject{{QStringLiteral("list"), list},
                          {QStringLiteral("count"), QString::number(list.size())},
                          {QStringLiteral("timestamp"), timestamp}});
}
