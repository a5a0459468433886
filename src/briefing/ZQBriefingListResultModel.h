#pragma once

#include "kits/timeline/YMTextData.h"
#include "records/ZQBriefingListRequestModel.h"

#include <QList>
#include <QString>
#include <optional>

class WFReplyBody;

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

    // The feed's text of a comment line: "name: text", or "name回复name: text".
    static QString replyLineText(const WFReplyBody& reply);

    // Measures the comment lines at `width` for the feed (prepared texts and
    // heights afresh; the card sets the name spans) and keeps what each line
    // measured, so a card filled from this row need not lay its lines out
    // again to learn their heights.
    void measureFeedReplies(float width);
    // The height of comment line `index` of a card `width` wide as measured,
    // when the measure was at that width and the line still shows the texts
    // it was measured with; nothing otherwise.
    std::optional<double> measuredReplyLineHeight(double width, qsizetype index, const QString& shown,
                                                  const QString& prepared) const;

private:
    struct MeasuredLine {
        QString shown;
        QString prepared;
        double height = 0;
    };
    QList<MeasuredLine> measuredLines_;
    double measuredWidth_ = -1;
};
