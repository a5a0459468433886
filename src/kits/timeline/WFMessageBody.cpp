/*
 * Sets a new timeline item's starting values and makes copies whose lists can grow or shrink
 * without changing the original's.
 */
#include "kits/timeline/WFMessageBody.h"

WFMessageBody::WFMessageBody()
{
    const QString empty = QStringLiteral("");
    posterImgstr_ = empty;
    posterName_ = empty;
    posterIntro_ = empty;
    posterDate_ = empty;
    posterShortDate_ = empty;
    week_ = empty;
    location_ = empty;
    posterContent_ = empty;
    dynamicType_ = empty;
    posterFavour_ = newList();
    posterReplies_ = newList();
    posterDynamics_ = newList();
}

std::shared_ptr<WFMessageBody> WFMessageBody::copy() const
{
    auto result = std::make_shared<WFMessageBody>();
    assignFields(*this, *result);
    result->setPosterPostImage(copyList(posterPostImage_));
    // A null source list becomes an empty one, so the copy's likes, comments and dynamics lists
    // are non-null after this step.
    const auto newListOf = [](const ListPtr& list) {
        return std::make_shared<QVariantList>(list ? *list : QVariantList());
    };
    result->setPosterFavour(newListOf(posterFavour_));
    result->setPosterReplies(newListOf(posterReplies_));
    result->setPosterDynamics(newListOf(posterDynamics_));
    return result;
}
