#pragma once

#include "im/store/BaseModel.h"

// The user's spaces (circles) as the IM service reports them. Every mapped
// field is assigned on every fill: an absent key gives nothing, a null "".

// One application tile of a space.
class ModuleModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(mfix, Mfix)
    ZQ_IM_FIELD(mtype, Mtype)
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(mtitle, Mtitle)
    ZQ_IM_FIELD(micon, Micon)
    ZQ_IM_FIELD(mbgcolor, Mbgcolor)
    ZQ_IM_FIELD(mnum, Mnum)
public:
    ZQAttributeMap mapAttributes() const override;
};

// One team group of a space.
class GroupModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(gid, Gid)
    ZQ_IM_FIELD(group_name, Group_name)
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(group_logo, Group_logo)
    ZQ_IM_FIELD(pub, Pub)
    ZQ_IM_FIELD(joined, Joined)
    ZQ_IM_FIELD(msg_num, Msg_num)
    ZQ_IM_FIELD(membernum, Membernum)
    ZQ_IM_FIELD(desc, Desc)
    ZQ_IM_FIELD(grade, Grade)
public:
    ZQAttributeMap mapAttributes() const override;
};

// One space; `group_list` holds GroupModel records.
class CircleModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(qz_type, Qz_type)
    ZQ_IM_FIELD(qz_name, Qz_name)
    ZQ_IM_FIELD(short_name, Short_name)
    ZQ_IM_FIELD(logo, Logo)
    ZQ_IM_FIELD(member_num, Member_num)
    ZQ_IM_FIELD(feed_num, Feed_num)
    ZQ_IM_FIELD(joined, Joined)
    ZQ_IM_LIST(group_list, Group_list)
public:
    ZQAttributeMap mapAttributes() const override;
};

// The current space with the user's spaces (CircleModel) and the space's
// application tiles (ModuleModel).
class MyCirclesModel : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_LIST(qz_list, Qz_list)
    ZQ_IM_LIST(module_list, Module_list)
public:
    ZQAttributeMap mapAttributes() const override;
    // The `qz_type` of the circle whose id, read as a whole number, is this
    // record's `qz_id`; "0" when there is none.
    QString getQz_type() const;
};
