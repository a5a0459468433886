#pragma once

#include "im/store/BaseModel.h"

// One participant of a multi-party call, made from a colleague, a contact, a
// phone-book entry or a call-log entry (hence the alternative keys).
class TalkModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(member_id, Member_id)
    ZQ_IM_FIELD(linker_type, Linker_type)
    ZQ_IM_FIELD(is_caller, Is_caller)
    ZQ_IM_FIELD_CONVERTED(uname, Uname)
    ZQ_IM_FIELD(image, Image)
    ZQ_IM_FIELD(mobile, Mobile)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(type, Type)
public:
    ZQAttributeMap mapAttributes() const override;
    // The participant's call state as text ("拨号中..." for 0 and for nothing).
    QString getTalkStateString() const;
    // `uname`, or "" when it holds nothing (nothing is stored).
    QString getUname() const;
};
