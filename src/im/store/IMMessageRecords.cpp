/*
 * Maps four messenger records to the service's keys, giving "id" a more telling field name in
 * each. Two fields of the user record are converted as they are set, while its address readers
 * work on the stored value when asked.
 */
#include "im/store/IMMessageRecords.h"

ZQAttributeMap IMDIscussionModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable(
        {"name", "qz_id", "uid", "status", "avatar", "create_time", "creator_id", "discuzid=id"});
    return kTable;
}

ZQAttributeMap IMUserModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"name", "uid=id", "user_type", "ava=avatar", "avatar", "unRead", "isOnline"});
    return kTable;
}

void IMUserModel::setUnRead(const QVariant& value)
{
    unRead_ = integerValue(value);
}

void IMUserModel::setIsOnline(const QVariant& value)
{
    // Any number but 0 counts as online, so 2 gives true as well.
    isOnline_ = integerValue(value) != 0;
}

QString IMUserModel::avaText() const
{
    // With no address at all this gives an empty text, as value(0) does not read out of range.
    return addressList(ava_).value(0);
}

QStringList IMUserModel::avatarList() const
{
    return addressList(avatar_);
}

ZQAttributeMap IMMessageSdModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"time", "fid", "mid=id", "vc"});
    return kTable;
}

ZQAttributeMap IMMessageReModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"mid=id", "uid", "fid", "ftype", "qz_id", "msg", "mtype", "sendtime", "readtime"});
    return kTable;
}
