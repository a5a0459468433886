#pragma once

#include "records/ZQRecord.h"

// One comment of a timeline item as the rows show it. It answers nobody when
// `repliedUser` is "".
class WFReplyBody final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(messageID, MessageID)
    ZQ_TEXT(replyID, ReplyID)
    ZQ_TEXT(replyUser, ReplyUser)
    ZQ_TEXT(replyUserImage, ReplyUserImage)
    ZQ_TEXT(repliedUserID, RepliedUserID)
    ZQ_TEXT(repliedUser, RepliedUser)
    ZQ_TEXT(repliedUserImage, RepliedUserImage)
    ZQ_TEXT(replyInfo, ReplyInfo)
    ZQ_TEXT(replyDate, ReplyDate)
    // Height of the comment's line block in whole points, set by the measuring.
    ZQ_INT64(height, Height)
public:
    // Every text but `messageID` starts as "".
    WFReplyBody();
};
