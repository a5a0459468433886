#pragma once

#include "im/store/BaseModel.h"

// One team member; only `qz_id`, `avatar` and `name` are ever filled.
class TeamModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(member_id, Member_id)
    ZQ_IM_FIELD(email, Email)
    ZQ_IM_FIELD(mobile, Mobile)
    ZQ_IM_FIELD(mtime, Mtime)
    ZQ_IM_FIELD(pinyin, Pinyin)
    ZQ_IM_FIELD(short_pinyin, Short_pinyin)
public:
    // The dictionary's "qz_id", "avatar" and "name" as they are (an absent
    // member gives nothing, a null stays a null).
    static std::shared_ptr<TeamModel> initWithDict(const QVariantMap& dictionary);
};
