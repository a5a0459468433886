#pragma once

#include "im/store/BaseModel.h"

#include <QStringList>

// One row of the recent-conversation list: a conversation with a person, a
// team group or a discussion group, its last message's preview and its
// unread count.
class IMUnreadMessage final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(msg, Msg)
    ZQ_IM_FIELD(aNewMsgCount, ANewMsgCount)
    ZQ_IM_FIELD(obj_type, Obj_type)
    ZQ_IM_FIELD(atFlag, AtFlag)
    ZQ_IM_FIELD(isNoRemindWin, IsNoRemindWin)
    ZQ_IM_FIELD(sendtime, Sendtime)
public:
    ZQAttributeMap mapAttributes() const override;

    // `avatar` as addresses: a list as it is, a text as one address.
    QStringList avatarList() const { return addressList(avatar_); }
    QString msgText() const { return textValue(msg_); }

    // The chat-dialog id: "g_<mid>" for a team group, "tg_<mid>" for a
    // discussion group, otherwise `mid`.
    QString getDialogId() const;
    // Replaces a system payload in the preview by the text the chat's
    // notice row shows for it ("无法解析的服务器消息" for an action the chat
    // does not know). Only a preview that, repaired, reads as a JSON object
    // with an "action" is replaced; any other preview stays as it is.
    void parseMsg();

    // The preview's repair: "\&quot;" quotes and the keys of a group
    // payload at their usual places.
    static QString repairedPreviewPayload(const QString& text);
};
