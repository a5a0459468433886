#pragma once

#include "im/store/BaseModel.h"

// A service record filled from a server dictionary through its
// `mapAttributes` (property -> key, alternatives joined by "|"): the first
// key present wins, a null gives "", none present clears the property.
class ServiceDataModelBase : public BaseModel {
    Q_OBJECT
public:
    bool isSuccessed() const override { return true; }
};

// The user's own account in the current space; every field a text read
// from the key of its name.
class SDMAccountInfo final : public ServiceDataModelBase {
    Q_OBJECT
    ZQ_IM_FIELD(user_id, User_id)
    ZQ_IM_FIELD(email, Email)
    ZQ_IM_FIELD(access_token, Access_token)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar_middle, Avatar_middle)
    ZQ_IM_FIELD(loginName, LoginName)
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(isadmin, Isadmin)
public:
    ZQAttributeMap mapAttributes() const override;
};

// A marker record that the service declares by name only.
class SDMUpdateInfo final : public ServiceDataModelBase {
    Q_OBJECT
};

// Four update markers; the mapping fills nothing.
class SDMDataUpdateInfo final : public ServiceDataModelBase {
    Q_OBJECT
public:
    std::shared_ptr<SDMUpdateInfo> userUpdate;
    std::shared_ptr<SDMUpdateInfo> imUpdate;
    std::shared_ptr<SDMUpdateInfo> appUpdate;
    std::shared_ptr<SDMUpdateInfo> feedUpdate;
};
