#pragma once

#include "im/store/BaseModel.h"

// The user's own profile in the current space. `muid` is the member id that
// messages, calls and member lists use for the user.
class ProfileModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(muid, Muid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(follow, Follow)
    ZQ_IM_FIELD(phone, Phone)
    ZQ_IM_FIELD(dept_id, Dept_id)
    ZQ_IM_FIELD(dept_name, Dept_name)
    ZQ_IM_FIELD(sex, Sex)
    ZQ_IM_FIELD(duty, Duty)
    ZQ_IM_FIELD(email, Email)
    ZQ_IM_FIELD(myDescription, MyDescription)
    ZQ_IM_FIELD(spcnum, Spcnum)
    ZQ_IM_FIELD(favnum, Favnum)
    ZQ_IM_FIELD(flwnum, Flwnum)
    ZQ_IM_FIELD(fannum, Fannum)
    ZQ_IM_FIELD(mobile, Mobile)
    ZQ_IM_FIELD(spclist, Spclist)
    ZQ_IM_FIELD(favlist, Favlist)
    ZQ_IM_FIELD(flwlist, Flwlist)
    ZQ_IM_FIELD(fanlist, Fanlist)
    ZQ_IM_FIELD(agname, Agname)
    ZQ_IM_FIELD_CONVERTED(qq, Qq)
    ZQ_IM_FIELD_CONVERTED(msn, Msn)
    ZQ_IM_FIELD_CONVERTED(birthday, Birthday)
    ZQ_IM_FIELD(company, Company)
    ZQ_IM_FIELD(mobile_bind, Mobile_bind)
    ZQ_IM_FIELD(email_bind, Email_bind)
public:
    ZQAttributeMap mapAttributes() const override;
    // The field, after storing "" into it when it holds nothing.
    Q_INVOKABLE QVariant getQq();
    Q_INVOKABLE QVariant getMsn();
    Q_INVOKABLE QVariant getBirthday();
};
