#pragma once

#include "ServiceHost.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class AccountPlatformModel;

// The notices of the CRM service for the ServiceHost: a notice with a "To"
// (a member ID) is that user's, one without it everyone's, and each user
// reads them for themselves:
//
//   "/rest/tarnNotice/getList"  {"page", "rowsPerPage", "box", "timestamp"?} -> {"count": rows of
//                               the page, "timestamp", "box", "unread": the four boxes' unread
//                               counts (as numbers), "list": the page of the box, newest first}.
//                               Page 1 without timestamp starts a new listing (a new timestamp);
//                               a later page answers with the timestamp it was given.
//   "/rest/tarnNotice/readAll"  {"timestamp"}: every notice of the user is read for that user;
//                               refused without a timestamp.
//
// A request without a valid CRM token is refused as the CRM service does.
// Main thread, with the backend; the model outlives the requests.
class CrmNoticeModel final {
public:
    static constexpr const char* kListPath = "/rest/tarnNotice/getList";
    static constexpr const char* kReadAllPath = "/rest/tarnNotice/readAll";
    static constexpr int kRefused = 50000;

    explicit CrmNoticeModel(AccountPlatformModel& platform);

    void install(ServiceHost& backend);

    // A notice {ID, NoticeType, Ico, Content, IsRead, ObjType, Time, ObjID, Box, To?, ...}; added
    // last.
    void addNotice(const QJsonObject& notice);
    // `count` notices of a box, unread, numbered from `firstId`, of an object type.
    void addNotices(const QString& box, int count, int firstId = 1,
                    const QString& objType = QStringLiteral("7"));
    QList<QJsonObject> notices() const { return notices_; }
    // The ID the next notice made takes: one past the largest so far.
    int nextId() const;
    // The unread notices of boxes 1 to 4 of the user of `phone`.
    QList<int> unreadCounts(const QString& phone) const;
    // The unread list replies carry instead of the counted one.
    void setUnread(const QJsonArray& unread)
    {
        unread_ = unread;
        hasUnread_ = true;
    }
    // A listing marks what it shows read for its user (see listReply): `shown`
    // hears of each listing that made a notice read (its user, box, page and
    // rows a page), so that it can be kept; markListed() applies a kept one
    // as the listing did, and answers the notices it made read.
    // `at` is the listing's time, which decides the notices derived then.
    using Shown = std::function<void(const QString& member, const QString& box, int page, int rows,
                                     const QDateTime& at)>;
    void setOnShown(Shown shown) { onShown_ = std::move(shown); }
    QStringList markListed(const QString& member, const QString& box, int page, int rows,
                           const QDateTime& at);
    // Notices worked out when asked, not kept: what falls due by the clock
    // (an expected close, a payment plan). `derived(member, now)` answers
    // them, each with an ID of its own that stays the same for the same
    // thing due, so its read mark is kept as a kept notice's is.
    using Derived = std::function<QList<QJsonObject>(const QString& member, const QDateTime& now)>;
    void setDerived(Derived derived) { derived_ = std::move(derived); }
    // When set, the notices are those of the company the rule holds a user in:
    // a user it leaves out (in another company now) has none to list, count or read.
    void setCompanyRule(std::function<bool(const QString& phone)> inCompany)
    {
        inCompany_ = std::move(inCompany);
    }
    // The next request to `path` is refused.
    void failNext(const QString& path) { failures_[path] += 1; }
    // Replies to `path` come this much later.
    void setReplyDelay(const QString& path, int ms) { delays_.insert(path, ms); }

    static QJsonObject notice(int id, const QString& box, const QString& objType,
                              const QString& content, int isRead = 0,
                              const QString& noticeType = QStringLiteral("1"), int ico = 1);

private:
    using Reply = ServiceHost::Reply;
    QString phoneOfCrm(const RecordedRequest& request) const;
    bool outsideCompany(const QString& phone) const { return inCompany_ && !inCompany_(phone); }
    Reply listReply(const RecordedRequest& request);
    Reply readAllReply(const RecordedRequest& request);
    QString memberOf(const QString& phone) const;
    // The member's notices at `now`, oldest first, each with its "IsRead" for that user and without
    // "To".
    QList<QJsonObject> noticesOf(const QString& member, const QDateTime& now) const;
    // What page `page` of `box` shows the member at `now`, `rows` a page, newest first.
    QList<QJsonObject> pageOf(const QString& member, const QString& box, int page, int rows,
                              const QDateTime& now) const;

    AccountPlatformModel& platform_;
    QList<QJsonObject> notices_;
    QHash<QString, QSet<QString>>
        readBy_; // member ID -> IDs of the notices that user has read since
    QJsonArray unread_;
    bool hasUnread_ = false;
    QHash<QString, int> failures_;
    QHash<QString, int> delays_;
    int listings_ = 0;
    Shown onShown_;
    Derived derived_;
    std::function<bool(const QString&)> inCompany_;
};
