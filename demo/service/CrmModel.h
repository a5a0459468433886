#pragma once

#include "CrmActLog.h"
#include "CrmActNotices.h"
#include "CrmFieldwork.h"
#include "CrmHomeSummaries.h"
#include "CrmObjectKinds.h"
#include "CrmOrgChart.h"
#include "CrmPaymentStore.h"
#include "CrmRecordStore.h"
#include "CrmRegions.h"
#include "ServiceHost.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class AccountPlatformModel;
class CrmNoticeModel;

// A scripted CRM service for the ServiceHost, serving the company of the
// signed-in user. Users, their manager flag and their tokens are those of
// the account platform model it is built on; this model adds what the CRM
// paths answer. Later areas add their paths here the same way: a handler
// per path behind route(), which checks the token and answers scripted
// failures first.
//
//   AccountPlatformModel platform;     // users (with isMaster), companies, tokens
//   CrmModel crm(platform);
//   platform.install(backend);
//   crm.install(backend);
//
// Replies are CRM envelopes {"error_code", "error_description", "data"}.
// A request whose query token is unknown or withdrawn is refused with
// InvalidToken (the session-ending code). Runs on the main thread with the
// backend; both models must outlive the requests it serves.
class CrmModel final : public CrmObjectKinds {
public:
    enum Code : int {
        InvalidToken = 10001,
        ScriptedError = 50000, // the default code of failNext()
    };

    // The kinds of list ("objType"): ObjType, Customers, Deals and Contacts of CrmObjectKinds.

    // How many objects each scope of a list holds. A count left null is
    // left out of the reply.
    struct ListCounts {
        QString all;
        QString own;
        QString rel;
        QString sub;
        QString dept; // sent to managers only
    };

    // The org chart's departments and colleagues (CrmOrgChart.h).
    using Department = CrmDepartment;
    using Colleague = CrmColleague;

    // A customer of the company. `scopes` lists the scope codes besides "7"
    // whose lists hold it ("1" owned, "4" taken part in, "2" subordinates').
    struct Customer {
        QString id{};
        QString name{};
        QString address{};
        QString lat{};
        QString lng{};
        QString thumb{};
        QString created{};
        QString ownerId{};
        QString ownerName{};
        QStringList scopes{};
        QString deptId{};  // the department a "sub" scope record selects
        QString company{}; // the company it was made in (companyOf); "" the one served
    };
    // A place the nearby search lists.
    struct Place {
        QString name;
        QString address;
        QString lat;
        QString lng;
    };
    static constexpr const char* kCustomerListPath = "/rest/tarnAccount/getList";
    static constexpr const char* kSearchDupPath = "/rest/tarnAccount/searchDup";
    static constexpr const char* kPlacesPath = "/rest/tarnLBS/getList";
    static constexpr const char* kSignPath = "/rest/tarnAccount/sign";
    // An activity record's save (multipart); answers with the bare envelope.
    static constexpr const char* kRecordSavePath = "/rest/tarnRecord/save";
    // Where a saved record's files are served, each to the sessions that may see the record.
    static constexpr const char* kRecordFilePrefix = "/crmfile/record";
    // A saved record is kept (CrmModelRecordSave.cpp) under a new ID "nr<n>",
    // from the saving user, at the object of the save's `ID`, its file parts
    // served as its pictures ("File") or, for `Type` "4", its voice clip
    // ("Sound"). The object's
    // summary answers recordsOf() it: the saved ones first, newest first,
    // then those set up front, newest first.
    QJsonArray recordsOf(const QString& objectId) const { return records_.recordsOf(objectId); }
    // The IDs of those records, in that order: the first `most` of them (-1: all).
    QStringList recordIdsOf(const QString& objectId, qsizetype most = -1) const
    {
        return records_.recordIdsOf(objectId, most);
    }
    // A record's origin ("From") on the customer, deal or contact of that ID
    // as it is now: its kind's "Label", "Name", "ObjID", "ObjType" ("1", "4",
    // "2") and, for a deal or contact, its customer's name as "Account";
    // {} for an object the model does not know.
    QJsonObject originOf(const QString& objectId) const;
    static constexpr int kCustomerPage = 25;
    static constexpr int kPlacePage = 20;
    // Customer lists answer with `timestamp` "ts<number of the answer>".
    void setCustomers(const QList<Customer>& customers) { customers_ = customers; }
    void setPlaces(const QList<Place>& places) { places_ = places; }
    // Full customer records by ID: "/rest/tarnAccount/get" answers them (an
    // unknown ID is refused with ScriptedError), and
    // "/rest/tarnAccount/save" stores the posted `data` there, under a new
    // `ID` "new<n>" when it carries none, and answers it.
    static constexpr const char* kCustomerGetPath = "/rest/tarnAccount/get";
    static constexpr const char* kCustomerSavePath = "/rest/tarnAccount/save";
    void setCustomerRecord(const QJsonObject& record);
    // A customer saved without an `ID` also joins the customer list as the
    // saving user's own (scope "1").
    QJsonObject customerRecord(const QString& id) const { return customerRecords_.value(id); }
    // The region list "/rest/tarnLBS/getXzqh" answers the tree of CrmRegions.
    static constexpr const char* kRegionPath = "/rest/tarnLBS/getXzqh";
    void setRegions(const QString& version, const QJsonArray& provinces) { regions_.setRegions(version, provinces); }
    static QJsonArray defaultRegions() { return CrmRegions::defaultRegions(); }
    static QJsonObject regionNode(const QString& key, const QString& value, const QJsonArray& sub = {})
    {
        return CrmRegions::regionNode(key, value, sub);
    }
    static QJsonArray wideRegions() { return CrmRegions::wideRegions(); }
    QJsonObject regionCodes(const QJsonArray& names) const { return regions_.regionCodes(names); }
    // Activity records by ID (CrmModelRecordDetail.cpp): "/rest/tarnRecord/get"
    // answers them (an unknown ID is refused with ScriptedError); a like
    // ("cancel" "0") adds the user to "Like" and "1" takes the user's like
    // out; a comment is appended to "Comment" with a new ID "cm<n>" and
    // answered; deleting a comment or a record removes it.
    // An object's timeline records (setObjectRecords) change the same way
    // (CrmModelDetailRecords.cpp); deleting another user's comment or a
    // record whose "CanDel" is not "1" is refused with ScriptedError.
    static constexpr const char* kRecordGetPath = "/rest/tarnRecord/get";
    // A record's "Time" as the service gives it: "Date" (the day), "Time",
    // "DetailTime" (both) and "Week".
    static QJsonObject recordTime(const QDateTime& when);
    static QDate recordDay(const QJsonObject& record) { return CrmRecordStore::recordDay(record); }
    static constexpr const char* kRecordLikePath = "/rest/tarnRecord/saveLike";
    static constexpr const char* kRecordCommentPath = "/rest/tarnRecord/saveComment";
    static constexpr const char* kRecordDeleteCommentPath = "/rest/tarnRecord/deleteComment";
    static constexpr const char* kRecordDeletePath = "/rest/tarnRecord/delete";
    // The records are kept by CrmRecordStore.
    void setActivityRecord(const QJsonObject& record) { records_.setActivityRecord(record); }
    QJsonObject activityRecord(const QString& id) const { return records_.activityRecord(id); }
    bool hasActivityRecord(const QString& id) const { return records_.hasActivityRecord(id); }
    QJsonObject timelineRecord(const QString& id) const { return records_.timelineRecord(id); }
    // The JSON object of a request's "param" (form field or multipart part).
    static QJsonObject paramOf(const RecordedRequest& request);
    // Numbered customers "客户01".., with coordinates near (39.98, 116.31).
    static QList<Customer> numberedCustomers(int count);

    // A contact person. `scopes` as for customers; `deptId` the department
    // a "sub" scope record selects; `ownerId` what the owner condition asks.
    struct Contact {
        QString id;
        QString name;
        QString dept;
        QString title;
        QString phone;
        QString mobile;
        QString imgPath;
        QString accountName;
        QString ownerId;
        QStringList scopes;
        QString deptId;
        QString accountId; // the customer's ID ("" unknown)
        QString created;   // "yyyy-MM-dd" ("" unknown)
        QString company{}; // the company it was made in (companyOf); "" the one served
    };
    static constexpr const char* kContactListPath = "/rest/tarnContact/getList";
    static constexpr const char* kContactGetPath = "/rest/tarnContact/get";
    static constexpr const char* kContactCallPath = "/rest/tarnContact/call";
    static constexpr const char* kContactTextPath = "/rest/tarnContact/text";
    static constexpr const char* kCanScanPath = "/rest/tarnCard/canScan";
    // The card-recognition service (no CRM token; its own query).
    static constexpr const char* kCardScanPath = "/BCRService/BCR_VCF2";
    // The contact list answers every contact of the scope and conditions
    // (no paging); a name condition holds when the name contains its value.
    void setContacts(const QList<Contact>& contacts) { contacts_ = contacts; }
    QList<Contact> contacts() const { return contacts_; }
    // 张三 (c1, owned), alice (c2, taken part in), Bob (c3, subordinates'),
    // 3M公司 (c4, department "d2") and a contact without a name (c5).
    static QList<Contact> sampleContacts();
    // What "/rest/tarnCard/canScan" answers as `canScan` (default "1").
    void setCanScan(const QString& canScan) { canScan_ = canScan; }
    // What the card-recognition service answers: a card of 李四.
    static QJsonObject sampleCardAnswer();
    // Saving a contact (CrmModelContactSave.cpp, multipart: "param" {"data":
    // the contact}, a picture as part "file"): "/rest/tarnContact/save", or
    // "/rest/tarnOpportunity/addContact" with the deal's `ID` beside "data".
    // A contact without `ID` gets a new one "nc<n>". The saved record is kept
    // (owner, customer and participants as objects; the customer's name from
    // the customers known) and read back by "/rest/tarnContact/get"; the list
    // holds it under its name. Refused with ScriptedError: no name, no
    // customer, and a deal save without the deal.
    static constexpr const char* kContactSavePath = "/rest/tarnContact/save";
    static constexpr const char* kDealAddContactPath = "/rest/tarnOpportunity/addContact";
    // A full contact record that "/rest/tarnContact/get" answers for its `ID`.
    void setContactRecord(const QJsonObject& record);
    QJsonObject contactRecord(const QString& id) const { return contactRecords_.value(id); }
    // A contact as the CRM service sends it.
    static QJsonObject contactJson(const Contact& contact);

    // The contacts, owner and participants of one customer (kind 0), deal
    // (1) or contact (2) (CrmModelTeam.cpp). "getContacts" lists the
    // object's contacts (customers and deals), "getRelUsers" its owner (the
    // colleague, or {"ID"} for an unknown one) and participants with the
    // kind's `Privileges` when set. Changes need the right of the kind's
    // list when one is set ("1" grants, a missing entry refuses): 6 removing
    // and setting participants, 7 changing the owner, 9 attaching contacts
    // to a deal, 10 removing one; a refusal is ScriptedError "您没有权限".
    struct Team {
        QString ownerId;
        QStringList relUserIds;
        QString company{}; // the object's (companyOf); a user of another company has no part in it
    };
    static QString teamPath(int kind, const QString& operation);
    static constexpr const char* kAttachContactPath = "/rest/tarnOpportunity/attachContact";
    static constexpr const char* kDealDeleteContactPath = "/rest/tarnOpportunity/deleteContact";
    static constexpr const char* kPortraitPath = "/rest/tarnAccount/profile";
    void setTeam(int kind, const QString& id, const Team& team) { teams_.insert(teamKey(kind, id), team); }
    Team team(int kind, const QString& id) const { return teams_.value(teamKey(kind, id)); }
    void setObjectContacts(int kind, const QString& id, const QStringList& contactIds)
    {
        objectContacts_.insert(teamKey(kind, id), contactIds);
    }
    // The contacts of an object: those set for it and, for a customer, every
    // contact whose customer it is (one made on its 联系人 screen included),
    // from the contacts as they are at each request.
    QStringList objectContacts(int kind, const QString& id) const;
    // The kind's privilege list, which "getRelUsers" answers as `Privileges`
    // and the kind's "summary" (the detail screens' first request) as
    // `privileges`. A summary answers the object ({"ID"}, and "Name" of a
    // known customer or contact), its contacts, an empty first page of
    // records and the list when one is set.
    void setPrivileges(int kind, const QJsonArray& privileges) { privileges_.insert(kind, privileges); }
    // The activity records and the dynamics of one object, newest first, as
    // the CRM service sends them. A summary of type "1" answers the first 25
    // records, of type "2" the first 25 dynamics, with `count` the number on
    // the page; kRecordPagePath and kDynamicPagePath answer page `page` (from
    // 2) of `rowsPerPage` of the object `ID` of `objType` ("1" customer, "4"
    // deal, "2" contact), echoing the request's `timestamp`.
    static constexpr const char* kRecordPagePath = "/rest/tarnRecord/getList";
    static constexpr const char* kDynamicPagePath = "/rest/tarnDynamic/getList";
    void setObjectRecords(int kind, const QString& id, const QJsonArray& records)
    {
        records_.setObjectRecords(kind, id, records);
    }
    QJsonArray objectRecords(int kind, const QString& id) const { return records_.objectRecords(kind, id); }
    void rewriteTimelines(const std::function<QJsonObject(const QJsonObject&)>& change)
    {
        records_.rewriteTimelines(change);
    }
    // "/rest/tarnAccount/profile" answers every known customer's portrait,
    // made from its objects at each request (an unknown ID is refused with
    // ScriptedError):
    // "obj" the customer as its summary gives it; "opportunities" its deals
    // in list order; "totalAmount" the won deals' amounts, "totalAmountPlan"
    // the open deals' expected amounts, "lostAmount" the lost deals'
    // expected amounts, "paymentAmount" the payments on its deals (each
    // "￥1,234"); "cycle" its life-cycle kind with what it rests on;
    // "visitTimes" the records written on it, its deals or its contacts and
    // "latestVisitDate" the day of the newest; "latestAmount" the amount of
    // the deal won last; "privileges" the customers' list when set.
    QJsonObject countedPortrait(const QString& customerId) const;

    // A deal (CrmModelDeals.cpp). `scopes` as for customers; `deptId` the
    // department a "sub" scope record selects; `ownerId` what the owner
    // condition asks; `contactIds` the contacts it relates to.
    struct Deal {
        QString id{};
        QString name{};
        QString stage{};        // "0".."6"; "" for none
        QString accountId{};
        QString accountName{};
        QString discoverDate{}; // "yyyy-MM-dd"; the list's newest first
        QString amountPlan{};
        QString amount{};
        QString ownerId{};
        QStringList scopes{};
        QString deptId{};
        QStringList contactIds{};
        // The deal form's fields (CrmModelDealForm.cpp).
        QString expectedCloseDate{};
        QString endDate{};
        QString source{};
        QString isImportant{};  // "1", "0" or "" for none
        QString modifiedTime{}; // "yyyy-MM-dd HH:mm:ss"
        QStringList relUserIds{};
        QString company{}; // the company it was made in (companyOf); "" the one served
    };
    // The deal list answers 25 a page of the deals of the scope, "sub" and
    // every condition ("Name" contains, "OwnerID" equals), newest
    // `DiscoverDate` first; page 1 carries a new `timestamp` "dts<n>", a
    // later page echoes the one sent. The deals of a
    // customer (account path) or contact (contact path) come 25 a page in
    // the order set, with `count` the number of pages.
    static constexpr const char* kDealListPath = "/rest/tarnOpportunity/getList";
    static constexpr const char* kAccountDealsPath = "/rest/tarnAccount/getOpportunities";
    static constexpr const char* kContactDealsPath = "/rest/tarnContact/getOpportunities";
    static constexpr int kDealPage = 25;
    void setDeals(const QList<Deal>& deals) { deals_ = deals; }
    // The home lists' deal pages (CrmModelHomeLists.cpp): `count` the rows of the page, `totalCount` and `totalAmount` those of every deal found.
    // The paid figure of each period of the home summary (amount, count
    // "N笔", completion rate against the period's target) and the deals its
    // list answers (the dashboard's `stageType` "3", totals included) both
    // come from paidDeals(): the deals of the scope and `sub` with a stored
    // payment dated in the period, each with the sum of those payments.
    // A deal's paid total wherever it is shown (its rows'
    // `PaymentAmountDisplay`, the customer head's and portrait's paid
    // amounts) is the sum of its payments at each request.
    // What was paid on the deal: the sum of its payments (leaving out the one
    // of `leavingOut`).
    double paidOn(const Deal& deal, const QString& leavingOut = {}) const;
    // A deal as a list row shows it: dealJson() with the paid total of paidOn().
    QJsonObject dealRow(const Deal& deal) const;
    struct PaidDeal { Deal deal; double paid = 0; };
    // `timeType` "1" this month, "2" this quarter, "3" this year (of today);
    // `scope` as the deal list's ("7" or "" all); `subId` a department or owner ("" any);
    // `owners` the deals' owners (none: anyone's).
    // `company` the deals' (companyOf).
    QList<PaidDeal> paidDeals(const QString& timeType, const QString& scope, const QString& subId,
                              const QStringList& owners = {}, const QString& company = {}) const;
    // The owners of the deals a user's own home view counts: with scopes from
    // owners the user and, for a manager, the user's subordinates; else anyone (none).
    QStringList homeOwners(const QString& phone) const;
    QList<Deal> deals() const { return deals_; }
    // Numbered deals "生意01".. of 客户01 (c01), a day apart, newest first,
    // stages going round 0..6.
    static QList<Deal> numberedDeals(int count);
    static QJsonObject dealJson(const Deal& deal);
    // The deal form (CrmModelDealForm.cpp): "/rest/tarnOpportunity/get"
    // answers the whole deal of `ID` (owner and participants as people, the
    // amounts without and with their grouping); an unknown ID is refused.
    // "/rest/tarnOpportunity/save" stores "data": a new deal gets the ID
    // "bn<n>", every save the ModifiedTime of now, and the reply is the
    // stored deal. Refused with ScriptedError: no name or customer, an edit
    // while the deals' privilege list refuses entry 1, and a change of a won
    // or lost deal without "forceUpdate" "1".
    static constexpr const char* kDealGetPath = "/rest/tarnOpportunity/get";
    static constexpr const char* kDealSavePath = "/rest/tarnOpportunity/save";
    QJsonObject dealRecordJson(const Deal& deal) const;

    // Briefings (CrmModelBriefing.cpp). "/rest/tarnBriefing/getBriefingList"
    // answers ten a page of the briefings of the asked kind ("TimeType") and
    // period ("TimePeriod"): `Type` "1" those the user (by "muid") owns, "2"
    // those whose readers include the user, "3" those owned by one of
    // `UserID` (none without it). Page 1 carries a new `timestamp` "bts<n>",
    // a later page echoes the "timestampe" sent; `isMaster` is the user's
    // manager flag as "1" / "0". "/rest/tarnBriefing/listAccount" answers an
    // empty first page of customers.
    struct Briefing {
        QJsonObject record; // as the service sends it; `ID`, `OwnerID` {ID, Name}, `ScopeUser` read here
        QString kind = QStringLiteral("day");
        QString period;     // "yyyy-MM-dd" of the period's first day
        QString company;    // the company it was written in (companyOf; "" the served one)
    };
    static constexpr const char* kBriefingListPath = "/rest/tarnBriefing/getBriefingList";
    static constexpr const char* kBriefingListAccountPath = "/rest/tarnBriefing/listAccount";
    // Likes (`cancel` "1" withdraws the user's), comments (a new `ID` "bc<n>" and `Time`; `toUser` answers),
    // deleting a comment (its author only) and a briefing (only where `CanDel` is "1").
    static constexpr const char* kBriefingLikePath = "/rest/tarnBriefing/saveLike";
    static constexpr const char* kBriefingCommentPath = "/rest/tarnBriefing/saveComment";
    static constexpr const char* kBriefingDeleteCommentPath = "/rest/tarnBriefing/deleteComment";
    static constexpr const char* kBriefingDeletePath = "/rest/tarnBriefing/deleteBriefing";
    static constexpr const char* kBriefingDetailPath = "/rest/tarnBriefing/getMyBriefing";
    static constexpr int kBriefingPage = 10;
    // "/rest/tarnBriefing/sumBriefing": the sum set for the department ("0": the user's), kind, period key and `IncSub` ("" for both), else zeros; `DeptName` the department's; a department outside the user's own and those under it is refused with ScriptedError.
    struct BriefingSum { QString deptId, kind, period, incSub; QJsonObject counters; };
    static constexpr const char* kBriefingSumPath = "/rest/tarnBriefing/sumBriefing";
    // Figures (getMyBriefing with `objID` ""): the thirteen counters counted for the user (by "muid"), kind and period key; a period that is no "yyyy-MM-dd" date or an unknown kind is refused with ScriptedError. "/rest/tarnBriefing/saveBriefing" stores "data": a new briefing gets the ID "bs<n>", its `Date` in the label form of its kind, the figures, the readers as people; an `ID` replaces the texts and readers of that briefing, refused with ScriptedError when unknown or another user's.
    static constexpr const char* kBriefingSavePath = "/rest/tarnBriefing/saveBriefing";
    void setBriefingSums(const QList<BriefingSum>& sums) { briefingSums_ = sums; }
    // Counted (CrmModelBriefingCounts.cpp): a stored briefing's counters and
    // the editor's figures are both counted at each request for the person
    // and period, in place of those stored: "AmountDeal" the amount of
    // the deals the person won (ended) then, "AmountRtn" the person's
    // payments, "AccountInc" / "ContactInc" the customers and contacts the
    // person owns made then, "AccountVisit" the customers of the person's
    // check-ins, "OpportunityInc" / "OpportunityProcess" / "OpportunityWin" /
    // "OpportunityLose" the person's deals found, changed, won and lost,
    // "ContactRe" the contacts the person's records were written on,
    // "RecordNum" those records, "TrendsNum" the person's acts and
    // "TrackNum" check-ins (setTraces, by ID or mobile).
    // Counted of what was made in `company` (companyOf) alone.
    QJsonObject countedBriefingFigures(const QString& userId, const QString& kind,
                                       const QDate& first, const QString& company = {}) const;
    // The last day of the period of that kind starting on `first`.
    static QDate briefingPeriodEnd(const QString& kind, const QDate& first);
    // The customers the person owns that were made from `first` to `last`.
    QList<Customer> customersMade(const QString& userId, const QDate& first, const QDate& last,
                                  const QString& company = {}) const;
    void setBriefings(const QList<Briefing>& briefings) { briefings_ = briefings; }
    QList<Briefing> briefings() const { return briefings_; }
    // `count` day briefings of `period`, "简报01".., owned by the person.
    static QList<Briefing> numberedBriefings(int count, const QString& period, const QString& ownerId,
                                             const QString& ownerName);

    // The home page (CrmModelHome.cpp). "/rest/tarnFrontPage/summary"
    // answers the summary set for the user, the request's `type` and the
    // `ID` of its `sub` ("" for the own view), else the one set for any user,
    // else an empty summary {}; its paid figures, feed and notice counts are
    // worked out at each request. "/rest/tarnNotice/getNum" answers
    // {"count"} with the user's unread notices (setNotices).
    static constexpr const char* kHomeSummaryPath = "/rest/tarnFrontPage/summary";
    static constexpr const char* kNoticeCountPath = "/rest/tarnNotice/getNum";
    // The summaries set and their targets (CrmHomeSummaries).
    void setHomeSummary(const QString& type, const QJsonObject& summary, const QString& scopeId = {},
                        const QString& phone = {})
    {
        homeSummaries_.setHomeSummary(type, summary, scopeId, phone);
    }
    QString homeTarget(const QString& scopeId, const QString& timeType) const
    {
        return homeSummaries_.homeTarget(scopeId, timeType);
    }
    // An empty summary and a count of 0 for anyone: what a signed-in client
    // gets from a back end that scripts neither (replaced by install()).
    static void answerHomeByDefault(ServiceHost& backend);
    // The home feed's further pages (CrmModelHome.cpp): kRecordPagePath
    // asked with `type` "1" answers page `page` of the record feed
    // (homeFeedRecords), with the request's `timestamp` sent back;
    // kDynamicPagePath answers the home's dynamics from the acts
    // (homeActRows).
    ServiceHost::Reply homeFeedPageReply(bool dynamics, const RecordedRequest& request) const;
    // The record feed (`type` "1") is built at each request from every
    // record kept (saved ones, the data set's, those set on a timeline):
    // those the asker or someone below her in the org chart wrote in her
    // company, within `sub`, newest first, `rows` a page (kHomeDynamicsPage
    // when the request names none), as they stand now (likes, comments). It
    // is the summary's "records" and the feed's further pages.
    QJsonArray homeFeedRecords(const QString& phone, const QJsonObject& sub, int page,
                               int rows) const;
    // The notices the service keeps: the summary's "notice" counts and the
    // unread count (their sum) are the unread notices of the four boxes of
    // the asker there (none while no notices are given).
    void setNotices(const CrmNoticeModel& notices) { notices_ = &notices; }
    // A user's own feed (`type` "2", CrmModelNotices.cpp): the records owned by `user` (the
    // requester when absent), newest first, or the acts the user did, paged.
    ServiceHost::Reply personalPageReply(bool dynamics, const RecordedRequest& request) const;
    using Period = CrmHomePeriod;
    static QJsonObject homeSummaryJson(const QList<Period>& periods, const QStringList& noticeCounts,
                                       const QJsonValue& isMaster = QJsonValue::Undefined)
    {
        return CrmHomeSummaries::homeSummaryJson(periods, noticeCounts, isMaster);
    }

    // The heads of the customer and deal detail screens (CrmModelDetailHeads.cpp). A customer's summary answers its record (or list entry: address, coordinates, owner) and, from its deals in list order, their count, the won amount, the payments and the first deal as current; a deal's its record with `Status` ("1" unless set) and its own privilege list when set. "modifyStage", "suspend", "resume" (answering the deal's privileges) and "disable" change the deal; each needs entry 13, 11, 11 and 12 of its list ("1" grants) and is refused with ScriptedError "您没有权限".
    static constexpr const char* kModifyStagePath = "/rest/tarnOpportunity/modifyStage";
    static constexpr const char* kSuspendPath = "/rest/tarnOpportunity/suspend";
    static constexpr const char* kResumePath = "/rest/tarnOpportunity/resume";
    static constexpr const char* kDisablePath = "/rest/tarnOpportunity/disable";
    void setDealStatus(const QString& id, const QString& status) { dealStatus_.insert(id, status); }
    QString dealStatus(const QString& id) const { return dealStatus_.value(id, QStringLiteral("1")); }
    // The one rule for what a voided deal (status "3") still counts in: it
    // stays on the lists and in the deal states' voided column, but is no
    // longer business, so it counts in no figure: a customer's or contact's
    // deals, won and paid amounts, the home's totals and lists behind them,
    // the life cycle, the portrait, the briefings and the analyses.
    bool countsInFigures(const QString& dealId) const { return dealStatus(dealId) != QLatin1String("3"); }
    void setObjectPrivileges(int kind, const QString& id, const QJsonArray& list) { objectPrivileges_.insert(teamKey(kind, id), list); }
    QJsonArray objectPrivileges(int kind, const QString& id) const;
    // A contact's head: its record in "obj" and, beside it, the number of its deals that count.
    void fillContactHead(const QString& id, QJsonObject& obj, QJsonObject& data) const;

    // Field work (CrmModelFieldwork.cpp): "/rest/tarnUser/getUserJumpUrl" answers the links set for the token's user ({} = no links, the default); a sign-in adds a trace of its user, which "/rest/tarnUser/getTrace" lists.
    static constexpr const char* kWebLinksPath = "/rest/tarnUser/getUserJumpUrl";
    static constexpr const char* kTracePath = "/rest/tarnUser/getTrace";
    void setWebLinks(const QString& phone, const QJsonObject& links) { fieldwork_.setWebLinks(phone, links); }
    QList<QJsonObject> traces(const QString& phone) const { return fieldwork_.traces(phone); }
    void setTraces(const QString& who, const QList<QJsonObject>& list) { fieldwork_.setTraces(who, list); } static constexpr const char* kTraceDeletePath = "/rest/tarnUser/deleteTrace"; // traces of a phone or (asked with `user`) of a user ID; a page's `count` its rows; a deletion answers `error_code` "0"
    static void answerFieldworkByDefault(ServiceHost& backend);
    // Payments (CrmModelPayments.cpp). "/rest/tarnPayment/getList" answers 25
    // a page of the payments of `opportunityID` in the order set, with
    // `count` the number on the page and the deal's `amountDisplay` (its
    // `amount`) and `paymentAmountDisplay` (the sum paid); "getListByUser"
    // 25 a page of the payments owned by `user` (the asking user without
    // it), `opportunityCount` the number on the page. Both echo the
    // `timestamp` sent, or give a new one "pts<n>". "getAvailStage" answers
    // the deal's next instalment; "save" keeps `data` (a new payment gets the
    // ID "pm<n>" and the next instalment) and answers it; "get" answers one
    // payment (an unknown one is refused); "delete" removes one and answers
    // the bare envelope. An edit or deletion by anyone but the payment's
    // owner is refused with ScriptedError "您没有权限".
    // The payments are kept, with the sums of them the replies read, by CrmPaymentStore.
    using Payment = CrmPayment;
    static constexpr const char* kPaymentListPath = "/rest/tarnPayment/getList";
    static constexpr const char* kUserPaymentListPath = "/rest/tarnPayment/getListByUser";
    static constexpr const char* kPaymentSavePath = "/rest/tarnPayment/save";
    static constexpr const char* kPaymentStagePath = "/rest/tarnPayment/getAvailStage";
    static constexpr const char* kPaymentGetPath = "/rest/tarnPayment/get";
    static constexpr const char* kPaymentDeletePath = "/rest/tarnPayment/delete";
    static constexpr int kPaymentPage = 25;
    void setPayments(const QList<Payment>& payments) { payments_.replace(payments); }
    QList<Payment> payments() const { return payments_.all(); }
    QList<Payment> paymentsOfDay(const QDate& day) const { return payments_.paymentsOfDay(day); }
    QDate firstPaymentDay() const { return payments_.firstPaymentDay(); }
    quint64 paymentsChangedWithin(const QDate& first, const QDate& last) const
    {
        return payments_.paymentsChangedWithin(first, last);
    }
    // `count` payments of deal `dealId` owned by the person, instalments 1..,
    // a day apart from 2026-11-01, amounts 1000, 2000, .., every other one
    // invoiced, methods going round 1..7; IDs "<dealId>p<n>".
    static QList<Payment> numberedPayments(int count, const QString& dealId, const QString& ownerId,
                                           const QString& ownerName);
    // A payment as the service sends it (the owner and the deal as objects).
    QJsonObject paymentJson(const Payment& payment) const;
    // An amount as the service shows it: "12,000.50".
    static QString amountDisplay(double amount);

    explicit CrmModel(AccountPlatformModel& platform);

    // Routes every path of the model on `backend` (replacing earlier routes).
    void install(ServiceHost& backend);


    // --- Reach (CrmModelReach.cpp). The lists of customers, deals and
    // contacts and their counts follow each object's owner and participants
    // (its team when one is set, else the owner and participants it was set
    // with) for the asking user at each request: scope "1" holds what the
    // user owns, "4" what the user takes part in, "2" what someone under the
    // user owns (a manager's department and every one below it, the manager
    // left out), "7" (or none) all three; `sub` narrows to a person ("Type"
    // "1"), a department ("2") or a department with those below it ("3"),
    // "ID" "0" standing for the user's own department, each by the owner's
    // department.
    // A record is deletable ("CanDel" "1") by its
    // author alone, whoever asks: `records` as the user of `phone` is shown them.
    QJsonArray recordsShownTo(const QJsonArray& records, const QString& phone) const;
    // The home page's records are those the user, a manager's people wrote,
    // or written on a customer, deal or contact on the user's lists.
    bool recordVisibleTo(const QJsonObject& record, const QString& phone) const;
    QList<Customer> customers() const { return customers_; }
    QList<Colleague> colleagues() const { return org_.colleagues(); }
    QString memberOf(const QString& phone) const { return org_.memberOf(phone); }
    QString departmentOf(const QString& phone) const { return org_.departmentOf(phone); }
    bool isManager(const QString& phone) const { return isMaster(phone); }
    QString colleagueDepartment(const QString& memberId) const { return org_.colleagueDepartment(memberId); }
    QStringList departmentsUnder(const QString& deptId) const { return org_.departmentsUnder(deptId); }
    QStringList subordinatesOf(const QString& phone) const { return org_.subordinatesOf(phone); }
    // The object's team as the scopes read it: the one set, else `fallback`.
    Team teamOr(int kind, const QString& id, const Team& fallback) const;
    // The scopes ("1", "4", "2") an object of that team holds for the user.
    QStringList scopesFor(const QString& phone, const Team& team) const;
    // Whether the object of that team is on the user's list of `scope` and within `sub`.
    bool listedFor(const QString& phone, const Team& team, const QString& scope, const QJsonObject& sub) const;
    Team dealTeam(const Deal& deal) const
    {
        return teamOr(Deals, deal.id, {deal.ownerId, deal.relUserIds, deal.company});
    }
    Team customerTeam(const Customer& customer) const
    {
        return teamOr(Customers, customer.id, {customer.ownerId, {}, customer.company});
    }
    Team contactTeam(const Contact& contact) const
    {
        return teamOr(Contacts, contact.id, {contact.ownerId, {}, contact.company});
    }

    // --- Life cycles (CrmModelLifeCycle.cpp). A customer's kind comes
    // from its dates at each request: "1" made in
    // the last 30 days; else "6" neither won nor followed up (a record on it,
    // its deals or its contacts) for over 90 days; else "5" for over 60;
    // else "3" won more than once, "2" once, "4" not yet.
    // Every customer's kind, by ID.
    QHash<QString, QString> lifeCycles() const;

    // --- Rights (CrmModelDetailHeads.cpp). On, what a user may do with a
    // customer, deal or contact follows from the org chart and the object at
    // each request, in place of the privilege lists set: every entry is
    // granted where the object is the user's own, taken part in or a
    // subordinate's (scopesFor), none elsewhere; a stalled deal keeps
    // entries 0, 11 and 12 of those and a voided one entry 0. The summaries,
    // "getRelUsers", the portrait and every change read them, so a change the
    // user may not make is refused ("您没有权限").
    void setRightsFromChart(bool on) { rightsFromChart_ = on; }
    // The privilege list of one object as the user of `phone` is given it
    // (without rights from the chart: the object's own list, else its kind's).
    QJsonArray privilegesFor(int kind, const QString& id, const QString& phone) const;
    // Who is who in the company (CrmOrgChart): the user's relation to a
    // colleague, the company rule and the company the user is in now.
    int relationTo(const QString& phone, const QString& memberId) const { return org_.relationTo(phone, memberId); }
    // Whether the user may see (and so write into) what these name, with
    // rights from the chart; without them, anything. A record: its author is
    // the user or one below, or it was written on an object the user sees.
    // A payment: the user's own or one below's, or on a deal the user sees.
    bool paymentVisibleTo(const Payment& payment, const QString& phone) const;
    // A colleague's list (the subordinates' scope "2" with an "OwnerID"
    // condition, as the colleague's page asks) holds every object of that
    // owner the user may see: the user's own, taken part in or one below's.
    QString ownerListScope(const QString& scope, const QJsonArray& conds) const;
    bool outsideCompany(const QString& phone) const { return org_.outsideCompany(phone); }
    QString companyOf(const QString& phone) const { return org_.companyOf(phone); }
    // Whether the customer (kind 0), deal (1) or contact (2) of that ID is of
    // another company than the user's; one not known counts as the served one's.
    bool foreignTo(int kind, const QString& id, const QString& phone) const
    {
        return objectTeam(kind, id).company != companyOf(phone);
    }
    QJsonObject userPerson(const QString& phone) const { return org_.userPerson(phone); }
    void setCompanyRule(std::function<bool(const QString& phone)> inCompany) { org_.setCompanyRule(std::move(inCompany)); }

    // The next request to `path` is refused with this code and text.
    void failNext(const QString& path, int code = ScriptedError,
                  const QString& description = QStringLiteral("操作失败"));

    // The department tree and its colleagues (CrmOrgChart); the colleague
    // list is kColleaguesPath, the levels of the tree the three paths after it.
    void setDepartments(const QList<Department>& departments) { org_.setDepartments(departments); }
    void setColleagues(const QList<Colleague>& colleagues) { org_.setColleagues(colleagues); }
    void setUserDepartment(const QString& phone, const QString& deptId) { org_.setUserDepartment(phone, deptId); }
    QList<Department> departments() const { return org_.departments(); }
    void setColleagueListVersion(const QString& version) { org_.setColleagueListVersion(version); }
    static constexpr const char* kColleaguesPath = "/rest/tarnUser/getAll";
    static constexpr const char* kUsersAndSubDeptsPath = "/rest/tarnUser/getUsersAndSubDeptsByDeptID";
    static constexpr const char* kSubUsersAndDeptsPath = "/rest/tarnUser/getSubUsersAndDepts";
    static constexpr const char* kSiblingDeptsPath = "/rest/tarnUser/getSiblingDepts";

    // --- Acts (CrmModelActs.cpp): what people did in the company, each with
    // its time, kept in the order they were recorded. Every write handler
    // records the act it makes with the request's time; a data set loads its
    // history the same way. Every dynamics reply is made from them when it is
    // asked (the home summary's first page of 动态 too): an object's 动态
    // its acts, a person's own those the person did, the home's those of the
    // asker and the people below the asker (narrowed by `sub`), newest first;
    // and a briefing's "TrendsNum" the person's acts of its period. The
    // people and objects a dynamic names are shown by their names now.
    // The acts are kept by CrmActLog; their kinds are these.
    using Act = CrmAct;
    static constexpr const char* kCreated = "created";
    static constexpr const char* kEdited = "edited";
    static constexpr const char* kStage = "stage";
    static constexpr const char* kWon = "won";
    static constexpr const char* kLost = "lost";
    static constexpr const char* kVoided = "voided";
    static constexpr const char* kStalled = "stalled";
    static constexpr const char* kPaid = "paid";
    static constexpr const char* kWrote = "wrote";
    static constexpr const char* kCommented = "commented";
    static constexpr const char* kLiked = "liked";
    static constexpr const char* kCheckedIn = "checkedIn";
    void recordAct(const Act& act) { acts_.record(act); }
    QList<Act> acts() const { return acts_.all(); }
    // The notices acts make for those they concern (CrmActNotices).
    using MadeNotice = CrmMadeNotice;
    void setNoticeSink(std::function<void(const MadeNotice&)> sink) { actNotices_.setSink(std::move(sink)); }
    static QString briefingWord(const QString& kind) { return CrmActNotices::briefingWord(kind); }
    static QString noticeExcerpt(const QString& content) { return CrmActNotices::noticeExcerpt(content); }
    // The home's 动态 come this many a page (the summary's first page too).
    static constexpr int kHomeDynamicsPage = 25;
    // The dynamics, newest first, as the service sends them: of an object
    // (kind and ID), of what one member did, and of the home of the user of
    // `phone` within `sub` ({} the user's own view).
    // Each gives `take` rows (-1: all) after the first `skip` it would show.
    QJsonArray objectActRows(int kind, const QString& id, qsizetype skip = 0, qsizetype take = -1) const;
    // `asker` (a phone) narrows a person's to what that user may read; "" none.
    QJsonArray personActRows(const QString& memberId, const QString& company = {},
                             const QString& asker = {}, qsizetype skip = 0, qsizetype take = -1) const;
    QJsonArray homeActRows(const QString& phone, const QJsonObject& sub, qsizetype skip = 0,
                           qsizetype take = -1) const;

    // The phone of the user whose token a request carries; "" when the token
    // is unknown or withdrawn.
    QString userOf(const RecordedRequest& request) const;

    // The count path of a kind of list; "" for another kind.
    static QString countPath(int objType);
    static constexpr const char* kCustomerCountPath = "/rest/tarnAccount/getListNum";
    static constexpr const char* kDealCountPath = "/rest/tarnOpportunity/getListNum";
    static constexpr const char* kContactCountPath = "/rest/tarnContact/getListNum";

private:
    using Reply = ServiceHost::Reply;
    // The handler gets the request and the phone of its user.
    using PathHandler = std::function<Reply(const RecordedRequest&, const QString& phone)>;

    void route(ServiceHost& backend, const QString& path, PathHandler handler);
    // `reply` with the addresses of the record files in it naming the request's session.
    static Reply withSessionFiles(Reply reply, const RecordedRequest& request);
    // The answer to a user outside the company for a path that would show the company; none for other paths.
    std::optional<Reply> ownCompanyReply(const QString& path, const RecordedRequest& request,
                                         const QString& phone) const;
    // Whether the request reads or changes one object (by its ID) of another
    // company than the user's (companyOf): such a request is refused.
    bool namesForeignObject(const QString& path, const RecordedRequest& request,
                            const QString& phone) const;
    // Whether the user may read or change the object: with rights from the
    // chart whether it is related to the user (relatedTo), else of the user's company.
    bool outOfReach(int kind, const QString& id, const QString& phone) const;
    // Whether the customer, deal or contact of that ID is kept.
    bool known(int kind, const QString& id) const;
    // Whether the user may read what a person (a member ID or an account's
    // phone) keeps: the user and those below, with rights from the chart.
    bool personReachedBy(const QString& person, const QString& phone) const;
    // Whether the check-in of that ID is held by a person the user reaches.
    bool traceHolderReachedBy(const QString& traceId, const QString& phone) const;
    Reply listCountsReply(int objType, const QString& phone) const;
    ListCounts countedListCounts(int objType, const QString& phone) const; // CrmModelReach.cpp
    // Whether an object is on the user's list of `scope` within `sub`: by its
    // team (listedFor); the scopes and department it was set with are not read.
    bool onList(const QString& phone, const Team& team, const QStringList& setScopes, const QString& setDeptId,
                const QString& scope, const QJsonObject& sub) const;
    bool isMaster(const QString& phone) const { return org_.isMaster(phone); }
    static Reply ok(const QJsonValue& data);
    QJsonObject colleagueJson(const Colleague& colleague) const { return org_.colleagueJson(colleague); }
    // Customers, duplicate search, places and sign-in (CrmModelCustomers.cpp).
    void installCustomers(ServiceHost& backend);
    Reply customerListReply(const RecordedRequest& request, const QString& phone);
    Reply searchDupReply(const RecordedRequest& request) const;
    Reply placesReply(const RecordedRequest& request) const;
    // Reading and saving one customer (CrmModelCustomerForm.cpp).
    void installCustomerForm(ServiceHost& backend);
    Reply customerGetReply(const RecordedRequest& request) const;
    Reply customerSaveReply(ServiceHost& backend, const RecordedRequest& request);
    // The picture a customer or contact form sent (its file part "file"),
    // served from now on at its address and at the sizes the client asks
    // for (".thumb.jpg", ".middle.jpg", ".big.jpg"); its address, "" when
    // the save sent none. Named by the object and the picture's bytes, so a
    // save replayed at a start serves it where it was.
    static QString keptPicture(ServiceHost& backend, const RecordedRequest& request,
                               const QString& object);
    // A customer's or contact's stored record with the fields a form sent
    // over it (CrmModelCustomerForm.cpp).
    static QJsonObject withFieldsSent(const QJsonObject& stored, const QJsonObject& sent);

    // Reading one activity record and its likes, comments and deletion.
    void installRecordDetail(ServiceHost& backend);
    Reply likeReply(const RecordedRequest& request, const QString& phone);
    Reply commentReply(const RecordedRequest& request, const QString& phone);
    Reply deleteCommentReply(const RecordedRequest& request, const QString& phone);
    // Whether the user may like or comment on the record.
    bool writableBy(const QJsonObject& record, const QString& phone) const;
    // Records kept by ID and those of the objects' timelines (CrmRecordStore).
    std::optional<QJsonObject> findRecord(const QString& id) const { return records_.findRecord(id); }
    void storeRecord(const QJsonObject& record) { records_.storeRecord(record); }
    bool removeRecord(const QString& id) { return records_.removeRecord(id); }
    QList<QJsonObject> allRecords() const { return records_.allRecords(); }
    // Page `page` (from 1) of `rows` of an object's timeline: its records
    // (recordsOf) or dynamics, then those set for it. Only the page's rows are built.
    QJsonArray objectTimelinePage(bool dynamics, int kind, const QString& id, int page, int rows) const;
    QList<QJsonObject> recordsOwnedBy(const QString& userId) const { return records_.recordsOwnedBy(userId); }

    // Keeping saved activity records (CrmModelRecordSave.cpp).
    void installRecordSave(ServiceHost& backend);
    Reply recordSaveReply(ServiceHost& backend, const RecordedRequest& request, const QString& phone);

    // Contacts, their logs, the scan quota and the card service (CrmModelContacts.cpp).
    void installContacts(ServiceHost& backend);
    Reply contactListReply(const RecordedRequest& request, const QString& phone) const;
    Reply contactGetReply(const RecordedRequest& request) const;
    void installContactSave(ServiceHost& backend);
    Reply contactSaveReply(ServiceHost& backend, const RecordedRequest& request,
                           const QString& phone, bool toDeal);

    // The home summary and the unread count (CrmModelHome.cpp).
    void installHome(ServiceHost& backend);
    Reply homeSummaryReply(const RecordedRequest& request, const QString& phone) const;
    // The asker's unread notices of boxes 1 to 4 (setNotices).
    QList<int> unreadNotices(const QString& phone) const;
    // The summary's periods with their paid figures and completion rates from paidDeals().
    QJsonArray withPaidFigures(QJsonArray periods, const QString& scopeId, const QString& phone) const;
    // The first page of the home's feed of `type` ("1" records, "2" 动态) as the user is shown it
    // within `sub`; none for another type, whose summary is answered as set.
    std::optional<QJsonArray> homeFeedFirstPage(const QString& type, const QString& phone,
                                                const QJsonObject& sub) const;
    void installHomeLists(ServiceHost& backend); Reply homeDealListReply(const RecordedRequest& request, const QString& phone); // CrmModelHomeLists.cpp

    // Deal lists (CrmModelDeals.cpp).
    void installDeals(ServiceHost& backend);
    Reply dealListReply(const RecordedRequest& request, const QString& phone);
    Reply relatedDealsReply(bool ofContact, const RecordedRequest& request);
    void installDealForm(ServiceHost& backend);
    Reply dealGetReply(const RecordedRequest& request) const;
    Reply dealSaveReply(const RecordedRequest& request);

    // Briefings (CrmModelBriefing.cpp).
    void installBriefings(ServiceHost& backend);
    Reply briefingDetailReply(const RecordedRequest& request, const QString& phone);
    Reply briefingListReply(const RecordedRequest& request, const QString& phone);
    Reply briefingLikeReply(const RecordedRequest& request, const QString& phone);
    Reply briefingCommentReply(const RecordedRequest& request, const QString& phone);
    Reply briefingDeleteCommentReply(const RecordedRequest& request, const QString& phone);
    Reply briefingDeleteReply(const RecordedRequest& request);
    Reply briefingSumReply(const RecordedRequest& request, const QString& phone) const;
    // The sum of a user answered as the only person of a company of its own.
    QJsonObject ownSum(const QString& phone, const QString& kind, const QString& period) const;
    // Counted: the customers behind a briefing's "AccountInc" (its HashDelayKey), CrmModelBriefingCounts.cpp.
    Reply briefingCustomersReply(const RecordedRequest& request) const;
    Reply briefingFiguresReply(const QJsonObject& option, const QString& phone) const;
    Reply briefingSaveReply(const RecordedRequest& request, const QString& phone);
    QJsonObject briefingFiguresOf(const QString& userId, const QString& kind, const QString& period,
                                  const QString& company = {}) const;
    // The stored briefing of that ID in the asker's company, or -1: a
    // briefing of another company is not there for the asker.
    int briefingIndexOf(const QString& id, const QString& phone) const;
    // Whether the user may read, like and comment on the briefing (with rights from the chart).
    bool briefingOpenTo(const Briefing& briefing, const QString& phone) const;
    // A stored briefing as `userId` is shown it: the like flag the user's
    // own, and a briefing stored without "RecordNum" counting its owner's
    // records of its period (the list its counter opens).
    QJsonObject briefingShown(const Briefing& briefing, const QString& userId) const;

    // Payments (CrmModelPayments.cpp).
    void installPayments(ServiceHost& backend);
    Reply paymentListReply(const RecordedRequest& request);
    Reply userPaymentListReply(const RecordedRequest& request, const QString& phone);
    Reply paymentSaveReply(const RecordedRequest& request, const QString& phone);
    Reply paymentDeleteReply(const RecordedRequest& request, const QString& phone);
    QJsonObject paymentDealJson(const QString& dealId) const;

    // Contacts and team of one object (CrmModelTeam.cpp).
    void installTeam(ServiceHost& backend);
    static QString teamKey(int kind, const QString& id) { return objectKey(kind, id); }
    // Whether the user may make the change of `entry` to the object (the
    // kind's list when no rights come from the chart; none set grants all).
    bool granted(int kind, int entry, const QString& id, const QString& phone) const;
    Team objectTeam(int kind, const QString& id) const;
    // Whether the object is the user's own, taken part in or a subordinate's.
    bool relatedTo(int kind, const QString& id, const QString& phone) const;
    QJsonObject personJson(const QString& id) const { return org_.personJson(id); }
    Reply teamReply(int kind, const RecordedRequest& request) const;
    Reply teamChange(int kind, const QString& operation, const RecordedRequest& request);
    Reply summaryReply(int kind, const RecordedRequest& request) const;
    Reply timelinePageReply(bool dynamics, const RecordedRequest& request) const;
    Reply objectContactsReply(int kind, const RecordedRequest& request) const;
    Reply dealContactChange(bool attach, const RecordedRequest& request);
    // Makes the owner and participants given (std::nullopt: left as they
    // are) those of the object everywhere they are read: its team, its
    // record (a customer's or contact's form, a deal's) and its list entry.
    void keepTeam(int kind, const QString& id, const std::optional<QString>& owner,
                  const std::optional<QStringList>& participants);
    QJsonArray peopleJson(const QStringList& ids) const { return org_.peopleJson(ids); }

    void installDetailHeads(ServiceHost& backend);
    void fillHeadOf(int kind, const QString& id, QJsonObject& data) const;
    Reply dealStatusChange(const QString& operation, const RecordedRequest& request);
    QHash<QString, QString> dealStatus_; QHash<QString, QJsonArray> objectPrivileges_; QHash<QString, QJsonArray> stalledFrom_;
    AccountPlatformModel& platform_;
    CrmOrgChart org_;
    CrmActNotices actNotices_;
    QHash<QString, QList<QPair<int, QString>>> failures_; // path -> scripted refusals
    QList<Customer> customers_;
    QList<Place> places_;
    int customerAnswers_ = 0;
    QHash<QString, QJsonObject> customerRecords_;
    int savedCustomers_ = 0;
    CrmRegions regions_;
    CrmRecordStore records_;
    int savedComments_ = 0;
    int savedRecords_ = 0;
    QList<Contact> contacts_;
    QString canScan_ = QStringLiteral("1");
    QHash<QString, QJsonObject> contactRecords_;
    int savedContacts_ = 0;
    QHash<QString, Team> teams_;
    QHash<QString, QStringList> objectContacts_;
    QHash<int, QJsonArray> privileges_;
    QList<Deal> deals_;
    int dealAnswers_ = 0;
    int dealSaves_ = 0;
    QList<Briefing> briefings_;
    QList<BriefingSum> briefingSums_;
    int savedBriefings_ = 0;
    CrmPaymentStore payments_;
    int paymentAnswers_ = 0;
    int savedPayments_ = 0;
    int briefingAnswers_ = 0;
    int briefingComments_ = 0;
    CrmHomeSummaries homeSummaries_;
    void installFieldwork(ServiceHost& backend);
    CrmFieldwork fieldwork_;
    // The company of a payment: its deal's.
    QString paymentCompany(const Payment& payment) const
    {
        return objectTeam(Deals, payment.dealId).company;
    }
    const CrmNoticeModel* notices_ = nullptr;
    bool rightsFromChart_ = false;
    CrmActLog acts_;
    // Whether the act shows as a row (actRow gives one).
    bool actShows(const Act& act) const;
    // The acts of the places in `lists` that `keep` takes and that show,
    // newest first (of two at one time, the one recorded later first): `take`
    // rows (-1: all) after the first `skip`. Only the rows given are built.
    QJsonArray actRowsNewestFirst(const QList<const QList<qsizetype>*>& lists,
                                  const std::function<bool(const Act&)>& keep, qsizetype skip,
                                  qsizetype take) const;
    // The notices of a like or comment (`comment` empty: a like) by the user
    // of `phone` on a record or a briefing, and of people added to a team
    // (CrmModelTeam.cpp: its name and participants now).
    void noticeOnRecord(const QString& phone, const QJsonObject& record, const std::optional<QString>& comment,
                        const QDateTime& when) const
    {
        actNotices_.noticeOnRecord(phone, record, comment, when);
    }
    void noticeOnBriefing(const QString& phone, const Briefing& briefing, const std::optional<QString>& comment,
                          const QDateTime& when) const
    {
        actNotices_.noticeOnBriefing(phone, briefing.record, briefing.kind, comment, when);
    }
    void noticeAddedToTeam(int kind, const QString& id, const QStringList& before, const QString& phone,
                           const QDateTime& when) const;
    // The row of an act as the dynamics lists show it; none for an act on a record no longer kept.
    std::optional<QJsonObject> actRow(const Act& act) const;
    // Whether the user of `phone` sees the act on the home's 动态 within `sub`.
    bool actShownTo(const Act& act, const QString& phone, const QJsonObject& sub) const;
    // A member's acts of `first` .. `last` that the dynamics show.
    int actsOfPeriod(const QString& memberId, const QDate& first, const QDate& last,
                     const QString& company = {}) const;
    // The act of a save made by the user of `phone`, named by `name`, now.
    void recordSaveAct(const RecordedRequest& request, const QString& phone, const char* kind, int objectKind,
                       const QString& id, const QString& name);
    // The act of the user of `phone` on an activity record, on the object the record was written on.
    void recordActOnRecord(const RecordedRequest& request, const QString& phone, const char* kind, const QJsonObject& record);
};
