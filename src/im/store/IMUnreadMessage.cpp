/*
 * Describes a row of the conversation list: its payload keys, its dialog id and a readable
 * preview. parseMsg rewrites the stored preview in place and takes the wording from
 * IMMessageModel, so list and chat agree.
 */
#include "im/store/IMUnreadMessage.h"

#include "im/store/IMMessageModel.h"

ZQAttributeMap IMUnreadMessage::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"mid=id", "name", "avatar", "msg", "aNewMsgCount=newMsgCount",
                                                   "obj_type", "atFlag", "isNoRemindWin", "sendtime"});
    return kTable;
}

QString IMUnreadMessage::getDialogId() const
{
    switch (integerValue(obj_type_)) {
    case 1:
        return QStringLiteral("g_%1").arg(textValue(mid_));
    case 2:
        return QStringLiteral("tg_%1").arg(textValue(mid_));
    default:
        return textValue(mid_);
    }
}

// Example: {action:"msg_del",data:{memberId:5,memberName:"A"}} becomes
// {"action":"msg_del","data":{"memberId":5,"memberName":"A"}}. Blanks stay, unlike in the chat's
// own repair.
QString IMUnreadMessage::repairedPreviewPayload(const QString& text)
{
    QString repaired = text;
    repaired.replace(QStringLiteral("\\&quot;"), QStringLiteral("\""));
    repaired.replace(QStringLiteral("{action:"), QStringLiteral("{\"action\":"));
    repaired.replace(QStringLiteral("data:{"), QStringLiteral("\"data\":{"));
    repaired.replace(QStringLiteral("{memberId:"), QStringLiteral("{\"memberId\":"));
    for (const char* key : {"memberName", "msg", "newName"}) {
        const QString name = QString::fromLatin1(key);
        repaired.replace(name + u':', u'"' + name + QStringLiteral("\":"));
    }
    return repaired;
}

void IMUnreadMessage::parseMsg()
{
    const QString preview = msgText();
    if (preview.isEmpty() || !preview.startsWith(u'{'))
        return;
    // Three readings are tried, each from the unchanged preview: as JSON, after the repair above,
    // and last by the chat's reading, whose repair removes blanks also inside names and texts.
    QVariantMap payload = IMMessageModel::jsonObjectOf(preview);
    if (payload.isEmpty())
        payload = IMMessageModel::jsonObjectOf(repairedPreviewPayload(preview));
    if (payload.isEmpty())
        payload = IMMessageModel::systemPayloadOf(preview);
    if (textValue(payload.value(QStringLiteral("action"))).isEmpty())
        return;   // typed text that starts with "{" stays
    // The row reads as the chat's notice row of the same message.
    const QString line = IMMessageModel::systemNoticeText(payload);
    msg_ = line.isNull() ? QStringLiteral("无法解析的服务器消息") : line;
}
