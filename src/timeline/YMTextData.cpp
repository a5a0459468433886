/*
 * Copies a timeline row's layout state into a fresh row, and registers the record kinds the
 * timeline uses. copy() starts from a default row and takeLayoutOf fills it with heights, flags,
 * the path and lists; the message body is not handed over here.
 */
#include "timeline/YMTextData.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"
#include "timeline/WFReplyBody.h"

YMTextData::YMTextData() = default;

YMTextData::~YMTextData() = default;

std::shared_ptr<YMTextData> YMTextData::copy() const
{
    auto result = std::make_shared<YMTextData>();
    result->takeLayoutOf(*this);
    return result;
}

void YMTextData::takeLayoutOf(const YMTextData& source)
{
    replyHeight_ = source.replyHeight_;
    shuoshuoHeight_ = source.shuoshuoHeight_;
    unFoldShuoHeight_ = source.unFoldShuoHeight_;
    favourHeight_ = source.favourHeight_;
    showImageHeight_ = source.showImageHeight_;
    dynamicHeight_ = source.dynamicHeight_;
    // Appends to the list the target already holds, so a source {a, b} taken into {c} gives {c, a,
    // b}. A null source list adds nothing, but where the source has a list the target must have
    // one too.
    const auto appendAll = [](const ListPtr& to, const ListPtr& from) {
        if (from)
            to->append(*from);
    };
    appendAll(replyDataSource_, source.replyDataSource_);
    appendAll(completionReplySource_, source.completionReplySource_);
    appendAll(attributedDataReply_, source.attributedDataReply_);
    appendAll(attributedDataDetailReply_, source.attributedDataDetailReply_);
    appendAll(attributedDataShuoshuo_, source.attributedDataShuoshuo_);
    appendAll(attributedDataFavour_, source.attributedDataFavour_);
    appendAll(attributedDataDynamic_, source.attributedDataDynamic_);
    // These three are replaced by copies, so what the target held in them before is dropped.
    showImageArray_ = copyList(source.showImageArray_);
    favourArray_ = copyList(source.favourArray_);
    defineAttrData_ = copyList(source.defineAttrData_);
    hasFavour_ = source.hasFavour_;
    foldOrNot_ = source.foldOrNot_;
    islessLimit_ = source.islessLimit_;
    showShuoShuo_ = source.showShuoShuo_;
    completionShuoshuo_ = source.completionShuoshuo_;
    showFavour_ = source.showFavour_;
    completionFavour_ = source.completionFavour_;
    messagePath_ = source.messagePath_;
}

void registerTimelineRecords()
{
    ZQRecordRegistry::registerKind<WFReplyBody>();
    ZQRecordRegistry::registerKind<WFMessageBody>();
    ZQRecordRegistry::registerKind<YMTextData>();
}
