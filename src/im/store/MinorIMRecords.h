#pragma once

#include "im/store/BaseModel.h"

// Small records the messenger's record family offers; they carry no logic
// beyond their key tables, except PositionModel's coordinates.

// A user entry.
class IMUser final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(user_type, User_type)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(online, Online)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A message-box entry.
class MessageModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(nid, Nid)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(total, Total)
    ZQ_IM_FIELD(unread, Unread)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A group member; no key table, so its fields are set by hand.
class IMGroupModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(uid, Uid)
};

// An online-list summary; no key table, so its fields are set by hand.
class IMRecentlyList final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(onlinenum, Onlinenum)
    ZQ_IM_FIELD(allnum, Allnum)
    ZQ_IM_FIELD(sesscode, Sesscode)
    ZQ_IM_FIELD(groupList, GroupList)
    ZQ_IM_FIELD(onlinearr, Onlinearr)
    ZQ_IM_FIELD(allCountNum, AllCountNum)
};

// A geocoding result. Assigning `location` also sets `lat` and `lng` from its
// members (nothing when a member is absent).
class PositionModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(status, Status)
    ZQ_IM_FIELD(formatted_address, Formatted_address)
    ZQ_IM_FIELD(business, Business)
    ZQ_IM_FIELD(lng, Lng)
    ZQ_IM_FIELD(lat, Lat)
    ZQ_IM_FIELD_CONVERTED(location, Location)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A notice detail.
class MessageDetailModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(aid, Aid)
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(follow, Follow)
    ZQ_IM_FIELD(isnew, Isnew)
    ZQ_IM_FIELD(type_detail, Type_detail)
    ZQ_IM_FIELD(type_name, Type_name)
    ZQ_IM_FIELD(nid, Nid)
    ZQ_IM_FIELD(content, Content)
    ZQ_IM_FIELD(create, Create)
    ZQ_IM_FIELD(create_sg, Create_sg)
    ZQ_IM_FIELD(feed_id, Feed_id)
    ZQ_IM_FIELD(object_id, Object_id)
public:
    ZQAttributeMap mapAttributes() const override;
};
