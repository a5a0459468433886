#pragma once

#include "records/ZQRecord.h"

// Records of the login session and company membership.

// A company the user belongs to. `inTarn` "1": the CRM is opened for the user there.
class QZInModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(qz_id, Qz_id)
    ZQ_TEXT(qz_name, Qz_name)
    ZQ_TEXT(short_name, Short_name)
    ZQ_TEXT(qz_type, Qz_type)
    ZQ_TEXT(inTarn, InTarn)
};

// A pending application to join a company.
class QZApplyModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(qz_id, Qz_id)
    ZQ_TEXT(qz_name, Qz_name)
    ZQ_TEXT(short_name, Short_name)
    ZQ_TEXT(qz_type, Qz_type)
    ZQ_TEXT(admin_userid, Admin_userid)
    ZQ_TEXT(admin_name, Admin_name)
    ZQ_TEXT(admin_email, Admin_email)
    ZQ_TEXT(mobile, Mobile)
};

// The user's companies and pending applications, in the server's order.
class QZListModel final : public ZQRecord {
    Q_OBJECT
    ZQ_LIST(inList, InList)
    ZQ_LIST(applyList, ApplyList)
    ZQ_ELEMENT_TABLE
};

// The login data of the account platform ("data" of a login reply).
class CRMUser final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(expires_in, Expires_in)
    ZQ_TEXT(user_id, User_id)
    ZQ_TEXT(email, Email)
    ZQ_NUMBER(is_active, Is_active)
    ZQ_TEXT(scope, Scope)
    ZQ_TEXT(qz_id, Qz_id)
    ZQ_TEXT(qzname, Qzname)
    ZQ_TEXT(muid, Muid)
    ZQ_TEXT(avatar_middle, Avatar_middle)
    ZQ_TEXT(uname, Uname)
    ZQ_TEXT(title, Title)
    ZQ_TEXT(access_token, Access_token)
    ZQ_TEXT(loginName, LoginName)
    ZQ_TEXT(qzFlag, QzFlag)
    ZQ_TEXT(redirectUrl, RedirectUrl)
    ZQ_TEXT(qzQcShow, QzQcShow)
    ZQ_NUMBER(mGender, MGender)
    ZQ_TEXT(mobile, Mobile)
    ZQ_TEXT(signature, Signature)
    ZQ_TEXT(dept, Dept)
    ZQ_NUMBER(needVerifyCode, NeedVerifyCode)
    ZQ_RECORD(QZListModel, qz_list, Qz_list)
    ZQ_NUMBER(isMaster, IsMaster)
};

// This device, sent with device logins and device-protection requests.
class ZQClientDeviceModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(from_type, From_type)
    ZQ_TEXT(device_id, Device_id)
    ZQ_TEXT(device_name, Device_name)
    ZQ_TEXT(device_model, Device_model)
    ZQ_FLAG(needVerifyCode, NeedVerifyCode)
};

// Parameters of the demo-account token request.
class ZQTokenModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(mobile, Mobile)
    ZQ_TEXT(clientID, ClientID)
    ZQ_TEXT(clientSecret, ClientSecret)
    ZQ_TEXT(userType, UserType)
};
