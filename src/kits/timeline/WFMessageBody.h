#pragma once

#include "records/ZQRecord.h"

// One timeline item as the rows show it: an activity record or a dynamic.
// `posterPostImage` holds picture records (ZQPictureModel), `posterFavour`
// and `posterDynamics` WXClickModel items, `posterReplies` WFReplyBody comments.
class WFMessageBody final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(posterID, PosterID)
    ZQ_TEXT(posterImgstr, PosterImgstr)
    ZQ_TEXT(posterUserID, PosterUserID)
    ZQ_TEXT(posterName, PosterName)
    ZQ_TEXT(posterIntro, PosterIntro)
    ZQ_TEXT(posterDate, PosterDate)
    ZQ_TEXT(posterShortDate, PosterShortDate)
    ZQ_TEXT(posterDetailDate, PosterDetailDate)
    ZQ_TEXT(week, Week)
    ZQ_TEXT(location, Location)
    ZQ_TEXT(addrName, AddrName)
    ZQ_TEXT(addrLat, AddrLat)
    ZQ_TEXT(addrLng, AddrLng)
    ZQ_TEXT(posterContent, PosterContent)
    ZQ_TEXT(soundLen, SoundLen)
    ZQ_TEXT(soundURL, SoundURL)
    ZQ_LIST(posterPostImage, PosterPostImage)
    ZQ_LIST(posterFavour, PosterFavour)
    ZQ_LIST(posterReplies, PosterReplies)
    ZQ_LIST(posterDynamics, PosterDynamics)
    ZQ_FLAG(isFavour, IsFavour)
    ZQ_FLAG(isVoice, IsVoice)
    ZQ_FLAG(canDel, CanDel)
    ZQ_TEXT(fromLabel, FromLabel)
    ZQ_TEXT(fromName, FromName)
    ZQ_TEXT(fromObjID, FromObjID)
    ZQ_TEXT(fromObjType, FromObjType)
    ZQ_TEXT(fromAccount, FromAccount)
    ZQ_TEXT(Lng, Lng)
    ZQ_TEXT(Lat, Lat)
    ZQ_TEXT(dynamicType, DynamicType)
    ZQ_FLAG(noClickReply, NoClickReply)
public:
    // The display texts start as "", the three item lists empty.
    WFMessageBody();

    // A new body with the same texts and flags, a copy of the picture list and
    // new likes, comments and dynamics lists holding the same elements.
    std::shared_ptr<WFMessageBody> copy() const;
};
