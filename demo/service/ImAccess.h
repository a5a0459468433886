#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QMap>
#include <QSet>
#include <QString>

class AccountPlatformModel;
class ImDirectory;
class RecordedRequest;
struct ImHooks;

// Who may ask the messenger what. A request names its account by a token
// the model knows (setMember, ImHooks::memberOfToken); with the account
// platform (link) a token is the member of the platform's session it names,
// and a request must name a company of the asker's. A discussion is read,
// renamed, joined, left and written to by its members only, a team's chat by
// the team's, and a one-to-one message goes to someone of the company. One
// who has just left a discussion herself may still send it the one notice of
// her own leaving. Main thread, with the messenger's model.
class ImAccess final {
public:
    ImAccess(const ImHooks& hooks, const ImDirectory& directory)
        : hooks_(hooks), directory_(directory)
    {
    }

    // The account platform whose sessions and companies the messenger knows
    // (none until linked).
    void link(AccountPlatformModel& platform) { platform_ = &platform; }
    AccountPlatformModel* platform() const { return platform_; }

    // The member a token's requests act as ("" token: requests without one);
    // unknown tokens act as memberOfToken's answer (none: refused).
    void setMember(const QString& token, const QString& memberId) { members_[token] = memberId; }
    // The member the request's "access_token" names ("" for nobody).
    QString requester(const RecordedRequest& request) const;
    // The token of the member's last session ("" for none).
    QString sessionOfMember(const QString& member) const;
    // Whether the request's company ("qz_id", or "qzid") is one of the
    // asker's (with the account platform; a request naming none passes).
    bool inAskersCompany(const RecordedRequest& request) const;

    // Whether `member` may read and write the conversation of kind `ftype`
    // ("0", "1", "2") and id `fid` (a discussion's or a
    // team's members; a one-to-one chat of company `qzId` with a colleague of it).
    bool mayUse(qint64 ftype, const QString& fid, const QString& member,
                const QString& qzId = {}) const;
    // The refusal of a request of one who is not a member of the discussion.
    static ServiceReply notMember();

    // She left discussion `groupId` herself: she may tell the others, once.
    void allowExitNotice(const QString& groupId, const QString& member)
    {
        exitsToAnnounce_.insert(exitKey(groupId, member));
    }
    // She is a member again: nothing is left to tell.
    void dropExitNotice(const QString& groupId, const QString& member)
    {
        exitsToAnnounce_.remove(exitKey(groupId, member));
    }
    // Whether she has left `groupId` and not yet sent the notice of it.
    bool owesExitNotice(const QString& groupId, const QString& member) const
    {
        return exitsToAnnounce_.contains(exitKey(groupId, member));
    }
    // Whether the sent message is `member`'s notice of her own leaving:
    // a system message (mtype 255) of action "tlz_exitMember" naming her.
    static bool isExitNoticeOf(const RecordedRequest& request, const QString& member);

private:
    static QString exitKey(const QString& groupId, const QString& member)
    {
        return groupId + u'|' + member;
    }

    ImPartRef<const ImHooks> hooks_;
    ImPartRef<const ImDirectory> directory_;
    AccountPlatformModel* platform_ = nullptr;
    QMap<QString, QString> members_;
    // group id|member: she left the discussion herself and has not yet sent
    // the notice of it.
    QSet<QString> exitsToAnnounce_;
};
