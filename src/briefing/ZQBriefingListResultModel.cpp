/*
 * Builds, copies and measures one briefing row. measureFeedReplies has the inherited layout code
 * work out the comment lines, then stores for each line its shown text, its prepared text and its
 * height. measuredReplyLineHeight hands such a height back only while width and both texts still
 * match, so a changed row yields nothing rather than a stale number.
 */
#include "briefing/ZQBriefingListResultModel.h"

#include "kits/timeline/WFReplyBody.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

ZQ_DEFINE_ELEMENT_TABLE(ZQBriefingListResultModel, {"Comment", "ZQCommentModel"},
                        {"ScopeUser", "ZQPersonModel"}, {"Like", "ZQPersonModel"})

ZQBriefingListResultModel::ZQBriefingListResultModel()
{
    Comment_ = newList();
    ScopeUser_ = newList();
    Like_ = newList();
    setFavourArray(newList());
}

std::shared_ptr<YMTextData> ZQBriefingListResultModel::copy() const
{
    auto result = std::make_shared<ZQBriefingListResultModel>();
    result->takeLayoutOf(*this);
    if (!result->favourArray())
        result->setFavourArray(newList());
    // Texts, flags and the key record as they are; then the parts the copy owns.
    assignFields(*this, *result);
    // Set after assignFields so that the copy ends up with its own author and lists. A null list
    // becomes an empty one; the entries themselves are taken over as they are.
    result->setOwnerID(OwnerID_ ? OwnerID_->copy() : nullptr);
    const auto ownCopy = [](const ListPtr& list) {
        return std::make_shared<QVariantList>(list ? *list : QVariantList());
    };
    result->setComment(ownCopy(Comment_));
    result->setScopeUser(ownCopy(ScopeUser_));
    result->setLike(ownCopy(Like_));
    return result;
}

QString ZQBriefingListResultModel::replyLineText(const WFReplyBody& reply)
{
    if (reply.repliedUser().isEmpty())
        return QStringLiteral("%1: %2").arg(reply.replyUser(), reply.replyInfo());
    // One arg call with three values fills the places in a single pass, so a "%1" typed inside a
    // name or comment stays as text.
    return QStringLiteral("%1回复%2: %3").arg(reply.replyUser(), reply.repliedUser(), reply.replyInfo());
}

void ZQBriefingListResultModel::measureFeedReplies(float width)
{
    setCompletionReplySource(newList());
    setAttributedDataReply(newList());
    setReplyHeight(calculateReplyHeightWithWidth(width));
    // Cleared before the size check below: if prepared texts and replies do not pair up one to
    // one, no line counts as measured.
    measuredLines_.clear();
    measuredWidth_ = width;
    const QList<std::shared_ptr<WFReplyBody>> replies = recordsOf<WFReplyBody>(replyDataSource());
    const ListPtr prepared = completionReplySource();
    if (!prepared || prepared->size() != replies.size())
        return;
    measuredLines_.reserve(replies.size());
    // A reply's height includes the gap after the line; 30 with a gap of 4, say, is stored as 26.
    for (qsizetype i = 0; i < replies.size(); ++i)
        measuredLines_.append({replyLineText(*replies.at(i)), prepared->at(i).toString(),
                               double(replies.at(i)->height()) - YMTextData::kReplyLineGap});
}

std::optional<double> ZQBriefingListResultModel::measuredReplyLineHeight(double width, qsizetype index,
                                                                         const QString& shown,
                                                                         const QString& prepared) const
{
    if (index < 0 || index >= measuredLines_.size())
        return std::nullopt;
    const MeasuredLine& line = measuredLines_.at(index);
    if (width != measuredWidth_ || line.shown != shown || line.prepared != prepared)
        return std::nullopt;
    return line.height;
}

void registerBriefingRowRecords()
{
    ZQRecordRegistry::registerKind<ZQBriefingListResultModel>();
}
