#pragma once

#include "records/ZQBaseModel.h"

// Briefing requests and replies. Counters are texts holding numbers as the
// server sends them; kinds ("day", "week", "month", "year") and periods
// ("yyyy-MM-dd" of the period's first day) are texts.

// The ten counters most briefing records carry in this order.
#define ZQ_BRIEFING_COUNTERS                                                  \
    ZQ_TEXT(AccountInc, AccountInc)                                           \
    ZQ_TEXT(AccountVisit, AccountVisit)                                       \
    ZQ_TEXT(OpportunityInc, OpportunityInc)                                   \
    ZQ_TEXT(OpportunityProcess, OpportunityProcess)                           \
    ZQ_TEXT(OpportunityWin, OpportunityWin)                                   \
    ZQ_TEXT(OpportunityLose, OpportunityLose)                                 \
    ZQ_TEXT(ContactInc, ContactInc)                                           \
    ZQ_TEXT(ContactRe, ContactRe)                                             \
    ZQ_TEXT(RecordNum, RecordNum)                                             \
    ZQ_TEXT(TrendsNum, TrendsNum)

// The time option of the feed (`Type` "1" mine, "2" submitted to me, "3" of
// the persons in `UserID`), of one briefing and of the figures request.
class ZQBriefingListRequestTimeModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(TimeType, TimeType)
    ZQ_TEXT(TimePeriod, TimePeriod)
    ZQ_TEXT(PagePerRows, PagePerRows)
    ZQ_TEXT(PageNum, PageNum)
    ZQ_TEXT(Type, Type)
    ZQ_LIST(UserID, UserID)
};

// The feed request; the previous reply's `timestamp` goes back under the
// server's key "timestampe".
class ZQBriefingListRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQBriefingListRequestTimeModel, option, Option)
    ZQ_TEXT(timestampe, Timestampe)
};

// One opaque key per counter, sent back to list the customers behind it.
class ZQBriefingHashDelayKeyModel final : public ZQRecord {
    Q_OBJECT
    ZQ_BRIEFING_COUNTERS
    ZQ_TEXT(TrackNum, TrackNum)
    ZQ_TEXT(AmountRtn, AmountRtn)
    ZQ_TEXT(AmountDeal, AmountDeal)
};

// The feed's reply; its `list` holds ZQBriefingListResultModel rows, which
// carry row layout and live with the timeline (timeline/ZQBriefingListResultModel.h).
class ZQBriefingListResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_LIST(list, List)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(count, Count)
    ZQ_TEXT(isMaster, IsMaster)
    ZQ_ELEMENT_TABLE
};

// saveComment / deleteComment; `toUser` only when answering a comment.
class ZQBriefingRequestParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(content, Content)
    ZQ_TEXT(toUser, ToUser)
};

// The saved comment.
class ZQBriefingResultModel final : public ZQBaseResult {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_RECORD(ZQPersonModel, ToUser, ToUser)
    ZQ_TEXT(Content, Content)
    ZQ_TEXT(Time, Time)
    ZQ_TEXT(CanDel, CanDel)
};

// The data-summary option; `DeptID` "0" the user's own department.
class ZQDataSummaryRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(TimeType, TimeType)
    ZQ_TEXT(TimePeriod, TimePeriod)
    ZQ_TEXT(DeptID, DeptID)
    ZQ_TEXT(IncSub, IncSub)
};

class ZQDataSummaryRequestParam final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQDataSummaryRequestModel, option, Option)
};

class ZQDataSummaryResultModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Date, Date)
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_BRIEFING_COUNTERS
    ZQ_TEXT(TrackNum, TrackNum)
    ZQ_TEXT(CreateTime, CreateTime)
    ZQ_TEXT(AmountRtn, AmountRtn)
    ZQ_TEXT(AmountDeal, AmountDeal)
    ZQ_TEXT(DeptName, DeptName)
    ZQ_TEXT(IsMaster, IsMaster)
    ZQ_RECORD(ZQBriefingHashDelayKeyModel, HashDelayKey, HashDelayKey)
};

class ZQBriefingDeleteRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(objID, ObjID)
};

// The like toggle: `cancel` is the briefing's current `IsFavour`.
class ZQBriefingApplauseRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(cancel, Cancel)
};

// One briefing (`objID`), or the figures of a period (`objID` "" and `option`).
class ZQBriefingDetailRequestModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(objID, ObjID)
    ZQ_RECORD(ZQBriefingListRequestTimeModel, option, Option)
};

// The figures of a period; `OwnerID` is the user's id as text here.
class ZQGetMyBriefingDataRequestResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_TEXT(Date, Date)
    ZQ_TEXT(OwnerID, OwnerID)
    ZQ_BRIEFING_COUNTERS
    ZQ_TEXT(TrackNum, TrackNum)
    ZQ_TEXT(CreateTime, CreateTime)
    ZQ_TEXT(AmountDeal, AmountDeal)
    ZQ_TEXT(AmountRtn, AmountRtn)
    ZQ_RECORD(ZQBriefingHashDelayKeyModel, HashDelayKey, HashDelayKey)
};

// The saved briefing.
class ZQSaveBriefingRequestResult final : public ZQBaseResult {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Date, Date)
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_TEXT(AmountDeal, AmountDeal)
    ZQ_TEXT(AmountRtn, AmountRtn)
    ZQ_BRIEFING_COUNTERS
    ZQ_TEXT(TrackNum, TrackNum)
    ZQ_TEXT(CreateTime, CreateTime)
    ZQ_TEXT(WorkPlan, WorkPlan)
    ZQ_TEXT(Intro, Intro)
};

// The briefing being published: `ScopeUser` holds the readers' ids; `ID` only
// when an existing briefing is edited.
class ZQSaveBriefingDataModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(TimeType, TimeType)
    ZQ_TEXT(TimePeriod, TimePeriod)
    ZQ_TEXT(WorkPlan, WorkPlan)
    ZQ_LIST(ScopeUser, ScopeUser)
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Intro, Intro)
};

class ZQSaveBriefingRequestParam final : public ZQRecord {
    Q_OBJECT
    ZQ_RECORD(ZQSaveBriefingDataModel, data, Data)
};

// The customers behind a counter.
class ZQTarnBriefingListAccountParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(HashDelayKey, HashDelayKey)
    ZQ_TEXT(timestamp, Timestamp)
    ZQ_TEXT(page, Page)
    ZQ_TEXT(rowsPerPage, RowsPerPage)
};
