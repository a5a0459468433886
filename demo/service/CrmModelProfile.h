#pragma once

#include "ServiceHost.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

class AccountPlatformModel;

// The profile part of the CRM service, and the messenger's avatar upload,
// for the ServiceHost. The users are the account platform's (a CRM user's
// `ID` is the platform user's muid) and the colleagues set here:
//
//   "/rest/tarnUser/summary"       {"obj": the user of "ID", "relation", "wmpUrl"}: relation 1 for the
//                                  requester's own ID, else the rule's (setRelationRule) or the
//                                  one set for the ID (2 unless set)
//   "/rest/tarnUser/get"           the user of "ID" (an unknown ID is refused)
//   "/rest/tarnUser/save"          merges "data" into the requester's own user and answers it
//   "/rest/tarnUser/getHonorList"  {"list": year groups} of "user" ("" the requester) and "type"
//                                  (those set, or the honour rule's grouped by year)
//   IM "user/selfinfo"             one part "avatar" "attachment0.jpg" "image/jpeg" with the
//                                  requester's IM token: the picture is served and becomes the
//                                  user's Avatar; anything else is refused
//
// CRM requests carry the CRM token as the query's "access_token"; the upload
// carries the messenger's token as its form field, and a CRM token there is
// refused. Main thread, with the backend; both models outlive the requests.
class CrmProfileModel final {
public:
    static constexpr const char* kSummaryPath = "/rest/tarnUser/summary";
    static constexpr const char* kGetPath = "/rest/tarnUser/get";
    static constexpr const char* kSavePath = "/rest/tarnUser/save";
    static constexpr const char* kHonorListPath = "/rest/tarnUser/getHonorList";
    static constexpr const char* kAvatarPath = "/rest/user/selfinfo";
    static constexpr int kRefused = 50000;

    explicit CrmProfileModel(AccountPlatformModel& platform);

    void install(ServiceHost& backend);
    // A summary {"obj": {"ID"}, "relation": 1} for anyone: what a signed-in
    // client gets from a back end that scripts no profile.
    static void answerByDefault(ServiceHost& backend);

    // A colleague's (or, with a platform user's muid, the user's own) CRM
    // record; its fields override what the platform gives.
    void setUser(const QJsonObject& record);
    // The stored record of an ID ({} when unknown).
    QJsonObject user(const QString& id) const;
    void setRelation(const QString& id, int relation) { relations_.insert(id, relation); }
    // When set, the relation of every summary but the asker's own comes from
    // this rule (the asker's phone, the ID asked) at each request, in place
    // of those set: the service's, who asks deciding what is answered.
    void setRelationRule(std::function<int(const QString& phone, const QString& id)> rule) { relationRule_ = std::move(rule); }
    // When set, a user the rule leaves out of the company (registered in a
    // company of its own, or switched to another) reads its own record with
    // the company it is in now and no department.
    void setCompanyRule(std::function<bool(const QString& phone)> inCompany) { inCompany_ = std::move(inCompany); }
    void setWebCard(const QString& id, const QString& url) { webCards_.insert(id, url); }
    // The year groups {"year", "list": [{TimeType, Honor, HonorTerm, Year, Dept}]} of a user's
    // titles of a kind ("1" praising, "2" teasing).
    void setHonors(const QString& id, const QString& type, const QJsonArray& groups);
    // When set, a user's titles of a kind come from this rule at each request
    // (honor() records, newest first), in place of those set: grouped by
    // year for the title list, the newest praising one shown as the user's
    // "Honor" (none when there is none).
    void setHonourRule(std::function<QJsonArray(const QString& id, const QString& type)> titles)
    {
        honourRule_ = std::move(titles);
    }
    // The next request to `path` is refused (CRM or IM envelope).
    void failNext(const QString& path) { failures_[path] += 1; }
    // Replies to `path` come this much later.
    void setReplyDelay(const QString& path, int ms) { delays_.insert(path, ms); }
    // The messenger's token the client holds is the platform's token here;
    // a test may name another one the upload must carry.
    void setMessengerToken(const QString& phone, const QString& token) { imTokens_.insert(phone, token); }

    static QJsonObject honorGroup(const QString& year, const QJsonArray& titles);
    static QJsonObject honor(const QString& timeType, const QString& honor, const QString& term, const QString& dept);

private:
    using Reply = ServiceHost::Reply;
    QString phoneOfCrm(const RecordedRequest& request) const;
    QString muidOf(const QString& phone) const;
    // Whether the profile of `id` is kept from the user (setCompanyRule).
    bool hiddenFrom(const QString& id, const QString& phone) const;
    bool takeFailure(const QString& path);
    Reply summaryReply(const RecordedRequest& request, const QString& phone) const;
    Reply getReply(const RecordedRequest& request, const QString& phone) const;
    Reply saveReply(const RecordedRequest& request, const QString& phone);
    Reply honorReply(const RecordedRequest& request, const QString& phone) const;
    Reply avatarReply(ServiceHost& backend, const RecordedRequest& request);

    AccountPlatformModel& platform_;
    QHash<QString, QJsonObject> users_;
    QHash<QString, int> relations_;
    std::function<int(const QString&, const QString&)> relationRule_;
    std::function<bool(const QString&)> inCompany_;
    // The record of `id` as the user of `phone` reads it.
    QJsonObject shownUser(const QString& id, const QString& phone) const;
    QHash<QString, QString> webCards_;
    QString root_;                      // the service's address (install)
    QHash<QString, QJsonArray> honors_; // id|type -> groups
    std::function<QJsonArray(const QString&, const QString&)> honourRule_;
    QHash<QString, int> failures_;
    QHash<QString, int> delays_;
    QHash<QString, QString> imTokens_;
    int uploads_ = 0;
};
