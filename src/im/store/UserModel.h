#pragma once

#include "im/store/MyCirclesModel.h"

#include <QByteArray>

// The messenger's account after login, built from the login reply. Readers
// use `user_id` (integer value), `qz_id` and `access_token`.
class UserModel final : public MyCirclesModel {
    Q_OBJECT
    ZQ_IM_FIELD(expires_in, Expires_in)
    ZQ_IM_FIELD(user_id, User_id)
    ZQ_IM_FIELD(email, Email)
    ZQ_IM_FIELD(is_active, Is_active)
    ZQ_IM_FIELD(scope, Scope)
    ZQ_IM_FIELD(access_token, Access_token)
    ZQ_IM_FIELD(refresh_token, Refresh_token)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(avatar_middle, Avatar_middle)
    ZQ_IM_FIELD(PHPSESSID, PHPSESSID)
    ZQ_IM_FIELD(loginName, LoginName)
    ZQ_IM_FIELD(token_type, Token_type)
    ZQ_IM_FIELD(isadmin, Isadmin)
    ZQ_IM_FIELD(mobile_bind, Mobile_bind)
    ZQ_IM_FIELD(email_bind, Email_bind)
    ZQ_IM_FIELD(qzname, Qzname)
    ZQ_IM_FIELD(qzFlag, QzFlag)
    ZQ_IM_FIELD(redirectUrl, RedirectUrl)
    ZQ_IM_FIELD(qzQcShow, QzQcShow)
public:
    // Every field from the server key of its name, `token_type` excepted.
    ZQAttributeMap mapAttributes() const override;

    // Whether `userId` (number or text), read as an integer, is this user; no
    // when either side reads as no number or as 0.
    bool isMe(const QVariant& userId) const;

    // The keyed archive: every field under its name (list elements as their
    // dictionaries).
    QByteArray encodeWithCoder() const;
    // The record from an archive, its lists made records again; null when the
    // data is no archive of this record.
    static std::shared_ptr<UserModel> initWithCoder(const QByteArray& archive);
};
