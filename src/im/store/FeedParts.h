#pragma once

#include "im/store/BaseModel.h"

// Parts of a feed post.

// The post's check-in place.
class SignModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(lon, Lon)
    ZQ_IM_FIELD(lat, Lat)
    ZQ_IM_FIELD(address, Address)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A topic of a post.
class TopicModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(tid, Tid)
    ZQ_IM_FIELD(title, Title)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A user related to a post.
class RelativeUserModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(options, Options)
public:
    ZQAttributeMap mapAttributes() const override;
};
