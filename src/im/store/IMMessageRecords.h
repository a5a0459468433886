#pragma once

#include "im/store/BaseModel.h"

#include <QStringList>

// Small messenger records filled from the IM service's dictionaries; each
// field holds the value as delivered unless its setter says otherwise.

// A discussion group as the service returns it when one has been created;
// `discuzid` is the dialog id of its chat.
class IMDIscussionModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(status, Status)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(create_time, Create_time)
    ZQ_IM_FIELD(creator_id, Creator_id)
    ZQ_IM_FIELD(discuzid, Discuzid)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A messenger user with unread count and online flag. The one key "avatar"
// fills both `ava` and `avatar`; each reader gives the form its field names.
class IMUserModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(user_type, User_type)
    ZQ_IM_FIELD(ava, Ava)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD_CONVERTED(unRead, UnRead)
    ZQ_IM_FIELD_CONVERTED(isOnline, IsOnline)
public:
    ZQAttributeMap mapAttributes() const override;
    // `ava` as one address: a text as it is, the first address of a list.
    QString avaText() const;
    // `avatar` as a list of addresses: a list as it is, a text as one address.
    QStringList avatarList() const;
    qint64 unReadCount() const { return integerValue(unRead_); }
    bool online() const { return isOnline_.toBool(); }
};

// The service's answer to a sent message.
class IMMessageSdModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(time, Time)
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(vc, Vc)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A received message.
class IMMessageReModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(ftype, Ftype)
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(msg, Msg)
    ZQ_IM_FIELD(mtype, Mtype)
    ZQ_IM_FIELD(sendtime, Sendtime)
    ZQ_IM_FIELD(readtime, Readtime)
public:
    ZQAttributeMap mapAttributes() const override;
};
