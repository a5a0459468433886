/*
 * Starts a comment's texts as empty strings, so that an unanswered user reads as "".
 */
#include "kits/timeline/WFReplyBody.h"

WFReplyBody::WFReplyBody()
{
    const QString empty = QStringLiteral("");
    replyID_ = empty;
    replyUser_ = empty;
    replyUserImage_ = empty;
    repliedUserID_ = empty;
    repliedUser_ = empty;
    repliedUserImage_ = empty;
    replyInfo_ = empty;
    replyDate_ = empty;
}
