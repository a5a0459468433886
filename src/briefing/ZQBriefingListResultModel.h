#pragma once

#include "records/ZQBriefingListRequestModel.h"
#include "kits/timeline/YMTextData.h"

// One briefing of the feed (the reply record ZQBriefingListResult lists
// them), also a row of the feed's table: it carries the row layout of YMTextData.
class ZQBriefingListResultModel final : public YMTextData {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_TEXT(Date, Date)
    ZQ_TEXT(SumType, SumType)
    ZQ_RECORD(ZQPersonModel, OwnerID, OwnerID)
    ZQ_BRIEFING_COUNTERS
    ZQ_TEXT(Intro, Intro)
    ZQ_TEXT(TrackNum, TrackNum)
    ZQ_TEXT(CreateTime, CreateTime)
    ZQ_TEXT(WorkPlan, WorkPlan)
    ZQ_TEXT(AmountRtn, AmountRtn)
    ZQ_TEXT(AmountDeal, AmountDeal)
    ZQ_LIST(Comment, Comment)
    ZQ_LIST(ScopeUser, ScopeUser)
    ZQ_LIST(Like, Like)
    ZQ_TEXT(CanDel, CanDel)
    ZQ_TEXT(IsFavour, IsFavour)
    ZQ_FLAG(isIntro, IsIntro)
    ZQ_FLAG(isJiHua, IsJiHua)
    ZQ_RECORD(ZQBriefingHashDelayKeyModel, HashDelayKey, HashDelayKey)
    ZQ_ELEMENT_TABLE
public:
    // `Comment`, `ScopeUser`, `Like` and `favourArray` start as empty lists.
    ZQBriefingListResultModel();

    // A row a second screen can change without touching this one: new lists
    // holding the same comments and persons, the layout taken over, its own
    // copy of the author; the key record is shared.
    std::shared_ptr<YMTextData> copy() const override;
};
