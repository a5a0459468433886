#include "briefing/ZQBriefingListResultModel.h"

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
    result->setOwnerID(OwnerID_ ? OwnerID_->copy() : nullptr);
    const auto ownCopy = [](const ListPtr& list) {
        return std::make_shared<QVariantList>(list ? *list : QVariantList());
    };
    result->setComment(ownCopy(Comment_));
    result->setScopeUser(ownCopy(ScopeUser_));
    result->setLike(ownCopy(Like_));
    return result;
}

void registerBriefingRowRecords()
{
    ZQRecordRegistry::registerKind<ZQBriefingListResultModel>();
}
