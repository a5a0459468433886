/*
 * Fills a call participant from several kinds of source dictionary and turns its numeric state
 * into display text. The name goes through plainText both when stored and when read, so getUname
 * gives a text even if the setter never ran.
 */
#include "im/store/TalkModel.h"

ZQAttributeMap TalkModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"member_id=member_id|id", "linker_type", "is_caller",
                                                   "uname=name", "image", "mobile=mobile|phone|tel", "avatar",
                                                   "type"});
    return kTable;
}

void TalkModel::setUname(const QVariant& value)
{
    // Never without a value: nothing gives "", a number its text.
    uname_ = plainText(value);
}

QString TalkModel::getTalkStateString() const
{
    switch (integerValue(type_)) {
    case 0:
        return QStringLiteral("拨号中...");
    case 1:
        return QStringLiteral("通话中...");
    case 2:
        return QStringLiteral("通话结束");
    case 3:
        return QStringLiteral("通话失败");
    // Any other number, such as 4, gets the general word for a call.
    default:
        return QStringLiteral("通话");
    }
}

QString TalkModel::getUname() const
{
    return plainText(uname_);
}
