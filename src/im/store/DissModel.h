#pragma once

#include "im/store/BaseModel.h"

// One discussion group in the choosers' lists; `avatar` is the list of member
// avatar addresses drawn as a grid.
class DissModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(Id, Id)
    ZQ_IM_FIELD(creator_id, Creator_id)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(memberCount, MemberCount)
public:
    ZQAttributeMap mapAttributes() const override;
};
