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
    const QVariantMap payload = IMMessageModel::jsonObjectOf(repairedPreviewPayload(preview));
    const QString action = textValue(payload.value(QStringLiteral("action")));
    if (action.isEmpty())
        return;   // typed text that starts with "{" stays
    static const QStringList kActions{QStringLiteral("tlz_rename"), QStringLiteral("tlz_exitMember"),
                                      QStringLiteral("tlz_joinMember")};
    const qsizetype index = kActions.indexOf(action);
    if (index < 0) {
        msg_ = QStringLiteral("无法解析的服务器消息");
        return;
    }
    const QVariant dataValue = payload.value(QStringLiteral("data"));
    QVariantMap data;
    if (!dataValue.isValid() || dataValue.metaType().id() == QMetaType::Nullptr) {
        msg_ = QStringLiteral("服务器消息内容为空");
        return;
    }
    asContent(dataValue, data);
    static const char* const kTexts[] = {"重命名讨论组：%1", "用户[%1]退出了讨论组", "用户[%1]加入了讨论组"};
    msg_ = QString::fromUtf8(kTexts[index]).arg(
        plainText(data.value(QString::fromLatin1(index == 0 ? "newName" : "memberName"))));
}
